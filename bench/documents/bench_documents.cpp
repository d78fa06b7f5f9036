// Times the document generator beside what it cannot do without:
//   1. loading and linking the data of a password-card run for 100,000 accounts, beside the same
//      SQL statements read bare (limit 2x);
//   2. writing 1,000 password cards into one workbook with its page setup, beside the fastest
//      correct way to the same workbook straight through UNO in the same office: the same copies
//      of the card and its table rows, all cells written as one block, the same page setup (limit 1.3x).
// bench_documents [DATABASE] [--cards N] [--rounds N] [--no-pages] [--write-only]
// exit code 1 when a figure is over its limit. --no-pages leaves out the page setup (texts,
// print area, breaks), as on a system without a printer; --write-only leaves out the first part.
#include "RecordingSpreadsheet.h"
#include "bench/common/BenchCommon.h"
#include "data/tables/uTableData.h"
#include "documents/generator/Doc.h"
#include "documents/generator/DocBuild.h"
#include "platform/database/Database.h"
#include "platform/spreadsheet/CalcApplication.h"
#include "platform/spreadsheet/CalcSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Where two saved workbooks differ in their cells (the first columns) or their page breaks; empty
// when they do not.
QString compareWorkbooks(vt::SpreadsheetApp& calc, const QString& a, const QString& b, int columns)
{
    auto first = calc.addWorkbook(a);
    auto second = calc.addWorkbook(b);
    const vt::CellRange all{1, 1, vt::XlsMaxRows, columns};
    const vt::TextGrid x = first->activeSheet().texts(all), y = second->activeSheet().texts(all);
    for (int r = 0; r < x.size(); ++r)
        if (x[r] != y.value(r))
            return QStringLiteral("row %1: \"%2\" against \"%3\"")
                .arg(r + 1)
                .arg(x[r].join(QLatin1Char('|')), y.value(r).join(QLatin1Char('|')));
    const QVector<int> p = first->activeSheet().rowPageBreaks(), q = second->activeSheet().rowPageBreaks();
    if (p != q)
        return QStringLiteral("%1 page breaks against %2").arg(p.size()).arg(q.size());
    first->close();
    second->close();
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int cards = 1000;
    int rounds = 3;
    bool pages = true;
    bool load = true;
    QStringList rest{QString::fromLocal8Bit(argv[0])};
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--cards") && i + 1 < args.size())
            cards = args[++i].toInt();
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--no-pages"))
            pages = false;
        else if (args[i] == QLatin1String("--write-only"))
            load = false;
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
    if (load) {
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
        const double loading = vt::bench::best(3, [&] {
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
        const double ratio = loading / bare;
        out << QStringLiteral("load and link a password-card run: %1 employees, %2 accounts (%3 printed), %4 "
                              "statements\n")
                   .arg(employees.size())
                   .arg(accounts)
                   .arg(blockRows)
                   .arg(statements.size());
        out << QStringLiteral("  generator %1 ms, bare reads %2 ms, ratio %3 (limit 2.00)\n")
                   .arg(loading, 0, 'f', 1)
                   .arg(bare, 0, 'f', 1)
                   .arg(ratio, 0, 'f', 2);
        over = over || ratio > 2.0;
        out.flush();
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
        c.HasPrinter = pages;
        TDocTemplate t = PassCard(*db);
        t.FileDataType = dtOrganization; // one workbook
        t.FileNameFormat = QStringLiteral("cards");
        t.FileTemplate = templates + QStringLiteral("PassCard.xlt");
        const vt::Rows ids =
            db->query(QStringLiteral("SELECT EmployerID FROM tEmployer ORDER BY EmployerID LIMIT %1").arg(cards));
        TIntValues employees;
        for (int r = 0; r < ids.rowCount(); ++r)
            employees.append(ids.at(r, 0).toInt());
        const QString ours = temp.path() + QStringLiteral("/cards.xls");
        const QString direct = ours + QStringLiteral(".direct.xls");
        recording.replayFile = direct;
        double write = 1e18, replay = 1e18;
        std::vector<double> ratios; // of the runs of a round, back to back
        QMap<QString, vt::bench::CallTimes> ourTimes, directTimes;
        QStringList protocol;
        const qint64 officeId = calc.processId();
        QString failure;
        int width = 0; // columns of the cards side by side
        // The generator's run through the recording; < 0 when it failed.
        const auto runOurs = [&]() -> double {
            protocol.clear();
            QFile::remove(ours);
            db->beginTrans(); // the registrations are rolled back after each run
            double ms = 0;
            {
                TDoc doc(c, t, employees);
                doc.ExcelDoc().LoadTemplate(calc, t.FileTemplate);
                doc.LoadData();
                width = doc.ExcelDoc().ColCount * std::max(1, t.DocColumnCount);
                SetCurrentProtocol(&protocol);
                QElapsedTimer timer;
                timer.start();
                doc.BuildAll();
                ms = double(timer.nsecsElapsed()) / 1e6;
                SetCurrentProtocol(nullptr);
            }
            db->rollbackTrans();
            if (!calc.session()->isRunning() || calc.processId() != officeId)
                failure = QStringLiteral("the office ended during the generator's run: ")
                    + recording.failures.join(QStringLiteral("; "));
            else if (!QFile::exists(ours))
                failure = QStringLiteral("the generator wrote no workbook:\n") + protocol.join(QLatin1Char('\n'));
            else if (!recording.missing.isEmpty())
                failure = QStringLiteral("no direct form for: ") + recording.missing.join(QStringLiteral(", "));
            return failure.isEmpty() ? ms : -1;
        };
        // The cells the generator writes, from a run without page setup (which may insert rows).
        vt::TextGrid cells;
        c.HasPrinter = false;
        if (runOurs() < 0) {
            out << failure << "\n";
            return 1;
        }
        c.HasPrinter = pages;
        {
            auto book = calc.addWorkbook(ours);
            cells = book->activeSheet().texts({1, 1, vt::XlsMaxRows, width});
            book->close();
            while (!cells.isEmpty() && std::all_of(cells.last().cbegin(), cells.last().cend(), [](const QString& x) {
                return x.isEmpty();
            }))
                cells.removeLast();
        }
        // The recorded steps made straight through UNO, but the generator's writes, document by
        // document, made as one block where its last one was; < 0 when they failed.
        QMap<QString, vt::bench::CallTimes> stepTimes;
        std::vector<vt::bench::Step> directSteps;
        const auto runDirect = [&]() -> double {
            QFile::remove(direct);
            stepTimes.clear();
            QElapsedTimer timer;
            timer.start();
            const char* current = "addWorkbook";
            try {
                QElapsedTimer stepTimer;
                stepTimer.start();
                vt::bench::DirectWorkbook book(*calc.session(), recording.templateFile);
                stepTimes[QStringLiteral("addWorkbook")] = {1, double(stepTimer.nsecsElapsed()) / 1e6};
                for (const auto& step : directSteps) {
                    current = step.kind;
                    stepTimer.restart();
                    step.run(book);
                    auto& k = stepTimes[QLatin1String(step.kind)];
                    ++k.calls;
                    k.ms += double(stepTimer.nsecsElapsed()) / 1e6;
                }
            } catch (const css::uno::Exception& e) {
                failure = QStringLiteral("the direct replay failed in %1: %2")
                              .arg(QLatin1String(current), vt::fromOu(e.Message));
                return -1;
            }
            return double(timer.nsecsElapsed()) / 1e6;
        };
        // A first run records the steps; then both runs in turn, each going first every other round,
        // since the office's second workbook in a row may pay for the first one's leftovers.
        if (runOurs() < 0) {
            out << failure << "\n";
            return 1;
        }
        size_t lastWrite = 0;
        for (size_t i = 0; i < recording.steps.size(); ++i)
            if (qstrcmp(recording.steps[i].kind, "setTexts") == 0)
                lastWrite = i;
        int generatorWrites = 0;
        for (size_t i = 0; i < recording.steps.size(); ++i) {
            if (qstrcmp(recording.steps[i].kind, "setTexts") != 0)
                directSteps.push_back(recording.steps[i]);
            else
                ++generatorWrites;
            if (i == lastWrite)
                directSteps.push_back({"setTexts", [&](vt::bench::DirectWorkbook& b) { b.setTexts(1, 1, cells); }});
        }
        for (int round = 0; round < rounds; ++round) {
            double a = 0, b = 0;
            if (round % 2 == 0) {
                a = runOurs();
                b = a < 0 ? -1 : runDirect();
            } else {
                b = runDirect();
                a = b < 0 ? -1 : runOurs();
            }
            if (a < 0 || b < 0) {
                out << failure << "\n";
                return 1;
            }
            out << QStringLiteral("  round %1: generator %2 ms, direct %3 ms\n")
                       .arg(round + 1)
                       .arg(a, 0, 'f', 1)
                       .arg(b, 0, 'f', 1);
            out.flush();
            ratios.push_back(a / b);
            if (a < write) {
                write = a;
                ourTimes = recording.times;
            }
            if (b < replay) {
                replay = b;
                directTimes = stepTimes;
            }
        }
        // Both workbooks hold the same cells and the same page breaks, or the figures compare nothing.
        const QString difference = compareWorkbooks(calc, ours, direct, 6);
        if (!difference.isEmpty()) {
            out << "the direct replay made another workbook: " << difference << "\n";
            return 1;
        }
        std::sort(ratios.begin(), ratios.end());
        const size_t mid = ratios.size() / 2;
        const double ratio = ratios.size() % 2 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2;
        out << QStringLiteral("write %1 password cards into one workbook%2: %3 spreadsheet calls (%4 cell writes), "
                              "directly %5 calls (one cell write), %6 rounds\n")
                   .arg(employees.size())
                   .arg(pages ? QStringLiteral(" with page setup") : QStringLiteral(" without page setup"))
                   .arg(recording.steps.size())
                   .arg(generatorWrites)
                   .arg(directSteps.size())
                   .arg(rounds);
        out << QStringLiteral("  best: generator %1 ms, the cells as one block directly through UNO %2 ms; median "
                              "ratio of the rounds %3 (limit 1.30)\n")
                   .arg(write, 0, 'f', 1)
                   .arg(replay, 0, 'f', 1)
                   .arg(ratio, 0, 'f', 2);
        out << QStringLiteral("  %1 %2 %3 %4\n")
                   .arg(QStringLiteral("call"), -24)
                   .arg(QStringLiteral("count"), 6)
                   .arg(QStringLiteral("ours ms"), 10)
                   .arg(QStringLiteral("direct ms"), 10);
        for (auto i = ourTimes.cbegin(); i != ourTimes.cend(); ++i)
            out << QStringLiteral("  %1 %2 %3 %4\n")
                       .arg(i.key(), -24)
                       .arg(i->calls, 6)
                       .arg(i->ms, 10, 'f', 1)
                       .arg(directTimes.value(i.key()).ms, 10, 'f', 1);
        over = over || ratio > 1.3;
        calc.quit();
    }
    DoneTables();
    out.flush();
    return over ? 1 : 0;
}
