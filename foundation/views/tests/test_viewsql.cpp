/*
 * Checks the SQL text that filters, sorts and views compose, and runs part of it on SQLite files
 * to see that it is accepted and finds the right rows. Condition builds a single filter field for
 * the text tests, MakeView a view with columns of different kinds, and Sandbox a database whose
 * table t has the same columns, so that text from such a view can run there. Tests with a _data
 * slot take their cases from it. The others build their filters or sorts step by step, and in
 * several of them later checks rest on the state left by earlier ones.
 */
#include "foundation/views/TableView.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "testsupport/DatabaseFixture.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// Values are joined by OR unless the caller says otherwise, and an empty list leaves the condition
// without a value, which the "no value" case relies on.
TTableViewFilterField Condition(const QString& name, TTableViewFieldType type, TTableViewCompareType op,
    const QVariantList& values, TLinkType join = ltOr)
{
    TTableViewFilterField c;
    c.FieldName = name;
    c.FieldType = type;
    c.CompareType = op;
    c.ValueJoin = join;
    for (const QVariant& v : values)
        c.AddValue(v);
    return c;
}

// A view over table t with one column of each kind, all visible.
std::unique_ptr<TTableView> MakeView()
{
    // The last argument names the key column: it comes first in the SELECT and is the sort order
    // when no other is usable.
    auto v = std::make_unique<TTableView>(QStringLiteral("t"), QStringLiteral("Тест"), QStringLiteral("ID"));
    v->AddField(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), tvftString, 100, taLeftJustify, 1);
    v->AddField(QStringLiteral("TabNum"), QStringLiteral("Табельный номер"), tvftString, 80, taCenter, 1);
    v->AddField(QStringLiteral("State"), QStringLiteral("Состояние"), tvftList, 80, taCenter, 1);
    v->AddField(QStringLiteral("Num"), QStringLiteral("Номер"), tvftInteger, 80, taCenter, 1);
    v->AddField(QStringLiteral("Amount"), QStringLiteral("Сумма"), tvftFloat, 80, taCenter, 1);
    v->AddField(QStringLiteral("IsMain"), QStringLiteral("Основной"), tvftBoolean, 80, taCenter, 1);
    v->AddField(QStringLiteral("BirthDate"), QStringLiteral("Дата"), tvftDate, 80, taCenter, 1);
    v->AddField(QStringLiteral("Stamp"), QStringLiteral("Дата изменения"), tvftDateTime, 80, taCenter, 1);
    v->AddField(QStringLiteral("Clock"), QStringLiteral("Время"), tvftTime, 80, taCenter, 1);
    // The closing 0 keeps this column out of the select list, as selectText shows with Password.
    v->AddField(QStringLiteral("Hidden"), QStringLiteral("Скрытый"), tvftString, 80, taCenter, 0);
    return v;
}

// Runs the composed SELECT on a table with the view's columns: the text must be valid SQL.
class Sandbox {
public:
    Sandbox()
    {
        db = vt::Database::createFile(dir.filePath(QStringLiteral("v.db")));
        // Column names must match those in MakeView, or the composed SELECT fails here. Dates and
        // times are REAL day counts: the whole part is the day, the fraction the time, so 45000.5
        // is noon of day 45000.
        db->exec(
            QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, FIO TEXT, TabNum TEXT, State TEXT, Num INTEGER, "
                           "Amount REAL, IsMain INTEGER, BirthDate REAL, Stamp REAL, Clock REAL, Hidden TEXT)"));
        // Row 1 has no State and row 2 has one, so "state is empty" and "state is not empty" find
        // one row each in composedFiltersRun.
        db->exec(QStringLiteral("INSERT INTO t VALUES (1, 'Иванов', '12', NULL, 15, 2.5, 1, 45000, 45000.5, 0.5, 'x'),"
                                " (2, 'Петров', '15', 'Работает', 3, 1, 0, 45001, 45001.25, 0.25, 'y')"));
    }
    int Count(const QString& sql) { return db->query(sql).rowCount(); }
    // Returns the first column of each row in the order read. For a view's SELECT that is the key,
    // so two statements can be compared by the rows they find.
    QVariantList Ids(const QString& sql, const QVariantList& values = {})
    {
        const vt::Rows rows = db->query(sql, values);
        QVariantList ids;
        for (int r = 0; r < rows.rowCount(); ++r)
            ids << rows.value(r, 0);
        return ids;
    }
    // Declared before db so that it is destroyed after it: the database is closed before its
    // directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<vt::Database> db;
};

} // namespace

