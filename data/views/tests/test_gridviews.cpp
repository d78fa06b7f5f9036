/*
 * Builds the complete set of grid views the way the program does and checks them against a written
 * listing, hand-picked details and real databases. The tests go through a Views object, which
 * creates the views and loads stored settings from one registry key as it is constructed. That key
 * is shared state: it has to be empty before a Views is built, or the checks would see saved
 * settings instead of defaults. One test saves a changed view and builds a second set to see it
 * come back, and another runs each view's SELECT with every column shown.
 */
#include "data/schema/SchemaBuilder.h"
#include "data/views/GridViews.h"
#include "DefaultViews.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kKey = QStringLiteral("\\Software\\Vortelin\\Tables");

// Collects the captions from GetGridFields, which leaves out hidden columns and follows the
// current column order. A moved or renamed column therefore shows up here.
QStringList Captions(const TTableView& v)
{
    QStringList c;
    for (const TGridField& f : v.GetGridFields())
        c << f.Caption;
    return c;
}

// Puts each field name at the position given by its SearchIndex, so the result follows search
// order and not column order. In EmployerMain the state column is field 1 but has SearchIndex 4,
// so it comes last of five. Fields with a negative index take no part; a gap in the numbering
// would leave an empty string that fails the comparison.
QStringList SearchNames(const TTableView& v)
{
    QStringList names(v.SearchFieldCount());
    for (int i = 0; i < v.FieldCount(); ++i)
        if (v.GetField(i)->SearchIndex >= 0)
            names[v.GetField(i)->SearchIndex] = v.GetField(i)->FieldName;
    return names;
}

// One fresh set of views. Stored settings are read in the constructor, so anything a test wants
// loaded must be in the registry before the object is created.
struct Views {
    TTableViewList list;
    QStringList passwordCalls;
    Views()
    {
        // The handler captures this and is passed on to the views' password columns, so a Views
        // object must stay where it was built and must not be copied or moved.
        InitGridViews(
            list,
            [this](const TTableViewField& f, const QVariant&, QString& text) {
                passwordCalls << f.View->SettingsName + QLatin1Char('.') + f.FieldName;
                text = QStringLiteral("********");
            },
            kKey);
    }
    TTableView* operator[](int i) const { return list.GetView(i); }
    // Lookup goes through FindView, so a misspelt name in a test raises ERIndexNotFound and does
    // not yield a null pointer.
    TTableView* operator()(const char* name) const { return list.FindView(QLatin1String(name)); }
};

// Every column shown: the SELECT then names every column the view reads.
void ShowAll(TTableView& v)
{
    for (int i = 0; i < v.FieldCount(); ++i)
        v.GetField(i)->Visible = true;
}

} // namespace

class TestGridViews : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and before each data row. Without the deletion,
    // the KeyFind layout saved by storedSettingsFollowTheName would be loaded by later tests and
    // break their checks of the defaults.
    void init() { vt::Registry::deleteKey(kKey); }
    void listInOrder();
    void viewsAreFoundByName();
    void everyViewAsDefined();
    void employeeTableDefaults();
    void columns_data();
    void columns();
    void viewsWithoutQuickSearch();
    void passwordColumns();
    void storedSettingsFollowTheName();
    void everySelectRuns_data();
    void everySelectRuns();
};

