// Issuance end to end with LibreOffice itself: the cards are made from the shipped password card
// and saved as .xls by the office, and each saved file is opened again in an office of its own
// to read its cells.
#include "IssuanceEndToEnd.h"

#include "platform/spreadsheet/CalcApplication.h"

using namespace issuancetest;

namespace {

// Far more than two cards side by side with a dozen accounts each take.
constexpr vt::CellRange kReadBack{1, 1, 200, 26};

Workbooks readThroughOffice(const QStringList& files)
{
    Workbooks books;
    try {
        vt::CalcApplication office;
        for (const QString& file : files) {
            const std::unique_ptr<vt::Workbook> book = office.addWorkbook(file);
            books[file] = book->activeSheet().texts(kReadBack);
            book->close();
        }
        office.quit();
    } catch (const vt::SpreadsheetError& e) {
        QTest::qFail(qPrintable(e.text()), __FILE__, __LINE__);
    }
    return books;
}

} // namespace

class TestPassIssuanceEndToEndOffice : public QObject {
    Q_OBJECT

private slots:
    void generateThenExport()
    {
        Fixture f;
        vt::setSpreadsheetFactory({}); // the run starts the office as the program does
        const QString shipped = qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin/Шаблоны/PassCard.xlt");
        QVERIFY2(
            QFile::copy(shipped, Param.Common.PathDocTemplate + QStringLiteral("PassCard.xlt")), qPrintable(shipped));
        issuancetest::generateThenExport(f, readThroughOffice);
    }
};

QTEST_MAIN(TestPassIssuanceEndToEndOffice)
#include "test_pass_issuance_endtoend_office.moc"