// QtTest runs the private slots in the order declared. A slot ending in _data is not a test of its
// own but fills the table for the slot it is named after.
class TestViewSql : public QObject {
    Q_OBJECT
private slots:
    void condition_data();
    void condition();
    void valueKindsStandForTheirValue();
    void onGetSqlChangesValue();
    void filterLinks_data();
    void filterLinks();
    void brokenFiltersAreMended_data();
    void brokenFiltersAreMended();
    void quickFilterValueList();
    void orderBy();
    void selectText();
    void composedFiltersRun();
    void textConditionsFindWhatPlainSqlFinds_data();
    void textConditionsFindWhatPlainSqlFinds();
    void boundSelectReadsTheSameRows();
};

void TestViewSql::condition_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("op");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("sql");
    // Enumerators go in as int because the columns are declared as int; QtTest stops on a value
    // whose type differs from its column.
    auto row = [](const char* name, const char* f, TTableViewFieldType t, TTableViewCompareType op, QVariantList v,
                   const QString& sql) {
        QTest::newRow(name) << QString::fromUtf8(f) << int(t) << int(op) << v << sql;
    };
    // Text is matched with LIKE and both sides pass through UCase, which makes the match
    // case-blind. "Begins with" adds % at the end only.
    row("begins", "FIO", tvftString, tvctBeginStr, {QStringLiteral("ив")},
        QStringLiteral("(UCase([FIO]) LIKE UCase('ив%'))"));
    // Several values give one alternative each, joined by OR inside an extra pair of parentheses.
    // The two spaces before OR are part of the expected text.
    row("two values", "TabNum", tvftString, tvctBeginStr, {QStringLiteral("12"), QStringLiteral("15")},
        QStringLiteral("((UCase([TabNum]) LIKE UCase('12%'))  OR (UCase([TabNum]) LIKE UCase('15%')))"));
    row("number", "EmployerID", tvftInteger, tvctEqual, {15}, QStringLiteral("([EmployerID] = 15)"));
    row("boolean", "IsMain", tvftBoolean, tvctEqual, {true}, QStringLiteral("([IsMain] = True)"));
    row("boolean false", "IsMain", tvftBoolean, tvctNotEqual, {false}, QStringLiteral("([IsMain] <> False)"));
    // In a LIKE pattern "[" opens a character set, so it is written as "[[]" to stand for itself:
    // a[1] becomes a[[]1].
    row("bracket", "FIO", tvftString, tvctEqual, {QStringLiteral("a[1]")},
        QStringLiteral("(UCase([FIO]) LIKE UCase('a[[]1]'))"));
    // The quote is doubled so that it does not end the SQL literal, and "contains" puts % on both
    // sides.
    row("quote", "FIO", tvftMemo, tvctSubStr, {QStringLiteral("O'Brien")},
        QStringLiteral("(UCase([FIO]) LIKE UCase('%O''Brien%'))"));
    row("greater", "Num", tvftInteger, tvctGreater, {3}, QStringLiteral("([Num] > 3)"));
    row("less", "Num", tvftInteger, tvctLess, {3}, QStringLiteral("([Num] < 3)"));
    row("not equal", "Num", tvftInteger, tvctNotEqual, {3}, QStringLiteral("([Num] <> 3)"));
    row(">=", "Amount", tvftFloat, tvctGreaterOrEqual, {2.5}, QStringLiteral("([Amount] >= 2.5)"));
    row("<=", "Amount", tvftFloat, tvctLessOrEqual, {0.1}, QStringLiteral("([Amount] <= 0.1)"));
    // Ordering cannot use LIKE, so the column is compared under the RUSSIAN collation. COALESCE
    // turns NULL into '', since a comparison with NULL is never true and would lose those rows.
    row("string greater", "FIO", tvftString, tvctGreater, {QStringLiteral("П")},
        QStringLiteral("(UCase(COALESCE([FIO], '')) COLLATE RUSSIAN > UCase('П'))"));
    // Outside a pattern "[" has no special meaning and stays as it is.
    row("string not equal bracket", "FIO", tvftString, tvctNotEqual, {QStringLiteral("[a]")},
        QStringLiteral("(UCase(COALESCE([FIO], '')) COLLATE RUSSIAN <> UCase('[a]'))"));
    row("list", "State", tvftList, tvctEqual, {QStringLiteral("Работает")},
        QStringLiteral("(UCase([State]) LIKE UCase('Работает'))"));
    // On a list column an empty value is a real condition, "no state", and COALESCE lets it match
    // both NULL and ''.
    row("list empty", "State", tvftList, tvctEqual, {QString()},
        QStringLiteral("(UCase(COALESCE([State], '')) COLLATE RUSSIAN = UCase(''))"));
    // A blank value counts as empty: the space is gone from the expected literal.
    row("list not empty", "State", tvftList, tvctNotEqual, {QStringLiteral(" ")},
        QStringLiteral("(UCase(COALESCE([State], '')) COLLATE RUSSIAN <> UCase(''))"));
    // "Begins with nothing" would match every text, so it yields no condition, unlike equal and
    // not equal above.
    row("list empty begins", "State", tvftList, tvctBeginStr, {QString()}, QString());
    // A date column drops the time part: 45000.75 becomes 45000.
    row("date", "BirthDate", tvftDate, tvctEqual, {45000.75}, QStringLiteral("([BirthDate] = 45000)"));
    // A QDate is turned into its day count; 15 March 2023 is day 45000.
    row("date value", "BirthDate", tvftDate, tvctGreater, {QDate(2023, 3, 15)},
        QStringLiteral("([BirthDate] > 45000)"));
    // Here the fraction stays, as the column holds a time of day too.
    row("datetime", "Stamp", tvftDateTime, tvctLess, {45000.5}, QStringLiteral("([Stamp] < 45000.5)"));
    row("time", "Clock", tvftTime, tvctGreater, {0.25}, QStringLiteral("([Clock] > 0.25)"));
    // The blank value gives no alternative, yet the extra parentheses of a value list remain
    // around the single one left.
    row("blank skipped", "FIO", tvftString, tvctEqual, {QStringLiteral(" "), QStringLiteral("а")},
        QStringLiteral("((UCase([FIO]) LIKE UCase('а')))"));
    // No value gives empty text, not a condition that is false.
    row("no value", "FIO", tvftString, tvctEqual, {}, QString());
    // The value is converted to the column's type first. This text is no whole number, so it
    // becomes 0 and none of it reaches the SQL.
    row("integer text stays a number", "Num", tvftInteger, tvctEqual, {QStringLiteral("1) OR (1=1")},
        QStringLiteral("([Num] = 0)"));
}

