// Every shipped template filled from the sample database and printed to PDF by the office: each
// text of its documents, resource, employee and post names above all, stands whole on the page.
// The sample's texts fit their columns on one line (a longer text wraps inside its cell), so each
// is found as one run of the PDF's text: one cut by its neighbour cell is not.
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
            const vt::Rows templates = f.db->query("SELECT * FROM tDocTemplate ORDER BY Priority");
            QVERIFY(templates.rowCount() >= 7);
            const QMap<int, QString> tables{{40, "SELECT EmployerID FROM tEmployer"},
                {60, "SELECT ResourceID FROM tResource"}, {80, "SELECT AccountID FROM tAccount"}};
            for (int t = 0; t < templates.rowCount(); ++t) {
                const TDocTemplate tmpl = DocTemplateFromRow(templates, t);
                QVERIFY2(tables.contains(tmpl.MainDataType), qPrintable(tmpl.Code));
                TIntValues ids;
                const vt::Rows rows = f.db->query(tables[tmpl.MainDataType]);
                for (int r = 0; r < rows.rowCount(); ++r)
                    ids << rows.value(r, 0).toInt();
                TDocContext c = f.context();
                c.Excel = &office;
                const QString folder = m_work.filePath(tmpl.Code) + "/";
                c.PathDoc = folder;
                try {
                    BuildDocuments(c, tmpl, ids, 40909, ShippedTemplates());
                } catch (const std::exception& e) {
                    QFAIL(qPrintable(tmpl.Code + ": " + QString::fromUtf8(e.what()) + "\n" + f.protocol.join("\n")));
                }
                QDirIterator it(folder, {"*.xls"}, QDir::Files, QDirIterator::Subdirectories);
                QVERIFY2(it.hasNext(), qPrintable(tmpl.Code + ": no document\n" + f.protocol.join("\n")));
                while (it.hasNext()) {
                    const QString file = it.next();
                    // One flat folder for the conversion; the code tells the templates apart.
                    const QString flat = m_work.filePath(QString("%1-%2.xls").arg(tmpl.Code).arg(made.size()));
                    QVERIFY(QFile::copy(file, flat));
                    made << flat;
                    auto book = office.addWorkbook(flat);
                    vt::Sheet& sheet = book->activeSheet();
                    const std::optional<vt::CellRange> area = sheet.printArea();
                    QVERIFY2(area, qPrintable(file));
                    for (const QStringList& row : sheet.texts(*area))
                        for (const QString& cell : row)
                            if (!cell.trimmed().isEmpty())
                                m_cells[tmpl.Code] << Flat(cell);
                    book->close();
                }
            }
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
};

QTEST_GUILESS_MAIN(TestShippedPrint)
#include "test_shipped_print.moc"
