/*
 * Builds small table views in memory and checks their columns, sorts, filters and colour schemes,
 * then the grid fields, colour sets and images made from them. A sort, filter or scheme is set up
 * as a local object, handed to the view, and then read back through the view's working object, its
 * SQL or the grid data. The date and image tests go further and read from a temporary database
 * file. Each slot builds its own objects, so the slots do not depend on each other's order.
 */
#include "foundation/grid/GridState.h"
#include "foundation/griddata/SqlGridDataSet.h"
#include "foundation/message/RMessage.h"
#include "foundation/views/TableView.h"

#include "platform/database/Database.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The constructor already puts the key EmployerID at index 0, so the result has four fields: the
// key and DepName hidden, TabNum and FIO visible. The last AddField argument holds flags: 0 hides
// the column, 1 shows it, and columns() passes 3 to show it and mark it Main. The tests rely on
// these indexes and on there being two visible columns.
std::unique_ptr<TTableView> MakeView()
{
    auto v = std::make_unique<TTableView>(
        QStringLiteral("vEmployer"), QStringLiteral("Сотрудники"), QStringLiteral("EmployerID"));
    v->AddField(QStringLiteral("TabNum"), QStringLiteral("Табельный номер"), tvftString, 80, taCenter, 1);
    v->AddField(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), tvftString, 140, taLeftJustify, 1);
    v->AddField(QStringLiteral("DepName"), QStringLiteral("Отдел"), tvftList, 160, taCenter, 0);
    return v;
}

} // namespace

class TestViewModel : public QObject {
    Q_OBJECT
private slots:
    void columns();
    void searchFields();
    void lastVisibleColumnStays();
    void applyReapplyCancel();
    void names();
    void gridFields();
    void gridColorSets();
    void displayText_data();
    void displayText();
    void loadedDatesAsFieldShowsThem_data();
    void loadedDatesAsFieldShowsThem();
    void listErrors();
    void gridImages();
};

void TestViewModel::columns()
{
    auto v = MakeView();
    QCOMPARE(v->FieldCount(), 4);
    const TTableViewField* key = v->GetField(0);
    QCOMPARE(key->FieldName, QStringLiteral("EmployerID"));
    QCOMPARE(key->Caption, QStringLiteral("ID"));
    QCOMPARE(key->Width, 40);
    QCOMPARE(key->Alignment, taCenter);
    QVERIFY(!key->Visible);
    QVERIFY(key->IsKey());
    QCOMPARE(v->KeyViewField(), key);
    // Field names are compared without regard to case: fio collides with FIO, so nothing is added
    // and -1 comes back. The next field therefore still gets index 4.
    QCOMPARE(v->AddField(QStringLiteral("fio"), QStringLiteral("x"), tvftString, 1, taCenter, 1), -1);
    QCOMPARE(v->AddField(QStringLiteral("Post"), QStringLiteral("Должность"), tvftList, 1, taCenter, 3), 4);
    QVERIFY(v->GetField(4)->Main);
    QCOMPARE(v->GetField(4)->DefaultCaption, QStringLiteral("Должность"));
    // TabNum, FIO and the new Post are visible; the key and DepName are not.
    QCOMPARE(v->VisibleFieldCount(), 3);
    // The second argument names the field left out of the search. The caption of FIO is taken as
    // seen from TabNum, even in another case, but free as seen from FIO itself.
    QVERIFY(v->CaptionExists(QStringLiteral("ф.и.о."), QStringLiteral("TabNum")));
    QVERIFY(!v->CaptionExists(QStringLiteral("Ф.И.О."), QStringLiteral("FIO")));
    // The caption is trimmed before the check, so the spaces do not hide the clash with FIO. FIO
    // may keep its own caption, and a caption of spaces alone is refused.
    QVERIFY(!v->GetField(1)->CheckCaption(QStringLiteral(" Ф.И.О. ")));
    QVERIFY(v->GetField(2)->CheckCaption(QStringLiteral(" Ф.И.О. ")));
    QVERIFY(!v->GetField(1)->CheckCaption(QStringLiteral("   ")));
    // The order was EmployerID, TabNum, FIO, DepName, Post. Post goes in at 1 and TabNum shifts to
    // 2.
    v->MoveField(4, 1);
    QCOMPARE(v->GetField(1)->FieldName, QStringLiteral("Post"));
    QCOMPARE(v->GetField(2)->FieldName, QStringLiteral("TabNum"));
    // Five fields allow the indexes 0 to 4, so 5 is refused even as a place past the end.
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, v->MoveField(0, 5));
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, v->GetField(-1));
    // Caught by hand because the text of the exception is checked too: it has to carry the missing
    // name.
    try {
        v->FieldByName(QStringLiteral("Нет"));
        QFAIL("no exception");
    } catch (const ERIndexNotFound& e) {
        QCOMPARE(e.Message(), QStringLiteral("Неверное значение индекса: индекс \"Нет\" не найден"));
    }
}