void TestViewSql::condition()
{
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(int, op);
    QFETCH(QVariantList, values);
    QFETCH(QString, sql);
    // The ints of the table are cast back to their enumerations here.
    const TTableViewFilterField c = Condition(field, TTableViewFieldType(type), TTableViewCompareType(op), values);
    QCOMPARE(c.GetSQL(), sql);
}

void TestViewSql::valueKindsStandForTheirValue()
{
    const int today = int(std::floor(vt::nowDayCount()));
    TTableViewFilterField c = Condition(QStringLiteral("BirthDate"), tvftDate, tvctEqual, {0});
    // The stored 0 no longer counts once the kind is fvkToday: the current day is written in its
    // place.
    c.ValueKind = fvkToday;
    QCOMPARE(c.GetSQL(), QStringLiteral("([BirthDate] = %1)").arg(today));
    c.FieldName = QStringLiteral("Stamp");
    c.FieldType = tvftDateTime;
    c.CompareType = tvctLess;
    // On a date and time column "today" is still the whole number, which means the start of the
    // day.
    QCOMPARE(c.GetSQL(), QStringLiteral("([Stamp] < %1)").arg(today));
    // "now" with no stored value still gives its condition: the day count with the time
    c.ClearValues();
    c.ValueKind = fvkNow;
    const QString now = c.GetSQL();
    // The clock moves on between calls, so only the day and the decimal point after it are
    // checked; the point shows that a time is present.
    QVERIFY2(now.startsWith(QStringLiteral("([Stamp] < %1.").arg(today)), qPrintable(now));
    // "now" on a date column is today, never tomorrow
    c.FieldType = tvftDate;
    QCOMPARE(c.GetSQL(), QStringLiteral("([Stamp] < %1)").arg(today));
    c.ValueKind = fvkTime;
    c.FieldType = tvftTime;
    // Cuts off the known start and the closing parenthesis to leave the number alone. Field name
    // and operator are still those set above, hence "[Stamp] <". A time without a day is a
    // fraction of a day, from 0 up to but not including 1.
    const double t = c.GetSQL().mid(QStringLiteral("([Stamp] < ").size()).chopped(1).toDouble();
    QVERIFY(t >= 0 && t < 1);
}

