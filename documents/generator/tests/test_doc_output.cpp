// Writing documents on the in-memory spreadsheet: files and their names, documents side by
// side, repeated sections, numbering and registration, page texts and breaks, the failures.
#include "testsupport/DocFixture.h"

#include "foundation/message/RMessage.h"
#include "testsupport/OwnerOnly.h"

using namespace vt::test;
using doctest::Fixture;
using vt::TextGrid;

namespace {

// File names take the year from the real clock, while <ДатаДок> in the sheets gives 01.01.2012, so
// only paths are built with this value.
const QString year = QString::number(QDate::currentDate().year());

// Card per employee in division files; account rows in a one-row table section.
MemorySheetData CardSheet()
{
    // The first row and the first column are for control and do not reach the document. <3:4>
    // gives the size of the rest, three columns by four rows, and <ТД> in the first column marks
    // the row repeated for the accounts. The second argument holds the six page texts, read back
    // later as pageTexts[0] to pageTexts[5].
    return TemplateSheet(
        {
            {"<3:4>"},
            {"", "Карточка №<ПорНомДок>", "<ФИО>", "<НаимПодр>"},
            {"<ТД>", "<ПорИнд>", "<КодПольз>", "<Пароль>"},
            {"", "Итого <КолУчЗап>", "<НаимОрг>", "<НомДок>"},
            {"", "<ДатаДок>", "0012", ""},
        },
        {"", "<НаимПодр>", "", "", "Стр. &P из &N", "<ПорНомДок>"});
}

TDocTemplate CardTemplate()
{
    // Employees (40) are passed in, each division (20) gets a file, each employee (40) a document
    // and each account (80) a table row. The zeros leave the group levels unused.
    TDocTemplate t = Fixture::levels(40, 20, 40, 0, 0, 80, "card.xlt");
    // The backslash parts folder and file: for division 02 the result is the year's folder with
    // Карточки_02.xls in it.
    t.FileNameFormat = "<Год>\\Карточки_<КодПодр>";
    t.DocNumberFormat = "<ТабНом>/<ПорНомДок>";
    // Numbering goes on from here, so the first document of a run gets number 2.
    t.LastNumber = 1; // as the sample database holds it
    return t;
}

int Count(Fixture& f, const QString& sql) { return f.scalar(sql).toInt(); }

} // namespace

