#pragma once
// The dialog in which a password is typed twice for an account.
#include <QDialog>

#include <memory>

namespace Ui {
class TfAccountSetPassword;
}

class TfAccountSetPassword : public QDialog {
    Q_OBJECT
public:
    explicit TfAccountSetPassword(QWidget* parent = nullptr);
    ~TfAccountSetPassword() override;

    Ui::TfAccountSetPassword& ui() const { return *m_ui; }
    // The typed password after OK; cleared each time the dialog is shown.
    QString Password;

    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<Ui::TfAccountSetPassword> m_ui;
};
