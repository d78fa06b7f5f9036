/*
 * Checks the code tables, filter kinds, password end dates, tab numbers and check list helpers.
 * The date and tab number tests are driven by tables of rows, and the others build their input in
 * place. Widgets are created but not shown, since only their names, properties and check states
 * matter.
 */
#include "foundation/controls/CheckList.h"
#include "data/constants/CodeTables.h"
#include "data/constants/FilterKinds.h"
#include "data/constants/PassEndDate.h"
#include "data/constants/TabNum.h"
#include "platform/dates/DayCount.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

#include <ctime>

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot with the same name without that ending.
class TestConstants : public QObject {
    Q_OBJECT
private slots:
    void passEndDate_data();
    void passEndDate();
    void passEndDateKeepsTimeOnlyWithoutCalendarPeriods();
    void passEndDateOfAnHourTheClockSkips();
    void formatTabNum_data();
    void formatTabNum();
    void codeTexts();
    void filterKindNames();
    void filterComponentsGetTheirKind();
    void checkListHelpers();
};

void TestConstants::passEndDate_data()
{
    // Column names and types must match the QFETCH calls in passEndDate. The periods are written
    // as plain code numbers, so these rows also pin the enum values.
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("byEndMonth");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end"); // invalid: no end date (0)

    QTest::newRow("quarter, calendar, mid quarter") << 30 << true << QDate(2011, 2, 15) << QDate(2011, 3, 31);
    QTest::newRow("quarter, calendar, last month") << 30 << true << QDate(2011, 3, 1) << QDate(2011, 3, 31);
    QTest::newRow("quarter, calendar, first month") << 30 << true << QDate(2011, 10, 20) << QDate(2011, 12, 31);
    QTest::newRow("half year, calendar, July") << 40 << true << QDate(2011, 7, 10) << QDate(2011, 12, 31);
    // June closes the half year (6 % 6 = 0), so a begin on its last day ends the same day.
    QTest::newRow("half year, calendar, June") << 40 << true << QDate(2011, 6, 30) << QDate(2011, 6, 30);
    QTest::newRow("half year, calendar, January") << 40 << true << QDate(2011, 1, 1) << QDate(2011, 6, 30);
    // 31 January plus one month is clamped to 29 February 2012, and a day back gives the 28th.
    QTest::newRow("month, leap February clamp") << 20 << false << QDate(2012, 1, 31) << QDate(2012, 2, 28);
    QTest::newRow("month, calendar") << 20 << true << QDate(2012, 2, 3) << QDate(2012, 2, 29);
    QTest::newRow("month, December") << 20 << false << QDate(2011, 12, 15) << QDate(2012, 1, 14);
    // 30 November plus three months is clamped to 29 February 2012 before the day is taken off.
    QTest::newRow("quarter") << 30 << false << QDate(2011, 11, 30) << QDate(2012, 2, 28);
    QTest::newRow("half year") << 40 << false << QDate(2011, 3, 1) << QDate(2011, 8, 31);
    // 29 February plus twelve months becomes 28 February 2013, hence the 27th.
    QTest::newRow("year") << 50 << false << QDate(2012, 2, 29) << QDate(2013, 2, 27);
    QTest::newRow("year, calendar") << 50 << true << QDate(2011, 1, 1) << QDate(2011, 12, 31);
    QTest::newRow("two years") << 60 << false << QDate(2011, 5, 5) << QDate(2013, 5, 4);
    // The year of the begin date counts as the first of the two.
    QTest::newRow("two years, calendar") << 60 << true << QDate(2011, 5, 5) << QDate(2012, 12, 31);
    QTest::newRow("on demand") << 10 << false << QDate(2011, 5, 5) << QDate();
    QTest::newRow("on demand, calendar") << 10 << true << QDate(2011, 5, 5) << QDate();
    QTest::newRow("unknown code") << 70 << false << QDate(2011, 5, 5) << QDate();
    // Differs from the row above: in calendar mode an unknown code still gives a date, the first
    // of the next month.
    QTest::newRow("unknown code, calendar: next month") << 70 << true << QDate(2011, 5, 5) << QDate(2011, 6, 1);
}

void TestConstants::passEndDate()
{
    QFETCH(int, period);
    QFETCH(bool, byEndMonth);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    const double result = CalcPassEndDate(period, byEndMonth, vt::toDayCount(begin));
    // An invalid expected date stands for the result 0, which is compared as a number because it
    // means no date at all.
    if (!end.isValid())
        QCOMPARE(result, 0.0);
    else
        QCOMPARE(vt::dateFromDayCount(result), end);
    // The begin dates carry no time of day, so the result must be a whole number of days in both
    // modes.
    if (end.isValid())
        QCOMPARE(result, std::floor(result));
}

void TestConstants::passEndDateKeepsTimeOnlyWithoutCalendarPeriods()
{
    // 18:00 is three quarters of a day; the fraction must survive the plain calculation and vanish
    // in the calendar one.
    const double begin = vt::toDayCount(QDateTime(QDate(2011, 2, 15), QTime(18, 0)));
    QCOMPARE(CalcPassEndDate(20, false, begin), vt::toDayCount(QDateTime(QDate(2011, 3, 14), QTime(18, 0))));
    QCOMPARE(CalcPassEndDate(20, true, begin), vt::toDayCount(QDate(2011, 2, 28)));
}

