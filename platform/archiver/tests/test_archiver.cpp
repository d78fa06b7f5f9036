/*
 * Runs real child processes to check how the program is looked up and how a run reports its end:
 * success, exit code, failed start, timeout or a stop by the caller. Process behaviour is tried
 * with /bin/sh, so those cases need no 7z; the two that do need it are skipped when the lookup
 * finds none. Tests that create files work in a temporary folder of their own.
 */
#include "platform/archiver/Archiver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using vt::Archiver;

class TestArchiver : public QObject {
    Q_OBJECT
private slots:
    void findsProgramFolderFirst()
    {
        QTemporaryDir dir;
        const QString fake = dir.filePath("7z");
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script is never run here: the lookup asks only for a file that may be executed.
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        // Not executable: not taken.
        QVERIFY(Archiver::find(dir.path()) != fake);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(Archiver::find(dir.path()), fake);
    }

    void zipsAFileWithAwkwardName()
    {
        const QString archiver = Archiver::find({});
        if (archiver.isEmpty())
            QSKIP("7z is not installed");
        QTemporaryDir dir;
        // The leading dash needs the "--" before it, and the space and semicolon would split the
        // name if a shell took part.
        QFile f(dir.filePath("-a b;c.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("data");
        f.close();
        const auto run = Archiver::run(archiver, Archiver::zipArguments("out.zip", "-a b;c.db"), dir.path());
        QVERIFY2(run.succeeded(), qPrintable(run.output));
        QVERIFY(QFile::exists(dir.filePath("out.zip")));
        const auto list = Archiver::run(archiver, {"l", "out.zip"}, dir.path());
        QVERIFY(list.output.contains("-a b;c.db"));
    }

    void missingInputFails()
    {
        const QString archiver = Archiver::find({});
        if (archiver.isEmpty())
            QSKIP("7z is not installed");
        QTemporaryDir dir;
        // Starting is not succeeding: the program runs, but cannot add a file that is not there.
        const auto run = Archiver::run(archiver, Archiver::zipArguments("out.zip", "missing.db"), dir.path());
        QVERIFY(run.started);
        QVERIFY(!run.succeeded());
    }

    void programThatCannotStart()
    {
        QTemporaryDir dir;
        const auto run = Archiver::run(dir.filePath("no-such-program"), {}, dir.path());
        QVERIFY(!run.started);
        QVERIFY(!run.succeeded());
    }

    void exitCodeAndTimeout()
    {
        const auto failed = Archiver::run("/bin/sh", {"-c", "exit 3"}, QDir::tempPath());
        QVERIFY(failed.started);
        QCOMPARE(failed.exitCode, 3);
        // Without keepGoing the wait is one step of the whole 100 ms, then the shell is killed,
        // which counts as crashed and not as stopped.
        const auto hung = Archiver::run("/bin/sh", {"-c", "sleep 10"}, QDir::tempPath(), 100);
        QVERIFY(hung.crashed);
        QVERIFY(!hung.succeeded());
    }

    // Asked while the archiver runs, the caller ends it at once instead of waiting for its end.
    void endedByTheCaller()
    {
        int asked = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        // exec puts sleep in the shell's place, so the kill ends the sleeper itself. The callback
        // returns true at 1 and 2 and false at 3, after about three steps of 50 ms.
        const auto run = Archiver::run("/bin/sh", {"-c", "exec sleep 30"}, QDir::tempPath(), -1, [&] { return ++asked < 3; });
        QVERIFY(run.started);
        QVERIFY(run.stopped);
        QVERIFY(!run.succeeded());
        QCOMPARE(asked, 3);
        // Far above those three steps and well below the 30 s sleep, so a slow machine still
        // passes.
        QVERIFY2(elapsed.elapsed() < 20000, "waited for the archiver's end");
        // Asked, but never ending it: the run goes to its end.
        const auto done = Archiver::run("/bin/sh", {"-c", "sleep 0.3; exit 0"}, QDir::tempPath(), -1, [] { return true; });
        QVERIFY(done.succeeded());
        QVERIFY(!done.stopped);
    }
};

QTEST_GUILESS_MAIN(TestArchiver)
#include "test_archiver.moc"
