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

QStringList Captions(const TTableView& v)
{
    QStringList c;
    for (const TGridField& f : v.GetGridFields())
        c << f.Caption;
    return c;
}

QStringList SearchNames(const TTableView& v)
{
    QStringList names(v.SearchFieldCount());
    for (int i = 0; i < v.FieldCount(); ++i)
        if (v.GetField(i)->SearchIndex >= 0)
            names[v.GetField(i)->SearchIndex] = v.GetField(i)->FieldName;
    return names;
}

struct Views {
    TTableViewList list;
    QStringList passwordCalls;
    Views()
    {
        InitGridViews(
            list,
            [this](const TTableViewField& f, const QVariant&, QString& text) {
                passwordCalls << f.View->SettingsName + QLatin1Char('.') + f.FieldName;
                text = QStringLiteral("********");
            },
            kKey);
    }
    TTableView* operator[](int i) const { return list.GetView(i); }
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
    void init() { vt::Registry::deleteKey(kKey); }
    void listInOrder();
    void eachIndexNamesItsView_data();
    void eachIndexNamesItsView();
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
    QCOMPARE(tvEmployerMain, 0);
    QCOMPARE(tvKeyEditRecHistory, 11);
    QCOMPARE(tvBuiltDocMasterDoc, 52);
    QCOMPARE(v[tvKeyEditRecHistory]->KeyField, QStringLiteral("KeyID"));
    QCOMPARE(v[tvKeyEditRecHistory]->Source, QStringLiteral("vKeyHistory"));
    QCOMPARE(v[tvPostEdit]->Source, QStringLiteral("tPost"));
    QCOMPARE(v[tvBuiltDocMasterDoc]->Caption, QStringLiteral("Сформированные документы"));
    for (int i = 0; i < 54; ++i) {
        QVERIFY(!v[i]->Modified);
        QVERIFY(!v[i]->SortActive);
        QCOMPARE(v[i]->SortCount() + v[i]->FilterCount() + v[i]->ColorSchemeCount(), 0);
        QVERIFY(!v[i]->GetSelectSQL().contains(QStringLiteral("ORDER BY")));
    }
}

// Every index variable leads to the view of its own name, each to another one.
void TestGridViews::eachIndexNamesItsView_data()
{
    QTest::addColumn<const int*>("index");
#define ROW(name) QTest::newRow(#name) << static_cast<const int*>(&tv##name)
    ROW(EmployerMain);
    ROW(EmployerAccountMain);
    ROW(AccountMain);
    ROW(EmployerEdit);
    ROW(EmployerFind);
    ROW(EmployerEditRecAccount);
    ROW(EmployerEditRecKey);
    ROW(EmployerEditRecHistory);
    ROW(KeyEdit);
    ROW(KeyFind);
    ROW(KeyEditRecAccount);
    ROW(KeyEditRecHistory);
    ROW(ResourceEdit);
    ROW(ResourceFind);
    ROW(ResourceEditRecAccessLevel);
    ROW(AccessLevelEdit);
    ROW(AccountEdit);
    ROW(AccountEditRecHistory);
    ROW(DivisionEdit);
    ROW(DivisionFind);
    ROW(DivisionEditRecPerson);
    ROW(DivisionEditRecEmployer);
    ROW(DepEdit);
    ROW(DepFind);
    ROW(PostEdit);
    ROW(PostFind);
    ROW(EmployerStatusEdit);
    ROW(EmployerStatusFind);
    ROW(KeyTypeEdit);
    ROW(KeyTypeFind);
    ROW(DepNameEdit);
    ROW(DepNameFind);
    ROW(AccessLevelNameEdit);
    ROW(AccessLevelNameFind);
    ROW(PassGeneratorEdit);
    ROW(PassGeneratorFind);
    ROW(ImportSchemePassEdit);
    ROW(ImportSchemePassFind);
    ROW(PassGeneratorMasterAccount);
    ROW(PassExportMasterAccount);
    ROW(PassImportMasterImport);
    ROW(PassImportMasterImportPass);
    ROW(ParamOrgPerson);
    ROW(DocTemplateEdit);
    ROW(UserEdit);
    ROW(BuiltDocMasterDivision);
    ROW(BuiltDocMasterDep);
    ROW(BuiltDocMasterEmployer);
    ROW(BuiltDocMasterKey);
    ROW(BuiltDocMasterResource);
    ROW(BuiltDocMasterAccessLevel);
    ROW(BuiltDocMasterAccount);
    ROW(BuiltDocMasterDoc);
    ROW(ToolExpiredPass);
#undef ROW
}

void TestGridViews::eachIndexNamesItsView()
{
    QFETCH(const int*, index);
    Views v;
    QVERIFY(*index >= 0 && *index < v.list.Count());
    QCOMPARE(v[*index]->SettingsName, QString::fromLatin1(QTest::currentDataTag()));
}

