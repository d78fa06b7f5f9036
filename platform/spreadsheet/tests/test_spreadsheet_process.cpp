// The office process: found or a clear error, never a hang, and never left running.

#include "testsupport/OfficeCheck.h"
#include "platform/spreadsheet/CalcApplication.h"
#include "platform/spreadsheet/CalcProcess.h"
#include "platform/spreadsheet/ExcelAutomation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace vt;

namespace {

class VersionOnly : public SpreadsheetApp {
public:
    explicit VersionOnly(QString version) : m_version(std::move(version)) { }
    QString version() override { return m_version; }
    std::unique_ptr<Workbook> addWorkbook(const QString&) override { throw SpreadsheetError(QStringLiteral("none")); }
    void quit() override { m_running = false; }
    bool isRunning() const override { return m_running; }

private:
    QString m_version;
    bool m_running = true;
};

} // namespace

class TestSpreadsheetProcess : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A stand-in office: a script that writes its process id and then runs body.
    QString fakeOffice(const QString& name, const QString& body)
    {
        const QString file = m_dir.filePath(name);
        QFile script(file);
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.pid'\n%2\n").arg(file, body).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }

    static qint64 pidOf(const QString& fakeOffice)
    {
        QFile file(fakeOffice + QStringLiteral(".pid"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

private slots:
    void missingOfficeIsAnError_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("no such path") << QStringLiteral("/nonexistent/libreoffice/soffice");
        QTest::newRow("not on PATH") << QStringLiteral("no-such-office-program");
    }

    void missingOfficeIsAnError()
    {
        QFETCH(QString, program);
        QElapsedTimer timer;
        timer.start();
        CalcOptions options;
        options.program = program;
        // The user reads the cause; the program's log names what was looked for.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("LibreOffice not found: ") + QRegularExpression::escape(program)));
        try {
            CalcApplication app(options);
            QFAIL("an office that is not there started");
        } catch (const SpreadsheetError& e) {
            QCOMPARE(e.text(), OfficeStartFailedText);
        }
        QVERIFY(timer.elapsed() < 15000); // at once, not after the start time
    }

    void officeThatNeverAnswersIsStopped()
    {
        const QString office = fakeOffice(QStringLiteral("silent-office"), QStringLiteral("exec sleep 600"));
        CalcOptions options;
        options.program = office;
        options.startTimeoutMs = 1500;
        QElapsedTimer timer;
        timer.start();
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, CalcApplication{options});
        QVERIFY(timer.elapsed() < 15000); // far below the office's own start time
        const qint64 pid = pidOf(office);
        QVERIFY(pid > 0);
        QVERIFY(test::processGone(pid, 30000));
    }

    void officeThatEndsAtOnceIsAnError()
    {
        // An office that dies at its start with a backtrace: the user is told in a sentence, the
        // exit code and what the office printed go to the program's log only.
        CalcOptions options;
        options.program = fakeOffice(QStringLiteral("broken-office"),
            QStringLiteral("echo 'Unspecified Application Error' >&2; "
                           "echo '/usr/lib/libreoffice/program/libuno_sal.so.3(+0x3c3a2)[0x7f2c]' >&2; exit 3"));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("LibreOffice could not be started: .*code 3.*Unspecified Application "
                                              "Error.*libuno_sal"),
                QRegularExpression::DotMatchesEverythingOption));
        try {
            CalcApplication app(options);
            QFAIL("a broken office started");
        } catch (const SpreadsheetError& e) {
            QCOMPARE(e.text(), OfficeStartFailedText);
        }
    }

    // The office's pipes are sockets in /tmp whatever its environment says (its own pipe and its
    // single-instance pipe); its temporary files go to a folder inside its profile.
    static QStringList officePipes(qint64 pid)
    {
        return CalcProcess::boundSockets(pid).filter(QStringLiteral("/OSL_PIPE_%1_").arg(getuid()));
    }

    void quitLeavesNothingBehind()
    {
        qint64 pid = 0;
        QString profile;
        QStringList sockets;
        {
            CalcApplication app;
            pid = app.processId();
            profile = app.profileDir();
            QVERIFY(pid > 0 && QFileInfo(profile).isDir());
            // The office may bind its second pipe a moment after it first answers.
            QTRY_COMPARE_WITH_TIMEOUT(officePipes(pid).size(), 2, 30000);
            sockets = officePipes(pid);
            for (const QString& socket : sockets)
                QVERIFY2(QFileInfo::exists(socket), qPrintable(socket));
            auto book = app.addWorkbook();
            book->activeSheet().setCellText(1, 1, QStringLiteral("unsaved"));
            // Leaving the scope quits, with a workbook still open.
        }
        QVERIFY(test::processGone(pid, 30000));
        QVERIFY(!QFileInfo::exists(profile));
        for (const QString& socket : sockets)
            QVERIFY2(!QFileInfo::exists(socket), qPrintable(socket));
    }

    void deadOfficeIsAnError()
    {
        CalcApplication app;
        auto book = app.addWorkbook();
        const qint64 pid = app.processId();
        const QString profile = app.profileDir();
        QTRY_COMPARE_WITH_TIMEOUT(officePipes(pid).size(), 2, 30000);
        const QStringList sockets = officePipes(pid);
        ::kill(pid_t(pid), SIGKILL);
        try {
            book->activeSheet().setCellText(1, 1, QStringLiteral("x"));
            QFAIL("a dead office took a call");
        } catch (const SpreadsheetError& e) {
            QVERIFY2(e.text().contains(QLatin1String("ended unexpectedly")), qPrintable(e.text()));
        }
        QVERIFY(!app.isRunning());
        QVERIFY(!book->isOpen());
        QVERIFY(test::processGone(pid, 30000)); // reaped
        QVERIFY(!QFileInfo::exists(profile));
        for (const QString& socket : sockets)
            QVERIFY2(!QFileInfo::exists(socket), qPrintable(socket));
        book->close();
        // The next workbook comes from an office started anew.
        auto next = app.addWorkbook();
        QVERIFY(app.isRunning());
        QVERIFY(app.processId() != pid);
        next->activeSheet().setCellText(1, 1, QStringLiteral("y"));
        QCOMPARE(next->activeSheet().cellText(1, 1), QStringLiteral("y"));
        next->close();
        app.quit();
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, app.addWorkbook()); // quit stays quit
    }

    void hungOfficeIsStopped()
    {
        CalcOptions options;
        options.callTimeoutMs = 2000;
        CalcApplication app(options);
        auto book = app.addWorkbook();
        const qint64 pid = app.processId();
        ::kill(pid_t(pid), SIGSTOP);
        // The stop takes effect when the office is next scheduled: on a busy machine another of its
        // threads could still answer a call made right after kill().
        QVERIFY(test::processStopped(pid, 30000));
        QElapsedTimer timer;
        timer.start();
        try {
            book->activeSheet().cellText(1, 1);
            QFAIL("a stopped office answered");
        } catch (const SpreadsheetError& e) {
            QVERIFY2(e.text().contains(QLatin1String("did not answer within 2 s")), qPrintable(e.text()));
        }
        QVERIFY(timer.elapsed() < 20000);
        QVERIFY(test::processGone(pid, 30000));
        QVERIFY(!app.isRunning());
    }

    void crashedProgramTakesItsOfficeAlong()
    {
        QProcess helper;
        helper.start(QStringLiteral(VT_CRASH_HELPER), QStringList());
        QVERIFY(helper.waitForStarted());
        const qint64 helperPid = helper.processId();
        QVERIFY(helper.waitForFinished(90000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        const QList<QByteArray> said = helper.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(said.size(), 2);
        const qint64 pid = said[0].toLongLong();
        QVERIFY(pid > 0);
        QVERIFY(test::processGone(pid, 30000));
        // What only the crashed program could have cleaned up goes at the next start.
        const QString profile = QString::fromLocal8Bit(said[1]);
        QVERIFY(QFileInfo(profile).isDir());
        const QDir tmp(QStringLiteral("/tmp"));
        const QStringList pipe = {QStringLiteral("OSL_PIPE_*_vt_office_%1_*").arg(helperPid)};
        CalcApplication next;
        next.quit();
        QVERIFY(!QFileInfo::exists(profile));
        QVERIFY(tmp.entryList(pipe, QDir::System | QDir::Files).isEmpty());
    }

    void startSaveAndQuit()
    {
        QVERIFY(!ExcelRunning());
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, Excel());
        StartExcel();
        QVERIFY(ExcelRunning());
        QCOMPARE(ExcelVersion, Excel().version().section(QLatin1Char('.'), 0, 0).toInt());
        QVERIFY(ExcelVersion > 0);

        auto unnamed = Excel().addWorkbook();
        QVERIFY(!SaveAndCloseWorkbook(*unnamed, QStringLiteral("  ")));
        QVERIFY(!unnamed->isOpen());

        auto saved = Excel().addWorkbook();
        saved->activeSheet().setCellText(1, 1, QStringLiteral("Документ №1"));
        const QString file = m_dir.filePath(QStringLiteral("Документ.xls"));
        QVERIFY(SaveAndCloseWorkbook(*saved, file));
        QVERIFY(!saved->isOpen());
        auto again = Excel().addWorkbook(file);
        QCOMPARE(again->activeSheet().cellText(1, 1), QStringLiteral("Документ №1"));
        again->close();

        auto failing = Excel().addWorkbook();
        QVERIFY(!SaveAndCloseWorkbook(*failing, file + QStringLiteral("/x.xls"))); // a file is no folder
        QVERIFY(!failing->isOpen());
        QVERIFY(ExcelRunning());

        const qint64 pid = dynamic_cast<CalcApplication&>(Excel()).processId();
        QuitExcel();
        QVERIFY(!ExcelRunning());
        QCOMPARE(ExcelVersion, 0);
        QVERIFY(test::processGone(pid, 30000));
        QuitExcel(); // twice is harmless
    }

    void versionWithoutNumberIsAnError()
    {
        setSpreadsheetFactory([] { return std::make_unique<VersionOnly>(QStringLiteral("unknown")); });
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, StartExcel());
        QVERIFY(!ExcelRunning());
        setSpreadsheetFactory([] { return std::make_unique<VersionOnly>(QStringLiteral("11.0")); });
        StartExcel();
        QCOMPARE(ExcelVersion, 11);
        QuitExcel();
        setSpreadsheetFactory({});
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetProcess)
#include "test_spreadsheet_process.moc"