// Ties the two public functions together: position i in GridViewSettingsNames must name view i of
// the list. A new view therefore has to be added in both places, and the count of 54 and the fixed
// positions here change with it.
void TestGridViews::listInOrder()
{
    Views v;
    const QStringList names = GridViewSettingsNames();
    QCOMPARE(v.list.Count(), 54);
    QCOMPARE(names.size(), 54);
    for (int i = 0; i < 54; ++i)
        QCOMPARE(v[i]->SettingsName, names[i]);
    QCOMPARE(names.first(), QStringLiteral("EmployerMain"));
    QCOMPARE(names.last(), QStringLiteral("ToolExpiredPass"));
    QCOMPARE(names.indexOf(QStringLiteral("KeyEditRecHistory")), 11);
    QCOMPARE(names.indexOf(QStringLiteral("BuiltDocMasterDoc")), 52);
    // The key is not derivable from the source name: this history view uses KeyID, while
    // EmployerEditRecHistory uses EmployerHistoryID.
    QCOMPARE(v("KeyEditRecHistory")->KeyField, QStringLiteral("KeyID"));
    QCOMPARE(v("KeyEditRecHistory")->Source, QStringLiteral("vKeyHistory"));
    QCOMPARE(v("PostEdit")->Source, QStringLiteral("tPost"));
    QCOMPARE(v("BuiltDocMasterDoc")->Caption, QStringLiteral("Сформированные документы"));
    // With nothing stored, a view must start unmodified and without sort, filter or colour
    // schemes. The three counts are added because a sum of zero means that each of them is zero.
    for (int i = 0; i < 54; ++i) {
        QVERIFY(!v[i]->Modified);
        QVERIFY(!v[i]->SortActive);
        QCOMPARE(v[i]->SortCount() + v[i]->FilterCount() + v[i]->ColorSchemeCount(), 0);
        QVERIFY(!v[i]->GetSelectSQL().contains(QStringLiteral("ORDER BY")));
    }
}

// A name finds its view whatever its case; a name of no view is an error that names it.
void TestGridViews::viewsAreFoundByName()
{
    Views v;
    QCOMPARE(v.list.FindView(QStringLiteral("keyeditrechistory"))->Source, QStringLiteral("vKeyHistory"));
    try {
        // The name differs from an existing view only in its last letter, so a lookup that
        // accepted near matches would be caught.
        v.list.FindView(QStringLiteral("AccountEditRecHistori"));
        QFAIL("an unknown view name was accepted");
    } catch (const ERIndexNotFound& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("\"AccountEditRecHistori\"")), qPrintable(e.Message()));
    }
}

// The same form as the listing of every view's defaults.
QStringList DescribeView(const TTableView& v)
{
    // Indexed by the numeric value of FieldType, so the order of these eleven names must match the
    // enum. A type inserted in the middle of the enum would shift every later name.
    static const char* const types[] = {
        "integer", "float", "string", "memo", "list", "boolean", "datetime", "date", "time", "image", "imagejoin"};
    QStringList lines;
    // A view without quick search gives an empty last part, so its header line ends with the bar,
    // as in the listing.
    lines << QStringList({v.SettingsName, v.Source, v.KeyField, v.Caption, SearchNames(v).join(QLatin1Char(';'))})
                 .join(QLatin1Char('|'));
    for (int i = 0; i < v.FieldCount(); ++i) {
        const TTableViewField* f = v.GetField(i);
        // The key column is left out because the header line already names it; everyViewAsDefined
        // checks its position and visibility separately.
        if (f->IsKey())
            continue;
        QString line = QStringLiteral("  ") + f->FieldName + QLatin1Char('|') + f->Caption + QLatin1Char('|')
            + QLatin1String(types[f->FieldType]) + QLatin1Char('|') + QString::number(f->Width);
        // Centred is the default and prints nothing. An alignment other than left or centre, like
        // the main mark below, adds text that the listing does not contain, so it surfaces as a
        // mismatch.
        if (f->Alignment == taLeftJustify)
            line += QStringLiteral(" L");
        else if (f->Alignment != taCenter)
            line += QStringLiteral(" alignment %1").arg(int(f->Alignment));
        if (!f->Visible)
            line += QStringLiteral(" hidden");
        if (f->Main)
            line += QStringLiteral(" main");
        lines << line;
    }
    return lines;
}

// Flattens all views into one list of lines and compares it with the listing, so any change to a
// caption, type, width, order or visibility must be made in both places.
void TestGridViews::everyViewAsDefined()
{
    Views v;
    QStringList actual;
    for (int i = 0; i < v.list.Count(); ++i) {
        const TTableView& view = *v[i];
        QCOMPARE(view.GetField(0)->FieldName, view.KeyField); // the hidden key column comes first
        QVERIFY(!view.GetField(0)->Visible);
        actual << DescribeView(view);
    }
    // The raw string begins and ends with a line break; skipping empty parts drops the blank
    // entries these would cause and keeps both lists aligned.
    const QStringList expected = QString::fromUtf8(kDefaultViews).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Lines are compared before the sizes, so a missing or extra column is reported at the first
    // line that differs and not just as two unequal totals.
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
}