// 28 March 2010 02:30 does not exist on Moscow clocks; the record still has its begin date.
void TestConstants::passEndDateOfAnHourTheClockSkips()
{
    qputenv("TZ", "Europe/Moscow");
    // The C library takes up the changed TZ variable only after this call, and again after the
    // variable is removed.
    tzset();
    const QDate day(2010, 3, 28);
    // An invalid local time shows that the installed zone data really has the gap; without it the
    // test would prove nothing and is skipped.
    const bool gap = !QDateTime(day, QTime(2, 30)).isValid();
    // The begin is put together by arithmetic, 2.5 hours as a fraction of a day, because a local
    // QDateTime for that moment would be invalid.
    const double begin = vt::toDayCount(day) + 2.5 / 24;
    const double plain = CalcPassEndDate(20, false, begin);
    const double calendar = CalcPassEndDate(30, true, begin);
    // The zone is reset before any check, since a failing QCOMPARE or a QSKIP leaves the function
    // at once and later tests would run in the wrong zone.
    qunsetenv("TZ");
    tzset();
    if (!gap)
        QSKIP("no daylight-saving gap in this time zone data");
    // One month on and a day back from 28 March is 27 April, still at 02:30.
    QCOMPARE(plain, vt::toDayCount(QDate(2010, 4, 27)) + 2.5 / 24);
    // March closes its quarter, so the end is the last day of the same month.
    QCOMPARE(calendar, vt::toDayCount(QDate(2010, 3, 31)));
}

void TestConstants::formatTabNum_data()
{
    QTest::addColumn<QString>("tabNum");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << "123" << 8 << "00000123";
    QTest::newRow("longer stays") << "123456789" << 8 << "123456789";
    QTest::newRow("exact") << "12345678" << 8 << "12345678";
    QTest::newRow("empty stays empty") << "" << 8 << "";
    // The padding goes by length alone and does not require digits.
    QTest::newRow("letters padded too") << "A7" << 4 << "00A7";
}

void TestConstants::formatTabNum()
{
    QFETCH(QString, tabNum);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(FormatTabNum(tabNum, length), expected);
}

void TestConstants::codeTexts()
{
    QCOMPARE(CodeText(EmployerStateTexts(), esChildCareLeave), QStringLiteral("Отпуск по уходу за ребенком"));
    QCOMPARE(CodeText(KeyStateTexts(), ksWrittenOffDamaged), QStringLiteral("Списан (поврежден)"));
    QCOMPARE(CodeText(PassGeneratorTypeTexts(), pgtPhrase), QStringLiteral("Парольная фраза"));
    // 15 lies between two valid codes, so the search must match exactly and not take a neighbour.
    QCOMPARE(CodeText(PeriodTypeTexts(), 15), QString());
    // The sizes catch a row added or lost without this test being updated.
    QCOMPARE(PeriodTypeTexts().size(), 6);
    QCOMPARE(KeyStateTexts().size(), 9);
}

void TestConstants::filterKindNames()
{
    QCOMPARE(FilterKindName(fkAll), QStringLiteral("All"));
    QCOMPARE(FilterKindName(fkAccessLevel), QStringLiteral("AccessLevel"));
    QCOMPARE(FilterKindName(fkResourceList), QStringLiteral("ResourceList"));
    QCOMPARE(FilterKindName(15), QString());
    // Checks the ten codes and also that members returns them in ascending order.
    QCOMPARE(AllFilterKinds().members(), (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

void TestConstants::filterComponentsGetTheirKind()
{
    QWidget form;
    // A QAction is no widget, so this one is found only because the search is for QObject.
    auto* menuItem = new QAction(&form);
    menuItem->setObjectName("NFDep");
    auto* check = new QCheckBox(&form);
    check->setObjectName("chbxFDep");
    auto* inner = new QWidget(&form);
    // The label is a grandchild of the form and proves that the search goes below direct children.
    auto* caption = new QLabel(inner); // on a panel inside the form
    caption->setObjectName("lbFDep");
    auto* open = new QToolButton(&form);
    open->setObjectName("sbtnFDepOpen");
    auto* other = new QCheckBox(&form);
    other->setObjectName("chbxFDate");

    // The form has no Clear or Close button for this kind, so the call also shows that absent
    // components are passed over.
    InitFilterComponents(&form, fkDep);
    for (QObject* o : {static_cast<QObject*>(menuItem), static_cast<QObject*>(check), static_cast<QObject*>(caption),
             static_cast<QObject*>(open)})
        QCOMPARE(o->property("tag").toInt(), int(fkDep));
    // The property must not exist at all on a component of another kind; a value of 0 would
    // already be a failure.
    QVERIFY(!other->property("tag").isValid());
}

void TestConstants::checkListHelpers()
{
    QListWidget list;
    for (int i = 0; i < 4; ++i) {
        auto* item = new QListWidgetItem(QString::number(i), &list);
        // Rows 1 and 3 start checked, and row 3 is the one that gets no ID.
        item->setCheckState(i % 2 ? Qt::Checked : Qt::Unchecked);
        if (i != 3)
            SetListID(item, 100 + i);
    }
    QCOMPARE(CheckedCount(&list), 2);
    QCOMPARE(GetCheckedIDs(&list), (QList<qint32>{101})); // the checked item without an ID is skipped
    SetAllChecked(&list, true);
    // All four rows count as checked, yet only three IDs come back, because CheckedCount does not
    // look at IDs.
    QCOMPARE(CheckedCount(&list), 4);
    QCOMPARE(GetCheckedIDs(&list), (QList<qint32>{100, 101, 102}));
    SetAllChecked(&list, false);
    QCOMPARE(CheckedCount(&list), 0);
}

// Supplies main with the application object that the widgets in these tests need.
QTEST_MAIN(TestConstants)
#include "test_constants.moc"