void TestViewModel::searchFields()
{
    auto v = MakeView();
    // Missing is not a column and is dropped, so TabNum gets search index 1 and not 2.
    v->SetSearchFields(QStringLiteral("FIO;Missing;TabNum"));
    QCOMPARE(v->SearchFieldCount(), 2);
    QCOMPARE(v->SearchIndex(), 0);
    QCOMPARE(v->SearchField()->FieldName, QStringLiteral("FIO"));
    v->SetSearchIndex(1);
    QCOMPARE(v->SearchField()->FieldName, QStringLiteral("TabNum"));
    // An index past the end falls back to the first search field.
    v->SetSearchIndex(7);
    QCOMPARE(v->SearchIndex(), 0);
    // With no usable field both the current and the saved index are -1 and SearchField gives null,
    // so a caller has to test for that. Setting index 0 afterwards cannot select anything.
    v->SetSearchFields(QStringLiteral("ShortName"));
    QCOMPARE(v->SearchFieldCount(), 0);
    QCOMPARE(v->SearchIndex(), -1);
    QCOMPARE(v->SavedSearchIndex(), -1);
    QCOMPARE(v->SearchField(), nullptr);
    v->SetSearchIndex(0);
    QCOMPARE(v->SearchIndex(), -1);
}

void TestViewModel::lastVisibleColumnStays()
{
    // Records the messages raised during the test, so that the refusal below can be counted and
    // its text read.
    TMessageScript script;
    auto v = MakeView();
    // FIO is still visible, so this goes through without a message.
    v->FieldByName(QStringLiteral("TabNum"))->SetVisible(false);
    QCOMPARE(script.count(), 0);
    // FIO is now the last visible column, so SetVisible leaves it shown and raises one message.
    // The check sits in SetVisible: code that writes the Visible member directly does not get it.
    v->FieldByName(QStringLiteral("FIO"))->SetVisible(false);
    QVERIFY(v->FieldByName(QStringLiteral("FIO"))->Visible);
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().mainText, QStringLiteral("В таблице должно присутствовать хотя бы одно поле"));
    QCOMPARE(script.last().detailText, QStringLiteral("Таблица: \"Сотрудники\"\r\rДействие не выполнено"));
}