void TestViewSql::onGetSqlChangesValue()
{
    TTableViewFilter f;
    // The handler gets type, value and operator by reference and may change each before the text
    // is written. Here 12 is padded to 000012 and "begins with" becomes "equals", so the result
    // has no %.
    f.SetOnGetSQL([](const QString& name, TTableViewFieldType& type, QVariant& value, TTableViewCompareType& op) {
        if (name == QLatin1String("TabNum")) {
            value = value.toString().rightJustified(6, QLatin1Char('0'));
            op = tvctEqual;
            type = tvftString;
        }
    });
    f.Add(QStringLiteral("TabNum"), tvftString, QStringLiteral("12"), tvctBeginStr);
    // A filter adds two pairs of parentheses to a condition's own: one for the group, one for all
    // groups together.
    QCOMPARE(f.GetSQL(), QStringLiteral("(((UCase([TabNum]) LIKE UCase('000012'))))"));
    // copies do not carry the handler
    TTableViewFilter copy;
    copy.Assign(&f);
    // The copy shows 12% again, so the handler's changes went into the text only and not into the
    // stored condition.
    QCOMPARE(copy.GetSQL(), QStringLiteral("(((UCase([TabNum]) LIKE UCase('12%'))))"));
}

void TestViewSql::filterLinks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sql");
    // A condition whose link equals Mode stays in the current group; the other link opens a new
    // one. With Mode ltAnd, only C's ltOr does so, which gives (A AND B) OR (C AND D).
    QTest::newRow("and") << int(ltAnd) << QStringLiteral("((([A] = 1) AND ([B] = 2)) OR (([C] = 3) AND ([D] = 4)))");
    // With Mode ltOr the same links split before B and before D, and C joins B. Groups are then
    // joined by AND.
    QTest::newRow("or") << int(ltOr) << QStringLiteral("((([A] = 1)) AND (([B] = 2) OR ([C] = 3)) AND (([D] = 4)))");
}

void TestViewSql::filterLinks()
{
    QFETCH(int, mode);
    QFETCH(QString, sql);
    TTableViewFilter f;
    f.Mode = TLinkType(mode);
    // Each link ties its condition to the one before it, so the first has no effect on the text.
    const TLinkType links[] = {ltAnd, ltAnd, ltOr, ltAnd};
    for (int i = 0; i < 4; ++i) {
        // Add returns the index of the new condition, needed to reach its link. The loop gives A =
        // 1 up to D = 4.
        const int k = f.Add(QString(QChar('A' + i)), tvftInteger, i + 1, tvctEqual);
        f.GetField(k).LinkType = links[i];
    }
    QCOMPARE(f.GetSQL(), sql);
}

void TestViewSql::brokenFiltersAreMended_data()
{
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QString>("sql");
    // conditions: FIO, Num (OR), Amount (AND); disabled columns drop out with the link after them
    QTest::newRow("none") << QStringList()
                          << QStringLiteral("(((UCase([FIO]) LIKE UCase('и'))) OR (([Num] = 3) AND ([Amount] = 2)))");
    QTest::newRow("last") << QStringList{QStringLiteral("Amount")}
                          << QStringLiteral("(((UCase([FIO]) LIKE UCase('и'))) OR (([Num] = 3)))");
    // Without Num, its AND with Amount goes, while the OR that opened the group stays and now
    // stands before Amount.
    QTest::newRow("middle") << QStringList{QStringLiteral("Num")}
                            << QStringLiteral("(((UCase([FIO]) LIKE UCase('и'))) OR (([Amount] = 2)))");
    // The OR before Num has nothing on its left any more, so a single group remains.
    QTest::newRow("first") << QStringList{QStringLiteral("FIO")}
                           << QStringLiteral("((([Num] = 3) AND ([Amount] = 2)))");
    // With no condition left the filter text is empty, and the view's SELECT must still be valid.
    QTest::newRow("all") << QStringList{QStringLiteral("FIO"), QStringLiteral("Num"), QStringLiteral("Amount")}
                         << QString();
}

