// Times the document generator beside what it cannot do without:
//   1. loading and linking the data of a password-card run for 100,000 accounts, beside the same
//      SQL statements read bare (limit 2x);
//   2. writing 1,000 password cards into one workbook, beside the same spreadsheet calls made
//      again from a recording without the generator (limit 1.3x).
// bench_documents [DATABASE] [--cards N]; exit code 1 when a figure is over its limit.
#include "RecordingSpreadsheet.h"
#include "bench/common/BenchCommon.h"
#include "data/tables/uTableData.h"
#include "documents/generator/Doc.h"
#include "documents/generator/DocBuild.h"
#include "platform/database/Database.h"
#include "platform/spreadsheet/CalcApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// The tags of the shipped password card.
void PassCardTags(TExcelDoc& x)
{
    x.ColCount = 3;
    x.RowCount = 11;
    TExcelDoc::ExtractTags("<НомДок><НаимОрг><ФИО><ТабНом><НаимПодр><Долж><ДатаКонПер><ИОФ><ДатаДок>", x.BodyTags);
    TExcelDoc::ExtractTags("<НаимРес><КодПольз><Пароль>", x.TableTags);
    x.AllTags = x.BodyTags;
    TExcelDoc::ExtractTags("<НаимПодрПолн>", x.AllTags);
    x.TableRow = 7;
    x.TableRows = 1;
}

TDocTemplate PassCard(vt::Database& db)
{
    const vt::Rows rows = db.query("SELECT * FROM tDocTemplate WHERE Code='Д10'");
    TDocTemplate t = DocTemplateFromRow(rows, 0);
    t.DocDate = 40909;
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int cards = 1000;
    QStringList rest{QString::fromLocal8Bit(argv[0])};
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--cards") && i + 1 < args.size())
            cards = args[++i].toInt();
        else
            rest << args[i];
    }
    QList<QByteArray> restBytes;
    for (const QString& a : rest)
        restBytes << a.toLocal8Bit();
    QVector<char*> restArgv;
    for (QByteArray& a : restBytes)
        restArgv << a.data();
    const QString path = vt::bench::benchDatabase(
        int(restArgv.size()), restArgv.data(), QStringLiteral("bench_documents.db"), vt::GenerateSizes::scaled(0.25));
    vt::bench::warmFileCache(path);
    auto db = vt::Database::openFile(path);
    InitTables(db.get());
    TDBScheme scheme;
    bool over = false;

    // 1. Loading and linking.
    {
        TIntValues employees;
        const vt::Rows ids = db->query("SELECT EmployerID FROM tEmployer ORDER BY EmployerID");
        for (int r = 0; r < ids.rowCount(); ++r)
            employees.append(ids.at(r, 0).toInt());
        const int accounts = db->scalar("SELECT COUNT(*) FROM tAccount").toInt();
        TDocContext c;
        c.Db = db.get();
        c.Scheme = &scheme;
        QStringList statements;
        int blockRows = 0;
        const double load = vt::bench::best(3, [&] {
            statements.clear();
            db->setTrace([&](const QString& sql) { statements.append(sql); });
            TDoc doc(c, PassCard(*db), employees);
            PassCardTags(doc.ExcelDoc());
            doc.LoadData();
            db->setTrace({});
            blockRows = int(doc.Block(dtAccount)->Rows.size());
        });
        const double bare = vt::bench::best(3, [&] {
            for (const QString& sql : statements)
                vt::bench::bareRead(db->sqlDatabase(), sql);
        });
        const double ratio = load / bare;
        out << QStringLiteral("load and link a password-card run: %1 employees, %2 accounts (%3 printed), %4 "
                              "statements\n")
                   .arg(employees.size())
                   .arg(accounts)
                   .arg(blockRows)
                   .arg(statements.size());
        out << QStringLiteral("  generator %1 ms, bare reads %2 ms, ratio %3 (limit 2.00)\n")
                   .arg(load, 0, 'f', 1)
                   .arg(bare, 0, 'f', 1)
                   .arg(ratio, 0, 'f', 2);
        over = over || ratio > 2.0;
    }

    // 2. Writing cards into one workbook.
    {
        QTemporaryDir temp;
        const QString templates = QCoreApplication::applicationDirPath() + QStringLiteral("/Шаблоны/");
        vt::CalcApplication calc;
        vt::bench::RecordingSpreadsheet recording(calc);
        TDocContext c;
        c.Db = db.get();
        c.Scheme = &scheme;
        c.Excel = &recording;
        c.PathDoc = temp.path() + QStringLiteral("/");
        c.HasPrinter = true;
        TDocTemplate t = PassCard(*db);
        t.FileDataType = dtOrganization; // one workbook
        t.FileNameFormat = QStringLiteral("cards");
        t.FileTemplate = templates + QStringLiteral("PassCard.xlt");
        const vt::Rows ids = db->query(
            QStringLiteral("SELECT EmployerID FROM tEmployer ORDER BY EmployerID LIMIT %1").arg(cards));
        TIntValues employees;
        for (int r = 0; r < ids.rowCount(); ++r)
            employees.append(ids.at(r, 0).toInt());
        db->beginTrans(); // registrations are rolled back after each round
        const auto writeRun = [&] {
            TDoc doc(c, t, employees);
            doc.ExcelDoc().LoadTemplate(calc, t.FileTemplate);
            doc.LoadData();
            QElapsedTimer timer;
            timer.start();
            doc.BuildAll();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        double write = 1e18;
        for (int round = 0; round < 2; ++round) {
            QDir(temp.path()).removeRecursively();
            QDir().mkpath(temp.path());
            write = std::min(write, writeRun());
        }
        db->rollbackTrans();
        double replay = 1e18;
        for (int round = 0; round < 2; ++round) {
            QElapsedTimer timer;
            timer.start();
            auto book = calc.addWorkbook(recording.templateFile);
            for (const auto& step : recording.steps)
                step(*book);
            book->close();
            replay = std::min(replay, double(timer.nsecsElapsed()) / 1e6);
        }
        const double ratio = write / replay;
        out << QStringLiteral("write %1 password cards into one workbook: %2 spreadsheet calls\n")
                   .arg(employees.size())
                   .arg(recording.steps.size());
        out << QStringLiteral("  generator %1 ms, the same calls alone %2 ms, ratio %3 (limit 1.30)\n")
                   .arg(write, 0, 'f', 1)
                   .arg(replay, 0, 'f', 1)
                   .arg(ratio, 0, 'f', 2);
        over = over || ratio > 1.3;
        calc.quit();
    }
    DoneTables();
    out.flush();
    return over ? 1 : 0;
}