void TestGridViews::employeeTableDefaults()
{
    Views v;
    TTableView* e = v("EmployerMain");
    QCOMPARE(Captions(*e),
        QStringList({QStringLiteral("Состояние"), QStringLiteral("Табельный номер"), QStringLiteral("Ф.И.О."),
            QStringLiteral("Должность"), QStringLiteral("Подразделение"), QStringLiteral("Отдел")}));
    QCOMPARE(SearchNames(*e),
        QStringList({QStringLiteral("TabNum"), QStringLiteral("FIO"), QStringLiteral("DivisionName"),
            QStringLiteral("DepName"), QStringLiteral("EmployerStateName")}));
    // Hidden columns such as Fam are not read at all, but the key is selected although it is
    // hidden.
    QCOMPARE(e->GetSelectSQL(),
        QStringLiteral("SELECT [EmployerID], [EmployerStateName], [TabNum], [FIO], [PostName], "
                       "[DivisionName], [DepName] FROM vEmployer"));
    QCOMPARE(Captions(*v("EmployerFind")),
        QStringList({QStringLiteral("Табельный номер"), QStringLiteral("Подразделение"), QStringLiteral("Ф.И.О.")}));
    // Field positions count the key as 0 and include hidden columns: in EmployerAccountMain the
    // state, number, full name and three hidden name parts take 1 to 6, which puts ResourceName at
    // 7.
    QCOMPARE(v("EmployerAccountMain")->GetField(7)->FieldName, QStringLiteral("ResourceName"));
    QCOMPARE(v("BuiltDocMasterEmployer")->GetField(8)->FieldName, QStringLiteral("ResourceCode"));
    QCOMPARE(v("AccountEdit")->GetField(11)->FieldName, QStringLiteral("AuthenTypeName"));
    QCOMPARE(SearchNames(*v("KeyFind")), SearchNames(*v("KeyEdit")));
}

// Rows favour spots where views differ on a column of the same name, for example ResourceName on
// vAccount being a string in AccountMain but a list in AccountEdit. The key row covers caption,
// type and width, which the listing omits.
void TestGridViews::columns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("visible");
    // Values must be streamed in the order the columns were added above. Enums travel as int to
    // match the declared column types, and captions are decoded as UTF-8 because they are
    // Cyrillic.
    auto row = [](const char* tag, const char* view, const char* f, const char* c, TTableViewFieldType t, int w,
                   TTableFieldAlignment a, bool vis) {
        QTest::newRow(tag) << QString::fromLatin1(view) << QString::fromUtf8(f) << QString::fromUtf8(c) << int(t) << w
                           << int(a) << vis;
    };
    row("key", "EmployerMain", "EmployerID", "ID", tvftInteger, 40, taCenter, false);
    row("address", "EmployerMain", "Address", "Адрес проживания", tvftString, 200, taLeftJustify, false);
    row("state hidden", "EmployerEdit", "EmployerStateName", "Состояние", tvftList, 120, taCenter, false);
    row("account resource string", "AccountMain", "ResourceName", "Ресурс", tvftString, 160, taCenter, true);
    row("account resource list", "AccountEdit", "ResourceName", "Ресурс", tvftList, 160, taCenter, true);
    row("account division", "AccountEdit", "DivisionName", "Подразделение (по сотруднику)", tvftString, 120, taCenter,
        false);
    row("account begin", "ToolExpiredPass", "BeginDate", "Дата начала периода", tvftDate, 80, taCenter, true);
    row("pick division", "PassExportMasterAccount", "DivisionName", "Подразделение", tvftString, 140, taCenter, false);
    row("doc account reason", "BuiltDocMasterAccount", "AccessReason", "Основание предоставления доступа", tvftString,
        160, taLeftJustify, false);
    row("rec account", "KeyEditRecAccount", "EndDate", "Дата окончания периода", tvftDate, 120, taCenter, true);
    row("key dep find", "KeyFind", "DepName", "Отдел", tvftList, 160, taCenter, false);
    row("key main", "KeyEdit", "IsMain", "Основной", tvftBoolean, 80, taCenter, false);
    row("resource name", "ResourceEdit", "Name", "Наименование", tvftString, 160, taLeftJustify, true);
    row("resource doc name", "BuiltDocMasterResource", "Name", "Наименование", tvftString, 160, taCenter, true);
    row("resource lockgen", "ResourceFind", "LockGen", "Запретить генерацию паролей", tvftBoolean, 100, taCenter,
        false);
    row("level user", "ResourceEditRecAccessLevel", "_UserCode", "Пользователь", tvftString, 100, taCenter, false);
    row("level stamp", "ResourceEditRecAccessLevel", "_UserDateTime", "Дата изменения", tvftDateTime, 100, taCenter,
        false);
    row("division full", "DivisionEdit", "FullName", "Полное наименование", tvftString, 160, taLeftJustify, false);
    row("division priority", "DivisionEdit", "Priority", "Приоритет", tvftInteger, 80, taCenter, true);
    row("key history division", "KeyEditRecHistory", "DivisionName", "Подразделение", tvftList, 160, taCenter, true);
    row("keytype generator", "KeyTypeFind", "PassGeneratorTypeName", "Тип генератора", tvftList, 120, taCenter, true);
    row("generator type", "PassGeneratorEdit", "PassGeneratorTypeName", "Тип генератора", tvftString, 120, taCenter,
        true);
    row("import path", "PassImportMasterImport", "DataFilePath", "Файл данных", tvftString, 300, taLeftJustify, true);
    row("import pass end", "PassImportMasterImportPass", "EndDate", "Дата конца периода", tvftDate, 80, taCenter, true);
    row("template last", "DocTemplateEdit", "LastDateTime", "Дата/время последнего документа", tvftDateTime, 120,
        taLeftJustify, false);
    row("doc stamp", "BuiltDocMasterDoc", "_UserDateTime", "Дата формирования", tvftDateTime, 120, taCenter, false);
    row("person description", "DivisionEditRecPerson", "Description", "Примечание", tvftString, 160, taLeftJustify,
        true);
    row("user fio", "UserEdit", "FIO", "Ф.И.О.", tvftString, 160, taLeftJustify, true);
}