void TestViewModel::applyReapplyCancel()
{
    auto v = MakeView();
    TTableViewSort a, b;
    a.Add(QStringLiteral("FIO"), 0);
    b.Add(QStringLiteral("TabNum"), 1);
    v->AddSort(&a);
    v->AddSort(&b);
    // A null sort is refused with -1 in place of an index.
    QCOMPARE(v->AddSort(nullptr), -1);
    // Applying a stored sort checks it, unchecks the other one and fills the view's working sort
    // from it.
    v->ApplySort(v->GetSort(1));
    QVERIFY(v->GetSort(1)->Checked);
    QVERIFY(!v->GetSort(0)->Checked);
    QVERIFY(v->SortActive);
    // The working sort is a separate object. Clearing it below leaves the stored sort whole, and
    // that is why ReapplySort can fill it again from the checked entry.
    QVERIFY(v->Sort() != v->GetSort(1));
    QCOMPARE(v->Sort()->GetOrderBy(), QStringLiteral("[TabNum] DESC"));
    v->Sort()->Clear();
    v->ReapplySort();
    QCOMPARE(v->Sort()->GetOrderBy(), QStringLiteral("[TabNum] DESC"));
    v->CancelSort();
    QVERIFY(!v->SortActive);
    QVERIFY(!v->GetSort(1)->Checked);
    // The key is selected although it is hidden, the hidden DepName is left out, and no ORDER BY
    // remains after the cancel.
    QCOMPARE(v->GetSelectSQL(), QStringLiteral("SELECT [EmployerID], [TabNum], [FIO] FROM vEmployer"));

    TTableViewColorScheme s1, s2;
    TTableViewColorSchemeField r;
    r.FieldName = QStringLiteral("FIO");
    s1.AddField(r);
    s2.AddField(r);
    s2.AddField(r);
    v->AddColorScheme(&s1);
    v->AddColorScheme(&s2);
    // Unlike sorts, two schemes can be checked at once: ReapplyColorSchemes merges their rules, 1
    // + 2 = 3.
    v->GetColorScheme(0)->Checked = true;
    v->GetColorScheme(1)->Checked = true;
    v->ReapplyColorSchemes();
    QCOMPARE(v->ColorScheme()->FieldCount(), 3);
    QVERIFY(v->ColorSchemeActive);
    // ApplyColorScheme is exclusive: the single rule of scheme 0 replaces the merged three and
    // scheme 1 is unchecked.
    v->ApplyColorScheme(v->GetColorScheme(0));
    QCOMPARE(v->ColorScheme()->FieldCount(), 1);
    QVERIFY(!v->GetColorScheme(1)->Checked);
    v->CancelColorSchemes();
    QVERIFY(!v->ColorSchemeActive);

    int calls = 0;
    TTableViewFilter f;
    f.Add(QStringLiteral("FIO"), tvftString, QStringLiteral("и"), tvctEqual);
    v->AddFilter(&f);
    // The handler is set after the filter was added and still reaches it, as well as the main
    // filter. It runs once per value, and both filters hold one condition with one value, so the
    // two GetSQL calls make two calls here.
    v->SetOnGetFilterSQL([&](const QString&, TTableViewFieldType&, QVariant&, TTableViewCompareType&) { ++calls; });
    v->GetFilter(0)->GetSQL();
    v->MainFilter()->Add(QStringLiteral("TabNum"), tvftString, QStringLiteral("1"), tvctEqual);
    v->MainFilter()->GetSQL();
    QCOMPARE(calls, 2);
    v->ApplyFilter(v->GetFilter(0));
    QVERIFY(v->FilterActive);
    v->CancelFilter();
    QVERIFY(!v->FilterActive);
    QVERIFY(!v->GetFilter(0)->Checked);
}

