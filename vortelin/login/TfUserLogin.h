#pragma once
// The login dialog: a program user of tUser is chosen and that user's password typed.
// Created once and kept, so failed attempts add up over repeated showings in one run;
// the third wrong password ends the dialog with Cancel.
#include "vortelin/login/UserLoginSource.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfUserLogin : public QDialog {
public:
    explicit TfUserLogin(TUserLoginSource* source, QWidget* parent = nullptr);

    static constexpr int MaxFailedCount = 3;

    int FailedCount() const { return m_failedCount; }
    // The UserID of the chosen row, or 0.
    int SelectedUserID() const;
    // Reloads the user list, keeping the shown user, then choosing the last user logged in.
    void LoadUserList();

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paramConnectionClick();
    void closeUserList();
    int findCode(const QString& code) const;

    TUserLoginSource* m_source;
    bool m_firstActivation = false;
    int m_failedCount = 0;
    bool m_listOpen = false;
    vt::Rows m_users;

    QComboBox* edtUserCode;
    QLineEdit* edtPassword;
    QToolButton* sbtnParamConnection;
    QPushButton* btnExecute;
    QPushButton* btnClose;
};

// The dialog, created on first use and placed by the form-placement store.
TfUserLogin* EnsureUserLoginForm(TUserLoginSource* source);
// The dialog made by EnsureUserLoginForm, or nullptr.
TfUserLogin* UserLoginForm();
// Deletes the dialog (the program's end; tests).
void FreeUserLoginForm();
