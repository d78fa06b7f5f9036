// The tag parser and the template reader, on template sheets of the in-memory spreadsheet.
#include "documents/reader/ExcelDoc.h"
#include "testsupport/TemplateSheet.h"

#include <QtTest>

using namespace vt::test;

// Lets QVariant carry the tag list, which the data table of extractTags needs for its expected
// column.
Q_DECLARE_METATYPE(TExcelTemplates)

class TestExcelDoc : public QObject {
    Q_OBJECT

private slots:
    // Position is checked along with the tag because callers cut the text by it; a wrong value
    // would make ExtractTags skip or reread characters.
    void parseNextTag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("modifier");
        QTest::addColumn<int>("position");
        QTest::newRow("size tag") << "<5:12>"
                                  << "5"
                                  << "12" << 6;
        QTest::newRow("no tag") << "просто текст"
                                << ""
                                << "" << 0;
        // Eight characters precede the opening bracket, so it is character 9 and the closing one
        // is character 13. Text after the tag is not looked at.
        QTest::newRow("tag inside text") << "Ф.И.О.: <ФИО>, таб."
                                         << "ФИО"
                                         << "" << 13;
        QTest::newRow("lower case with modifier") << "<датадок:полн>"
                                                  << "ДАТАДОК"
                                                  << "ПОЛН" << 14;
        QTest::newRow("modifier holding a colon") << "<A:b:c>"
                                                  << "A"
                                                  << "B:C" << 7;
        // The scan stops at the first closing bracket, so the good tag behind the empty pair is
        // not found and Position is 2.
        QTest::newRow("empty tag") << "<><ФИО>"
                                   << ""
                                   << "" << 2;
        // An opened tag without an end reports the text length, 4, rather than 0; the 0 is kept
        // for text with no opening bracket.
        QTest::newRow("never closed") << "<ФИО"
                                      << ""
                                      << "" << 4;
        // The "a" gathered after the first bracket is dropped at the second one, while Position
        // still counts from the start of the text: 7, not 5.
        QTest::newRow("second opening restarts the tag") << "<a<ФИО>"
                                                         << "ФИО"
                                                         << "" << 7;
        QTest::newRow("latin and cyrillic upper case") << "<ipсерв>"
                                                       << "IPСЕРВ"
                                                       << "" << 8;
    }
    void parseNextTag()
    {
        QFETCH(QString, text);
        QFETCH(QString, tag);
        QFETCH(QString, modifier);
        QFETCH(int, position);
        const TParsedTag t = TExcelDoc::ParseNextTag(text);
        QCOMPARE(t.Tag, tag);
        QCOMPARE(t.Modifier, modifier);
        QCOMPARE(t.Position, position);
    }

    // Covers what ExtractTags adds to the single-tag parser: order, repeated tags and the point
    // where the scan gives up.
    void extractTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TExcelTemplates>("tags");
        QTest::newRow("two tags") << "<ТабНом> и <ДатаДок:Сокр>"
                                  << TExcelTemplates{{"ТАБНОМ", ""}, {"ДАТАДОК", "СОКР"}};
        // Both spellings become "A" and are listed twice, as the list is not made unique.
        QTest::newRow("duplicates kept") << "<a><A>" << TExcelTemplates{{"A", ""}, {"A", ""}};
        QTest::newRow("an empty tag first ends the scan") << "<><ФИО><Долж>" << TExcelTemplates{};
        // Tags already appended survive when the scan ends early; "Долж" behind the empty pair is
        // lost.
        QTest::newRow("an empty tag later keeps the earlier ones") << "<ФИО><><Долж>" << TExcelTemplates{{"ФИО", ""}};
        QTest::newRow("never closed") << "<ФИО" << TExcelTemplates{};
        // The first bracket opens a tag that gathers " b ", and the second bracket discards it, so
        // ordinary "less than" signs before a tag do no harm.
        QTest::newRow("stray opening before a tag") << "a < b <ФИО>" << TExcelTemplates{{"ФИО", ""}};
        QTest::newRow("plain text") << "без тегов" << TExcelTemplates{};
    }
    void extractTags()
    {
        QFETCH(QString, text);
        QFETCH(TExcelTemplates, tags);
        TExcelTemplates found;
        TExcelDoc::ExtractTags(text, found);
        QCOMPARE(found, tags);
    }

    // bodyCells is columns times rows when the body is read and 0 when it is not. The error column
    // separates a body skipped for being too large, which is reported, from one skipped for a zero
    // or negative size, which is not.
    void sizeTag_data()
    {
        QTest::addColumn<QString>("a1");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("bodyCells");
        QTest::addColumn<QString>("error");
        QTest::newRow("columns and rows") << "<5:12>" << 5 << 12 << 60 << "";
        QTest::newRow("no modifier") << "<5>" << 5 << 0 << 0 << "";
        QTest::newRow("non-numeric rows") << "<5:x>" << 5 << 0 << 0 << "";
        QTest::newRow("only the first tag counts") << "шаблон <2:3><7:9>" << 2 << 3 << 6 << "";
        QTest::newRow("no size tag") << "Парольная карточка" << 0 << 0 << 0 << "";
        // The sign is accepted by the number parser, so -2 is stored as it stands. It passes the
        // upper limit check, and the body is skipped because the count is not above 0.
        QTest::newRow("negative") << "<-2:3>" << -2 << 3 << 0 << "";
        // The size tag takes one row and the marker column one column, so 65535 rows and 255
        // columns are the largest body sizes that fit.
        QTest::newRow("every row of a sheet") << "<1:65535>" << 1 << 65535 << 65535 << "";
        QTest::newRow("every column of a sheet") << "<255:2>" << 255 << 2 << 510 << "";
        QTest::newRow("rows at the int limit")
            << "<5:2147483647>" << 5 << 2147483647 << 0 << "размеры шаблона <5:2147483647> больше листа";
        QTest::newRow("columns at the int limit")
            << "<2147483647:5>" << 2147483647 << 5 << 0 << "размеры шаблона <2147483647:5> больше листа";
        QTest::newRow("one row beyond the sheet")
            << "<5:65536>" << 5 << 65536 << 0 << "размеры шаблона <5:65536> больше листа";
        QTest::newRow("one column beyond the sheet")
            << "<256:5>" << 256 << 5 << 0 << "размеры шаблона <256:5> больше листа";
        // The text does not convert to int and gives 0, so it ends as an empty body without an
        // error, unlike 2147483647, which converts and is then found too large.
        QTest::newRow("beyond int") << "<5:99999999999>" << 5 << 0 << 0 << "";
    }
    void sizeTag()
    {
        QFETCH(QString, a1);
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, bodyCells);
        QFETCH(QString, error);
        // The sheet has a single row below the size tag, so the larger expected bodies, such as 60
        // cells for "<5:12>", also show that missing cells are padded with empty strings.
        MemorySheetData data = TemplateSheet({{a1, "x"}, {"", "<ФИО>"}});
        TExcelDoc doc;
        auto shared = std::make_shared<MemorySpreadsheet::Store>();
        shared->templates["/t/a.xlt"] = data;
        MemorySpreadsheet app(shared);
        doc.LoadTemplate(app, "/t/a.xlt");
        QCOMPARE(doc.ColCount, cols);
        QCOMPARE(doc.RowCount, rows);
        QCOMPARE(int(doc.BodyValues.size()), bodyCells);
        QCOMPARE(doc.SectionError(), error);
        // Holds for the rejected sizes too: the workbook is closed whether or not the body was
        // read.
        QCOMPARE(shared->workbooksOpen, 0);
    }

    void sectionMarkers_data()
    {
        QTest::addColumn<QStringList>("columnA"); // body rows 1..12
        QTest::addColumn<QVector<int>>("sections"); // header, group, subgroup, table: first row, rows
        QTest::addColumn<bool>("sound");
        // Builds column A with one marker; row is the 1-based body row, so row 3 lands at index 2.
        const auto at = [](int row, const QString& marker) {
            QStringList a(12);
            a[row - 1] = marker;
            return a;
        };
        QTest::newRow("table without modifier") << at(3, "<ТД>") << QVector<int>{0, 0, 0, 0, 0, 0, 3, 1} << true;
        QTest::newRow("table with modifier 0") << at(3, "<ТД:0>") << QVector<int>{0, 0, 0, 0, 0, 0, 3, 1} << true;
        // Rows 10, 11 and 12 remain in the 12-row body, so 50 is cut to 3.
        QTest::newRow("cut at the last body row") << at(10, "<ТД:50>") << QVector<int>{0, 0, 0, 0, 0, 0, 10, 3} << true;
        QStringList twice(12);
        twice[3] = "<ТД:2>";
        twice[5] = "<ТД:5>";
        QTest::newRow("first occurrence counts") << twice << QVector<int>{0, 0, 0, 0, 0, 0, 4, 2} << true;
        QStringList all(12);
        all[1] = "<ТШ:2>";
        all[4] = "<ТГР>";
        // The unknown second tag is passed over and does not disturb the marker before it.
        all[5] = "<ТПГ> <прочее>";
        all[6] = "<ТД:2>";
        QTest::newRow("every section") << all << QVector<int>{2, 2, 5, 1, 6, 1, 7, 2} << true;
        // Both markers are taken, each with its own count. The group covers row 5, so the table
        // would have to start at row 6, and the layout is reported as unsound.
        QTest::newRow("two markers in one cell")
            << at(5, "<ТГР><ТД:2>") << QVector<int>{0, 0, 5, 1, 0, 0, 5, 2} << false;
        QStringList reversed(12);
        reversed[2] = "<ТД>";
        reversed[6] = "<ТГР>";
        // The sections are still recorded as found; just the order check fails, since table row 3
        // lies before 7 + 1.
        QTest::newRow("table above its group") << reversed << QVector<int>{0, 0, 7, 1, 0, 0, 3, 1} << false;
    }
    void sectionMarkers()
    {
        QFETCH(QStringList, columnA);
        QFETCH(QVector<int>, sections);
        QFETCH(bool, sound);
        // The size tag row comes first, which puts entry 0 of columnA on sheet row 2, body row 1.
        QVector<QStringList> rows{{"<2:12>"}};
        for (const QString& a : columnA)
            rows.append({a, "x", "y"});
        MemorySheetData data = TemplateSheet(rows);
        TExcelDoc doc;
        LoadSheet(doc, data);
        QCOMPARE((QVector<int>{doc.HeaderRow, doc.HeaderRows, doc.GroupRow, doc.GroupRows, doc.SubGroupRow,
                     doc.SubGroupRows, doc.TableRow, doc.TableRows}),
            sections);
        QCOMPARE(doc.SectionError().isEmpty(), sound);
    }

    // Follows one template through all the lists. The size "<2:5>" covers sheet rows 2 to 6 and
    // columns B and C, so the last sheet row and the text in column D must not appear anywhere.
    void sectionsAndTags()
    {
        // Columns B and C are the body; the table and group cells leave the body empty.
        const MemorySheetData data = TemplateSheet(
            {
                {"<2:5>", "", "", "за полем"},
                {"", "Карточка <ТабНом>", "<ДатаДок:Полн>"},
                {"<ТГР>", "<НаимРес>", ""},
                {"<ТД:2>", "<КодПольз>", "<Пароль>"},
                {"", "<ДатаКонПер>", ""},
                {"", "Итого: <КолУчЗап>", "<ФИО>"},
                {"не тело", "<вне>"},
            },
            {"<НаимОрг>", "", "", "", "Стр. &P из &N", "<Дата>"});
        TExcelDoc doc;
        LoadSheet(doc, data);
        // Indexes 2 to 7 are blank: two cells taken by the group row and four by the two table
        // rows. Cell texts keep their original case, whereas the tag lists hold upper case.
        QCOMPARE(doc.BodyValues,
            (QStringList{"Карточка <ТабНом>", "<ДатаДок:Полн>", "", "", "", "", "", "", "Итого: <КолУчЗап>", "<ФИО>"}));
        QCOMPARE(doc.GroupValues, (QStringList{"<НаимРес>", ""}));
        QCOMPARE(doc.TableValues, (QStringList{"<КодПольз>", "<Пароль>", "<ДатаКонПер>", ""}));
        QCOMPARE(doc.TableTags, (TExcelTemplates{{"КОДПОЛЬЗ", ""}, {"ПАРОЛЬ", ""}, {"ДАТАКОНПЕР", ""}}));
        QCOMPARE(doc.GroupTags, (TExcelTemplates{{"НАИМРЕС", ""}}));
        QCOMPARE(doc.BodyTags, (TExcelTemplates{{"ТАБНОМ", ""}, {"ДАТАДОК", "ПОЛН"}, {"КОЛУЧЗАП", ""}, {"ФИО", ""}}));
        // Body tags come first, then page tags in page order: the left header's and the right
        // footer's. Group and table tags are absent.
        QCOMPARE(doc.AllTags,
            (TExcelTemplates{
                {"ТАБНОМ", ""}, {"ДАТАДОК", "ПОЛН"}, {"КОЛУЧЗАП", ""}, {"ФИО", ""}, {"НАИМОРГ", ""}, {"ДАТА", ""}}));
        QCOMPARE(doc.PageTexts.size(), 6);
        QCOMPARE(doc.PageTexts[4], QString("Стр. &P из &N"));
    }

    // The store holds no templates, so loading must throw, and the failure must leave no workbook
    // open.
    void missingTemplateWorkbook()
    {
        auto store = std::make_shared<MemorySpreadsheet::Store>();
        MemorySpreadsheet app(store);
        TExcelDoc doc;
        QVERIFY_THROWS_EXCEPTION(vt::SpreadsheetError, doc.LoadTemplate(app, "/нет/такого.xlt"));
        QCOMPARE(store->workbooksOpen, 0);
    }

private:
    // Goes through LoadTemplate rather than LoadFromSheet, so these tests also cover opening and
    // closing the workbook.
    static void LoadSheet(TExcelDoc& doc, const MemorySheetData& data)
    {
        auto store = std::make_shared<MemorySpreadsheet::Store>();
        store->templates["/t/x.xlt"] = data;
        MemorySpreadsheet app(store);
        doc.LoadTemplate(app, "/t/x.xlt");
    }
};

QTEST_GUILESS_MAIN(TestExcelDoc)
#include "test_excel_doc.moc"
