/*
 * Checks the conditions by the SQL text they end up as. A table of cases builds a TAccountFilter
 * through with(), fills a fresh TTableViewFilter and compares both the returned flag and the whole
 * text, brackets included. The tab-number callback is attached as in the real frame, so padding is
 * covered along the way. A separate test repeats the path with other field names.
 */
#include "data/params/Params.h"
#include "foundation/views/TableViewParts.h"
#include "passwords/accountfilter/TAccountFilter.h"

#include <QDate>
#include <QTest>

// Lets the struct travel through QVariant, which the data table's column and QFETCH rely on.
Q_DECLARE_METATYPE(TAccountFilter)

namespace {

// A day count whose day 0 is 1899-12-30. For example, 2026-03-01 gives 46082 and 2026-04-01 gives
// 46113.
double day(int y, int m, int d) { return double(QDate(y, m, d).toJulianDay() - 2415019); }

// Starts from the struct's defaults, switches on the listed kinds, then lets set change the
// values. Values and switches stay independent, so a case can hold a value whose filter is off.
TAccountFilter with(std::initializer_list<int> on, const std::function<void(TAccountFilter&)>& set = {})
{
    TAccountFilter f;
    for (int k : on)
        f.On.include(k);
    if (set)
        set(f);
    return f;
}

// The subtrees of a small tree: division 5 has 6 and 7 below it, resource 20 has 21.
TAccountFilterFields accountFields()
{
    TAccountFilterFields fields;
    // Returns ready condition text with no spaces around "=", which makes a subtree condition easy
    // to tell from a plain field comparison in the expected strings.
    fields.DivisionTree = [](int id) {
        return id == 5 ? QString("([DivisionID]=5) OR ([DivisionID]=6) OR ([DivisionID]=7)")
                       : QString("([DivisionID]=%1)").arg(id);
    };
    fields.ResourceTree = [](int id) {
        return id == 20 ? QString("([ResourceID]=20) OR ([ResourceID]=21)") : QString("([ResourceID]=%1)").arg(id);
    };
    return fields;
}

} // namespace