// Each test puts a template into a new Fixture, builds, and then compares what the run left
// behind: the saved sheets, the rows of tDoc and tDocTemplate, and the protocol. The in-memory
// store can also be told to fail at a save or a close, which a real office would not do on demand.
class TestDocOutput : public QObject {
    Q_OBJECT

private slots:
    void cardsInDivisionFiles()
    {
        Fixture f;
        f.addTemplate("card.xlt", CardSheet());
        // The sample database already holds documents, so the test compares the growth of the
        // table and not its size.
        const int docsBefore = Count(f, "SELECT COUNT(*) FROM tDoc");
        f.build(CardTemplate(), {101, 102, 104});

        const auto files = f.saved();
        QCOMPARE(files.keys(), (QStringList{year + "/Карточки_02.xls", year + "/Карточки_04.xls"}));
        QVERIFY(QFile::exists(f.docFolder() + year + "/Карточки_02.xls"));
        // Both the document folder and the year's subfolder are made by the run, and each must be
        // open to its owner alone.
        for (const QString& made : {f.docFolder(), f.docFolder() + year})
            QVERIFY2(vttest::ownerOnly(made), qPrintable(made));
        const QString org = "ООО \"Северный порт\"";
        // Иванова has two accounts, so one row is added to the template's four and her card takes
        // rows 1 to 5; the card of Петров takes rows 6 to 9. His total is 1 although his table row
        // is empty, so the total does not simply count the filled rows.
        QCOMPARE(files[year + "/Карточки_02.xls"].grid(),
            (TextGrid{
                {"Карточка №2", "Иванова А.П.", "Северный"},
                {"1", "ivanova", "Qw7rty"},
                {"2", "ivanova_b", "Zx8cvb12"},
                {"Итого 2", org, "00000012/2"},
                {"01.01.2012", "0012", ""},
                {"Карточка №3", "Петров О.И.", "Северный"},
                {"", "", ""},
                {"Итого 1", org, "00000034/3"},
                {"01.01.2012", "0012", ""},
            }));
        QCOMPARE(files[year + "/Карточки_04.xls"].grid(),
            (TextGrid{
                {"Карточка №4", "Орлова В.", "Центр"},
                {"", "", ""}, // the table rows of the template stay, empty
                {"Итого ", org, "00000078/4"},
                {"01.01.2012", "0012", ""},
            }));
        // Page texts against the file's division; the page fields stay.
        QCOMPARE(files[year + "/Карточки_02.xls"].pageTexts[1], QString("Северный"));
        QCOMPARE(files[year + "/Карточки_02.xls"].pageTexts[4], QString("Стр. &P из &N"));
        // The range is first row, first column, last row, last column: 5 + 4 rows of cards and
        // three columns, with the control row and column already gone.
        QCOMPARE(files[year + "/Карточки_02.xls"].printArea, (std::optional<vt::CellRange>{{1, 1, 9, 3}}));

        // Registered documents and the template's last number.
        QCOMPARE(Count(f, "SELECT COUNT(*) FROM tDoc") - docsBefore, 3);
        const vt::Rows rows = f.db->query(
            QString("SELECT DocTemplateID, DataTypeID, DataID, Name, FileName, Number, NumberFull, _UserCode FROM tDoc "
                    "WHERE DocID>=%1 ORDER BY DocID")
                .arg(FirstDocID));
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.row(0),
            (QVariantList{
                101, 40, 101, "Парольная карточка", year + "/Карточки_02.xls", 2, "00000012/2", "Администратор"}));
        QCOMPARE(rows.value(2, "DataID").toInt(), 104);
        QCOMPARE(rows.value(2, "FileName").toString(), year + "/Карточки_04.xls");
        QCOMPARE(rows.value(2, "NumberFull").toString(), QString("00000078/4"));
        QVERIFY(LastDocID > FirstDocID);
        // The stored number moves from 1 to 4, one step for each of the three documents, across
        // both files.
        QCOMPARE(f.db->query("SELECT LastNumber, LastNumberFull FROM tDocTemplate WHERE DocTemplateID=101").row(0),
            (QVariantList{4, "00000078/4"}));
        QCOMPARE(f.protocol,
            (QStringList{"Документ №2 (00000012/2): Парольная карточка", "Документ №3 (00000034/3): Парольная карточка",
                "Документ №4 (00000078/4): Парольная карточка"}));
        // The template and both results must be closed when the run ends; a workbook left open
        // would keep this count above zero.
        QCOMPARE(f.store->workbooksOpen, 0);
    }

    // Another administrator's run numbered documents of the template after this run read it.
    void numbersGoOnFromTheStoredLastNumber()
    {
        Fixture f;
        f.addTemplate("card.xlt", CardSheet());
        // The change goes through a second connection to the same database file. CardTemplate
        // still says 1, so the run can reach number 8 only by reading the stored value again.
        vt::Database::openFile(f.dir.filePath("sample.db"))
            ->exec("UPDATE tDocTemplate SET LastNumber=7 WHERE DocTemplateID=101");
        f.build(CardTemplate(), {101, 102, 104});
        const vt::Rows rows =
            f.db->query(QString("SELECT Number, NumberFull FROM tDoc WHERE DocID>=%1 ORDER BY DocID").arg(FirstDocID));
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.row(0), (QVariantList{8, "00000012/8"}));
        // 7 is stored and three documents follow: 8, 9 and 10.
        QCOMPARE(rows.row(2), (QVariantList{10, "00000078/10"}));
        QCOMPARE(f.db->query("SELECT LastNumber, LastNumberFull FROM tDocTemplate WHERE DocTemplateID=101").row(0),
            (QVariantList{10, "00000078/10"}));
        QCOMPARE(f.protocol.first(), QString("Документ №8 (00000012/8): Парольная карточка"));
    }

    void existingFilesGetANumber()
    {
        Fixture f;
        f.addTemplate("card.xlt", CardSheet());
        TDocTemplate t = CardTemplate();
        // The same employee gives the same file name each time. Nothing is overwritten: the second
        // run adds _1 and the third _2 before the extension.
        for (int run = 0; run < 3; ++run)
            f.build(t, {104});
        QCOMPARE(f.saved().keys(),
            (QStringList{year + "/Карточки_04.xls", year + "/Карточки_04_1.xls", year + "/Карточки_04_2.xls"}));
    }

    void documentsSideBySide_data()
    {
        // Three documents of two columns make a sheet six columns wide, filled from left to right
        // and then downwards. Seven documents need three bands, and the last band holds one
        // document beside empty cells. Two documents fill four columns and leave no empty third
        // place.
        QTest::addColumn<TIntValues>("employees");
        QTest::addColumn<TextGrid>("sheet");
        // Order by FIO: Иванова 101, Ким 105, Орлова 104, Петров 102, Яковлев 106, Яшин 107, Сидоров 103 ...
        QTest::newRow("seven in three columns") << TIntValues{101, 102, 103, 104, 105, 106, 107}
                                                << TextGrid{
                                                       {"00000012", "1", "00000090", "2", "00000078", "3"},
                                                       {"Иванова А.П.", "", "Ким Д.Е.", "", "Орлова В.", ""},
                                                       {"00000034", "4", "00000056", "5", "00000101", "6"},
                                                       {"Петров О.И.", "", "Сидоров Ё.Ю.", "", "Яковлев Я.Я.", ""},
                                                       {"00000102", "7", "", "", "", ""},
                                                       {"Яшин Я.Я.", "", "", "", "", ""},
                                                   };
        QTest::newRow("two in three columns") << TIntValues{101, 102}
                                              << TextGrid{
                                                     {"00000012", "1", "00000034", "2"},
                                                     {"Иванова А.П.", "", "Петров О.И.", ""},
                                                 };
    }
    void documentsSideBySide()
    {
        QFETCH(TIntValues, employees);
        QFETCH(TextGrid, sheet);
        // Two more employees bring the sample to the seven that the first data row needs.
        Fixture f("INSERT INTO tEmployer (EmployerID, DivisionID, DepID, TabNum, FIO) VALUES "
                  "(106, 104, 0, '00000101', 'Яковлев Я.Я.'), (107, 104, 0, '00000102', 'Яшин Я.Я.');");
        MemorySheetData sheetTemplate = TemplateSheet({{"<2:2>"}, {"", "<ТабНом>", "<ПорНом>"}, {"", "<ФИО>"}});
        // The widths belong to template columns 2 and 3, because column 1 is the control column.
        // In the result the first document takes columns 1 and 2, the second takes 3 and 4, and
        // both repeat the widths 20 and 5.
        sheetTemplate.widths = {{2, 20}, {3, 5}};
        f.addTemplate("side.xlt", sheetTemplate);
        TDocTemplate t = Fixture::levels(40, 10, 40, 0, 0, 0, "side.xlt");
        t.DocColumnCount = 3;
        t.FileNameFormat = "Список";
        f.build(t, employees);
        const MemorySheetData out = f.saved().value("Список.xls");
        TextGrid grid = out.grid();
        // Short rows are filled up to the expected width, so only the content is compared. A row
        // that is too wide still fails.
        for (QStringList& row : grid)
            while (row.size() < sheet[0].size())
                row.append(QString());
        QCOMPARE(grid, sheet);
        QCOMPARE(out.widths.at(1), 20.0);
        QCOMPARE(out.widths.at(3), 20.0);
        QCOMPARE(out.widths.at(4), 5.0);
        // Column 5 belongs to the third document of a band, so it may have a width only when at
        // least three documents were made.
        QCOMPARE(out.widths.count(5) > 0, employees.size() >= 3);
        QCOMPARE(Count(f, QString("SELECT COUNT(*) FROM tDoc WHERE DocID>=%1").arg(FirstDocID)), int(employees.size()));
        // The numbers follow the order of the documents on the sheet.
        QCOMPARE(f.scalar(QString("SELECT DataID FROM tDoc WHERE DocID=%1").arg(LastDocID)).toInt(),
            employees.size() == 2 ? 102 : 107);
    }

    void repeatedTableSection()
    {
        // Two-row table section and five accounts: four copies inserted, the rows below move down.
        QString sql;
        // Gives employee 105 the accounts 10006 to 10009 with the user codes kim2 to kim5, besides
        // the one the sample already has.
        for (int i = 0; i < 4; ++i)
            sql += QString("INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, UserCode, "
                           "PrintInDoc) VALUES (%1, 105, 101, 101, 'kim%2', 1);\n")
                       .arg(10006 + i)
                       .arg(i + 2);
        Fixture f(sql);
        // <ТД:2> makes the section two rows high, so the row with "-" is copied along with each
        // account. Five accounts fill rows 2 to 11, and the closing row, fourth in the template,
        // has to arrive at row 12.
        f.addTemplate("rows.xlt",
            TemplateSheet({{"<2:4>"}, {"", "<ФИО>", "<КодПольз> <КодПольз>"}, {"<ТД:2>", "<ПорНом>", "<КодПольз>"},
                {"", "", "-"}, {"", "Конец", "<ФИО>"}}));
        TDocTemplate t = Fixture::levels(40, 10, 40, 0, 0, 80, "rows.xlt");
        t.TableDataSort = 804; // by user code
        t.FileNameFormat = "Счета";
        f.build(t, {105});
        const TextGrid grid = f.saved().value("Счета.xls").grid();
        // The organisation's user-code tag is replaced at its first place only.
        TextGrid expected{{"Ким Д.Е.", "Администратор <КодПольз>"}};
        // Kim's own account has no user code and comes first.
        const QStringList codes{"", "kim2", "kim3", "kim4", "kim5"};
        // Each account adds a numbered row and its "-" row; a copy that took only the first row of
        // the section would break the pairs.
        for (int i = 0; i < 5; ++i) {
            expected.append(QStringList{QString::number(i + 1), codes[i]});
            expected.append(QStringList{"", "-"});
        }
        expected.append(QStringList{"Конец", "Ким Д.Е."});
        QCOMPARE(grid, expected);
    }

    void wholeCellAndRepeatedTags()
    {
        Fixture f;
        // <табном> in small letters must fill like <ТабНом>. In the third cell an unknown tag
        // stays as written and must not stop the known tag behind it from being filled.
        f.addTemplate("tags.xlt", TemplateSheet({{"<3:1>"}, {"", "<табном>", "<ФИО> и <ФИО>", "<Неизвестный> <ФИО>"}}));
        TDocTemplate t = Fixture::levels(40, 10, 40, 0, 0, 0, "tags.xlt");
        t.FileNameFormat = "Теги";
        f.build(t, {101});
        QCOMPARE(f.saved().value("Теги.xls").grid(),
            (TextGrid{{"00000012", "Иванова А.П. и <ФИО>", "<Неизвестный> Иванова А.П."}}));
    }

    void tagsTheirLevelCannotFillAreWarned()
    {
        // Resource documents: a division code in the number, an employee's number in the page
        // header, an unknown tag in a table row; the organisation's person in the body, the file
        // name's date macro and the resource code all fill.
        Fixture f;
        f.addTemplate("res.xlt",
            TemplateSheet({{"<1:2>"}, {"", "Таблица № <НомДок>, <ФИОРукОрг>"}, {"<ТД>", "<КодПольз> <Нет> <нет>"}},
                {"", "<ТабНом>", "", "", "", ""}));
        // Accounts are passed in, and files and documents are made per resource (60), so no single
        // division or employee stands behind a document. That is why the two tags in the number
        // and the page header cannot be filled.
        TDocTemplate t = Fixture::levels(80, 60, 60, 0, 0, 80, "res.xlt");
        t.DocNumberFormat = "<КодПодр>/<ПорНомДок>";
        t.FileNameFormat = "Ресурс_<КодРес>_<Дата>";
        f.build(t, {10001});
        const QString warning =
            ">>> Предупреждение: тег %1 %2 не заполняется данными уровня \"%3\" и останется в тексте как есть";
        // The order is fixed: number format, page texts, table rows. <Нет> and <нет> differ only
        // in case and are reported once, in the spelling met first.
        QCOMPARE(f.protocol.mid(0, 3),
            (QStringList{warning.arg("<КодПодр>", "в формате номера документа", "Ресурсы"),
                warning.arg("<ТабНом>", "в колонтитулах", "Ресурсы"),
                warning.arg("<Нет>", "в строке таблицы", "Учетные записи")}));
        // Three warnings and one document line: a warning does not stop the run, and the number is
        // registered with the unfilled tag in it.
        QCOMPARE(f.protocol.size(), 4);
        // The sample database's template 101 has numbered one document already.
        QVERIFY2(f.protocol[3].startsWith("Документ №2 (<КодПодр>/2)"), qPrintable(f.protocol[3]));
        QCOMPARE(f.saved().size(), 1);
    }

    void shippedNumberPatternsFillAtTheirLevel_data()
    {
        // Each row pairs a shipped template with one id and the number its pattern must give. The
        // password card starts at 2 because the sample already counts one document for it; the
        // other templates start at 1.
        QTest::addColumn<QString>("code");
        QTest::addColumn<TIntValues>("ids");
        QTest::addColumn<QString>("number");
        QTest::newRow("password card") << "Д10" << TIntValues{101} << "00000012/2";
        QTest::newRow("issue list") << "Д20" << TIntValues{101} << "02/1";
        QTest::newRow("resource access table") << "Д30" << TIntValues{10001} << "АСУ/1";
        QTest::newRow("additions to the resource table") << "Д31" << TIntValues{10001} << "АСУ/1";
        QTest::newRow("access table") << "Д40" << TIntValues{10001} << "1";
        QTest::newRow("additions to the access table") << "Д41" << TIntValues{10001} << "1";
        QTest::newRow("resource list") << "Сп10" << TIntValues{101} << "1";
    }
    void shippedNumberPatternsFillAtTheirLevel()
    {
        QFETCH(QString, code);
        QFETCH(TIntValues, ids);
        QFETCH(QString, number);
        // The template rows as the shipped database holds them, on a sheet that shows the number.
        Fixture f;
        f.addTemplate("number.xlt", TemplateSheet({{"<1:1>"}, {"", "<НомДок>"}}));
        // The template row comes from the database, so the real number pattern and levels are
        // under test. Only the file is swapped, for a sheet with a single cell, which keeps the
        // shipped sheets out of this test.
        TDocTemplate t = DocTemplateFromRow(f.db->query("SELECT * FROM tDocTemplate WHERE Code='" + code + "'"), 0);
        t.FileTemplate = "number.xlt";
        f.build(t, ids);
        // A tag that its level cannot fill would give a warning, so an empty search result means
        // that the whole pattern was filled.
        QVERIFY2(!f.protocol.join("\n").contains("Предупреждение"), qPrintable(f.protocol.join("\n")));
        QCOMPARE(f.scalar(QString("SELECT NumberFull FROM tDoc WHERE DocID=%1").arg(FirstDocID)).toString(), number);
    }

    void groupsAndPageBreaks_data()
    {
        // docBreak allows a page to break inside a document. Without it breaks stay where the
        // pages end or move up to a document's first row, and no headers are added.
        QTest::addColumn<bool>("docBreak");
        QTest::addColumn<int>("pageRows");
        QTest::addColumn<QVector<int>>("breaks");
        QTest::addColumn<QVector<int>>("headerRows");
        // Resource files, a document per resource, a group per employee and their accounts as rows;
        // The first document runs over rows 1-14, the second starts at row 15 with its own header;
        // repeated sections start at rows 5, 7, 9, 10, 11, 13 and 14.
        QTest::newRow("breaks at repeated sections, with the header")
            << true << 6 << QVector<int>{7, 12, 16} << QVector<int>{2, 7, 12, 16, 19};
        // No document starts inside the first two pages: the breaks stay where the pages end.
        QTest::newRow("no document start inside the pages") << false << 6 << QVector<int>{7, 13} << QVector<int>{2, 16};
        // With 8 rows the pages would end before rows 9 and 17. The second document starts at row
        // 15, inside the second page, so that break moves up from 17 to 15.
        QTest::newRow("break moved up to the second document")
            << false << 8 << QVector<int>{9, 15} << QVector<int>{2, 16};
    }
    void groupsAndPageBreaks()
    {
        QFETCH(bool, docBreak);
        QFETCH(int, pageRows);
        QFETCH(QVector<int>, breaks);
        QFETCH(QVector<int>, headerRows);
        QString sql;
        // Six more accounts for resource 101, three for employee 102 and three for 104, make the
        // first document long enough to cross a page. Both places of %1 take the id, so the user
        // codes are x10100 to x10105.
        for (int i = 0; i < 6; ++i)
            sql += QString("INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, UserCode, "
                           "PrintInDoc) VALUES (%1, %2, 101, 101, 'x%1', 1);\n")
                       .arg(10100 + i)
                       .arg(i < 3 ? 102 : 104);
        Fixture f(sql);
        // Column A marks the header (<ТШ>), the group (<ТГР>) and the data row (<ТД>). The header
        // is the row repeated at the top of a page when documents may break.
        MemorySheetData sheet = TemplateSheet({{"<2:4>"}, {"", "Ресурс <КодРес>"}, {"<ТШ>", "Сотрудник", "Код"},
            {"<ТГР>", "<ФИО>"}, {"<ТД>", "", "<КодПольз>"}});
        // Sets how many rows fit on a page in the in-memory spreadsheet, so the page ends do not
        // depend on a printer or on fonts.
        sheet.pageRows = pageRows;
        f.addTemplate("groups.xlt", sheet);
        TDocTemplate t = Fixture::levels(80, 10, 60, 40, 0, 80, "groups.xlt");
        t.DocBreak = docBreak;
        t.TableDataSort = 804;
        t.FileNameFormat = "Доступ";
        // Accounts of resource 101 and 102 from four employees.
        f.build(t, {10001, 10002, 10005, 10100, 10101, 10102, 10103, 10104, 10105});
        const MemorySheetData out = f.saved().value("Доступ.xls");
        QVector<int> manual = out.manualRowBreaks;
        // The order in which breaks were set is not part of the check, only their places.
        std::sort(manual.begin(), manual.end());
        QCOMPARE(manual, breaks);
        QVector<int> headers;
        const TextGrid grid = out.grid();
        // Collects the rows where the header stands, counted from 1 like the breaks, so both lists
        // can be compared by row.
        for (int r = 0; r < grid.size(); ++r)
            if (grid[r].value(0) == "Сотрудник")
                headers.append(r + 1);
        QCOMPARE(headers, headerRows);
        QVERIFY(out.pageBreakView);
    }

    void withoutPrinter_data()
    {
        // The answer decides between a run that goes on without page setup and one that makes no
        // file. The question and the protocol line are the same in both cases.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("files");
        QTest::newRow("go on without pages") << mrYes << 1;
        QTest::newRow("stop") << mrNo << 0;
    }
    void withoutPrinter()
    {
        QFETCH(int, answer);
        QFETCH(int, files);
        Fixture f;
        // Must be in place before build, which asks it during the run. The script below answers
        // the message in place of a user.
        SetPrinterCheck([] { return false; });
        f.addTemplate("card.xlt", CardSheet());
        TMessageScript script;
        script.answer(answer);
        f.build(CardTemplate(), {104});
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkWarning));
        QCOMPARE(script.last().mainText, QString("Ни одного принтера не найдено"));
        QCOMPARE(script.last().detailText, QString("Документы будут формироваться без разбиения на страницы"));
        QCOMPARE(script.last().buttons, (QStringList{"Да", "Нет"}));
        QCOMPARE(f.protocol.value(0),
            QString(">>> Предупреждение: ни одного принтера не найдено. Документы будут формироваться без "
                    "разбиения на страницы."));
        QCOMPARE(int(f.saved().size()), files);
        // Without a printer the page setup is left out as a whole: the header keeps its unfilled
        // tag, and there is no print area and no page break view.
        if (files) {
            const MemorySheetData out = f.saved().first();
            QCOMPARE(out.pageTexts[1], QString("<НаимПодр>"));
            QVERIFY(!out.printArea);
            QVERIFY(!out.pageBreakView);
        }
    }

    void badInput_data()
    {
        // Each data row spoils one thing and keeps the rest valid, so the expected message can
        // come only from that. The line column holds just the start of the message, as a path or a
        // detail may follow.
        QTest::addColumn<QString>("fileTemplate");
        QTest::addColumn<QString>("a1");
        QTest::addColumn<QString>("columnA");
        QTest::addColumn<QString>("fileNameFormat");
        QTest::addColumn<QString>("line");
        QTest::newRow("missing template") << "нет.xlt"
                                          << "<1:2>"
                                          << ""
                                          << "Ф"
                                          << "Файл шаблона не найден: ";
        QTest::newRow("no size tag") << "t.xlt"
                                     << "Шаблон"
                                     << ""
                                     << "Ф"
                                     << ">>> Ошибка: неверный формат шаблона документа - нет размеров шаблона";
        // The number of rows is the largest value of a 32-bit int. It reads as a valid number, but
        // adding even one to it would overflow, so it has to be refused before it is used in a
        // calculation.
        QTest::newRow("size beyond the sheet")
            << "t.xlt"
            << "<5:2147483647>"
            << ""
            << "Ф"
            << ">>> Ошибка: неверный формат шаблона документа - размеры шаблона <5:2147483647> больше листа";
        // Both tags stand in one cell with the data row before the group, the reverse of the order
        // a template must have.
        QTest::newRow("sections out of order") << "t.xlt"
                                               << "<1:2>"
                                               << "<ТД><ТГР>"
                                               << "Ф"
                                               << ">>> Ошибка: неверный формат шаблона документа - раздел";
        // The name ends with the separator, so whatever the tag gives becomes a folder and nothing
        // is left for the file.
        QTest::newRow("empty name") << "t.xlt"
                                    << "<1:2>"
                                    << ""
                                    << "<ПримПодр>\\"
                                    << ">>> Ошибка: пустое имя файла документа";
        // The check applies to the filled name: <КодПодр> gives 02, the separators are turned
        // round, and the result would lie two folders above the document folder.
        QTest::newRow("name leaving the folder") << "t.xlt"
                                                 << "<1:2>"
                                                 << ""
                                                 << "..\\..\\<КодПодр>"
                                                 << ">>> Ошибка: недопустимое имя файла документа \"../../02\"";
        QTest::newRow("folder cannot be made") << "t.xlt"
                                               << "<1:2>"
                                               << ""
                                               << "блок\\<КодПодр>"
                                               << ">>> Ошибка: невозможно создать путь к файлу";
    }
    void badInput()
    {
        QFETCH(QString, fileTemplate);
        QFETCH(QString, a1);
        QFETCH(QString, columnA);
        QFETCH(QString, fileNameFormat);
        QFETCH(QString, line);
        Fixture f;
        // A file where the subfolder would have to be.
        QDir().mkpath(f.docFolder());
        QFile blocker(f.docFolder() + "блок");
        blocker.open(QIODevice::WriteOnly);
        f.addTemplate("t.xlt", TemplateSheet({{a1}, {columnA, "<ФИО>"}, {"", "<ТабНом>"}}));
        TDocTemplate t = Fixture::levels(40, 20, 40, 0, 0, 0, fileTemplate);
        t.FileNameFormat = fileNameFormat;
        const int docs = Count(f, "SELECT COUNT(*) FROM tDoc");
        f.build(t, {101});
        // The size is tested first, so an empty protocol fails the check without being indexed.
        // One line also means that an error is told once and no document line precedes it.
        QVERIFY2(f.protocol.size() == 1 && f.protocol[0].startsWith(line), qPrintable(f.protocol.join("\n")));
        QCOMPARE(f.saved().size(), 0);
        QCOMPARE(Count(f, "SELECT COUNT(*) FROM tDoc"), docs);
        // A refused run must not use up a number, so the next good run still gets 2.
        QCOMPARE(Count(f, "SELECT LastNumber FROM tDocTemplate WHERE DocTemplateID=101"), 1);
        QCOMPARE(f.store->workbooksOpen, 0);
    }

    void failedSaveRegistersNothing()
    {
        // The second file cannot be saved: the first stays registered, the second leaves nothing.
        Fixture f;
        f.addTemplate("card.xlt", CardSheet());
        // The store refuses a save whose path contains this text, which hits the second division's
        // file only.
        f.store->failSaveText = "Карточки_04";
        const int docs = Count(f, "SELECT COUNT(*) FROM tDoc");
        f.build(CardTemplate(), {101, 102, 104});
        QCOMPARE(f.saved().keys(), QStringList{year + "/Карточки_02.xls"});
        QVERIFY(!QFile::exists(f.docFolder() + year + "/Карточки_04.xls"));
        // Registration goes by file: both cards of Карточки_02 are kept and the card of employee
        // 104 is not.
        QCOMPARE(Count(f, "SELECT COUNT(*) FROM tDoc"), docs + 2);
        QCOMPARE(Count(f, "SELECT COUNT(*) FROM tDoc WHERE DataID=104 AND DataTypeID=40"), 0);
        // The stored number stops at 3, the last one that was really saved, so number 4 is free
        // for the next run.
        QCOMPARE(Count(f, "SELECT LastNumber FROM tDocTemplate WHERE DocTemplateID=101"), 3);
        // Three documents and the error make four lines, so the third document's line is in the
        // protocol before its file fails to save.
        QCOMPARE(f.protocol.size(), 4);
        QVERIFY(f.protocol[3].startsWith(">>> Ошибка: не удалось сохранить файл"));
        QVERIFY(f.protocol[3].contains("(1)"));
        // LastDocID must point to the last registered document, since callers use the range from
        // FirstDocID to LastDocID to find the results.
        QCOMPARE(f.scalar(QString("SELECT DataID FROM tDoc WHERE DocID=%1").arg(LastDocID)).toInt(), 102);
    }

    void fileSavedBeforeAFailedCloseIsRegistered()
    {
        // The office may die closing a workbook it has already written: the file stands.
        Fixture f;
        f.addTemplate("card.xlt", CardSheet());
        // The failure comes at the close, after the save has succeeded, so the file is already on
        // disk.
        f.store->failCloseText = "Карточки_02";
        const int docs = Count(f, "SELECT COUNT(*) FROM tDoc");
        f.build(CardTemplate(), {101, 102, 104});
        QCOMPARE(f.saved().size(), 2);
        QVERIFY(QFile::exists(f.docFolder() + year + "/Карточки_02.xls"));
        // All three cards count as registered. Dropping those of the first file would leave a file
        // on disk that the database does not know.
        QCOMPARE(Count(f, "SELECT COUNT(*) FROM tDoc"), docs + 3);
        QVERIFY2(!f.protocol.join("\n").contains(">>> Ошибка"), qPrintable(f.protocol.join("\n")));
        // The store no longer counts the workbook as open, even though its close failed.
        QCOMPARE(f.store->workbooksOpen, 0);
    }

    void fileLostWithTheOfficeIsMadeAgain()
    {
        // The office dies saving the first file: it is made once more, told once, registered once.
        Fixture f;
        f.addTemplate("card.xlt", CardSheet());
        // Unlike failSaveText, this stands for the loss of the whole office during the save. The
        // file has to be built anew from the template, not just saved a second time.
        f.store->dieOnSaveText = "Карточки_02";
        const int docs = Count(f, "SELECT COUNT(*) FROM tDoc");
        f.build(CardTemplate(), {101, 102, 104});
        QCOMPARE(f.saved().size(), 2);
        QCOMPARE(Count(f, "SELECT COUNT(*) FROM tDoc"), docs + 3);
        // The repeated file takes its numbers again and does not go on from the lost ones: 1 plus
        // three documents is 4.
        QCOMPARE(Count(f, "SELECT LastNumber FROM tDocTemplate WHERE DocTemplateID=101"), 4);
        // Lines of the lost attempt must not stay beside those of the second one, which leaves one
        // line per document.
        QCOMPARE(f.protocol.size(), 3);
        QVERIFY2(!f.protocol.join("\n").contains(">>> Ошибка"), qPrintable(f.protocol.join("\n")));
        QCOMPARE(f.store->workbooksOpen, 0);
    }
};

QTEST_MAIN(TestDocOutput)
#include "test_doc_output.moc"