void TestViewModel::names()
{
    auto v = MakeView();
    // The view passed to the constructor is where BuildName finds the column captions.
    TTableViewSort s(v.get());
    s.Add(QStringLiteral("FIO"), 0);
    // Gone has no column in the view, so its field name stands in for the caption.
    s.Add(QStringLiteral("Gone"), 1);
    QCOMPARE(s.BuildName(), QStringLiteral("Ф.И.О., Gone"));
    QCOMPARE(s.Caption, QStringLiteral("Ф.И.О., Gone"));
    TTableViewFilter f(v.get());
    f.Add(QStringLiteral("FIO"), tvftString, QStringLiteral("a"), tvctEqual);
    // FIO and fio are the same column when the name is built, so its caption appears once. The
    // filter itself keeps both conditions, as the moves below show.
    f.Add(QStringLiteral("fio"), tvftString, QStringLiteral("b"), tvctEqual);
    f.Add(QStringLiteral("TabNum"), tvftString, QStringLiteral("c"), tvctEqual);
    QCOMPARE(f.BuildName(), QStringLiteral("Ф.И.О., Табельный номер"));
    TTableViewColorScheme cs(v.get());
    TTableViewColorSchemeField r;
    r.FieldName = QStringLiteral("DepName");
    cs.AddField(r);
    cs.AddField(r);
    QCOMPARE(cs.BuildName(), QStringLiteral("Отдел"));
    // moves go step by step
    f.Move(0, 2);
    // FIO, fio, TabNum has become fio, TabNum, FIO. A plain swap of 0 and 2 would have put TabNum
    // first.
    QCOMPARE(f.GetField(2).FieldName, QStringLiteral("FIO"));
    QCOMPARE(f.GetField(0).FieldName, QStringLiteral("fio"));
    f.Move(1, 1);
    QCOMPARE(f.GetField(1).FieldName, QStringLiteral("TabNum"));
    // Three conditions end at index 2, and a condition with one value ends at value index 0.
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, f.Delete(3));
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, f.GetField(0).GetValue(1));
    TTableViewColorSchemeField reset;
    reset.TextColor = 5;
    // Assigning null puts the rule back to its defaults, where -1 stands for no colour.
    reset.Assign(nullptr);
    QCOMPARE(reset.CompareType, tvctEqual);
    QCOMPARE(reset.TextColor, -1);
    QVERIFY(!reset.HasTextColor());
}

void TestViewModel::gridFields()
{
    auto v = MakeView();
    v->FieldByName(QStringLiteral("FIO"))->FontDefault = false;
    v->FieldByName(QStringLiteral("FIO"))->Font.Name = QStringLiteral("Arial");
    v->FieldByName(QStringLiteral("FIO"))->Font.Italic = true;
    TTableViewSort s;
    s.Add(QStringLiteral("TabNum"), 1);
    s.Add(QStringLiteral("FIO"), 0);
    v->ApplySort(&s);
    TTableViewFilter f;
    f.Add(QStringLiteral("FIO"), tvftString, QStringLiteral("и"), tvctEqual);
    v->ApplyFilter(&f);
    v->GetSelectSQL();
    const TGridFields g = v->GetGridFields();
    // Hidden columns do not reach the grid, so grid index 0 is TabNum although the view has the
    // key at 0.
    QCOMPARE(g.size(), 2);
    // With several sort fields the caption is prefixed with the field's place in the sort. The
    // mark is 2 for descending and 1 for ascending.
    QCOMPARE(g[0].Caption, QStringLiteral("1. Табельный номер"));
    QCOMPARE(g[0].SortMark, quint8(2));
    QVERIFY(g[0].Sorted);
    QVERIFY(!g[0].Filtered);
    QCOMPARE(g[1].Caption, QStringLiteral("2. Ф.И.О."));
    QCOMPARE(g[1].SortMark, quint8(1));
    QVERIFY(g[1].Filtered);
    // A string column goes to the grid as the memo kind, so the grid's kinds do not map one to one
    // to the view's field types.
    QCOMPARE(g[1].Kind, quint8(gfkMemo));
    QCOMPARE(g[1].Width, 140);
    QCOMPARE(g[1].Alignment, taLeftJustify);
    QCOMPARE(g[1].FontName, QStringLiteral("Arial"));
    QCOMPARE(g[1].FontStyle, quint8(gfsItalic));
    QVERIFY(!g[1].FontDefault);
    // one sort field: no numbering
    TTableViewSort one;
    one.Add(QStringLiteral("FIO"), 0);
    v->ApplySort(&one);
    QCOMPARE(v->GetGridFields()[1].Caption, QStringLiteral("Ф.И.О."));
}

