// Documents through LibreOffice itself: every shipped template built on the sample database,
// saved as .xls and read back cell by cell; values that look like numbers or formulas; page
// texts, print area and breaks of a saved file.
#include "testsupport/DocFixture.h"

#include "platform/spreadsheet/CalcApplication.h"
#include "testsupport/OfficeCheck.h"

#include <QDirIterator>

using doctest::Fixture;
// QTest::addColumn and QFETCH carry values in a QVariant, so the type must be known to Qt's
// metatype system. Grid below is an alias of QList<QStringList>, which makes QList<Grid> this same
// type. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<QList<QStringList>>)

namespace {

// The trailing slash matters: callers append a bare file name to the result.
QString ShippedTemplates() { return qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin/Шаблоны/"); }

// The code is pasted into the SQL between quotes, so it must not hold a quote itself, and a row
// with that code must be in the database, because row 0 is converted directly.
TDocTemplate ShippedTemplate(Fixture& f, const QString& code)
{
    const vt::Rows rows = f.db->query(QStringLiteral("SELECT * FROM tDocTemplate WHERE Code=%1").arg("'" + code + "'"));
    return DocTemplateFromRow(rows, 0);
}

// Rows of a saved file without trailing empty cells and rows.
using Grid = QList<QStringList>;

// Trimming gives one form to compare with, however wide the converted sheet is. Empty cells
// between filled ones stay, and an empty row between filled rows stays as an empty list, which the
// expected grids write as {}.
Grid ReadBack(const QString& file)
{
    QString error;
    QList<QStringList> rows = vt::test::convertToCsv(file, &error);
    // Cells go first: a row of empty strings counts as empty only after its cells are removed.
    // {"a", "", ""} followed by {"", ""} becomes {"a"} and {}, and then the second row is dropped
    // by the loop below.
    for (QStringList& r : rows)
        while (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

// Runs the real office once for the whole class: initTestCase starts it, the tests lend it to
// their contexts, and cleanupTestCase quits it. Databases and document folders come from a new
// Fixture in each test run, so data rows share only the application.
class TestDocOffice : public QObject {
    Q_OBJECT
    std::unique_ptr<vt::CalcApplication> office;

private slots:
    void initTestCase()
    {
        office = std::make_unique<vt::CalcApplication>();
        // Qt Test runs no test function after a failed initTestCase, so a wrong template folder
        // shows up here once and not as a failure of each data row.
        QVERIFY(QFileInfo::exists(ShippedTemplates() + "PassCard.xlt"));
    }
    void cleanupTestCase()
    {
        if (office)
            office->quit();
    }

    void shippedTemplates_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<TIntValues>("ids");
        QTest::addColumn<QString>("earlier"); // a template run first, whose documents this one names
        QTest::addColumn<QString>("folder");
        // One grid per file, in the sorted order of the file paths, because the test compares them
        // with the result of Made by index.
        QTest::addColumn<QList<Grid>>("files");
        const QString org = "ООО \"Северный порт\"";
        // The folder is named by the real clock, while the sheets show 1 January 2012, the date
        // handed over in Build. The two must not be mixed in the expected values.
        const QString month = QDate::currentDate().toString("yyyy-MM") + "/";
        // Earlier documents are dated when they were made.
        const QString today = QDate::currentDate().toString("dd.MM.yyyy");
        // Two cards side by side, then the card of the other division's file; the user codes
        // "=1+2" and "0012" stay texts.
        QTest::newRow("password cards")
            << "Д10" << TIntValues{101, 102, 103} << "" << month + "PassCard_"
            << QList<Grid>{
                   {
                       {"ПАРОЛЬНАЯ КАРТОЧКА № 00000012/2", "", "", "ПАРОЛЬНАЯ КАРТОЧКА № 00000034/3"},
                       {org, "", "", org},
                       {"Сотрудник:", "Иванова А.П.", "", "Сотрудник:", "Петров О.И."},
                       {"Таб. №:", "00000012", "Северный", "Таб. №:", "00000034", "Северный"},
                       {"Должность:", "Бухгалтер", "", "Должность:", "Инженер"},
                       {"Ресурс", "Код пользователя", "Пароль", "Ресурс", "Код пользователя", "Пароль"},
                       {"Автоматизированная система", "=1+2", "Qw7rty"},
                       {"Бухгалтерский модуль", "0012", "Zx8cvb12"},
                       {"Пароль действует до 31.01.2011", "", "", "Пароль действует до 31.03.2011"},
                       {"Получил: ____________ А.П. Иванова", "", "", "Получил: ____________ О.И. Петров"},
                       {"Выдано 01.01.2012", "", "", "Выдано 01.01.2012"},
                   },
                   {
                       {"ПАРОЛЬНАЯ КАРТОЧКА № 00000056/4"},
                       {org},
                       {"Сотрудник:", "Сидоров Ё.Ю."},
                       {"Таб. №:", "00000056", "Южный"},
                       {"Должность:", "Бухгалтер"},
                       {"Ресурс", "Код пользователя", "Пароль"},
                       {},
                       {"Пароль действует до 00.00.0000"},
                       {"Получил: ____________ Ё.Ю. Сидоров"},
                       {"Выдано 01.01.2012"},
                   },
               };
        // Builds the expected sheet of one division: four title rows, the table header as row 5,
        // the list, then a blank row, the total and the signature. The count is given apart from
        // the rows, so the total in the sheet is checked on its own.
        const auto list = [&](const QString& number, const QString& name, const QList<QStringList>& rows, int count) {
            Grid g{{"ВЕДОМОСТЬ № " + number}, {"выдачи парольной документации"}, {name}, {"от 1 января 2012 г."},
                {"№", "Таб. №", "Ф.И.О.", "Должность", "Подпись"}};
            g += rows;
            g += Grid{
                {}, {QString("Всего сотрудников в подразделении: %1").arg(count)}, {"Выдал: ____________ Иванов И.И."}};
            return g;
        };
        // Numbers join the division code with a running number. Divisions come by name, Северный,
        // Центральный, Южный, which gives 02/1, 04/2 and 03/3 and not the order of the codes.
        // Employees inside a list are also ordered by name: Ким stands before Орлова.
        QTest::newRow("issue lists")
            << "Д20" << TIntValues{101, 102, 103, 104, 105} << "" << month + "PassCardList_"
            << QList<Grid>{
                   list("02/1", "Северный филиал",
                       {{"1", "00000012", "Иванова А.П.", "Бухгалтер"}, {"2", "00000034", "Петров О.И.", "Инженер"}},
                       2),
                   list("04/2", "Центральный аппарат",
                       {{"1", "00000090", "Ким Д.Е.", "Инженер"}, {"2", "00000078", "Орлова В.", "Начальник"}}, 2),
                   list("03/3", "Южный филиал", {{"1", "00000056", "Сидоров Ё.Ю.", "Бухгалтер"}}, 1),
               };
        // The reference line is present only in additions. An empty ref adds no row at all, since
        // an empty row here would shift the rest of the grid by one.
        const auto resource = [&](const QString& title, const QString& ref, const QString& name, const Grid& rows) {
            Grid g{{title}, {"пользователей к информационному ресурсу " + name}};
            if (!ref.isEmpty())
                g.append({ref});
            g += Grid{
                {"по состоянию на 1 января 2012 г."}, {"№", "Ф.И.О.", "Таб. №", "Уровень доступа", "Код пользователя"}};
            g += rows;
            g += Grid{{}, {"Администратор защиты информации: ____________ Смирнов С.С."}};
            return g;
        };
        // Numbering starts again at 1 under each division. The row of Ким ends after the personnel
        // number because the access level and the user code are empty and trimmed away.
        const Grid asu{{"02 Северный филиал"}, {"1", "Иванова А.П.", "00000012", "Пользователь", "=1+2"},
            {"04 Центральный аппарат"}, {"1", "Ким Д.Е.", "00000090"}};
        const Grid asuB{{"02 Северный филиал"}, {"1", "Иванова А.П.", "00000012", "Бухгалтер", "0012"}};
        // Resource documents are numbered by the resource's code.
        QTest::newRow("resource access tables")
            << "Д30" << TIntValues{10001, 10002, 10003, 10004, 10005} << "" << month + "AccessTableResource_"
            << QList<Grid>{resource("ТАБЛИЦА ДОСТУПА № АСУ/1", "", "«Автоматизированная система» (АСУ)", asu),
                   resource("ТАБЛИЦА ДОСТУПА № АСУ-Б/2", "", "«Бухгалтерский модуль» (АСУ-Б)", asuB)};
        // The run of Д30 registers the main tables АСУ/1 and АСУ-Б/2, and the additions, which
        // count from 1 by themselves, refer to them by number and date. Accounts 10003 and 10004
        // are left out here with the same table rows as above.
        QTest::newRow("additions name the resource's main table")
            << "Д31" << TIntValues{10001, 10002, 10005} << "Д30" << month + "AccessTableResource_"
            << QList<Grid>{resource("ДОПОЛНЕНИЕ № АСУ/1 К ТАБЛИЦЕ ДОСТУПА", "к общей таблице № АСУ/1 от " + today,
                               "«Автоматизированная система» (АСУ)", asu),
                   resource("ДОПОЛНЕНИЕ № АСУ-Б/2 К ТАБЛИЦЕ ДОСТУПА", "к общей таблице № АСУ-Б/2 от " + today,
                       "«Бухгалтерский модуль» (АСУ-Б)", asuB)};
        const auto access = [&](const QString& title, const QString& ref, const Grid& rows) {
            Grid g{{title}, {"пользователей к защищаемым ресурсам " + org}};
            if (!ref.isEmpty())
                g.append({ref});
            g += Grid{{"по состоянию на 1 января 2012 г."},
                {"№", "Ф.И.О.", "Таб. №", "Ресурс", "Уровень доступа", "Код пользователя"}};
            g += rows;
            // No name follows the line, so the text ends with a space. ReadBack removes empty
            // cells, not spaces inside a cell, and the expected text has to keep it.
            g += Grid{{}, {"Руководитель подразделения по защите информации: ____________ "}};
            return g;
        };
        // Южный has no printed account: its group stands alone.
        QTest::newRow("access table")
            << "Д40" << TIntValues{10001, 10002, 10003, 10004, 10005} << "" << month + "AccessTable_"
            << QList<Grid>{access("ТАБЛИЦА ДОПУСКА № 1", "",
                   {{"02 Северный филиал"},
                       {"1", "Иванова А.П.", "00000012", "Автоматизированная система", "Пользователь", "=1+2"},
                       {"2", "Иванова А.П.", "00000012", "Бухгалтерский модуль", "Бухгалтер", "0012"},
                       {"04 Центральный аппарат"}, {"1", "Ким Д.Е.", "00000090", "Автоматизированная система"},
                       {"03 Южный филиал"}})};
        // A single account is passed, so only its division and its row appear, numbered from 1,
        // although the main table named in the reference had all five accounts.
        QTest::newRow("access table additions")
            << "Д41" << TIntValues{10002} << "Д40" << month + "AccessTable_"
            << QList<Grid>{access("ДОПОЛНЕНИЕ № 1 К ТАБЛИЦЕ ДОПУСКА", "к общей таблице № 1 от " + today,
                   {{"02 Северный филиал"},
                       {"1", "Иванова А.П.", "00000012", "Бухгалтерский модуль", "Бухгалтер", "0012"}})};
        QTest::newRow("resource list") << "Сп10" << TIntValues{101, 102, 103} << "" << month + "Resource_"
                                       << QList<Grid>{{
                                              {"СПИСОК ЗАЩИЩАЕМЫХ РЕСУРСОВ № 1"},
                                              {org + ", на 01.01.2012"},
                                              {"№", "Код", "Наименование", "Сервер", "IP-адрес", "Смена пароля"},
                                              {"1", "АСУ", "Автоматизированная система", "asu", "10.0.0.1", "Квартал"},
                                              {"2", "АСУ-Б", "Бухгалтерский модуль", "asu", "10.0.0.1", "Месяц"},
                                              {},
                                              {"Всего ресурсов: 3"},
                                          }};
    }
    void shippedTemplates()
    {
        QFETCH(QString, code);
        QFETCH(TIntValues, ids);
        QFETCH(QString, earlier);
        QFETCH(QString, folder);
        QFETCH(QList<Grid>, files);
        // The two user codes check that text cells are not turned into the number 12 or the result
        // 3. The name is needed for the signature line of the resource tables.
        Fixture f("UPDATE tAccount SET UserCode='=1+2' WHERE AccountID=10001;"
                  "UPDATE tAccount SET UserCode='0012' WHERE AccountID=10002;"
                  "UPDATE tPerson SET FIO='Смирнов С.С.' WHERE DataTemplate='АдминЗащ';");
        TDocContext c = f.context();
        // Only a plain pointer is lent: the application stays owned by the test class and must
        // outlive the context.
        c.Excel = office.get();
        // The first run is needed for its rows in the database, which the tested template refers
        // to. Its files and protocol lines are removed, because the checks below count files and
        // lines of the second run alone.
        if (!earlier.isEmpty()) {
            Build(f, c, ShippedTemplate(f, earlier), ids);
            // QFAIL inside Build returns from Build only, so the caller has to look at the test
            // state and leave by itself.
            if (QTest::currentTestFailed())
                return;
            QDir(f.docFolder()).removeRecursively();
            f.protocol.clear();
        }
        Build(f, c, ShippedTemplate(f, code), ids);
        if (QTest::currentTestFailed())
            return;
        const QStringList made = Made(f);
        // The sizes are compared before the loop, which indexes both lists with the same i. On a
        // mismatch the protocol is shown, as it usually tells why a file was not made.
        QVERIFY2(made.size() == files.size(), qPrintable(f.protocol.join("\n")));
        // The protocol must hold one line per registered document and nothing else, so a warning
        // fails the test too. Password cards give three lines for two files. FirstDocID and
        // LastDocID bound the last run, which keeps documents of the earlier template out of the
        // count.
        QCOMPARE(f.protocol.size(),
            Count(
                f, QString("SELECT COUNT(*) FROM tDoc WHERE DocID>=%1 AND DocID<=%2").arg(FirstDocID).arg(LastDocID)));
        for (int i = 0; i < made.size(); ++i) {
            // Only the folder and the start of the name are fixed; the rest of the name is left
            // open.
            QVERIFY2(made[i].startsWith(folder), qPrintable(made[i]));
            QCOMPARE(ReadBack(f.docFolder() + made[i]), files[i]);
        }
    }

    void pageSetupOfASavedFile()
    {
        // Issue lists break inside the document at repeated rows, with the table header repeated.
        Fixture f(doctest::EmployeesSql(80, 2000, {102}));
        TDocContext c = f.context();
        c.Excel = office.get();
        TIntValues ids{101, 102};
        for (int i = 0; i < 80; ++i)
            ids.append(2000 + i);
        Build(f, c, ShippedTemplate(f, "Д20"), ids);
        if (QTest::currentTestFailed())
            return;
        const QStringList made = Made(f);
        QCOMPARE(made.size(), 1);
        // The file is opened again from disk, so the checks see what was really stored and not the
        // state of the workbook that was written.
        auto book = office->addWorkbook(f.docFolder() + made[0]);
        vt::Sheet& sheet = book->activeSheet();
        QCOMPARE(sheet.pageText(vt::PageText::CenterHeader), QString("Северный филиал"));
        QCOMPARE(sheet.pageText(vt::PageText::RightFooter), QString("Стр. &P из &N"));
        const std::optional<vt::CellRange> area = sheet.printArea();
        QVERIFY(area);
        const QVector<int> breaks = sheet.rowPageBreaks();
        QVERIFY(!breaks.isEmpty());
        // Sheet rows count from 1 and the grid from 0, so sheet row r is texts[r - 1] in the
        // checks below.
        const vt::TextGrid texts = sheet.texts({1, 1, area->lastRow, 5});
        QCOMPARE(area->lastCol, 5);
        // A break is given as the first row of the new page. Breaks beyond the print area have no
        // row in texts and are passed over.
        for (int row : breaks) {
            if (row > area->lastRow)
                continue;
            // Every page begins with the repeated header row.
            QCOMPARE(texts.value(row - 1).value(0), QString("№"));
        }
        QCOMPARE(texts.last().value(0), QString("Выдал: ____________ Иванов И.И."));
        // The list rows, copied all at once, and the repeated headers have the heights of the
        // rows they are copies of: the header and the first row of the list.
        const double headerHeight = sheet.rowHeight(5);
        const double rowHeight = sheet.rowHeight(6);
        int listRows = 0;
        for (int r = 5; r <= area->lastRow; ++r) {
            const QString first = texts.value(r - 1).value(0);
            // The first cell tells the kind of row: "№" is a header, a positive number is a list
            // row. toInt gives 0 for other texts, so blank rows, the total and the signature are
            // not measured.
            if (first == QString("№")) {
                QVERIFY2(qAbs(sheet.rowHeight(r) - headerHeight) < 0.01, qPrintable(QString::number(r)));
            } else if (first.toInt() > 0) {
                ++listRows;
                QVERIFY2(qAbs(sheet.rowHeight(r) - rowHeight) < 0.01, qPrintable(QString::number(r)));
            }
        }
        // 2 employees of the sample and 80 added ones. The count also shows that no row was lost
        // or doubled where headers were inserted.
        QCOMPARE(listRows, 82);
        book->close();
    }

private:
    // A failed office call shows its reason and the protocol so far, not an abort.
    static void Build(Fixture& f, TDocContext& c, const TDocTemplate& tmpl, const TIntValues& ids)
    {
        try {
            // 40909 is the document date as a day number counted from 30 December 1899: 1 January
            // 2012, as the expected sheets show it.
            BuildDocuments(c, tmpl, ids, 40909, ShippedTemplates());
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QString::fromUtf8(e.what()) + "\n" + f.protocol.join("\n")));
        }
    }
    static int Count(Fixture& f, const QString& sql) { return f.scalar(sql).toInt(); }
    static QStringList Made(Fixture& f)
    {
        QDir docs(f.docFolder());
        QStringList files;
        // Documents lie in subfolders such as the month, so the search goes down the tree and the
        // paths are kept relative to the document folder.
        QDirIterator it(f.docFolder(), {"*.xls"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(docs.relativeFilePath(it.next()));
        // QDirIterator promises no order, and the expected files are matched by position.
        files.sort();
        return files;
    }
};

// Runs on a QCoreApplication, so nothing in these tests may create a widget.
QTEST_GUILESS_MAIN(TestDocOffice)
#include "test_doc_office.moc"
