#pragma once
// A main window on a fixture database, logged in by script.
#include "vortelin/login/TfUserLogin.h"
#include "testsupport/LoginAnswer.h"
#include "vortelin/main/TfMain.h"

#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "data/schema/SchemaBuilder.h"
#include "foundation/message/RMessage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

struct MainFixture {
    QTemporaryDir dir;
    QString path;
    TMessageScript script;
    TfMain* window = nullptr;

    explicit MainFixture(vt::DatabaseKind kind = vt::DatabaseKind::Sample)
    {
        path = dir.filePath(QStringLiteral("vortelin.db"));
        vt::makeFixtureDatabase(kind, path);
    }
    ~MainFixture() { close(); }

    // Settings as the registry holds them before the start.
    static void storeSettings(const std::function<void(TParam&)>& change)
    {
        TParam p;
        SetDefaultParam(p);
        LoadParam(p);
        change(p);
        SaveParam(p);
    }

    // Answers the login (once it shows) with a user and password; an empty code cancels it.
    static void answerLogin(const QString& code, const QString& password)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, code, password] {
            if (!vttest::answerVisibleLogin(code, password))
                return;
            timer->stop();
            timer->deleteLater();
        });
        timer->start(20);
    }

    // Opens the window on the fixture and logs in as the administrator.
    bool start(const QString& code = QStringLiteral("Администратор"), const QString& password = {})
    {
        const QString db = path;
        storeSettings([&](TParam& p) { p.MSAccess.DatabasePath = db; });
        DM = new TDM;
        window = new TfMain;
        answerLogin(code, password);
        window->show();
        return QTest::qWaitFor([this] { return window->FirstActivationDone && !UserLoginForm()->isVisible(); }, 5000);
    }

    void close()
    {
        if (window) {
            window->close();
            delete window;
            window = nullptr;
        }
        delete DM;
        DM = nullptr;
    }
};