void TestViewSql::brokenFiltersAreMended()
{
    QFETCH(QStringList, disabled);
    QFETCH(QString, sql);
    auto v = MakeView();
    for (const QString& n : disabled)
        v->FieldByName(n)->Enabled = false;
    // This filter belongs to the view, which is how it can tell that a column is disabled.
    TTableViewFilter* f = v->Filter();
    f->Mode = ltOr;
    f->Add(QStringLiteral("FIO"), tvftString, QStringLiteral("и"), tvctEqual);
    f->GetField(f->Add(QStringLiteral("Num"), tvftInteger, 3, tvctEqual)).LinkType = ltAnd;
    f->GetField(f->Add(QStringLiteral("Amount"), tvftFloat, 2, tvctEqual)).LinkType = ltOr;
    // Mode and links are set a second time, and the expected text follows these last values: FIO
    // OR (Num AND Amount).
    f->Mode = ltAnd;
    f->GetField(1).LinkType = ltOr;
    f->GetField(2).LinkType = ltAnd;
    QCOMPARE(f->GetSQL(), sql);
    v->FilterActive = true;
    Sandbox box;
    box.Count(v->GetSelectSQL()); // valid SQL in every case
    // raw conditions alone, and after conditions
    TTableViewFilter raw(v.get());
    // Raw texts are put in parentheses and joined by AND; the blank one below is dropped.
    raw.AddCondition(QStringLiteral("[Num] > 1"));
    raw.AddCondition(QStringLiteral(" "));
    raw.AddCondition(QStringLiteral("[Num] < 9"));
    QCOMPARE(raw.GetSQL(), QStringLiteral("([Num] > 1) AND ([Num] < 9)"));
    raw.Add(QStringLiteral("Num"), tvftInteger, 2, tvctEqual);
    // Conditions on fields come before the raw ones even when added later. A disabled Num removes
    // its field condition but not the raw texts that mention it.
    QCOMPARE(raw.GetSQL(),
        disabled.contains(QStringLiteral("Num")) ? QStringLiteral("([Num] > 1) AND ([Num] < 9)")
                                                 : QStringLiteral("((([Num] = 2))) AND ([Num] > 1) AND ([Num] < 9)"));
}

void TestViewSql::quickFilterValueList()
{
    TTableViewFilter f;
    // The list is split at semicolons, values are trimmed and empty ones dropped: "ab;;cd " gives
    // ab and cd. The result is the index of the new condition.
    QCOMPARE(f.AddValueList(QStringLiteral("FIO"), tvftString, QStringLiteral("ab;;cd "), tvctEqual), 0);
    QCOMPARE(f.GetField(0).ValueCount(), 2);
    QCOMPARE(f.GetSQL(), QStringLiteral("((((UCase([FIO]) LIKE UCase('ab'))  OR (UCase([FIO]) LIKE UCase('cd')))))"));
    // The calls that return -1 add nothing: an integer column takes no value list, a list of
    // blanks has no value, and a null field names no column.
    QCOMPARE(f.AddValueList(QStringLiteral("Num"), tvftInteger, QStringLiteral("1;2"), tvctEqual), -1);
    QCOMPARE(f.AddValueList(QStringLiteral("FIO"), tvftString, QStringLiteral(" ; "), tvctEqual), -1);
    QCOMPARE(f.AddValueList(QStringLiteral("FIO"), tvftString, QString(), tvctEqual), -1);
    QCOMPARE(f.AddForField(nullptr, 1, tvctEqual), -1);
    // Add, unlike the value list, keeps a condition whose value is blank, but stores no value in
    // it. Index 1 also confirms that the refused calls left no condition behind.
    QCOMPARE(f.Add(QStringLiteral("FIO"), tvftString, QStringLiteral("  "), tvctEqual), 1);
    QCOMPARE(f.GetField(1).ValueCount(), 0);
}

