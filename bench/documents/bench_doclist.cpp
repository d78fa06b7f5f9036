// Times a document list through LibreOffice beside the fastest correct way of making the same
// workbook: the shipped issue list (Д20) of one division of 2,000 employees, a list of 2,000
// table rows with its page setup (page texts, print area, the breaks moved to rows of the list
// with the table header repeated there).
//   - the generator's output (the data is loaded before the clock starts);
//   - the same workbook straight through UNO: the table row copied once for all rows (one copy,
//     then copies of the copies), all cells written as one block, the same page setup (limit 2).
// A third workbook, whose rows are copied one at a time as the output once did, must hold the same
// cells, row heights and page breaks as both, or the figures compare nothing.
// bench_doclist [--rows N] [--rounds N]; exit code 1 when over the limit or the workbooks differ.
#include "DirectCalc.h"
#include "bench/common/BenchOptions.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "documents/generator/Doc.h"
#include "documents/generator/DocBuild.h"
#include "platform/database/Database.h"
#include "platform/spreadsheet/CalcApplication.h"
#include "platform/spreadsheet/CalcSession.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vt;

namespace {

constexpr double Limit = 2.0;
const vt::PageText PageTexts[] = {PageText::LeftHeader, PageText::CenterHeader, PageText::RightHeader,
    PageText::LeftFooter, PageText::CenterFooter, PageText::RightFooter};

// What the generator wrote, read back from its file: the cells before the page setup moved
// anything (a run without it), and the page texts it gave.
struct ListContent {
    TextGrid cells;
    QStringList pageTexts;
};

// The workbook made straight through UNO; oneByOne copies the table row once for each row, as
// the output did before. Returns the milliseconds.
double directList(CalcSession& session, const TExcelDoc& x, const TDocTemplate& t, const ListContent& content, int rows,
    const QString& file, bool oneByOne)
{
    QFile::remove(file);
    QElapsedTimer timer;
    timer.start();
    bench::DirectWorkbook book(session, t.FileTemplate);
    book.deleteColumns(1, 1);
    book.deleteRows(1, 1);
    book.clearContents({1, 1, x.RowCount, x.ColCount});
    if (oneByOne) {
        for (int i = 1; i < rows; ++i)
            book.insertCopiedRows(x.TableRow, x.TableRows, x.TableRow + i * x.TableRows, 1);
    } else if (rows > 1) {
        book.insertCopiedRows(x.TableRow, x.TableRows, x.TableRow + x.TableRows, rows - 1);
    }
    book.setTexts(1, 1, content.cells);
    for (int i = 0; i < 6; ++i)
        book.setPageText(PageTexts[i], content.pageTexts[i]);

    // The page setup: the breaks moved up to the start of a list row, the header repeated there.
    const int height = int(content.cells.size());
    TIntValues starts;
    for (int i = 1; i < rows; ++i)
        starts << x.TableRow + i * x.TableRows;
    book.setPrintArea({1, 1, height, x.ColCount});
    if (!book.columnPageBreaks().isEmpty())
        book.dragOffColumnPageBreak(1);
    const int initial = int(book.rowPageBreaks().size());
    int previous = 1;
    for (int i = 1; i <= initial + 10; ++i) {
        const QVector<int> breaks = book.rowPageBreaks();
        if (i > breaks.size())
            break;
        const int r = breaks[i - 1];
        int s = 0;
        for (int start : std::as_const(starts))
            if (start <= r && start > s)
                s = start;
        if (s <= previous)
            s = r;
        if (t.DocBreak && x.HeaderRow > 0) {
            for (int& start : starts)
                if (start >= s)
                    start += x.HeaderRows;
            book.insertCopiedRows(x.HeaderRow, x.HeaderRows, s, 1);
        }
        book.moveRowPageBreak(r, s);
        previous = s;
    }
    book.setPageBreakView(true);
    book.setZoom(100);
    book.select({1, 1, 1, 1});
    book.saveAs(file);
    book.close();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct ListBook {
    TextGrid cells;
    QVector<double> heights;
    QVector<int> breaks;
};

ListBook readList(SpreadsheetApp& calc, const QString& file, int columns)
{
    auto book = calc.addWorkbook(file);
    Sheet& sheet = book->activeSheet();
    ListBook b;
    const int last = sheet.printArea() ? sheet.printArea()->lastRow : 0;
    b.cells = sheet.texts({1, 1, last + 1, columns});
    for (int r = 1; r <= last + 1; ++r)
        b.heights << sheet.rowHeight(r);
    b.breaks = sheet.rowPageBreaks();
    book->close();
    return b;
}

// Where the second list differs from the first in its cells, row heights or page breaks.
QString listDifference(const ListBook& ours, const ListBook& other, const QString& name)
{
    for (int r = 0; r < std::max(ours.cells.size(), other.cells.size()); ++r)
        if (ours.cells.value(r) != other.cells.value(r))
            return QStringLiteral("%1, row %2: \"%3\" against \"%4\"")
                .arg(name)
                .arg(r + 1)
                .arg(ours.cells.value(r).join(u'|'), other.cells.value(r).join(u'|'));
    for (int r = 0; r < std::max(ours.heights.size(), other.heights.size()); ++r)
        if (ours.heights.value(r) != other.heights.value(r))
            return QStringLiteral("%1, height of row %2: %3 against %4")
                .arg(name)
                .arg(r + 1)
                .arg(ours.heights.value(r))
                .arg(other.heights.value(r));
    if (ours.breaks != other.breaks)
        return QStringLiteral("%1: %2 page breaks against %3")
            .arg(name)
            .arg(ours.breaks.size())
            .arg(other.breaks.size());
    return {};
}

// Where the workbooks differ from the first; empty when they do not.
QString compareLists(SpreadsheetApp& calc, const QString& first, const QStringList& others, int columns)
{
    const ListBook ours = readList(calc, first, columns);
    QStringList differences;
    for (const QString& file : others)
        if (const QString d = listDifference(ours, readList(calc, file, columns), QFileInfo(file).fileName());
            !d.isEmpty())
            differences << d;
    return differences.join(QStringLiteral("; "));
}

QString madeFile(const QString& folder)
{
    QDirIterator it(folder, {QStringLiteral("*.xls")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = bench::countOption(app.arguments(), QStringLiteral("--rows"), 2000);
    const int rounds = bench::countOption(app.arguments(), QStringLiteral("--rounds"), 3);
    QTemporaryDir temp;
    const QString dbFile = temp.filePath(QStringLiteral("list.db"));
    makeFixtureDatabase(DatabaseKind::Sample, dbFile);
    auto db = Database::openFile(dbFile);
    db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO tEmployer (EmployerID, DivisionID, DepID, PostID, TabNum, FIO) "
                            "SELECT 100000 + i, 102, 0, 101, printf('%08d', 100000 + i), 'Сотрудник ' || i FROM n")
                 .arg(rows));
    InitTables(db.get());
    TIntValues employees;
    for (int i = 1; i <= rows; ++i)
        employees << 100000 + i;
    TDBScheme scheme;
    TDocTemplate t = DocTemplateFromRow(db->query(QStringLiteral("SELECT * FROM tDocTemplate WHERE Code='Д20'")), 0);
    t.DocDate = 40909;
    t.FileNameFormat = QStringLiteral("list");
    t.FileTemplate = QCoreApplication::applicationDirPath() + QStringLiteral("/Шаблоны/") + t.FileTemplate;
    int status = 0;
    try {
        CalcApplication calc;
        TDocContext c;
        c.Db = db.get();
        c.Scheme = &scheme;
        c.Excel = &calc;
        TExcelDoc layout;
        // The generator's run in a folder of its own; the registrations are rolled back after it.
        const auto runOurs = [&](const QString& folder, bool pages) {
            QDir(folder).removeRecursively();
            c.PathDoc = folder + QLatin1Char('/');
            c.HasPrinter = pages;
            db->beginTrans();
            TDoc doc(c, t, employees);
            doc.ExcelDoc().LoadTemplate(calc, t.FileTemplate);
            doc.LoadData();
            layout = doc.ExcelDoc();
            QElapsedTimer timer;
            timer.start();
            doc.BuildAll();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            db->rollbackTrans();
            return ms;
        };
        // What the generator writes, from a run without page setup.
        runOurs(temp.filePath(QStringLiteral("cells")), false);
        ListContent content;
        {
            const QString file = madeFile(temp.filePath(QStringLiteral("cells")));
            auto book = calc.addWorkbook(file);
            Sheet& sheet = book->activeSheet();
            int last = rows * layout.TableRows + layout.RowCount - layout.TableRows;
            content.cells = sheet.texts({1, 1, last, layout.ColCount});
            book->close();
        }
        runOurs(temp.filePath(QStringLiteral("ours")), true);
        {
            auto book = calc.addWorkbook(madeFile(temp.filePath(QStringLiteral("ours"))));
            for (const PageText which : PageTexts)
                content.pageTexts << book->activeSheet().pageText(which);
            book->close();
        }
        const QString direct = temp.filePath(QStringLiteral("direct.xls"));
        const QString oneByOne = temp.filePath(QStringLiteral("onebyone.xls"));
        const double old = directList(*calc.session(), layout, t, content, rows, oneByOne, true);
        std::vector<double> ratios;
        double best = 1e18, bare = 1e18;
        for (int round = 0; round < rounds; ++round) {
            double a = 0, b = 0;
            if (round % 2 == 0) {
                a = runOurs(temp.filePath(QStringLiteral("ours")), true);
                b = directList(*calc.session(), layout, t, content, rows, direct, false);
            } else {
                b = directList(*calc.session(), layout, t, content, rows, direct, false);
                a = runOurs(temp.filePath(QStringLiteral("ours")), true);
            }
            std::printf("  round %d: generator %.1f ms, direct %.1f ms\n", round + 1, a, b);
            std::fflush(stdout);
            ratios.push_back(a / b);
            best = std::min(best, a);
            bare = std::min(bare, b);
        }
        std::sort(ratios.begin(), ratios.end());
        const double ratio = ratios[ratios.size() / 2];
        std::printf("a list of %d rows with page setup: generator %.1f ms, one copy and one block straight through "
                    "UNO %.1f ms, median ratio %.2f (limit %.2f)%s\n",
            rows, best, bare, ratio, Limit, ratio > Limit ? "  OVER" : "");
        std::printf("  the rows copied one at a time straight through UNO: %.1f ms\n", old);
        const QString difference =
            compareLists(calc, madeFile(temp.filePath(QStringLiteral("ours"))), {direct, oneByOne}, layout.ColCount);
        if (!difference.isEmpty()) {
            std::printf("the workbooks differ: %s\n", qPrintable(difference));
            status = 1;
        }
        if (ratio > Limit)
            status = 1;
        calc.quit();
    } catch (const SpreadsheetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    } catch (const css::uno::Exception& e) {
        std::fprintf(stderr, "%s\n", fromOu(e.Message).toLocal8Bit().constData());
        status = 1;
    }
    DoneTables();
    return status;
}