void TestViewModel::gridColorSets()
{
    auto v = MakeView();
    TTableViewColorScheme cs;
    TTableViewColorSchemeField r;
    r.FieldName = QStringLiteral("FIO");
    r.FieldType = tvftDate;
    r.UseCondition = true;
    r.ApplyToRow = true;
    r.CompareType = tvctLess;
    // The kind is resolved when the colour sets are built, so the grid receives a plain day
    // number, the day of that call, and knows nothing of value kinds.
    r.ValueKind = fvkToday;
    r.Value = 1;
    r.SelectedColor = 0x123456;
    cs.AddField(r);
    v->ApplyColorScheme(&cs);
    const TGridColorSets sets = v->GetGridColorSets();
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets[0].Kind, quint8(gfkDate));
    QCOMPARE(sets[0].CompareType, quint8(gctLess));
    QVERIFY(sets[0].Value.toInt() > 40000); // today, not the stored 1
    QCOMPARE(sets[0].SelectedColor, 0x123456);
    QCOMPARE(sets[0].TextColor, -1);
    QVERIFY(sets[0].ApplyToRow);

    // a rule given a calendar date colours the cells of that day
    TTableView d(QStringLiteral("vEmployer"), QStringLiteral("Сотрудники"), QStringLiteral("EmployerID"));
    d.AddField(QStringLiteral("BirthDate"), QStringLiteral("Дата рождения"), tvftDate, 100, taCenter, 1);
    TTableViewColorScheme byDay;
    TTableViewColorSchemeField day;
    day.FieldName = QStringLiteral("BirthDate");
    day.FieldType = tvftDate;
    day.UseCondition = true;
    day.CompareType = tvctEqual;
    // This is day 45000 counted from 30.12.1899. The cells below hold such day numbers, so the
    // rule matches only if the date is turned into one as well.
    day.Value = QDate(2023, 3, 15);
    day.TextColor = 0x0000FF;
    byDay.AddField(day);
    d.ApplyColorScheme(&byDay);
    TGridState grid;
    grid.SetFields(d.GetGridFields());
    grid.SetColorSets(d.GetGridColorSets());
    grid.SetRecordCount(2);
    // Value index 0 is BirthDate, because the hidden key has no grid field.
    grid.RecordRef(0).Values.SetFloatValue(0, 45000);
    grid.RecordRef(1).Values.SetFloatValue(0, 45001);
    // The colours are worked out from the fields, the colour sets and the values, so this call
    // comes after the three are in place.
    grid.RefreshColors();
    // Day 45000 meets the rule at index 0; day 45001 meets none, which is -1.
    QCOMPARE(grid.GetRecord(0).Values[0].ColorSetIndex, 0);
    QCOMPARE(grid.GetRecord(1).Values[0].ColorSetIndex, -1);
}

void TestViewModel::displayText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Dates are day counts from 30.12.1899 with the time as a fraction, so 0.75 is 18 hours and
    // 0.5 is noon.
    QTest::newRow("date") << int(tvftDate) << QVariant(45000.0) << QStringLiteral("15.03.2023");
    // Day 0 and a day too far ahead give an empty text and not a date.
    QTest::newRow("date zero") << int(tvftDate) << QVariant(0.0) << QString();
    QTest::newRow("date huge") << int(tvftDate) << QVariant(2000000.0) << QString();
    QTest::newRow("datetime") << int(tvftDateTime) << QVariant(45000.75) << QStringLiteral("15.03.2023 18:00:00");
    QTest::newRow("null datetime") << int(tvftDateTime) << QVariant() << QString();
    QTest::newRow("time") << int(tvftTime) << QVariant(0.5) << QStringLiteral("12:00:00");
    QTest::newRow("bool yes") << int(tvftBoolean) << QVariant(1) << QStringLiteral("Да");
    QTest::newRow("bool no") << int(tvftBoolean) << QVariant(0) << QStringLiteral("Нет");
    QTest::newRow("text") << int(tvftString) << QVariant(QStringLiteral("Иванов")) << QStringLiteral("Иванов");
    QTest::newRow("int") << int(tvftInteger) << QVariant(qlonglong(42)) << QStringLiteral("42");
}