void TestViewSql::orderBy()
{
    auto v = MakeView();
    TTableViewSort* s = v->Sort();
    // The second argument is the direction: 0 ascending, 1 descending.
    s->Add(QStringLiteral("FIO"), 0);
    s->Add(QStringLiteral("Num"), 1);
    s->Add(QStringLiteral("Gone"), 0);
    // "Gone" is no column of the view and is left out.
    QCOMPARE(s->GetOrderBy(), QStringLiteral("[FIO] ASC, [Num] DESC"));
    QVERIFY(v->FieldByName(QStringLiteral("FIO"))->InSort);
    v->FieldByName(QStringLiteral("FIO"))->Enabled = false;
    v->FieldByName(QStringLiteral("Num"))->FieldType = tvftImage;
    // A disabled column and an image column cannot be sorted by. Nothing usable is left, so the
    // order falls back to the key.
    QCOMPARE(s->GetOrderBy(), QStringLiteral("ID ASC"));
    // Toggling a column that is already sorted turns its direction, so two calls end in DESC.
    s->Toggle(QStringLiteral("Amount"), false);
    s->Toggle(QStringLiteral("Amount"), false);
    QCOMPARE(s->GetOrderBy(), QStringLiteral("[Amount] DESC"));
    // With true the earlier entry for Amount goes and TabNum stands alone, ascending as a newly
    // toggled column.
    s->Toggle(QStringLiteral("TabNum"), true);
    QCOMPARE(s->GetOrderBy(), QStringLiteral("[TabNum] ASC"));
}

void TestViewSql::selectText()
{
    TTableView v(QStringLiteral("vAccount"), QStringLiteral("Учетные записи"), QStringLiteral("AccountID"));
    v.AddField(QStringLiteral("ResourceName"), QStringLiteral("Ресурс"), tvftString, 160, taCenter, 1);
    v.AddField(QStringLiteral("UserCode"), QStringLiteral("Код пользователя"), tvftString, 120, taCenter, 1);
    v.AddField(QStringLiteral("Password"), QStringLiteral("Пароль"), tvftString, 120, taCenter, 0);
    QCOMPARE(v.GetSelectSQL(), QStringLiteral("SELECT [AccountID], [ResourceName], [UserCode] FROM vAccount"));
    // EmployerID is no column of this view, yet the main filter keeps the condition.
    v.MainFilter()->Add(QStringLiteral("EmployerID"), tvftInteger, 15, tvctEqual);
    TTableViewSort sort;
    sort.Add(QStringLiteral("UserCode"), 0);
    v.ApplySort(&sort);
    QCOMPARE(v.GetSelectSQL(),
        QStringLiteral("SELECT [AccountID], [ResourceName], [UserCode] FROM vAccount "
                       "WHERE ((([EmployerID] = 15))) ORDER BY [UserCode] ASC"));
    // the user filter joins the main filter; colour rules on a hidden column add it once per rule
    TTableViewFilter user;
    user.Add(QStringLiteral("UserCode"), tvftString, QStringLiteral("adm"), tvctBeginStr);
    v.ApplyFilter(&user);
    TTableViewColorScheme scheme;
    TTableViewColorSchemeField rule;
    rule.FieldName = QStringLiteral("Password");
    scheme.AddField(rule);
    scheme.AddField(rule);
    v.ApplyColorScheme(&scheme);
    v.Distinct = true;
    // The main filter comes before the user's, joined by AND, and the hidden Password follows the
    // visible columns.
    QCOMPARE(v.GetSelectSQL(),
        QStringLiteral("SELECT DISTINCT [AccountID], [ResourceName], [UserCode], [Password], [Password] "
                       "FROM vAccount WHERE ((([EmployerID] = 15))) AND "
                       "(((UCase([UserCode]) LIKE UCase('adm%')))) ORDER BY [UserCode] ASC"));
    QVERIFY(v.FieldByName(QStringLiteral("UserCode"))->InFilter);
    QVERIFY(v.FieldByName(QStringLiteral("UserCode"))->InSort);
    QVERIFY(!v.FieldByName(QStringLiteral("ResourceName"))->InSort);
}

