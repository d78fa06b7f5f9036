#pragma once
// Runs the whole program as a user starts it, for the tests that walk its windows: on a copy of
// the shipped database or on the filled sample, logged in as "Администратор".

#include "vortelin/login/TfUserLogin.h"
#include "vortelin/main/TfMain.h"
#include "vortelin/program/ProgramBody.h"
#include "testsupport/LoginAnswer.h"
#include "data/schema/SchemaBuilder.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QString>
#include <QTimer>

#include <functional>

namespace vttest {

// Puts the program's database where it looks for it by default (dataDir/vortelin.db) and forgets
// the settings of an earlier run; false when the shipped database could not be copied.
inline bool placeProgramDatabase(const QString& dataDir, bool filled)
{
    const QString db = dataDir + QStringLiteral("/vortelin.db");
    QFile::remove(db);
    if (filled)
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, db);
    else if (!QFile::copy(QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/bin/Data/vortelin.db", db))
        return false;
    QFile(db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    vt::Registry::deleteKey(QStringLiteral("\\Software\\Vortelin"));
    return true;
}

// Starts the program, answers its login and, once the main window has been activated, calls
// shown, which ends by closing the main window; returns the program's exit code.
inline int runLoggedIn(const std::function<void(TfMain*)>& shown)
{
    auto* start = new QTimer;
    bool answered = false;
    QObject::connect(start, &QTimer::timeout, start, [&, start] {
        if (!answered) {
            answered = answerVisibleLogin(QStringLiteral("Администратор"));
            return;
        }
        TfUserLogin* login = UserLoginForm();
        if (!fMain || !fMain->FirstActivationDone || (login && login->isVisible()))
            return;
        start->stop();
        start->deleteLater();
        shown(fMain);
    });
    start->start(10);
    return RunProgramBody();
}

// Runs open and, once a modal window other than below stands on top, hands it to use and closes
// it again as Esc would where use left it open.
inline void useModalAbove(QWidget* below, const std::function<void()>& open, const std::function<void(QWidget*)>& use)
{
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || top == below || !top->isVisible())
            return;
        // What use opens meanwhile is its own affair.
        closer.stop();
        use(top);
        if (!top->isVisible())
            return;
        if (auto* d = qobject_cast<QDialog*>(top))
            d->reject();
        else
            top->close();
    });
    closer.start();
    open();
}

} // namespace vttest