// The same form as the listing of every view's defaults.
QStringList DescribeView(const TTableView& v)
{
    static const char* const types[] = {
        "integer", "float", "string", "memo", "list", "boolean", "datetime", "date", "time", "image", "imagejoin"};
    QStringList lines;
    lines << QStringList({v.SettingsName, v.Source, v.KeyField, v.Caption, SearchNames(v).join(QLatin1Char(';'))})
                 .join(QLatin1Char('|'));
    for (int i = 0; i < v.FieldCount(); ++i) {
        const TTableViewField* f = v.GetField(i);
        if (f->IsKey())
            continue;
        QString line = QStringLiteral("  ") + f->FieldName + QLatin1Char('|') + f->Caption + QLatin1Char('|')
            + QLatin1String(types[f->FieldType]) + QLatin1Char('|') + QString::number(f->Width);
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
    const QStringList expected = QString::fromUtf8(kDefaultViews).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
}

void TestGridViews::employeeTableDefaults()
{
    Views v;
    TTableView* e = v[tvEmployerMain];
    QCOMPARE(Captions(*e),
        QStringList({QStringLiteral("Состояние"), QStringLiteral("Табельный номер"), QStringLiteral("Ф.И.О."),
            QStringLiteral("Должность"), QStringLiteral("Подразделение"), QStringLiteral("Отдел")}));
    QCOMPARE(SearchNames(*e),
        QStringList({QStringLiteral("TabNum"), QStringLiteral("FIO"), QStringLiteral("DivisionName"),
            QStringLiteral("DepName"), QStringLiteral("EmployerStateName")}));
    QCOMPARE(e->GetSelectSQL(),
        QStringLiteral("SELECT [EmployerID], [EmployerStateName], [TabNum], [FIO], [PostName], "
                       "[DivisionName], [DepName] FROM vEmployer"));
    QCOMPARE(Captions(*v[tvEmployerFind]),
        QStringList({QStringLiteral("Табельный номер"), QStringLiteral("Подразделение"), QStringLiteral("Ф.И.О.")}));
    QCOMPARE(v[tvEmployerAccountMain]->GetField(7)->FieldName, QStringLiteral("ResourceName"));
    QCOMPARE(v[tvBuiltDocMasterEmployer]->GetField(8)->FieldName, QStringLiteral("ResourceCode"));
    QCOMPARE(v[tvAccountEdit]->GetField(11)->FieldName, QStringLiteral("AuthenTypeName"));
    QCOMPARE(SearchNames(*v[tvKeyFind]), SearchNames(*v[tvKeyEdit]));
}

void TestGridViews::columns_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("visible");
    auto row = [](const char* tag, int view, const char* f, const char* c, TTableViewFieldType t, int w,
                   TTableFieldAlignment a, bool vis) {
        QTest::newRow(tag) << view << QString::fromUtf8(f) << QString::fromUtf8(c) << int(t) << w << int(a) << vis;
    };
    row("key", tvEmployerMain, "EmployerID", "ID", tvftInteger, 40, taCenter, false);
    row("address", tvEmployerMain, "Address", "Адрес проживания", tvftString, 200, taLeftJustify, false);
    row("state hidden", tvEmployerEdit, "EmployerStateName", "Состояние", tvftList, 120, taCenter, false);
    row("account resource string", tvAccountMain, "ResourceName", "Ресурс", tvftString, 160, taCenter, true);
    row("account resource list", tvAccountEdit, "ResourceName", "Ресурс", tvftList, 160, taCenter, true);
    row("account division", tvAccountEdit, "DivisionName", "Подразделение (по сотруднику)", tvftString, 120, taCenter,
        false);
    row("account begin", tvToolExpiredPass, "BeginDate", "Дата начала периода", tvftDate, 80, taCenter, true);
    row("pick division", tvPassExportMasterAccount, "DivisionName", "Подразделение", tvftString, 140, taCenter, false);
    row("doc account reason", tvBuiltDocMasterAccount, "AccessReason", "Основание предоставления доступа", tvftString,
        160, taLeftJustify, false);
    row("rec account", tvKeyEditRecAccount, "EndDate", "Дата окончания периода", tvftDate, 120, taCenter, true);
    row("key dep find", tvKeyFind, "DepName", "Отдел", tvftList, 160, taCenter, false);
    row("key main", tvKeyEdit, "IsMain", "Основной", tvftBoolean, 80, taCenter, false);
    row("resource name", tvResourceEdit, "Name", "Наименование", tvftString, 160, taLeftJustify, true);
    row("resource doc name", tvBuiltDocMasterResource, "Name", "Наименование", tvftString, 160, taCenter, true);
    row("resource lockgen", tvResourceFind, "LockGen", "Запретить генерацию паролей", tvftBoolean, 100, taCenter,
        false);
    row("level user", tvResourceEditRecAccessLevel, "_UserCode", "Пользователь", tvftString, 100, taCenter, false);
    row("level stamp", tvResourceEditRecAccessLevel, "_UserDateTime", "Дата изменения", tvftDateTime, 100, taCenter,
        false);
    row("division full", tvDivisionEdit, "FullName", "Полное наименование", tvftString, 160, taLeftJustify, false);
    row("division priority", tvDivisionEdit, "Priority", "Приоритет", tvftInteger, 80, taCenter, true);
    row("key history division", tvKeyEditRecHistory, "DivisionName", "Подразделение", tvftList, 160, taCenter, true);
    row("keytype generator", tvKeyTypeFind, "PassGeneratorTypeName", "Тип генератора", tvftList, 120, taCenter, true);
    row("generator type", tvPassGeneratorEdit, "PassGeneratorTypeName", "Тип генератора", tvftString, 120, taCenter,
        true);
    row("import path", tvPassImportMasterImport, "DataFilePath", "Файл данных", tvftString, 300, taLeftJustify, true);
    row("import pass end", tvPassImportMasterImportPass, "EndDate", "Дата конца периода", tvftDate, 80, taCenter, true);
    row("template last", tvDocTemplateEdit, "LastDateTime", "Дата/время последнего документа", tvftDateTime, 120,
        taLeftJustify, false);
    row("doc stamp", tvBuiltDocMasterDoc, "_UserDateTime", "Дата формирования", tvftDateTime, 120, taCenter, false);
    row("person description", tvDivisionEditRecPerson, "Description", "Примечание", tvftString, 160, taLeftJustify,
        true);
    row("user fio", tvUserEdit, "FIO", "Ф.И.О.", tvftString, 160, taLeftJustify, true);
}

