#pragma once
// The document tests' ground: the sample database in a temporary folder with the table
// definitions on it, an in-memory spreadsheet whose template sheets are registered under real
// file names, and the context a run works with.
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "documents/generator/Doc.h"
#include "documents/generator/DocBuild.h"
#include "testsupport/TemplateSheet.h"
#include "foundation/files/RUtils.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace doctest {

// SQL adding count employees "Сотрудник 0000", "Сотрудник 0001", ... with keys from firstID on, in
// the divisions given in turn.
inline QString EmployeesSql(int count, int firstID, const QVector<int>& divisions)
{
    QString sql;
    for (int i = 0; i < count; ++i)
        sql += QStringLiteral("INSERT INTO tEmployer (EmployerID, DivisionID, DepID, PostID, TabNum, FIO) VALUES "
                              "(%1, %2, 0, 101, '%3', 'Сотрудник %3');\n")
                   .arg(firstID + i)
                   .arg(divisions[i % divisions.size()])
                   .arg(i, 4, 10, QChar('0'));
    return sql;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vt::Database> db;
    TDBScheme scheme;
    std::shared_ptr<vt::test::MemorySpreadsheet::Store> store = std::make_shared<vt::test::MemorySpreadsheet::Store>();
    vt::test::MemorySpreadsheet app{store};
    QStringList protocol;

    explicit Fixture(const QString& sql = {})
    {
        SetProgramDir(dir.path());
        const QString file = dir.filePath("sample.db");
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, file);
        db = vt::Database::openFile(file);
        if (!sql.isEmpty())
            db->execScript(sql);
        InitTables(db.get());
        QDir(dir.path()).mkpath("Шаблоны");
        SetPrinterCheck([] { return true; });
    }
    ~Fixture()
    {
        DoneTables();
        SetPrinterCheck({});
        SetProgramDir({});
    }

    QString templateFolder() const { return dir.filePath("Шаблоны/"); }
    QString docFolder() const { return dir.filePath("Документы/"); }

    // Registers the sheet as the workbook name in the template folder (and makes the file).
    void addTemplate(const QString& name, const vt::test::MemorySheetData& sheet)
    {
        const QString path = QFileInfo(templateFolder() + name).absoluteFilePath();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        store->templates[path] = sheet;
    }

    TDocContext context(bool printer = true)
    {
        TDocContext c;
        c.Db = db.get();
        c.Scheme = &scheme;
        c.Excel = &app;
        c.PathDoc = docFolder();
        c.UserCode = "Администратор";
        c.UserFIO = "Иванов И.И.";
        c.HasPrinter = printer;
        c.Protocol = [this](const QString& line) { protocol.append(line); };
        return c;
    }

    // A template of the levels given, with everything else empty.
    static TDocTemplate levels(TDataType main, TDataType file, TDataType doc, TDataType group, TDataType sub,
        TDataType table, const QString& fileTemplate = "t.xlt")
    {
        TDocTemplate t;
        t.DocTemplateID = 101;
        t.Code = "Д10";
        t.Name = "Парольная карточка";
        t.MainDataType = main;
        t.FileDataType = file;
        t.DocDataType = doc;
        t.GroupDataType = group;
        t.SubGroupDataType = sub;
        t.TableDataType = table;
        t.FileTemplate = fileTemplate;
        t.FileNameFormat = "Файл_<Дата/Время>";
        t.DocNumberFormat = "<ПорНомДок>";
        t.DocColumnCount = 1;
        t.DocBreak = false;
        return t;
    }

    void build(const TDocTemplate& t, const TIntValues& ids, double docDate = 40909 /* 01.01.2012 */)
    {
        BuildDocuments(context(), t, ids, docDate, templateFolder());
    }

    // Saved workbooks, by their name relative to the document folder.
    QMap<QString, vt::test::MemorySheetData> saved() const
    {
        QMap<QString, vt::test::MemorySheetData> out;
        const QString base = QFileInfo(docFolder()).absoluteFilePath();
        for (auto it = store->saved.begin(); it != store->saved.end(); ++it)
            out[QDir(base).relativeFilePath(it.key())] = it.value();
        return out;
    }

    QVariant scalar(const QString& sql) { return db->scalar(sql); }
};

}
