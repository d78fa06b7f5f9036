// Opening a file with the desktop's program: where the desktop has none for the file, the caller
// hears of it, without the program waiting for the desktop's opener.
#include "platform/desktop/DesktopOpen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An opener in xdg-open's place that notes each file and ends as xdg-open does: 4 where no
// program took the file, and only once the program has ended where it waits for it.
const char* const FakeOpener = R"(#!/bin/sh
echo "$1" >> "$(dirname "$0")/opened.txt"
case "$1" in
  *.fail) exit 4 ;;
  *.long) exec sleep 20 >/dev/null 2>&1 ;;
esac
exit 0
)";

} // namespace

class TestDesktopOpen : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QByteArray m_path;

    QString file(const QString& name) const { return m_dir.filePath(name); }

    QStringList opened() const
    {
        QFile f(file(QStringLiteral("bin/opened.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = qgetenv("PATH");
    }

    void cleanup() { qputenv("PATH", m_path); }

    // The desktop's own opener on a desktop without a program for the file: no display, no
    // browser, no desktop files.
    void noProgramForTheFileIsReported()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            QSKIP("xdg-open is not installed");
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(name);
        qputenv("BROWSER", "false");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.path()));
        const QString name = file(QStringLiteral("Таблица.vtunknown"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\x01\x02\x03", 4));
        f.close();
        bool failed = false;
        OpenWithDesktop(name, [&failed] { failed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(failed, 60000);
    }

    void openerOutcome_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("failed");
        QTest::newRow("a program took the file") << QStringLiteral("Отчет.xls") << false;
        QTest::newRow("no program took the file") << QStringLiteral("Отчет.fail") << true;
        QTest::newRow("the program it started runs on") << QStringLiteral("Отчет.long") << false;
    }
    void openerOutcome()
    {
        QFETCH(QString, name);
        QFETCH(bool, failed);
        QVERIFY(QDir().mkpath(file(QStringLiteral("bin"))));
        QFile script(file(QStringLiteral("bin/xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(FakeOpener);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(file(QStringLiteral("bin"))) + ':' + m_path);

        bool reported = false;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(OpenWithDesktop(file(name), [&reported] { reported = true; }));
        // The program goes on at once, whatever the opener waits for.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(opened().contains(file(name)), 60000);
        // A failure opened after it is heard of only after its own would have been.
        bool sentinel = false;
        OpenWithDesktop(file(QStringLiteral("Последний.fail")), [&sentinel] { sentinel = true; });
        QTRY_VERIFY_WITH_TIMEOUT(sentinel, 60000);
        if (failed)
            QTRY_VERIFY_WITH_TIMEOUT(reported, 60000);
        QCOMPARE(reported, failed);
    }
};

QTEST_GUILESS_MAIN(TestDesktopOpen)
#include "test_desktopopen.moc"