void TestViewSql::composedFiltersRun()
{
    // every compare type and value kind on every column kind gives SQL that runs
    Sandbox box;
    auto v = MakeView();
    // One value per column. The "[" in the first checks that an escaped pattern runs, and the
    // empty State stands for "no state".
    const QList<QPair<QString, QVariant>> columns = {{QStringLiteral("FIO"), QStringLiteral("ив[")},
        {QStringLiteral("State"), QString()}, {QStringLiteral("Num"), 3}, {QStringLiteral("Amount"), 2.5},
        {QStringLiteral("IsMain"), true}, {QStringLiteral("BirthDate"), 45000}, {QStringLiteral("Stamp"), 45000.5},
        {QStringLiteral("Clock"), 0.5}};
    for (const auto& col : columns)
        for (int op = tvctGreater; op <= tvctSubStr; ++op)
            for (int kind = fvkValue; kind <= fvkTime; ++kind) {
                TTableViewFilter f;
                const int k = f.AddForField(v->FieldByName(col.first), col.second, TTableViewCompareType(op));
                f.GetField(k).ValueKind = TFilterValueKind(kind);
                // Adding a blank value stores none, so it is set again directly; only State gets
                // here.
                if (col.second.toString().isEmpty())
                    f.GetField(k).SetValue(QString());
                v->ApplyFilter(&f);
                const QString sql = v->GetSelectSQL();
                QVariantList bound;
                const QString boundSql = v->GetSelectSQL(bound);
                try {
                    // the statement with its whole numbers bound finds the same rows
                    QCOMPARE(box.Ids(boundSql, bound), box.Ids(sql));
                } catch (const vt::DatabaseError& e) {
                    // The message carries the SQL, as the loops give no other hint which
                    // combination failed.
                    QFAIL(qPrintable(sql + QStringLiteral(" -> ") + e.text()));
                }
            }
    // an empty list value means "no state": it finds the row whose state is empty
    TTableViewFilter f;
    f.Add(QStringLiteral("State"), tvftList, QVariant(), tvctEqual);
    f.GetField(0).SetValue(QString());
    v->ApplyFilter(&f);
    // Row 1 has NULL in State; after the switch to "not equal" below, the one row found is row 2.
    QCOMPARE(box.Count(v->GetSelectSQL()), 1);
    f.GetField(0).CompareType = tvctNotEqual;
    v->ApplyFilter(&f);
    QCOMPARE(box.Count(v->GetSelectSQL()), 1);
}

void TestViewSql::textConditionsFindWhatPlainSqlFinds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("plain"); // the same rows asked in plain SQL of the columns
    QTest::addColumn<int>("count");
    auto row = [](const char* name, const char* field, TTableViewFieldType type, TTableViewCompareType op,
                   const char* value, const char* plain, int count) {
        QTest::newRow(name) << QString::fromUtf8(field) << int(type) << int(op) << QString::fromUtf8(value)
                            << QString::fromUtf8(plain) << count;
    };
    // Ordered as the column sorts: case-blind, Ё with Е (never before А).
    row("> Е", "Name", tvftString, tvctGreater, "Е", "Name > 'Е'", 6);
    // A lone Ё ranks just after a lone Е, so row 12 ('е') is not counted and the six rows are
    // those of "> Е".
    row(">= Ё", "Name", tvftString, tvctGreaterOrEqual, "Ё", "Name >= 'Ё'", 6);
    // NULL, '', both bracketed names and Абрамов make five; the plain SQL has to ask for NULL
    // separately.
    row("< Е, empty counts", "Name", tvftString, tvctLess, "Е", "Name IS NULL OR Name < 'Е'", 5);
    // Takes the five rows of "< Е" and also row 12, 'е'.
    row("<= ё", "Name", tvftMemo, tvctLessOrEqual, "ё", "Name IS NULL OR Name <= 'ё'", 6);
    row("list > П", "State", tvftList, tvctGreater, "П", "State > 'П'", 5);
    // Only a pattern escapes "[".
    row("<> [a]", "Name", tvftString, tvctNotEqual, "[a]", "Name IS NULL OR Name <> '[a]'", 10);
    row("= [a] as a pattern", "Name", tvftString, tvctEqual, "[a]", "Name = '[a]'", 2);
    row("list <> [a]", "State", tvftList, tvctNotEqual, "[a]", "State IS NULL OR State <> '[a]'", 11);
    row("list = [a] as a pattern", "State", tvftList, tvctEqual, "[a]", "State = '[a]'", 1);
    // No value is NULL or the empty text the tables hold by default.
    row("list = empty", "State", tvftList, tvctEqual, "", "State IS NULL OR State = ''", 4);
    row("list = blank", "State", tvftList, tvctEqual, "  ", "State IS NULL OR State = ''", 4);
    row("list <> empty", "State", tvftList, tvctNotEqual, "", "State <> ''", 8);
    // Of twelve rows three hold this state in either case, so nine remain, those without a state
    // included.
    row("list <> a value", "State", tvftList, tvctNotEqual, "работает", "State IS NULL OR State <> 'Работает'", 9);
}

