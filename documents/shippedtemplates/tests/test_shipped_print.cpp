// Every shipped template filled from the sample database and printed to PDF by the office: each
// text of its documents, resource, employee and post names above all, stands whole on the page.
// The sample's texts fit their columns on one line (a longer text wraps inside its cell), so each
// is found as one run of the PDF's text: one cut by its neighbour cell is not. Filled with texts
// of their columns' full length, every cell is as high and as wide as the office finds its text
// needs.
#include "testsupport/DocFixture.h"

#include "platform/spreadsheet/CalcApplication.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <csignal>
#include <unistd.h>

using doctest::Fixture;

namespace {

QString ShippedTemplates() { return qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin/Шаблоны/"); }

// Runs a program to its end in a process group of its own (soffice starts the office as a
// grandchild); false with what it printed when it fails or outlasts the wait.
bool Run(const QString& program, const QStringList& args, int waitMs, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([] { setpgid(0, 0); });
    p.start(program, args);
    if (!p.waitForStarted(60000)) {
        *output = program + QStringLiteral(" does not start");
        return false;
    }
    if (!p.waitForFinished(waitMs)) {
        ::kill(-pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        *output = program + QStringLiteral(" did not finish");
        return false;
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Blanks, line and page breaks made one blank: a text wrapped inside its cell reads on.
QString Flat(const QString& text) { return text.simplified(); }

// The documents of every template for every record of its main data, into folder; each file is
// copied to one flat folder (the code tells the templates apart) and its cells' texts noted.
void BuildAll(Fixture& f, vt::CalcApplication& office, const QString& folder, QStringList* made,
    QMap<QString, QStringList>* cells, const QString& userFIO = {})
{
    const vt::Rows templates = f.db->query("SELECT * FROM tDocTemplate ORDER BY Priority");
    QVERIFY(templates.rowCount() >= 7);
    const QMap<int, QString> tables{{40, "SELECT EmployerID FROM tEmployer"}, {60, "SELECT ResourceID FROM tResource"},
        {80, "SELECT AccountID FROM tAccount"}};
    for (int t = 0; t < templates.rowCount(); ++t) {
        const TDocTemplate tmpl = DocTemplateFromRow(templates, t);
        QVERIFY2(tables.contains(tmpl.MainDataType), qPrintable(tmpl.Code));
        TIntValues ids;
        const vt::Rows rows = f.db->query(tables[tmpl.MainDataType]);
        for (int r = 0; r < rows.rowCount(); ++r)
            ids << rows.value(r, 0).toInt();
        TDocContext c = f.context();
        c.Excel = &office;
        if (!userFIO.isEmpty())
            c.UserFIO = userFIO;
        const QString docs = folder + "/" + tmpl.Code + "/";
        c.PathDoc = docs;
        try {
            BuildDocuments(c, tmpl, ids, 40909, ShippedTemplates());
        } catch (const std::exception& e) {
            QFAIL(qPrintable(tmpl.Code + ": " + QString::fromUtf8(e.what()) + "\n" + f.protocol.join("\n")));
        }
        QDirIterator it(docs, {"*.xls"}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(it.hasNext(), qPrintable(tmpl.Code + ": no document\n" + f.protocol.join("\n")));
        while (it.hasNext()) {
            const QString file = it.next();
            const QString flat = folder + QString("/%1-%2.xls").arg(tmpl.Code).arg(made->size());
            QVERIFY(QFile::copy(file, flat));
            made->append(flat);
            if (!cells)
                continue;
            auto book = office.addWorkbook(flat);
            vt::Sheet& sheet = book->activeSheet();
            const std::optional<vt::CellRange> area = sheet.printArea();
            QVERIFY2(area, qPrintable(file));
            for (const QStringList& row : sheet.texts(*area))
                for (const QString& cell : row)
                    if (!cell.trimmed().isEmpty())
                        (*cells)[tmpl.Code] << Flat(cell);
            book->close();
        }
    }
}

// A text of words of exactly length characters, told apart by its key.
QString FullLength(int key, int length)
{
    QString text = QString::number(key) + ' ';
    while (text.size() < length)
        text += "Главный бухгалтер по расчётам с персоналом ";
    text.truncate(length);
    if (text.endsWith(' '))
        text[length - 1] = QChar(u'я');
    return text;
}

// Every text column that documents print, and the organisation's requisites, at their full length.
void FillToFullLength(Fixture& f)
{
    const QStringList notPrinted{"DataTemplate", "PrintTemplate", "UserCodeTemplate", "AccessLevelTemplateVersion"};
    for (const TTableEdit* table : {tDivision, tDep, tPost, tEmployer, tResource, tAccessLevel, tAccount, tPerson}) {
        for (int i = 0; i < table->FieldCount(); ++i) {
            const TTableEditField* field = table->GetField(i);
            if ((field->FieldType != teftString && field->FieldType != teftTrimString) || field->Size <= 0
                || field->Whole || field->Name.startsWith('_') || notPrinted.contains(field->Name))
                continue;
            const vt::Rows ids = f.db->query(QString("SELECT [%1] FROM [%2]").arg(table->KeyField, table->TableName));
            for (int r = 0; r < ids.rowCount(); ++r) {
                const int id = ids.value(r, 0).toInt();
                f.db->exec(
                    QString("UPDATE [%1] SET [%2]=? WHERE [%3]=?").arg(table->TableName, field->Name, table->KeyField),
                    {FullLength(id, field->Size), id});
            }
        }
    }
    const int paramSize = tParam->FieldByName("ParamValue")->Size;
    for (const char* param : {"OrgName", "OrgAddress", "OrgCode", "OrgCodeEx"})
        f.db->exec("UPDATE tParam SET ParamValue=? WHERE ParamID=?", {FullLength(0, paramSize), QString(param)});
}

// Where a cell's text does not stand whole on its page: taller than its rows, or, not wrapped,
// wider than its cells and the empty ones it runs into. Measured by the office itself on a cell
// of the same width and format alone in its row.
class TFitCheck {
public:
    explicit TFitCheck(vt::CalcApplication& office) : m_scratch(office.addWorkbook()) { }

    QStringList Faults(vt::Sheet& sheet, const QString& where)
    {
        QStringList faults;
        const std::optional<vt::CellRange> area = sheet.printArea();
        if (!area)
            return {where + ": no print area"};
        const vt::TextGrid texts = sheet.texts(*area);
        for (int r = area->firstRow; r <= area->lastRow; ++r)
            for (int c = area->firstCol; c <= area->lastCol; ++c) {
                const QString text = texts.value(r - area->firstRow).value(c - area->firstCol);
                if (text.trimmed().isEmpty())
                    continue;
                const vt::CellRange cell = sheet.mergeArea(r, c);
                if (cell.firstRow != r || cell.firstCol != c)
                    continue;
                const vt::CellFormat format = sheet.format(r, c);
                const bool wrap = format.wrapText.value_or(false);
                double width = 0, height = 0;
                for (int col = cell.firstCol; col <= cell.lastCol; ++col)
                    width += sheet.columnWidth(col);
                for (int row = cell.firstRow; row <= cell.lastRow; ++row)
                    height += sheet.rowHeight(row);
                // An unwrapped text runs on into the empty cells beside it.
                if (!wrap)
                    for (int col = cell.lastCol + 1;
                         col <= area->lastCol && texts.value(r - area->firstRow).value(col - area->firstCol).isEmpty()
                         && sheet.mergeArea(r, col) == vt::CellRange{r, col, r, col};
                         ++col)
                        width += sheet.columnWidth(col);
                const auto [neededHeight, neededWidth] = Needed(text, width, format);
                const QString at = QString("%1, row %2, column %3: \"%4\"").arg(where).arg(r).arg(c).arg(text);
                if (height + 0.5 < neededHeight)
                    faults << QString("%1 needs %2 pt, has %3").arg(at).arg(neededHeight).arg(height);
                if (!wrap && width + 0.5 < neededWidth)
                    faults << QString("%1 needs %2 characters' width, has %3").arg(at).arg(neededWidth).arg(width);
            }
        return faults;
    }

private:
    std::pair<double, double> Needed(const QString& text, double width, const vt::CellFormat& format)
    {
        vt::Sheet& sheet = m_scratch->activeSheet();
        vt::CellFormat f;
        f.font = format.font;
        f.wrapText = format.wrapText.value_or(false);
        f.textFormat = true;
        sheet.setFormat({1, 1, 1, 1}, f);
        sheet.setColumnWidth(1, width);
        sheet.setCellText(1, 1, text);
        sheet.autoFitRows(1, 1);
        const double height = sheet.rowHeight(1);
        double neededWidth = 0;
        if (!*f.wrapText) {
            sheet.autoFitColumns(1, 1);
            neededWidth = sheet.columnWidth(1);
        }
        return {height, neededWidth};
    }

    std::unique_ptr<vt::Workbook> m_scratch;
};

} // namespace

class TestShippedPrint : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QStringList m_names; // resource, employee and post names of the sample
    QMap<QString, QStringList> m_cells; // per template: the texts of its documents' cells
    QMap<QString, QString> m_printed; // per template: the text of its PDF pages

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo::exists(ShippedTemplates() + "PassCard.xlt"));
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
        Fixture f;
        for (const char* sql : {"SELECT Name FROM tResource", "SELECT FIO FROM tEmployer",
                 "SELECT ShortName FROM tPost", "SELECT FullName FROM tPost"}) {
            const vt::Rows rows = f.db->query(sql);
            for (int r = 0; r < rows.rowCount(); ++r)
                m_names << rows.value(r, 0).toString();
        }

        // Every template's documents for every record of its main data, made in one office.
        QStringList made;
        {
            vt::CalcApplication office;
            BuildAll(f, office, m_work.filePath("sample"), &made, &m_cells);
            if (QTest::currentTestFailed())
                return;
            office.quit();
        }

        // All files printed by one office of its own, then read as text.
        QString output;
        QString soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            soffice = "/usr/lib/libreoffice/program/soffice";
        const QString pdfDir = m_work.filePath("pdf");
        QVERIFY2(Run(soffice,
                     QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(m_work.filePath("profile")).toString(),
                         "--headless", "--norestore", "--convert-to", "pdf", "--outdir", pdfDir}
                         + made,
                     600000, &output),
            qPrintable(output));
        for (const QString& file : std::as_const(made)) {
            const QString pdf = pdfDir + "/" + QFileInfo(file).completeBaseName() + ".pdf";
            QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf + "\n" + output));
            QVERIFY2(Run("pdftotext", {"-enc", "UTF-8", pdf, "-"}, 120000, &output), qPrintable(output));
            m_printed[QFileInfo(file).completeBaseName().section('-', 0, 0)] += Flat(output) + ' ';
        }
    }

    void textsWhole_data()
    {
        QTest::addColumn<QString>("code");
        for (const char* code : {"Д10", "Д20", "Д30", "Д31", "Д40", "Д41", "Сп10"})
            QTest::newRow(code) << QString::fromUtf8(code);
    }
    void textsWhole()
    {
        QFETCH(QString, code);
        const QStringList cells = m_cells.value(code);
        const QString printed = m_printed.value(code);
        QVERIFY2(!cells.isEmpty() && !printed.isEmpty(), qPrintable(code));
        // The names of the sample that the documents hold, each whole on paper.
        int names = 0;
        for (const QString& name : std::as_const(m_names)) {
            if (!std::any_of(cells.begin(), cells.end(), [&](const QString& c) { return c.contains(name); }))
                continue;
            ++names;
            QVERIFY2(printed.contains(name),
                qPrintable(QString("%1: \"%2\" is not printed whole in: %3").arg(code, name, printed.left(3000))));
        }
        QVERIFY2(names > 0, qPrintable(code + ": the documents hold no name of the sample"));
        // And every other text of the cells too.
        for (const QString& cell : cells)
            QVERIFY2(printed.contains(cell),
                qPrintable(QString("%1: \"%2\" is not printed whole in: %3").arg(code, cell, printed.left(3000))));
    }
    void longestTextsFitTheirCells()
    {
        // Every text column filled to its full length: each text stands whole in its cells.
        Fixture f;
        FillToFullLength(f);
        vt::CalcApplication office;
        QStringList made;
        const QString folder = m_work.filePath("longest");
        BuildAll(f, office, folder, &made, nullptr, FullLength(0, tUser->FieldByName("FIO")->Size));
        if (QTest::currentTestFailed())
            return;
        // An organisation name of full length does not fit the page header an .xls file holds.
        QVERIFY2(
            f.protocol.contains(">>> Предупреждение: колонтитул сокращен до 255 знаков, которые вмещает файл .xls"),
            qPrintable(f.protocol.join("\n")));
        QStringList faults;
        {
            TFitCheck check(office);
            for (const QString& file : std::as_const(made)) {
                auto book = office.addWorkbook(file);
                faults += check.Faults(book->activeSheet(), QFileInfo(file).completeBaseName());
                book->close();
            }
        }
        office.quit();
        for (const QString& fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(),
            qPrintable(QString("%1 texts are not whole, first: %2").arg(faults.size()).arg(faults.value(0))));
    }
};

QTEST_GUILESS_MAIN(TestShippedPrint)
#include "test_shipped_print.moc"