void TestViewModel::displayText()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    TTableViewField f;
    f.FieldType = TTableViewFieldType(type);
    QCOMPARE(f.DisplayText(value), text);
    // The handler overrides the built-in text for nulls too, which reach it as an invalid
    // QVariant. It is also called where the built-in text is empty, as for day 0.
    f.OnGetText = [](const TTableViewField&, const QVariant& v, QString& t) {
        t = v.isValid() ? QStringLiteral("***") : QStringLiteral("нет");
    };
    QCOMPARE(f.DisplayText(value), value.isNull() ? QStringLiteral("нет") : QStringLiteral("***"));
}

// Dates stored as numbers are written by the data set while a grid loads, others through the
// field: either way the grid shows what the field's own text of the value is.
void TestViewModel::loadedDatesAsFieldShowsThem_data()
{
    // The literal is put into the SQL as it stands, so a row can supply a number, NULL or quoted
    // text.
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateTime");
    QTest::newRow("whole day") << "45000" << "15.03.2023" << "15.03.2023 00:00:00";
    QTest::newRow("evening") << "45000.75" << "15.03.2023" << "15.03.2023 18:00:00";
    // 0.00002 of a day is missing, about 1.7 seconds, so the time shown is 23:59:58.
    QTest::newRow("last second") << "45000.99998" << "15.03.2023" << "15.03.2023 23:59:58";
    // Here less than 10 microseconds are missing. The time rounds up to midnight, and the date has
    // to move on with it, or the text would show the start of the wrong day.
    QTest::newRow("rounds to the next day") << "45000.9999999999" << "16.03.2023" << "16.03.2023 00:00:00";
    QTest::newRow("first day") << "1" << "31.12.1899" << "31.12.1899 00:00:00";
    QTest::newRow("day zero") << "0" << "" << "";
    QTest::newRow("before day zero") << "-3.5" << "" << "";
    // This row and the next put the upper limit between 999999.5, still shown, and 1000000, shown
    // as empty.
    QTest::newRow("last day shown") << "999999.5" << "25.11.4637" << "25.11.4637 12:00:00";
    QTest::newRow("too far") << "1000000" << "" << "";
    QTest::newRow("null") << "NULL" << "" << "";
    // Text that reads as a number counts as that day; other text gives an empty cell.
    QTest::newRow("number as text") << "'45000.5'" << "15.03.2023" << "15.03.2023 12:00:00";
    QTest::newRow("other text") << "'вчера'" << "" << "";
}