void TestGridViews::columns()
{
    QFETCH(int, view);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, align);
    QFETCH(bool, visible);
    Views v;
    const TTableViewField* f = v[view]->FieldByName(field);
    QCOMPARE(f->Caption, caption);
    QCOMPARE(int(f->FieldType), type);
    QCOMPARE(f->Width, width);
    QCOMPARE(int(f->Alignment), align);
    QCOMPARE(f->Visible, visible);
    QVERIFY(!f->Main);
}

void TestGridViews::viewsWithoutQuickSearch()
{
    Views v;
    for (int i : {tvDivisionEditRecPerson, tvParamOrgPerson, tvDivisionEditRecEmployer, tvKeyTypeEdit,
             tvEmployerEditRecAccount, tvBuiltDocMasterEmployer}) {
        QCOMPARE(v[i]->SearchFieldCount(), 0);
        QCOMPARE(v[i]->SearchIndex(), -1);
    }
    QCOMPARE(SearchNames(*v[tvBuiltDocMasterDoc]),
        QStringList(
            {QStringLiteral("DateTime"), QStringLiteral("DocTemplateCode"), QStringLiteral("DocTemplateName")}));
}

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
    QCOMPARE(v[tvBuiltDocMasterKey]->FieldByName(QStringLiteral("PIN"))->DisplayText(QStringLiteral("1234")),
        QStringLiteral("********"));
}

void TestGridViews::storedSettingsFollowTheName()
{
    TMessageScript script;
    {
        Views a;
        TTableView* k = a[tvKeyFind];
        k->MoveField(k->IndexOfField(QStringLiteral("EmployerFIO")), 0);
        k->FieldByName(QStringLiteral("EmployerFIO"))->Caption = QStringLiteral("Владелец");
        k->Modified = true;
        a.list.SaveModified(kKey);
    }
    QCOMPARE(vt::Registry::valueNames(kKey), QStringList({QStringLiteral("KeyFind")}));
    Views b;
    QCOMPARE(Captions(*b[tvKeyFind]).first(), QStringLiteral("Владелец"));
    QCOMPARE(Captions(*b[tvKeyEdit]).first(), QStringLiteral("Тип ключа"));
    QVERIFY(!b[tvKeyFind]->Modified);
}

void TestGridViews::everySelectRuns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("shipped") << QStringLiteral("shipped");
    QTest::newRow("sample") << QStringLiteral("sample");
}

void TestGridViews::everySelectRuns()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.db"));
    if (kind == QLatin1String("shipped")) {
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
        for (int k = 0; k < view->FieldCount(); ++k)
            sort.Add(view->GetField(k)->FieldName, k % 2);
        view->ApplySort(&sort);
        if (i == tvBuiltDocMasterEmployer)
            view->Source = QStringLiteral("vEmployerAccount"); // as the document wizard does with its columns
        const QString sql = view->GetSelectSQL();
        try {
            rows += db->query(sql).rowCount();
        } catch (const vt::DatabaseError& e) {
            QFAIL(qPrintable(view->SettingsName + QStringLiteral(": ") + e.text()));
        }
    }
    // the document wizard's employee view on vEmployer, without the account columns
    TTableView* e = v[tvBuiltDocMasterEmployer];
    e->Source = QStringLiteral("vEmployer");
    for (const char* name : {"ResourceCode", "ResourceName", "AccessLevelName", "UserCode"})
        e->FieldByName(QLatin1String(name))->Enabled = false;
    db->query(e->GetSelectSQL());
    if (kind == QLatin1String("sample"))
        QVERIFY(rows > 0);
}

QTEST_GUILESS_MAIN(TestGridViews)
#include "test_gridviews.moc"