void TestGridViews::columns()
{
    QFETCH(QString, view);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, align);
    QFETCH(bool, visible);
    Views v;
    const TTableViewField* f = v.list.FindView(view)->FieldByName(field);
    QCOMPARE(f->Caption, caption);
    QCOMPARE(int(f->FieldType), type);
    QCOMPARE(f->Width, width);
    QCOMPARE(int(f->Alignment), align);
    QCOMPARE(f->Visible, visible);
    QVERIFY(!f->Main);
}

// A view with no search columns must report a current search index of -1, not 0. BuiltDocMasterDoc
// is the counterexample: the one view among the BuiltDocMaster group that does have them.
void TestGridViews::viewsWithoutQuickSearch()
{
    Views v;
    for (const char* name : {"DivisionEditRecPerson", "ParamOrgPerson", "DivisionEditRecEmployer", "KeyTypeEdit",
             "EmployerEditRecAccount", "BuiltDocMasterEmployer"}) {
        QCOMPARE(v(name)->SearchFieldCount(), 0);
        QCOMPARE(v(name)->SearchIndex(), -1);
    }
    QCOMPARE(SearchNames(*v("BuiltDocMasterDoc")),
        QStringList(
            {QStringLiteral("DateTime"), QStringLiteral("DocTemplateCode"), QStringLiteral("DocTemplateName")}));
}

// Gathers every column that has a text handler, in view and field order, and compares the whole
// list. A password column that lost its handler fails the test, and so does an ordinary column
// that gained one.
void TestGridViews::passwordColumns()
{
    Views v;
    QStringList withHandler;
    for (int i = 0; i < v.list.Count(); ++i)
        for (int k = 0; k < v[i]->FieldCount(); ++k)
            if (v[i]->GetField(k)->OnGetText)
                withHandler << v[i]->SettingsName + QLatin1Char('.') + v[i]->GetField(k)->FieldName;
    QCOMPARE(withHandler,
        QStringList({QStringLiteral("AccountMain.Password"), QStringLiteral("KeyEdit.PIN"),
            QStringLiteral("KeyEdit.AdminPass"), QStringLiteral("KeyFind.PIN"), QStringLiteral("KeyFind.AdminPass"),
            QStringLiteral("AccountEdit.Password"), QStringLiteral("PassImportMasterImportPass.Password"),
            QStringLiteral("BuiltDocMasterKey.PIN"), QStringLiteral("ToolExpiredPass.Password")}));
    QCOMPARE(v("BuiltDocMasterKey")->FieldByName(QStringLiteral("PIN"))->DisplayText(QStringLiteral("1234")),
        QStringLiteral("********"));
}

