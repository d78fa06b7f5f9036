/*
 * Tests the progress window and the folder picker without waiting for real time or for a user. The
 * tests of times and speed move g_now and call Tick themselves, so the figures are exact. The
 * picker is never run as a modal dialog: its methods are called directly and its result is read
 * afterwards.
 */
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"
#include "foundation/progress/RSelectDir.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {
// The fake time in milliseconds. The clock function reads it at each call, so a change here is
// seen at once.
qint64 g_now = 0;
}

class TestProgress : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, so no test inherits the time another one left.
    // The start is not 0, so elapsed time has to come from a difference.
    void init()
    {
        g_now = 1000;
        TfProgress::SetClock([] { return g_now; });
    }

    void barNeverMovesBackNorPastEnd()
    {
        TfProgress p;
        p.Start("Экспорт", 10, "");
        p.SetProgress("первая", 4);
        QCOMPARE(p.Position(), 4);
        p.SetProgress("назад", 3);
        QCOMPARE(p.Position(), 4);
        QCOMPARE(p.InfoText(), QString("назад"));
        // 11 is past the maximum of 10, so the bar stays at 4, but the text is taken, as the check
        // after the next call shows.
        p.SetProgress("за конец", 11);
        QCOMPARE(p.Position(), 4);
        p.SetProgress("   ", 6.6);
        QCOMPARE(p.Position(), 7);
        QCOMPARE(p.InfoText(), QString("за конец"));
        // Halves round to the even position.
        p.SetProgress("", 8.5);
        QCOMPARE(p.Position(), 8);
        // 9.5 is still within the maximum and rounds up to exactly 10.
        p.SetProgress("", 9.5);
        QCOMPARE(p.Position(), 10);
        p.SetInfo("");
        QCOMPARE(p.InfoText(), QString("за конец"));
        QVERIFY(p.isVisible());
        p.Finish();
        QVERIFY(!p.isVisible());
        QVERIFY(!p.Timer->isActive());
    }

    void elapsedFormat_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "00:00";
        QTest::newRow("59:59") << qint64(3599) << "59:59";
        // The hour itself still has the short form; one second more changes it.
        QTest::newRow("exactly an hour") << qint64(3600) << "60:00";
        QTest::newRow("1:00:01") << qint64(3601) << "1:00:01";
        // 90062 seconds: hours go on past 24, and the minute and second are padded to two digits.
        QTest::newRow("25 hours") << qint64(25 * 3600 + 62) << "25:01:02";
    }
    void elapsedFormat()
    {
        QFETCH(qint64, seconds);
        QTEST(TfProgress::FormatElapsed(seconds), "text");
    }

    void timesFromMonotonicClock()
    {
        TfProgress p;
        // A run shows its times from its start, before the first tick.
        p.Start("Раньше", 100, "");
        // Makes the first run show 10 seconds passed, so the zeros checked next can only come from
        // the second Start.
        g_now += 10000;
        p.Tick();
        p.Start("Ход", 100, "");
        QCOMPARE(p.PassedTimeText(), QString("00:00"));
        QCOMPARE(p.RemainedTimeText(), QString("00:00"));
        // Start just before midnight by the wall clock: the monotonic clock keeps counting.
        g_now = 86390000;
        p.Start("Ход", 100, "");
        g_now += 10000;
        // A quarter done in 10 s leaves three quarters, so 30 s remain.
        p.SetProgress("", 25);
        p.Tick();
        QCOMPARE(p.PassedTimeText(), QString("00:10"));
        QCOMPARE(p.RemainedTimeText(), QString("00:30"));
        p.Reset();
        QCOMPARE(p.Position(), 0);
        // Reset took the current time as the start and the clock has not moved, so the tick finds
        // nothing elapsed.
        p.Tick();
        QCOMPARE(p.PassedTimeText(), QString("00:00"));
        QCOMPARE(p.RemainedTimeText(), QString("00:00"));
        QCOMPARE(p.windowTitle(), QString("Ход"));
        p.Finish();
    }

    void speedSpreadsTheLastMovement()
    {
        TfProgress p;
        p.Start("Ход", 100, "зап./с");
        QVERIFY(p.SpeedVisible());
        // One second and 30 records: the current speed and the average in brackets are both 30.
        g_now += 1000;
        p.SetProgress("", 30);
        p.Tick();
        QCOMPARE(p.SpeedText(), QString("Скорость: 30.0 (30.0) зап./с"));
        // With no further movement, both figures are 30 divided by 2, 3 and 4 seconds: the current
        // one by spreading, the average by total time.
        const QStringList expected = {
            "Скорость: 15.0 (15.0) зап./с", "Скорость: 10.0 (10.0) зап./с", "Скорость: 7.5 (7.5) зап./с"};
        for (const QString& line : expected) {
            g_now += 1000;
            p.Tick();
            QCOMPARE(p.SpeedText(), line);
        }
        p.Finish();
    }

    void blankUnitHidesSpeed()
    {
        TfProgress p;
        // Spaces alone count as no unit.
        p.Start("Ход", 100, "  ");
        g_now += 1000;
        p.SetProgress("", 30);
        p.Tick();
        QVERIFY(!p.SpeedVisible());
        QVERIFY(p.lbSpeed->isHidden());
        QCOMPARE(p.SpeedText(), QString());
        // Tick skips the whole speed step for a blank unit, so the 30 records leave no trace here.
        QCOMPARE(p.LastSpeed, 0.0);
        p.Finish();
    }

    void stopButtonSetsStoppedUntilNextStart()
    {
        TfProgress p;
        p.Start("Ход", 5, "");
        QVERIFY(!p.Stopped);
        // click() calls the handler before it returns, so no event loop is needed for the check.
        p.sbtnStop->click();
        QVERIFY(p.Stopped);
        // Further progress must not clear a stop that the run has not read yet.
        p.SetProgress("", 1);
        QVERIFY(p.Stopped);
        p.Start("Ход", 5, "");
        QVERIFY(!p.Stopped);
        // The window has no close button; Esc neither hides it nor stops the run.
        QTest::keyClick(&p, Qt::Key_Escape);
        QVERIFY(p.isVisible());
        QVERIFY(!p.Stopped);
        p.Finish();
    }

    void folderChoice()
    {
        TMessageScript script;
        TfSelectDir dlg;
        QTemporaryDir tmp;
        // The empty path leaves no row current, which is the case Choose has to refuse.
        dlg.SelectPath(QString());
        dlg.Choose();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QString("Необходимо выбрать каталог"));
        QCOMPARE(script.last().kind, int(mkInformation));
        // A dialog never accepted has this result from the start, so the check shows that Choose
        // did not accept.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));

        dlg.SelectPath("/");
        dlg.Choose();
        QCOMPARE(dlg.SelectedDir, QString("/"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        dlg.SelectPath(tmp.path());
        dlg.Choose();
        QCOMPARE(dlg.SelectedDir, tmp.path() + "/");
        // Still one message: the two accepted folders added none.
        QCOMPARE(script.count(), 1);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included here as
// well.
QTEST_MAIN(TestProgress)
#include "test_progress.moc"
