#pragma once
// Answers the program's login window for the tests and benchmarks that drive a whole start.

#include "vortelin/login/TfUserLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace vttest {

// When the login window shows: picks the user, types the password and presses the login button
// (an empty code presses "Закрыть"); true when the window was there.
inline bool answerVisibleLogin(const QString& code, const QString& password = {})
{
    TfUserLogin* form = UserLoginForm();
    if (!form || !form->isVisible())
        return false;
    if (code.isEmpty()) {
        form->findChild<QPushButton*>("btnClose")->click();
        return true;
    }
    auto* box = form->findChild<QComboBox*>("edtUserCode");
    box->setCurrentIndex(box->findText(code));
    form->findChild<QLineEdit*>("edtPassword")->setText(password);
    form->findChild<QPushButton*>("btnExecute")->click();
    return true;
}

}
