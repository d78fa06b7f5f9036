/*
 * Checks the day-count conversions in both directions, the cached current time and the half-even
 * rounding. Qt Test runs each private slot as a test, and a slot with a matching _data slot runs
 * once per row of its table. Most date checks go from calendar fields to a double or back, so they
 * depend on local time only where a clock change leaves a gap.
 */
#include "platform/dates/DayCount.h"

#include <QElapsedTimer>
#include <QTest>

#include <ctime>

using namespace vt;

class TestDayCount : public QObject {
    Q_OBJECT
private slots:
    void knownDays_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<double>("days");
        QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("1 Jan 1900") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
        QTest::newRow("noon 2000") << QDateTime(QDate(2000, 1, 1), QTime(12, 0)) << 36526.5;
        QTest::newRow("6 am 2024") << QDateTime(QDate(2024, 2, 29), QTime(6, 0)) << 45351.25;
        // The fraction is subtracted before day zero: day -1 and 0.25 of a day give -1.25, and the
        // way back takes the fraction's absolute value, so it is 06:00 again.
        QTest::newRow("before zero") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    }
    void knownDays()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(double, days);
        QCOMPARE(toDayCount(dateTime), days);
        QCOMPARE(dateTimeFromDayCount(days), dateTime);
    }

    void millisecondsSurvive()
    {
        const QDateTime t(QDate(2023, 7, 15), QTime(23, 59, 59, 999));
        // Near 45000 a double resolves well under a microsecond of a day, so rounding to the
        // millisecond recovers 999 exactly.
        QCOMPARE(dateTimeFromDayCount(toDayCount(t)), t);
        QCOMPARE(dateFromDayCount(toDayCount(t)), t.date());
        // A count a hair below midnight rounds to the next day, not to 24:00.
        QCOMPARE(dateTimeFromDayCount(45000.9999999999),
            QDateTime(QDate::fromJulianDay(45001 + kDayZeroJulian), QTime(0, 0)));
    }

    // The hour that a daylight-saving change skips still has its date and time fields.
    void timeSkippedByTheLocalClock()
    {
        qputenv("TZ", "Europe/Moscow");
        // The C library rereads TZ here, so that local times follow the zone just set.
        tzset();
        const QDate date(2010, 3, 28);
        if (QDateTime(date, QTime(2, 30)).isValid())
            QSKIP("no daylight-saving gap in this time zone data");
        const double days = toDayCount(date) + 2.5 / 24;
        const QDateTime dt = dateTimeFromDayCount(days);
        QVERIFY(dt.isValid());
        QCOMPARE(dt.date(), date);
        QCOMPARE(dt.time(), QTime(2, 30));
        QCOMPARE(dateFromDayCount(days), date);
        QCOMPARE(timeFromDayCount(days), QTime(2, 30));
        // The result is in UTC, yet the count matches because only calendar fields are converted.
        QCOMPARE(toDayCount(dt), days);
        // Outside the gap the value is local time as before.
        QCOMPARE(dateTimeFromDayCount(days + 1).timeSpec(), Qt::LocalTime);
        qunsetenv("TZ");
        tzset();
    }

    // The local time is asked of the system once a second: the current time still follows the
    // clock within that second and across second boundaries.
    void nowFollowsTheLocalClock()
    {
        double last = 0;
        QElapsedTimer spent;
        spent.start();
        // Longer than a second, so at least one refresh of the cached second falls inside the
        // loop.
        while (spent.elapsed() < 1500) {
            const double before = toDayCount(QDateTime::currentDateTime());
            const double now = nowDayCount();
            const double after = toDayCount(QDateTime::currentDateTime());
            // The slack of 1e-9 day, about 0.09 ms, absorbs floating-point differences, as
            // nowDayCount adds the milliseconds separately.
            QVERIFY2(now >= before - 1e-9 && now <= after + 1e-9, qPrintable(QString::number(now, 'f', 9)));
            QVERIFY(now >= last);
            last = now;
            QCOMPARE(todayDayCount(), toDayCount(QDate::currentDate()));
            QTest::qSleep(7);
        }
    }

    void badInput()
    {
        QVERIFY(!dateTimeFromDayCount(qQNaN()).isValid());
        QVERIFY(!dateTimeFromDayCount(1e300).isValid());
        QVERIFY(!dateFromDayCount(qQNaN()).isValid());
        QVERIFY(!timeFromDayCount(1e300).isValid());
        QCOMPARE(toDayCount(QDateTime()), 0.0);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        // The floor is -3 and the difference exactly 0.5; -3 is odd, so the result is -2.
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("-1.5") << -1.5 << -2.0;
        QTest::newRow("2.4") << 2.4 << 2.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
        QTest::newRow("-2.6") << -2.6 << -3.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        // The qualifier is needed because this slot's own name hides the function.
        QCOMPARE(vt::roundHalfEven(value), rounded);
    }
};

QTEST_GUILESS_MAIN(TestDayCount)
#include "test_daycount.moc"