// Text conditions over a database file and over the SQLite ODBC driver alike.
void TestViewSql::textConditionsFindWhatPlainSqlFinds()
{
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(QString, plain);
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("u.db"));
    // No variable keeps this connection, so it is closed before the file is opened again below.
    // The columns carry the RUSSIAN collation so that the plain conditions sort as the composed
    // ones do.
    vt::Database::createFile(file)->execScript(QStringLiteral(
        "CREATE TABLE u (ID INTEGER PRIMARY KEY, Name TEXT COLLATE RUSSIAN DEFAULT '', "
        "State TEXT COLLATE RUSSIAN DEFAULT '');"
        "INSERT INTO u VALUES (1, 'Ёлкин', 'Работает'), (2, 'ёжиков', ''), (3, 'Ежов', NULL), (4, 'Егоров', "
        "'работает'), (5, 'Жуков', 'Уволен'), (6, 'Абрамов', NULL), (7, 'Яковлев', ''), (8, '[a]', '[a]'), "
        "(9, '[A]', 'Отпуск'), (10, '', 'Уволен'), (11, NULL, 'Работает'), (12, 'е', '[b]');"));
    const TTableViewFilterField c =
        Condition(field, TTableViewFieldType(type), TTableViewCompareType(op), {QVariant(value)});
    for (const bool odbc : {false, true}) {
        const auto db = vt::testing::openAs(odbc, file);
        const QString where = QStringLiteral(" FROM u WHERE ");
        // The plain condition is counted first, which confirms the expected number against the
        // data before the composed text is held to it.
        QCOMPARE(db->scalar(QStringLiteral("SELECT Count(*)") + where + plain).toInt(), count);
        QCOMPARE(db->scalar(QStringLiteral("SELECT Count(*)") + where + c.GetSQL()).toInt(), count);
    }
}

// The master link, the quick filter and a user filter together: whole numbers become "?" in the
// order of the text, everything else stays written out, and the rows are those of the text.
void TestViewSql::boundSelectReadsTheSameRows()
{
    Sandbox box;
    box.db->exec(QStringLiteral("INSERT INTO t (ID, FIO, Num, BirthDate) VALUES (3, 'Иванова', 15, 45002), "
                                "(4, 'Сидоров', -1, 45000)"));
    auto v = MakeView();
    TTableViewFilter user;
    user.Add(QStringLiteral("Num"), tvftInteger, 15, tvctLessOrEqual);
    // Only whole-number columns are bound, so this date stays written in the text.
    user.Add(QStringLiteral("BirthDate"), tvftDate, 45001, tvctLess);
    v->ApplyFilter(&user);
    struct Case {
        QVariant key;
        QString name;
        QVariantList ids;
    };
    // Row 3 fails on its date, 45002, and row 2 on 45001, which is not less than itself. No row
    // has the key -1, which checks a negative number. Rows 1 and 4 pass both user conditions.
    const QList<Case> cases = {{1, QString(), {1}}, {3, QStringLiteral("ив"), {}}, {4, QStringLiteral("си"), {4}},
        {-1, QString(), {}}, {2, QStringLiteral("пе"), {}}};
    for (const Case& c : cases) {
        // Only the main filter is rebuilt for each case; the user filter applied above stays in
        // force.
        v->MainFilter()->Clear();
        v->MainFilter()->Add(QStringLiteral("ID"), tvftInteger, c.key, tvctEqual);
        if (!c.name.isEmpty())
            v->MainFilter()->AddValueListForField(v->FieldByName(QStringLiteral("FIO")), c.name, tvctBeginStr);
        const QString sql = v->GetSelectSQL();
        QVariantList bound;
        const QString boundSql = v->GetSelectSQL(bound);
        // The main filter's key comes first and the user's 15 second, matching the order of the
        // marks in the text.
        QCOMPARE(bound, QVariantList({qlonglong(c.key.toInt()), qlonglong(15)}));
        QCOMPARE(boundSql.count(QLatin1Char('?')), 2);
        QString written = boundSql;
        // Each value replaces the first "?" still left, so the text is rebuilt correctly only if
        // the values are in the order of their marks.
        for (const QVariant& value : bound)
            written.replace(written.indexOf(QLatin1Char('?')), 1, value.toString());
        QCOMPARE(written, sql);
        QCOMPARE(box.Ids(boundSql, bound), c.ids);
        QCOMPARE(box.Ids(sql), c.ids);
    }
}

// Makes a main without a GUI, so no display is needed. The include after it brings in the
// meta-object code that a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestViewSql)
#include "test_viewsql.moc"
