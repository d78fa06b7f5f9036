// The period presets of the expired-passwords tool as dates, and which accounts each of the four
// choices lists on a database of our own.
#include "testsupport/DMFixture.h"

#include "foundation/views/TableView.h"
#include "passwords/expired/ExpiredPass.h"
#include "platform/dates/DayCount.h"

using namespace dmtest;

namespace {
const QDate kToday(2026, 5, 14); // a Thursday

// The cast drops a fraction and gives plain digits for the SQL text, so listed() can append ".9"
// to a day and get a moment late in it.
QString dayText(const QDate& d) { return QString::number(qint64(vt::toDayCount(d))); }
} // namespace

class TestExpiredPass : public QObject {
    Q_OBJECT

private slots:
    void init() { SetDefaultParam(Param); }

    void periodItems()
    {
        QCOMPARE(ExpiredPeriodItems().size(), 8);
        QCOMPARE(ExpiredPeriodItems().first(), QStringLiteral("Сегодня"));
        QCOMPARE(ExpiredPeriodItems().at(ExpiredPeriodCustom), QStringLiteral("Указать дату"));
    }

    void periodBounds_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("today") << 0 << kToday << kToday << kToday;
        QTest::newRow("tomorrow") << 1 << kToday << QDate(2026, 5, 15) << QDate(2026, 5, 15);
        QTest::newRow("3 days") << 2 << kToday << QDate(2026, 5, 15) << QDate(2026, 5, 17);
        // 29 May plus 1 and plus 5 days: the count starts tomorrow, so an end on the current day
        // belongs to item 0 alone.
        QTest::newRow("5 days over month end") << 3 << QDate(2026, 5, 29) << QDate(2026, 5, 30) << QDate(2026, 6, 3);
        QTest::newRow("next week from thursday") << 4 << kToday << QDate(2026, 5, 18) << QDate(2026, 5, 24);
        // Sunday closes its week: 17 + 7 is 24 May, whose dayOfWeek is 7, and 6 days back is
        // Monday the 18th, the very next day.
        QTest::newRow("next week from sunday") << 4 << QDate(2026, 5, 17) << QDate(2026, 5, 18) << QDate(2026, 5, 24);
        QTest::newRow("next week from monday") << 4 << QDate(2026, 5, 11) << QDate(2026, 5, 18) << QDate(2026, 5, 24);
        QTest::newRow("next week over year end")
            << 4 << QDate(2026, 12, 24) << QDate(2026, 12, 28) << QDate(2027, 1, 3);
        // Going to 1 January before adding the month avoids a day that February lacks; the end is
        // 1 March less one day, which also settles leap years.
        QTest::newRow("next month on 31 january") << 5 << QDate(2026, 1, 31) << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("next month, leap february")
            << 5 << QDate(2028, 1, 31) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("next month in december") << 5 << QDate(2026, 12, 31) << QDate(2027, 1, 1) << QDate(2027, 1, 31);
        QTest::newRow("next quarter in may") << 6 << kToday << QDate(2026, 7, 1) << QDate(2026, 9, 30);
        QTest::newRow("next quarter on 1 april") << 6 << QDate(2026, 4, 1) << QDate(2026, 7, 1) << QDate(2026, 9, 30);
        // (11 - 1) / 3 * 3 + 1 is 10: the quarter began on 1 October, and three months on is
        // already the next year.
        QTest::newRow("next quarter in november")
            << 6 << QDate(2026, 11, 30) << QDate(2027, 1, 1) << QDate(2027, 3, 31);
    }

    void periodBounds()
    {
        QFETCH(int, item);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Both start as null dates, so a preset that returned true without setting them would fail
        // the comparisons.
        QDate f, t;
        QVERIFY(ExpiredPeriodBounds(item, today, f, t));
        QCOMPARE(f, from);
        QCOMPARE(t, to);
    }

    void customKeepsTheBounds()
    {
        // Dates far from any preset of kToday, so that an overwritten bound shows.
        QDate from(2020, 1, 2), to(2020, 3, 4);
        QVERIFY(!ExpiredPeriodBounds(ExpiredPeriodCustom, kToday, from, to));
        QCOMPARE(from, QDate(2020, 1, 2));
        QCOMPARE(to, QDate(2020, 3, 4));
    }

    void listed_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("ids");
        // Account 11 ended yesterday too, but its BeginDate is 0, and the condition BeginDate > 0
        // keeps it out.
        QTest::newRow("expired") << int(epcExpired) << 0 << "4";
        QTest::newRow("expiring today") << int(epcExpiredOver) << 0 << "5";
        QTest::newRow("expiring tomorrow") << int(epcExpiredOver) << 1 << "6";
        // Account 10 ends at day 3 plus 0.9, which is below the exclusive limit of day 4; account
        // 9 ends exactly on that limit and stays out.
        QTest::newRow("expiring in 3 days") << int(epcExpiredOver) << 2 << "6,7,8,10";
        QTest::newRow("expiring in 5 days") << int(epcExpiredOver) << 3 << "6,7,8,9,10,12";
        QTest::newRow("not limited") << int(epcNotLimit) << 0 << "3,13";
        QTest::newRow("never generated") << int(epcPeriodAbsent) << 0 << "1,2";
    }

    // 1 and 2 no dates (0, and no value); 3 and 13 no end; 4 ended yesterday; 5 ends today; 6..9
    // end in 1..4 days, 10 in 3 days late in the evening, 12 in 5 days; 11 has an end but no beginning.
    void listed()
    {
        QFETCH(int, choice);
        QFETCH(int, item);
        QFETCH(QString, ids);
        Fixture f;
        const auto d = [](int days) { return dayText(kToday.addDays(days)); };
        // %1 is a beginning 30 days back, %2 to %8 are the ends from yesterday to 5 days ahead.
        // %6.9 becomes the day number followed by .9.
        f.open(QStringLiteral("INSERT INTO tAccount (AccountID, BeginDate, EndDate) VALUES "
                              "(1, 0, 0), (2, NULL, NULL), (3, %1, 0), (4, %1, %2), (5, %1, %3), (6, %1, %4), "
                              "(7, %1, %5), (8, %1, %6), (9, %1, %7), (10, %1, %6.9), (11, 0, %2), (12, %1, %8), "
                              "(13, %1, NULL);")
                   .arg(d(-30), d(-1), d(0), d(1), d(2), d(3), d(4), d(5)));
        QDate from, to;
        // The result needs no check: the rows use items 0 to 3, which all have bounds, and the
        // choices other than epcExpiredOver ignore them.
        ExpiredPeriodBounds(item, kToday, from, to);
        TTableViewFilter filter;
        FillExpiredPassFilter(filter, choice, kToday, from, to);
        // The inner query sorts the accounts so that the joined text has the ids in the ascending
        // order of the expected column.
        const QString sql = QStringLiteral("SELECT group_concat(AccountID) FROM (SELECT AccountID FROM tAccount "
                                           "WHERE ")
            + filter.GetSQL() + QStringLiteral(" ORDER BY AccountID)");
        QCOMPARE(f.scalar(sql).toString(), ids);
    }
};

QTEST_GUILESS_MAIN(TestExpiredPass)
#include "test_expiredpass.moc"