void TestViewModel::loadedDatesAsFieldShowsThem()
{
    QFETCH(QString, literal);
    QFETCH(QString, date);
    QFETCH(QString, dateTime);
    // Locals are destroyed in reverse order, so the grid goes before its data set, the data set
    // before the database, and the database before the directory that holds its file.
    QTemporaryDir dir;
    auto db = vt::Database::createFile(dir.filePath(QStringLiteral("t.db")));
    // One arg call replaces each %1, so the three columns hold the same literal.
    const QString sql = QStringLiteral("SELECT %1 AS D, %1 AS DT, %1 AS G").arg(literal);
    TTableViewField d, dt, custom;
    d.FieldName = QStringLiteral("D");
    d.FieldType = tvftDate;
    dt.FieldName = QStringLiteral("DT");
    dt.FieldType = tvftDateTime;
    custom.FieldName = QStringLiteral("G");
    custom.FieldType = tvftDate;
    // Wraps the text it is handed, so even a date shown as empty gives a text that starts with the
    // bracket.
    custom.OnGetText = [](const TTableViewField&, const QVariant&, QString& t) { t = QStringLiteral("<%1>").arg(t); };
    TSqlGridDataSet ds(db->sqlDatabase(), sql);
    // The fields are attached before the load, so that the data set has their types and text
    // functions when it writes the cell texts.
    for (const TTableViewField* f : {&d, &dt, &custom})
        f->AttachField(ds);
    TGridState grid;
    grid.DataSource = &ds;
    TGridField gd, gdt, gc;
    gd.FieldName = d.FieldName;
    gd.Kind = gfkDate;
    gdt.FieldName = dt.FieldName;
    gdt.Kind = gfkDateTime;
    gc.FieldName = custom.FieldName;
    gc.Kind = gfkDate;
    grid.SetFields({gd, gdt, gc});
    grid.LoadData(0);
    QCOMPARE(grid.RecordCount(), 1);
    QCOMPARE(grid.GetCellText(0, QStringLiteral("D")), date);
    QCOMPARE(grid.GetCellText(0, QStringLiteral("DT")), dateTime);
    // The same value read without the grid. The fields format it themselves, which gives the texts
    // the cells are compared with.
    const QVariant stored = db->scalar(sql);
    QCOMPARE(d.DisplayText(stored), date);
    QCOMPARE(dt.DisplayText(stored), dateTime);
    // a field's own text function still decides
    QCOMPARE(grid.GetCellText(0, QStringLiteral("G")), custom.DisplayText(stored));
    QVERIFY(grid.GetCellText(0, QStringLiteral("G")).startsWith(u'<'));
}

void TestViewModel::listErrors()
{
    TTableViewList list;
    QCOMPARE(list.Add(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("ID")), 0);
    QCOMPARE(list.Count(), 1);
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, list.GetView(-1));
    // A new view starts without sorts, filters and schemes, so even index 0 is out of range.
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, list.GetView(0)->GetSort(0));
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, list.GetView(0)->GetFilter(0));
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, list.GetView(0)->GetColorScheme(0));
}

void TestViewModel::gridImages()
{
    QTemporaryDir dir;
    auto db = vt::Database::createFile(dir.filePath(QStringLiteral("i.db")));
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    // The buffer need not be opened first: Qt's image writer opens a closed device itself.
    red.save(&buf, "PNG");
    db->exec(QStringLiteral("CREATE TABLE p (ID INTEGER, Pic BLOB)"));
    db->exec(QStringLiteral("INSERT INTO p VALUES (7, ?)"), {png});
    auto v = MakeView();
    v->AddField(QStringLiteral("Photo"), QStringLiteral("Фото"), tvftImageJoin, 40, taCenter, 1);
    TTableViewField* photo = v->FieldByName(QStringLiteral("Photo"));
    photo->JoinSQL = QStringLiteral("SELECT ID, Pic FROM p");
    QVERIFY(v->GetGridImages(db->sqlDatabase()).isEmpty()); // join mode not 2
    // Mode 2 makes the view run JoinSQL. The row gives the ID and the picture bytes, and the
    // decoded image is labelled with the field name so that the grid can find its column.
    photo->JoinMode = 2;
    const TGridImages images = v->GetGridImages(db->sqlDatabase());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].ID, 7);
    QCOMPARE(images[0].FieldName, QStringLiteral("Photo"));
    QCOMPARE(images[0].Image.pixelColor(0, 0), QColor(Qt::red));
    // A disabled field gives no images even with its join mode set.
    photo->Enabled = false;
    QVERIFY(v->GetGridImages(db->sqlDatabase()).isEmpty());
    QVERIFY(v->GetGridImages(QSqlDatabase()).isEmpty());
}

// QImage and QColor work without a GUI application, so the console main is enough. The moc include
// below is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestViewModel)
#include "test_viewmodel.moc"