// KeyFind and KeyEdit share source and key, so this shows that settings belong to the settings
// name and not to the table.
void TestGridViews::storedSettingsFollowTheName()
{
    TMessageScript script;
    {
        Views a;
        TTableView* k = a("KeyFind");
        // Moves the column from position 5 to 0, ahead of even the hidden key, so its new caption
        // must be the first one after reloading.
        k->MoveField(k->IndexOfField(QStringLiteral("EmployerFIO")), 0);
        k->FieldByName(QStringLiteral("EmployerFIO"))->Caption = QStringLiteral("Владелец");
        // SaveModified goes by this flag; the other 53 views stay unmarked, which is why exactly
        // one value is expected under the key.
        k->Modified = true;
        a.list.SaveModified(kKey);
    }
    QCOMPARE(vt::Registry::valueNames(kKey), QStringList({QStringLiteral("KeyFind")}));
    Views b;
    QCOMPARE(Captions(*b("KeyFind")).first(), QStringLiteral("Владелец"));
    QCOMPARE(Captions(*b("KeyEdit")).first(), QStringLiteral("Тип ключа"));
    // Loading stored settings must not mark the view as modified, or it would be due for saving
    // again without a user change.
    QVERIFY(!b("KeyFind")->Modified);
}

void TestGridViews::everySelectRuns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("shipped") << QStringLiteral("shipped");
    QTest::newRow("sample") << QStringLiteral("sample");
}

// Runs once per database kind, on a file in a temporary directory. The database is declared after
// the directory, so it is released before the directory is removed.
void TestGridViews::everySelectRuns()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.db"));
    if (kind == QLatin1String("shipped")) {
        // VT_BINARY_DIR must point to the build directory. If the copy fails, the message shows
        // the path that was tried.
        const QString shipped = qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin/Data/vortelin.db");
        QVERIFY2(QFile::copy(shipped, path), qPrintable(shipped));
    } else {
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
    }
    auto db = vt::Database::openFile(path);
    Views v;
    int rows = 0;
    for (int i = 0; i < v.list.Count(); ++i) {
        TTableView* view = v[i];
        ShowAll(*view);
        TTableViewSort sort;
        // Sorts by every field, the key included, with the second argument alternating between 0
        // and 1 so that both settings are exercised in one statement.
        for (int k = 0; k < view->FieldCount(); ++k)
            sort.Add(view->GetField(k)->FieldName, k % 2);
        view->ApplySort(&sort);
        if (view->SettingsName == QLatin1String("BuiltDocMasterEmployer"))
            view->Source = QStringLiteral("vEmployerAccount"); // as the document wizard does with its columns
        const QString sql = view->GetSelectSQL();
        try {
            rows += db->query(sql).rowCount();
        } catch (const vt::DatabaseError& e) {
            QFAIL(qPrintable(view->SettingsName + QStringLiteral(": ") + e.text()));
        }
    }
    // the document wizard's employee view on vEmployer, without the account columns
    TTableView* e = v("BuiltDocMasterEmployer");
    // The columns are still Visible from ShowAll, so it is Enabled that has to keep them out of
    // the statement once the source is vEmployer again.
    e->Source = QStringLiteral("vEmployer");
    for (const char* name : {"ResourceCode", "ResourceName", "AccessLevelName", "UserCode"})
        e->FieldByName(QLatin1String(name))->Enabled = false;
    db->query(e->GetSelectSQL());
    // Only the sample database is required to return rows; for the shipped one it is enough that
    // the statements run.
    if (kind == QLatin1String("sample"))
        QVERIFY(rows > 0);
}

// Runs under a core application without a GUI, so no display is needed. The moc include after it
// is required because the test class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestGridViews)
#include "test_gridviews.moc"