class TestAccountFilter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The defaults go first, since setting them afterwards could overwrite the length of 8
        // that the expected padded numbers are built on.
        SetDefaultParam(Param);
        Param.Common.TabNumLength = 8;
    }

    void whereText_data()
    {
        QTest::addColumn<TAccountFilter>("filter");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("added");

        QTest::newRow("nothing on, all off: empty grid") << with({}) << "((([AccountID] = 0)))" << false;
        // The flag is false here as well, yet the text is empty: with fkAll on, Fill leaves out
        // the Key = 0 condition and the grid is not restricted.
        QTest::newRow("all on: every account") << with({fkAll}) << "" << false;
        QTest::newRow("filters on but empty: still empty grid")
            << with({fkEmployer, fkDivision, fkDate, fkDivisionList}) << "((([AccountID] = 0)))" << false;
        // The outer blanks are trimmed and each part is padded on its own, 12 to 00000012 and 345
        // to 00000345. LIKE without "%" then compares the whole number.
        QTest::newRow("tab numbers padded, compared whole (no wildcard)")
            << with({fkEmployer}, [](TAccountFilter& f) { f.TabNum = " 12;345 "; })
            << "((((UCase([EmployerTabNum]) LIKE UCase('00000012'))  OR (UCase([EmployerTabNum]) LIKE "
               "UCase('00000345')))))"
            << true;
        // The blank after ";" does not reach the pattern. With fkAll also on, the name condition
        // still applies: that switch affects just the case where nothing was added.
        QTest::newRow("names begin with any of the values")
            << with({fkEmployer, fkAll}, [](TAccountFilter& f) { f.FIO = "Иван; Пет"; })
            << "((((UCase([EmployerFIO]) LIKE UCase('Иван%'))  OR (UCase([EmployerFIO]) LIKE UCase('Пет%')))))" << true;
        QTest::newRow("employee filter off: its texts do not count")
            << with({fkAll}, [](TAccountFilter& f) { f.TabNum = "12"; }) << "" << false;
        QTest::newRow("division") << with({fkDivision}, [](TAccountFilter& f) { f.DivisionID = 5; })
                                  << "((([DivisionID] = 5)))" << true;
        // The text from DivisionTree enters as a raw condition, so it shows two opening brackets
        // where a field comparison shows three.
        QTest::newRow("division with its subtree") << with({fkDivision},
            [](TAccountFilter& f) {
                f.DivisionID = 5;
                f.DivisionChild = true;
            }) << "(([DivisionID]=5) OR ([DivisionID]=6) OR ([DivisionID]=7))"
                                                   << true;
        QTest::newRow("department needs a chosen division")
            << with({fkDep}, [](TAccountFilter& f) { f.DepID = 9; }) << "((([AccountID] = 0)))" << false;
        // DivisionID is set but fkDivision is off, so the division unlocks the department without
        // adding a condition of its own.
        QTest::newRow("department under a division whose filter is off") << with({fkDep}, [](TAccountFilter& f) {
            f.DivisionID = 5;
            f.DepID = 9;
        }) << "((([DepID] = 9)))" << true;
        // Fill adds the resource subtree before the access level, but the SQL puts field
        // comparisons ahead of raw conditions, so the order in the text is reversed.
        QTest::newRow("resource with its subtree and access level") << with({fkResource, fkAccessLevel},
            [](TAccountFilter& f) {
                f.ResourceID = 20;
                f.ResourceChild = true;
                f.AccessLevelID = 33;
            }) << "((([AccessLevelID] = 33))) AND (([ResourceID]=20) OR ([ResourceID]=21))"
                                                                    << true;
        QTest::newRow("access level needs a chosen resource")
            << with({fkAccessLevel}, [](TAccountFilter& f) { f.AccessLevelID = 33; }) << "((([AccountID] = 0)))"
            << false;
        // The end is 46112.75, a time late on 31 March. It is rounded down to 46112 and raised by
        // one, giving < 46113, the number of 1 April.
        QTest::newRow("date bounds as day numbers, the end exclusive of the next day") << with({fkDate},
            [](TAccountFilter& f) {
                f.DateBegin = day(2026, 3, 1);
                f.DateEnd = day(2026, 3, 31) + 0.75;
            }) << QString("((([BeginDate] >= %1) AND ([BeginDate] < %2)))").arg(day(2026, 3, 1)).arg(day(2026, 4, 1))
                                                                                       << true;
        QTest::newRow("only an upper date") << with({fkDate}, [](TAccountFilter& f) { f.DateEnd = day(2026, 3, 31); })
                                            << QString("((([BeginDate] < %1)))").arg(day(2026, 4, 1)) << true;
        // The two lists become separate raw conditions joined by AND, while the items within a
        // list are joined by OR. A single item keeps the same bracketed form.
        QTest::newRow("lists: OR chains of the checked items") << with({fkDivisionList, fkResourceList},
            [](TAccountFilter& f) {
                f.DivisionList = {3, 4};
                f.ResourceList = {20};
            }) << "(([DivisionID]=3) OR ([DivisionID]=4)) AND (([ResourceID]=20))"
                                                               << true;
        // Both child flags are left false, so division and resource are plain equalities and
        // everything lands in one AND chain, in the order in which Fill adds it. DateEnd stays 0
        // and gives no upper bound.
        QTest::newRow("everything at once")
            << with({fkEmployer, fkDivision, fkDep, fkResource, fkAccessLevel, fkDate},
                   [](TAccountFilter& f) {
                       f.TabNum = "7";
                       f.DivisionID = 5;
                       f.DepID = 9;
                       f.ResourceID = 20;
                       f.AccessLevelID = 33;
                       f.DateBegin = day(2026, 1, 1);
                   })
            << QString(
                   "(((UCase([EmployerTabNum]) LIKE UCase('00000007')) AND ([DivisionID] = 5) AND ([DepID] = 9) AND "
                   "([ResourceID] = 20) AND ([AccessLevelID] = 33) AND ([BeginDate] >= %1)))")
                   .arg(day(2026, 1, 1))
            << true;
    }
    void whereText()
    {
        QFETCH(TAccountFilter, filter);
        QFETCH(QString, where);
        QFETCH(bool, added);
        TTableViewFilter main;
        const TAccountFilterFields fields = accountFields();
        // The callback holds fields by reference, so fields has to outlive the GetSQL call below.
        main.SetOnGetSQL([&](const QString& name, TTableViewFieldType& type, QVariant& value,
                             TTableViewCompareType& op) { PadTabNumValue(fields.TabNum, name, type, value, op); });
        // Fill has to run before GetSQL, which reads what was added to main.
        QCOMPARE(filter.Fill(main, fields), added);
        QCOMPARE(main.GetSQL(), where);
    }

    void otherRecordTypesNameTheirOwnFields()
    {
        // The document wizard's employees: tab number on TabNum, dates of the last change, key EmployerID.
        TAccountFilterFields fields;
        fields.TabNum = "TabNum";
        fields.FIO = "FIO";
        fields.Date = "_UserDateTime";
        fields.Key = "EmployerID";
        TTableViewFilter main;
        main.SetOnGetSQL([&](const QString& name, TTableViewFieldType& type, QVariant& value,
                             TTableViewCompareType& op) { PadTabNumValue(fields.TabNum, name, type, value, op); });
        // The renamed tab-number field is still padded, 42 to 00000042, because the callback
        // compares against fields.TabNum and not a fixed name.
        with({fkEmployer, fkDate}, [](TAccountFilter& f) {
            f.TabNum = "42";
            f.DateBegin = day(2026, 2, 1);
        }).Fill(main, fields);
        QCOMPARE(main.GetSQL(),
            QString("(((UCase([TabNum]) LIKE UCase('00000042')) AND ([_UserDateTime] >= %1)))").arg(day(2026, 2, 1)));
        // A fresh filter with nothing switched on shows that the condition for an empty grid also
        // follows the renamed key.
        TTableViewFilter empty;
        with({}).Fill(empty, fields);
        QCOMPARE(empty.GetSQL(), QString("((([EmployerID] = 0)))"));
    }
};

// The code under test is free of widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestAccountFilter)
#include "test_accountfilter.moc"
