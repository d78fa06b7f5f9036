#pragma once
// The record form of a program user. The login password is kept in the hash form, which cannot
// be shown: the password box starts empty and the stored value stays unless a new password and
// its confirmation are typed.
#include "foundation/recordform/RFormEditRec.h"

#include <functional>
#include <memory>

namespace Ui {
class TfUserEditRecPage;
}

class TfUserEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfUserEditRec(QWidget* parent = nullptr);
    ~TfUserEditRec() override;

    Ui::TfUserEditRecPage* ui() const { return m_ui.get(); }
    // The employee pick form: the chosen employee for the current one, 0 when cancelled.
    std::function<int(int currentID)> PickEmployer;

    void btnFIOTableClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ClearPasswordBoxes();
    bool FormCheck();

    std::unique_ptr<Ui::TfUserEditRecPage> m_ui;
    int m_lastEmployer = 0;
    QString m_storedPassword;
};
