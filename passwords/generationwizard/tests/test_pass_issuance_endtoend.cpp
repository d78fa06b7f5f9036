// Issuance end to end with the in-memory spreadsheet: the shipped password card is made from its
// description into memory, and the cards are the sheets the run saved.
#include "IssuanceEndToEnd.h"

#include "documents/shippedtemplates/TemplateMaker.h"

using namespace issuancetest;

class TestPassIssuanceEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void generateThenExport()
    {
        Fixture f;
        const QString path =
            QFileInfo(Param.Common.PathDocTemplate + QStringLiteral("PassCard.xlt")).absoluteFilePath();
        MemorySpreadsheet maker(f.store);
        TemplateMaker(maker).MakeFromFile(
            qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/documents/shippedtemplates/sources/PassCard.json"),
            path);
        f.store->templates[path] = f.store->saved.take(path);

        // Every workbook the run saved, whether asked for or not: a stray one fails the check.
        issuancetest::generateThenExport(f, [&](const QStringList&) {
            Workbooks books;
            for (auto it = f.store->saved.cbegin(); it != f.store->saved.cend(); ++it)
                books[it.key()] = it.value().grid();
            return books;
        });
    }
};

QTEST_MAIN(TestPassIssuanceEndToEnd)
#include "test_pass_issuance_endtoend.moc"
