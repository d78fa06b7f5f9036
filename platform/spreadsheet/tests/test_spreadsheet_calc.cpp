// The spreadsheet layer against LibreOffice itself: one office for the whole run, workbooks the
// tests make themselves, saved as .xls and read back.

#include "testsupport/OfficeCheck.h"
#include "platform/spreadsheet/CalcApplication.h"
#include "platform/spreadsheet/CalcWorkbook.h"

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <com/sun/star/text/XText.hpp>

using namespace vt;

// Drives the spreadsheet layer through a real office and checks what comes back, both from the
// live sheet and, in many tests, from an .xls file saved and opened again. One office is started
// before the first test and quit after the last, and a template workbook written at the start
// serves several tests as read-only input. Most checks go through the layer's own calls; where
// those cannot see enough, helpers reach under the workbook to the office's document objects. A
// saved file read back gets wider tolerances for sizes than the live sheet, as heights and widths
// are rounded on the way through the format.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Page texts for the template, one per position, in the order of pageTexts below. They mix tags in
// angle brackets with field codes such as &P. The last one spells its literal ampersand as "&&",
// because that is how it reads back, so the same list can serve as both input and expected output.
const QStringList sixTexts = {
    QStringLiteral("Слева <ORG>"),
    QStringLiteral("Стр. &P из &N"),
    QStringLiteral("&D"),
    QStringLiteral("&A"),
    QStringLiteral("Файл &F <DOC>"),
    QStringLiteral("<Ф:ПОЛН> && &T"),
};

// The index ties this array to sixTexts: entry 0 is the left header and entry 5 the right footer.
// Reordering one list without the other puts the texts in the wrong places.
const PageText pageTexts[] = {PageText::LeftHeader, PageText::CenterHeader, PageText::RightHeader, PageText::LeftFooter,
    PageText::CenterFooter, PageText::RightFooter};

// The page style's header or footer texts of a workbook's sheet, straight from the office.
// With makeBold set, the whole text is formatted bold, 16 points, first.
css::uno::Reference<css::text::XText> pageTextObject(Workbook& book, bool header, int part, bool makeBold = false)
{
    using namespace css;
    // The cast to a reference throws std::bad_cast if the workbook is of another kind, so no null
    // check follows.
    const auto& doc = dynamic_cast<CalcWorkbook&>(book).document();
    OUString name;
    // A sheet knows its page style only by name; the style itself has to be looked up by that name
    // in the document's "PageStyles" family.
    uno::Reference<beans::XPropertySet>(doc.sheet, uno::UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>= name;
    const uno::Reference<style::XStyleFamiliesSupplier> families(doc.document, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XNameAccess> styles(
        families->getStyleFamilies()->getByName("PageStyles"), uno::UNO_QUERY_THROW);
    const uno::Reference<beans::XPropertySet> style(styles->getByName(name), uno::UNO_QUERY_THROW);
    // The office keeps separate contents for left and right pages. The right page's content is the
    // one used here.
    const OUString property = header ? OUString("RightPageHeaderContent") : OUString("RightPageFooterContent");
    uno::Reference<sheet::XHeaderFooterContent> content;
    style->getPropertyValue(property) >>= content;
    // Part 0 is left and 1 is centre; any other number gives the right part.
    const auto text = part == 0 ? content->getLeftText()
        : part == 1             ? content->getCenterText()
                                : content->getRightText();
    if (makeBold) {
        const auto cursor = text->createTextCursor();
        cursor->gotoStart(false);
        // Passing true extends the selection from the start to the end, so the properties set next
        // cover the whole text and not just the cursor's position.
        cursor->gotoEnd(true);
        const uno::Reference<beans::XPropertySet> chars(cursor, uno::UNO_QUERY_THROW);
        chars->setPropertyValue("CharWeight", uno::Any(awt::FontWeight::BOLD));
        // The property is a float, and an Any carries the exact type it was made from, hence the
        // cast.
        chars->setPropertyValue("CharHeight", uno::Any(float(16)));
        // The content taken from the style is a separate object. Formatting it changes nothing on
        // the page until it is set back as the property's value.
        style->setPropertyValue(property, uno::Any(content));
    }
    return text;
}

// Weight and height of each character of a page text ("B16" bold 16 points, "N10" normal 10).
QStringList charFormats(const css::uno::Reference<css::text::XText>& text)
{
    using namespace css;
    // One entry per cursor step. A field such as the page number counts as a single step whatever
    // it prints, and so does a line break; pageTextsKeepTheirFonts counts on this when it compares
    // lengths.
    QStringList formats;
    const auto cursor = text->createTextCursor();
    cursor->gotoStart(false);
    // Selects the next single character; the call returns false at the end of the text, which ends
    // the loop. An empty text gives an empty list.
    while (cursor->goRight(1, true)) {
        const uno::Reference<beans::XPropertySet> chars(cursor, uno::UNO_QUERY_THROW);
        float weight = 0;
        float height = 0;
        chars->getPropertyValue("CharWeight") >>= weight;
        chars->getPropertyValue("CharHeight") >>= height;
        // Weights above NORMAL count as bold. For example, weight BOLD with height 16 gives "B16".
        formats << QStringLiteral("%1%2")
                       .arg(weight > awt::FontWeight::NORMAL ? QLatin1Char('B') : QLatin1Char('N'))
                       .arg(height);
        // Without collapsing, the next step would widen the selection, and the properties read
        // would describe several characters at once.
        cursor->collapseToEnd();
    }
    return formats;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last; a slot ending in _data supplies the rows for the test of the same name.
// The tests share the office, the folder and the template, but make their own workbooks, so they
// don't depend on one another's sheets. A new test may open the template but must not save over
// it.
class TestSpreadsheetCalc : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and quit in cleanupTestCase; the tests in between must leave it
    // running.
    std::unique_ptr<CalcApplication> m_app;
    // Holds the files the tests write and is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Full path of the template, set once in initTestCase before any test opens it.
    QString m_template;

    // The folder is shared by all tests, so a new test needs file names of its own. "missing.xls"
    // must stay uncreated, since badInputIsAnError relies on its absence.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Rows 1..6: "r<n>" in A, height 12 + 2n points, bold B on even rows, B:C merged.
    std::unique_ptr<Workbook> rowFixture()
    {
        // The rows are made to be told apart after copying: text, height and boldness together
        // show which fixture row a sheet row came from. Row 4, for instance, holds "r4" and "b4",
        // is 20 points high and has a bold B4 merged with C4.
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        for (int r = 1; r <= 6; ++r) {
            sheet.setCellText(r, 1, QStringLiteral("r%1").arg(r));
            sheet.setCellText(r, 2, QStringLiteral("b%1").arg(r));
            // Gives 14 to 24 points in steps of 2, far more than the 0.2 tolerance in
            // verifyFixtureRow, so a height taken from a neighbouring row is noticed.
            sheet.setRowHeight(r, 12 + 2 * r);
            CellFormat format;
            format.font = CellFont{QStringLiteral("DejaVu Sans"), 10, r % 2 == 0, false, false};
            sheet.setFormat({r, 2, r, 2}, format);
            sheet.merge({r, 2, r, 3});
        }
        return book;
    }

    // Checks that the sheet's given row looks like the fixture row "original", wherever it now
    // stands. With row 9 and original 2 it expects "r2" in A9, a height of 16 points, a bold B9
    // and B9:C9 merged. A failed check returns from this helper only, so the calling loop goes on
    // to its next row; the message therefore names both row numbers.
    void verifyFixtureRow(Sheet& sheet, int row, int original)
    {
        const QByteArray where = QStringLiteral("sheet row %1 (fixture row %2)").arg(row).arg(original).toUtf8();
        QVERIFY2(sheet.cellText(row, 1) == QStringLiteral("r%1").arg(original),
            where + " text " + sheet.cellText(row, 1).toUtf8());
        // Heights are compared with a tolerance because the office stores them in its own units,
        // so points may come back slightly rounded.
        QVERIFY2(qAbs(sheet.rowHeight(row) - (12 + 2 * original)) < 0.2,
            where + " height " + QByteArray::number(sheet.rowHeight(row)));
        QVERIFY2(sheet.format(row, 2).font->bold == (original % 2 == 0), where + " bold");
        QVERIFY2(sheet.mergeArea(row, 2) == (CellRange{row, 2, row, 3}), where + " merge");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<CalcApplication>();
        QVERIFY(m_app->isRunning());
        // Takes the part of the version before the first dot; text that is no number converts to 0
        // and fails the check.
        QVERIFY(m_app->version().section(QLatin1Char('.'), 0, 0).toInt() > 0);

        // A template as administrators write them: size tag, section markers, tags, page texts.
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        // The grid starts at A1 and its rows may differ in length: the first fills A1 alone, the
        // others A to D. That puts "0012" in D3 and "=1+2" in B4, both of which must remain plain
        // text. Column A and row 1 carry the control marks that controlRowAndColumnDeleted later
        // removes.
        sheet.setTexts(1, 1,
            {
                {QStringLiteral("<3:4>")},
                {QStringLiteral("<ТШ>"), QStringLiteral("Заголовок <ORG>"), QString(), QStringLiteral("№")},
                {QStringLiteral("<ТД:2><ТД:5>"), QStringLiteral("<TAB>"), QStringLiteral("<FIO>"),
                    QStringLiteral("0012")},
                {QString(), QStringLiteral("=1+2"), QString(), QString()},
                {QString(), QString(), QString(), QStringLiteral("Итого")},
            });
        // Merges B2:C2. The grid leaves C2 empty, so no text is covered by the merge.
        sheet.merge({2, 2, 2, 3});
        // This height and the width below are checked in controlRowAndColumnDeleted, where row 3
        // has become row 2 and column B has become column A.
        sheet.setRowHeight(3, 30);
        sheet.setColumnWidth(2, 12);
        for (int i = 0; i < 6; ++i)
            sheet.setPageText(pageTexts[i], sixTexts[i]);
        m_template = path(QStringLiteral("шаблон.xls"));
        // The file has to be complete before the first test opens it, so the workbook is saved and
        // closed here.
        book->saveAs(m_template);
        book->close();
    }

    void cleanupTestCase()
    {
        // The process id and profile folder are read while the office still runs, as they are
        // needed after it has quit.
        const qint64 pid = m_app->processId();
        const QString profile = m_app->profileDir();
        m_app->quit();
        QVERIFY(!m_app->isRunning());
        // The office must be gone as a process too, not merely reported as stopped by the
        // application object.
        QVERIFY(test::processGone(pid, 30000));
        QVERIFY(!QFileInfo::exists(profile));
        // The pipe's name contains this test process's id, so leftovers of other runs are not
        // counted. QDir::System is needed because Qt lists sockets as system files.
        QVERIFY(QDir(QStringLiteral("/tmp"))
                    .entryList({QStringLiteral("OSL_PIPE_*_vt_office_%1_*").arg(QCoreApplication::applicationPid())},
                        QDir::System | QDir::Files)
                    .isEmpty());
    }

    // Many of these are texts a spreadsheet would convert if they were typed into a plain cell:
    // "0012" would become 12, "1e3" 1000 and "=1+2" 3. The remaining rows cover blanks, other
    // letters and a line break.
    void textsStayAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("leading zeros") << QStringLiteral("0012");
        QTest::newRow("formula") << QStringLiteral("=1+2");
        QTest::newRow("exponent") << QStringLiteral("1e3");
        QTest::newRow("date") << QStringLiteral("01.02.2003");
        QTest::newRow("percent") << QStringLiteral("50%");
        QTest::newRow("apostrophe") << QStringLiteral("'quoted");
        QTest::newRow("boolean") << QStringLiteral("TRUE");
        QTest::newRow("blanks") << QStringLiteral("  a  b ");
        QTest::newRow("cyrillic") << QStringLiteral("Пароль №1 ёЁ");
        QTest::newRow("two lines") << QStringLiteral("first\nsecond");
    }

    void textsStayAsTyped()
    {
        QFETCH(QString, text);
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        // The two ways of writing are both tried: a block into row 1 here, a single cell into A2
        // on the next line. Both are then read as a block and cell by cell.
        sheet.setTexts(1, 1, {{text, QStringLiteral("x")}});
        sheet.setCellText(2, 1, text);
        // B2 was never written and has to come back as an empty string, so the grid read is always
        // full, two by two.
        QCOMPARE(sheet.texts({1, 1, 2, 2}), (TextGrid{{text, QStringLiteral("x")}, {text, QString()}}));
        QCOMPARE(sheet.cellText(1, 1), text);
        QCOMPARE(sheet.cellText(2, 1), text);
    }

    void savedWorkbookReadsBack()
    {
        // One value holds a comma and quotation marks, which a CSV file must quote, so the
        // conversion below is tested with it as well.
        const TextGrid rows = {
            {QStringLiteral("№ п/п"), QStringLiteral("0012"), QStringLiteral("=1+2")},
            {QStringLiteral("1."), QStringLiteral("Иванов, \"И.\""), QStringLiteral("-5")},
        };
        auto book = m_app->addWorkbook();
        book->activeSheet().setTexts(1, 1, rows);
        const QString file = path(QStringLiteral("saved.xls"));
        book->saveAs(file);
        book->close();
        QVERIFY(!book->isOpen());

        // The "User" flags repeat the rights of whoever runs the test, so they are masked out.
        // What is left must be read and write for the owner and nothing for group or others, mode
        // 0600.
        QCOMPARE(QFileInfo(file).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            QFile::ReadOwner | QFile::WriteOwner);
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.read(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)); // an Excel 97 compound file
        raw.close();

        // The file is read twice by different ways: first through the layer itself, then through a
        // CSV conversion, so that a mistake made alike in writing and reading would still show.
        auto again = m_app->addWorkbook(file);
        QCOMPARE(again->activeSheet().texts({1, 1, 2, 3}), rows);
        again->close();

        QString error;
        const auto csv = test::convertToCsv(file, &error);
        QVERIFY2(!csv.isEmpty(), qPrintable(error));
        QCOMPARE(csv, (QList<QStringList>{rows[0], rows[1]}));
    }

    void templateReadsAsWorkbook()
    {
        // The template's bytes are kept to be compared at the end, after a workbook made from it
        // has been changed.
        const QByteArray before = [&] {
            QFile f(m_template);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        auto book = m_app->addWorkbook(m_template);
        Sheet& sheet = book->activeSheet();
        QCOMPARE(sheet.cellText(1, 1), QStringLiteral("<3:4>"));
        // Column A of rows 2 to 5. Rows 4 and 5 have no marker there and give empty strings.
        QCOMPARE(sheet.texts({2, 1, 5, 1}),
            (TextGrid{{QStringLiteral("<ТШ>")}, {QStringLiteral("<ТД:2><ТД:5>")}, {QString()}, {QString()}}));
        QCOMPARE(sheet.texts({2, 2, 5, 4}),
            (TextGrid{
                {QStringLiteral("Заголовок <ORG>"), QString(), QStringLiteral("№")},
                {QStringLiteral("<TAB>"), QStringLiteral("<FIO>"), QStringLiteral("0012")},
                {QStringLiteral("=1+2"), QString(), QString()},
                {QString(), QString(), QStringLiteral("Итого")},
            }));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(sheet.pageText(pageTexts[i]), sixTexts[i]);

        // The workbook is a new one: changing it leaves the template as it was.
        sheet.setCellText(1, 1, QStringLiteral("changed"));
        book->close();
        QFile after(m_template);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void pageTextsKeepTheirFields()
    {
        auto book = m_app->addWorkbook(m_template);
        Sheet& sheet = book->activeSheet();
        QStringList written;
        for (int i = 0; i < 6; ++i) {
            QString text = sheet.pageText(pageTexts[i]);
            // The replacement has a single ampersand followed by a blank. That is no field code,
            // so it must end up as an ordinary character on the page.
            text.replace(QStringLiteral("<ORG>"), QStringLiteral("ООО & Ко"))
                .replace(QStringLiteral("<DOC>"), QString());
            text.replace(QStringLiteral("<Ф:ПОЛН>"), QStringLiteral("Петров"));
            sheet.setPageText(pageTexts[i], text);
            written << text;
        }
        // Makes sure the tag really was in the text read from the template; otherwise the rest of
        // the test would compare unreplaced texts.
        QCOMPARE(written[0], QStringLiteral("Слева ООО & Ко"));
        const QString file = path(QStringLiteral("pages.xls"));
        book->saveAs(file);
        book->close();

        // The saved file is read in a new workbook, so the fields must have survived the format
        // and not only the live page style.
        auto again = m_app->addWorkbook(file);
        QStringList read;
        for (int i = 0; i < 6; ++i)
            read << again->activeSheet().pageText(pageTexts[i]);
        // A literal "&" reads back doubled; "&P" read back means a real page-number field.
        QCOMPARE(read,
            (QStringList{QStringLiteral("Слева ООО && Ко"), QStringLiteral("Стр. &P из &N"), QStringLiteral("&D"),
                QStringLiteral("&A"), QStringLiteral("Файл &F "), QStringLiteral("Петров && &T")}));
    }

    void pageTextsKeepTheirFonts()
    {
        // A bold 16-point header with tags at its start, middle and end, and a field on a second line.
        const QString file = path(QStringLiteral("fonts.xls"));
        {
            auto book = m_app->addWorkbook();
            book->activeSheet().setPageText(
                PageText::CenterHeader, QStringLiteral("<ORG> Ведомость <DOC> стр. &P\nот <DATE>"));
            book->activeSheet().setPageText(PageText::LeftFooter, QStringLiteral("Итого"));
            // Formats the centre header as a user would have done in the office, below the layer,
            // and before the save so that the font is in the file.
            pageTextObject(*book, true, 1, true);
            book->saveAs(file);
        }
        auto book = m_app->addWorkbook(file);
        Sheet& sheet = book->activeSheet();
        QString text = sheet.pageText(PageText::CenterHeader);
        text.replace(QStringLiteral("<ORG>"), QStringLiteral("ООО & Ко"))
            .replace(QStringLiteral("<DOC>"), QStringLiteral("№ 12"));
        text.replace(QStringLiteral("<DATE>"), QStringLiteral("01.02.2026"));
        // The new text differs in length from the old one, so the font cannot simply be kept
        // position by position; the formats are checked after another save.
        sheet.setPageText(PageText::CenterHeader, text);
        sheet.setPageText(PageText::LeftFooter, QStringLiteral("Всего: &N"));
        const QString saved = path(QStringLiteral("fonts-out.xls"));
        book->saveAs(saved);
        book->close();

        auto again = m_app->addWorkbook(saved);
        QCOMPARE(again->activeSheet().pageText(PageText::CenterHeader),
            QStringLiteral("ООО && Ко Ведомость № 12 стр. &P\nот 01.02.2026"));
        QCOMPARE(again->activeSheet().pageText(PageText::LeftFooter), QStringLiteral("Всего: &N"));
        const QStringList header = charFormats(pageTextObject(*again, true, 1));
        // The expected text stands for what the cursor walks over: "#" takes the place of the
        // page-number field, which is one character there, and the ampersand is single, unlike in
        // pageText.
        QCOMPARE(header.size(), QStringLiteral("ООО & Ко Ведомость № 12 стр. #\nот 01.02.2026").size());
        // A list of as many "B16" entries as there are characters: the inserted words must be as
        // bold and as large as the tags they replaced.
        QCOMPARE(header, QStringList(header.size(), QStringLiteral("B16")));
        // The footer was never formatted, so its replaced text must stay at normal weight and 10
        // points; the header's bold must not spread to it.
        const QStringList footer = charFormats(pageTextObject(*again, false, 0));
        QCOMPARE(footer, QStringList(footer.size(), QStringLiteral("N10")));
    }

    void emptiedPageTextKeepsThePage()
    {
        const QString file = path(QStringLiteral("margins.xls"));
        {
            auto book = m_app->addWorkbook();
            // 300 filled rows are enough to need more than one page, which gives the test row
            // breaks to compare.
            book->activeSheet().setTexts(1, 1, TextGrid(300, QStringList{QStringLiteral("x")}));
            book->activeSheet().setPageText(PageText::CenterHeader, QStringLiteral("<DOC>"));
            book->activeSheet().setPageText(PageText::RightFooter, QStringLiteral("<FIO>"));
            book->saveAs(file);
        }
        auto book = m_app->addWorkbook(file);
        // Taken while header and footer still have text and use their share of the page height.
        const QVector<int> breaks = book->activeSheet().rowPageBreaks();
        QVERIFY(!breaks.isEmpty());
        // Tags replaced by nothing: the pages keep their rows.
        book->activeSheet().setPageText(PageText::CenterHeader, QString());
        book->activeSheet().setPageText(PageText::RightFooter, QString());
        // An emptied header or footer must keep its space. If it were switched off, the printable
        // area would grow, more rows would fit a page and the breaks would move.
        QCOMPARE(book->activeSheet().rowPageBreaks(), breaks);
        const QString saved = path(QStringLiteral("margins-out.xls"));
        book->saveAs(saved);
        auto again = m_app->addWorkbook(saved);
        QCOMPARE(again->activeSheet().pageText(PageText::CenterHeader), QString());
        QCOMPARE(again->activeSheet().rowPageBreaks(), breaks);
    }

    void controlRowAndColumnDeleted()
    {
        auto book = m_app->addWorkbook(m_template);
        Sheet& sheet = book->activeSheet();
        // With column A and row 1 gone, what stood at row r and column c is now at r-1 and c-1:
        // the title from B2 is in A1, and the merge B2:C2 has become A1:B1.
        sheet.deleteColumns(1, 1);
        sheet.deleteRows(1, 1);
        QCOMPARE(sheet.texts({1, 1, 2, 3}),
            (TextGrid{{QStringLiteral("Заголовок <ORG>"), QString(), QStringLiteral("№")},
                {QStringLiteral("<TAB>"), QStringLiteral("<FIO>"), QStringLiteral("0012")}}));
        // Asked from B1, the covered half of the merge; the answer must still be the whole area
        // A1:B1.
        QCOMPARE(sheet.mergeArea(1, 2), (CellRange{1, 1, 1, 2}));
        QVERIFY(qAbs(sheet.rowHeight(2) - 30) < 0.2);
        QVERIFY(qAbs(sheet.columnWidth(1) - 12) < 0.1);

        sheet.clearContents({1, 1, 4, 3});
        // Four rows of three empty strings, the shape a cleared range is read in.
        QCOMPARE(sheet.texts({1, 1, 4, 3}), TextGrid(4, QStringList(3)));
        QCOMPARE(sheet.mergeArea(1, 1), (CellRange{1, 1, 1, 2})); // formats stay
        QVERIFY(qAbs(sheet.rowHeight(2) - 30) < 0.2);
    }

    void rowsInsertedAsCopies_data()
    {
        // "first" and "count" give the source rows, "at" the row where the first copy lands,
        // counted before anything is inserted, and "times" the number of copies.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("times");
        QTest::newRow("below the source") << 2 << 2 << 4 << 1;
        QTest::newRow("at the source") << 2 << 2 << 2 << 1;
        QTest::newRow("above the source") << 3 << 2 << 1 << 1;
        QTest::newRow("inside the source") << 2 << 3 << 3 << 1;
        QTest::newRow("one row at the end") << 6 << 1 << 7 << 1;
        // Several copies at once, each with the source's heights, formats and merges.
        QTest::newRow("five copies below the source") << 2 << 2 << 4 << 5;
        QTest::newRow("three copies above the source") << 3 << 2 << 1 << 3;
        QTest::newRow("seven copies inside the source") << 2 << 3 << 3 << 7;
        QTest::newRow("nine copies of one row at the end") << 6 << 1 << 7 << 9;
    }

    void rowsInsertedAsCopies()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, at);
        QFETCH(int, times);
        auto book = rowFixture();
        Sheet& sheet = book->activeSheet();
        sheet.insertCopiedRows(first, count, at, times);
        // Builds the fixture row expected in each sheet row: those before "at", then the copies,
        // then the rest pushed down. With first 2, count 3, at 3 and times 1 this is 1, 2, 2, 3,
        // 4, 3, 4, 5, 6: the copy is of the source as it was before the insertion split it.
        QList<int> expected;
        for (int r = 1; r < at; ++r)
            expected << r;
        for (int copy = 0; copy < times; ++copy)
            for (int r = first; r < first + count; ++r)
                expected << r;
        // With "at" 7 this adds nothing, since the copies stand after the last fixture row.
        for (int r = at; r <= 6; ++r)
            expected << r;
        for (int i = 0; i < expected.size(); ++i)
            verifyFixtureRow(sheet, i + 1, expected[i]);
        // The row after the expected ones must be empty, which shows that no copy too many was
        // inserted.
        QCOMPARE(sheet.cellText(int(expected.size()) + 1, 1), QString());
    }

    void rowsPastedOverAsCopies()
    {
        // Three copies of rows 2 and 3 over rows 8 to 13: the rows above and below stay.
        auto book = rowFixture();
        Sheet& sheet = book->activeSheet();
        // Marks the row right after the target. Together with the empty row 7 it frames rows 8 to
        // 13, so a paste one row too long or too early is found.
        sheet.setCellText(14, 1, QStringLiteral("below"));
        sheet.copyRows(2, 2, 8, 3);
        // The remainder makes the source rows alternate: 2, 3, 2, 3, 2, 3.
        for (int i = 0; i < 6; ++i)
            verifyFixtureRow(sheet, 8 + i, 2 + i % 2);
        for (int r = 1; r <= 6; ++r)
            verifyFixtureRow(sheet, r, r);
        QCOMPARE(sheet.cellText(7, 1), QString());
        QCOMPARE(sheet.cellText(14, 1), QStringLiteral("below"));
    }

    void fittedAndFixedHeightsCopied()
    {
        // Row 1 fits a large text, row 2 has a fixed height of its own.
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        sheet.setCellText(1, 1, QStringLiteral("big"));
        CellFormat large;
        large.font = CellFont{QStringLiteral("DejaVu Sans"), 28, false, false, false};
        sheet.setFormat({1, 1, 1, 1}, large);
        sheet.autoFitRows(1, 1);
        sheet.setCellText(2, 1, QStringLiteral("fixed"));
        sheet.setRowHeight(2, 33);
        // Row 5 was never touched, so it gives the height a row has by default, which depends on
        // the office and its fonts.
        const double plain = sheet.rowHeight(5);
        const double fitted = sheet.rowHeight(1);
        QVERIFY2(fitted > plain + 10, QByteArray::number(fitted));

        sheet.insertCopiedRows(1, 1, 4, 1); // into a new plain row
        // This has to come before the next line, which replaces row 2 and with it the fixed height
        // of 33 points copied here.
        sheet.copyRows(2, 1, 7, 1); // a fixed height over a plain row
        sheet.copyRows(1, 1, 2, 1); // a fitted row over a fixed one
        // Copies a copy: row 8 must get the fixed 33 points from row 7, and the copy onto itself
        // that follows must not lose them.
        sheet.copyRows(7, 1, 8, 1);
        sheet.copyRows(8, 1, 8, 1); // onto itself
        QCOMPARE(sheet.cellText(4, 1), QStringLiteral("big"));
        QVERIFY2(qAbs(sheet.rowHeight(4) - fitted) < 0.2, QByteArray::number(sheet.rowHeight(4)));
        QVERIFY2(qAbs(sheet.rowHeight(2) - fitted) < 0.2, QByteArray::number(sheet.rowHeight(2)));
        QCOMPARE(sheet.cellText(7, 1), QStringLiteral("fixed"));
        QVERIFY2(qAbs(sheet.rowHeight(7) - 33) < 0.2, QByteArray::number(sheet.rowHeight(7)));
        QVERIFY2(qAbs(sheet.rowHeight(8) - 33) < 0.2, QByteArray::number(sheet.rowHeight(8)));
        // A fitted copy keeps fitting: a smaller text shrinks it back.
        CellFormat small;
        small.font = CellFont{QStringLiteral("DejaVu Sans"), 10, false, false, false};
        // No autoFitRows call follows. The row returns to the plain height only if the copy took
        // over the automatic fitting, and not just the number of points.
        sheet.setFormat({4, 1, 4, 1}, small);
        QVERIFY2(qAbs(sheet.rowHeight(4) - plain) < 0.2, QByteArray::number(sheet.rowHeight(4)));
        const QVector<double> heights{sheet.rowHeight(2), sheet.rowHeight(4), sheet.rowHeight(7)};

        const QString file = path(QStringLiteral("heights.xls"));
        book->saveAs(file);
        auto again = m_app->addWorkbook(file);
        Sheet& read = again->activeSheet();
        // The tolerance is 0.3 here instead of 0.2, as the heights have also been through the .xls
        // format.
        for (int i = 0; i < 3; ++i) {
            const int row = QList<int>{2, 4, 7}[i];
            QVERIFY2(qAbs(read.rowHeight(row) - heights[i]) < 0.3,
                QByteArray::number(row) + ": " + QByteArray::number(read.rowHeight(row)));
        }
    }

    void rowsAndBlocksPastedOver()
    {
        auto book = rowFixture();
        Sheet& sheet = book->activeSheet();
        sheet.copyRows(2, 2, 9, 1);
        verifyFixtureRow(sheet, 9, 2);
        verifyFixtureRow(sheet, 10, 3);
        QCOMPARE(sheet.cellText(11, 1), QString());
        verifyFixtureRow(sheet, 6, 6); // nothing moved

        // Copies A1:B2 to E1:F2. The row below the target, E3:F3, has to stay empty.
        sheet.copyRange({1, 1, 2, 2}, 1, 5);
        QCOMPARE(sheet.texts({1, 5, 2, 6}),
            (TextGrid{{QStringLiteral("r1"), QStringLiteral("b1")}, {QStringLiteral("r2"), QStringLiteral("b2")}}));
        QCOMPARE(sheet.texts({3, 5, 3, 6}), TextGrid(1, QStringList(2)));
    }

    void columnWidthsInCharacters()
    {
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        sheet.setColumnWidth(1, 5);
        sheet.setColumnWidth(2, 20.5);
        // Half a character is included because widths under one character are a range of their own
        // in Excel's width measure.
        sheet.setColumnWidth(3, 0.5);
        QVERIFY(qAbs(sheet.columnWidth(1) - 5) < 0.02);
        QVERIFY(qAbs(sheet.columnWidth(2) - 20.5) < 0.02);
        QVERIFY(qAbs(sheet.columnWidth(3) - 0.5) < 0.02);
        // The copy of a width is the width.
        sheet.setColumnWidth(4, sheet.columnWidth(2));
        QVERIFY(qAbs(sheet.columnWidth(4) - 20.5) < 0.02);
        const QString file = path(QStringLiteral("widths.xls"));
        book->saveAs(file);
        auto again = m_app->addWorkbook(file);
        // After the file the tolerance is 0.2 of a character; on the live sheet it was 0.02.
        QVERIFY2(qAbs(again->activeSheet().columnWidth(1) - 5) < 0.2,
            QByteArray::number(again->activeSheet().columnWidth(1)));
        QVERIFY2(qAbs(again->activeSheet().columnWidth(2) - 20.5) < 0.2,
            QByteArray::number(again->activeSheet().columnWidth(2)));
    }

    void printAreaAndRowBreaks()
    {
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        TextGrid rows;
        for (int r = 1; r <= 300; ++r)
            rows << QStringList{QString::number(r), QStringLiteral("x")};
        sheet.setTexts(1, 1, rows);
        // A sheet without a print area gives no value, as distinct from an area covering the whole
        // sheet.
        QCOMPARE(sheet.printArea(), std::nullopt);
        // Leaves 50 of the 300 filled rows out, so the check on the last break below can tell
        // whether pagination stops at the print area.
        sheet.setPrintArea({1, 1, 250, 2});
        QCOMPARE(sheet.printArea(), (CellRange{1, 1, 250, 2}));

        const QVector<int> breaks = sheet.rowPageBreaks();
        QVERIFY2(breaks.size() >= 3, qPrintable(QString::number(breaks.size())));
        QVERIFY(std::is_sorted(breaks.begin(), breaks.end()));
        QVERIFY(breaks.first() > 10 && breaks.last() <= 250);
        // Rows on a full page, taken from the office and not written as a number, because it
        // depends on paper, margins and fonts.
        const int page = breaks[1] - breaks[0];

        // A break moved up makes a manual break there, and pagination goes on from it.
        sheet.moveRowPageBreak(breaks[0], breaks[0] - 5);
        QVector<int> moved = sheet.rowPageBreaks();
        QCOMPARE(moved[0], breaks[0] - 5);
        // If the breaks were at 51 and 101, a page would have 50 rows; moving the first to 46 must
        // bring the next to 96.
        QCOMPARE(moved[1], breaks[0] - 5 + page);
        // Uses the list read after the first move, since the second break has shifted. In the same
        // example it goes from 96 to 93 while the first stays at 46.
        sheet.moveRowPageBreak(moved[1], moved[1] - 3);
        moved = sheet.rowPageBreaks();
        QCOMPARE(moved[0], breaks[0] - 5);
        QCOMPARE(moved[1], breaks[0] - 5 + page - 3);

        const QString file = path(QStringLiteral("breaks.xls"));
        book->saveAs(file);
        auto again = m_app->addWorkbook(file);
        QCOMPARE(again->activeSheet().printArea(), (CellRange{1, 1, 250, 2}));
        // Only the two moved breaks are compared; those after them follow from the office's own
        // pagination.
        QCOMPARE(again->activeSheet().rowPageBreaks().mid(0, 2), moved.mid(0, 2));
    }

    void columnBreakDraggedOff()
    {
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        QStringList wide;
        for (int c = 1; c <= 30; ++c)
            wide << QStringLiteral("столбец %1").arg(c);
        // 30 columns of 12 characters are much too wide for a page, and 1500 rows keep the print
        // several pages tall even when it is made smaller.
        sheet.setTexts(1, 1, TextGrid(1500, wide));
        for (int c = 1; c <= 30; ++c)
            sheet.setColumnWidth(c, 12);
        sheet.setPrintArea({1, 1, 1500, 30});
        QVERIFY(!sheet.columnPageBreaks().isEmpty());
        const qsizetype rowBreaks = sheet.rowPageBreaks().size();
        sheet.dragOffColumnPageBreak(1);
        QCOMPARE(sheet.columnPageBreaks(), QVector<int>());
        // One page wide, as many pages tall as the smaller print needs.
        const QVector<int> breaks = sheet.rowPageBreaks();
        // Smaller print puts more rows on a page, so there must be fewer breaks than before. Some
        // must remain, though: none at all would mean the height had been squeezed onto one page
        // as well.
        QVERIFY2(!breaks.isEmpty() && breaks.size() < rowBreaks, qPrintable(QString::number(breaks.size())));
        const QString file = path(QStringLiteral("one-page-wide.xls"));
        book->saveAs(file);
        auto again = m_app->addWorkbook(file);
        QCOMPARE(again->activeSheet().columnPageBreaks(), QVector<int>());
        QCOMPARE(again->activeSheet().rowPageBreaks(), breaks);

        // A manual column break goes by itself.
        auto other = m_app->addWorkbook();
        Sheet& narrow = other->activeSheet();
        narrow.setTexts(1, 1, {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}});
        // Three narrow columns fit on one page, so the call below has no break to act on and must
        // change nothing.
        narrow.setPrintArea({1, 1, 1, 3});
        QCOMPARE(narrow.columnPageBreaks(), QVector<int>());
        narrow.dragOffColumnPageBreak(1); // nothing to drag
        QCOMPARE(narrow.columnPageBreaks(), QVector<int>());
    }

    void zoomAndPageBreakView()
    {
        auto book = m_app->addWorkbook();
        book->activeSheet().setCellText(1, 1, QStringLiteral("x"));
        QVERIFY(!book->pageBreakView());
        book->setPageBreakView(true);
        // The zoom is set after switching the view, so it applies to the page break view. The 75
        // set further down must likewise stay with that view.
        book->setZoom(100);
        QVERIFY(book->pageBreakView());
        QCOMPARE(book->zoom(), 100);
        book->setZoom(75);
        QCOMPARE(book->zoom(), 75);
        book->setPageBreakView(false);
        QVERIFY(!book->pageBreakView());
        QCOMPARE(book->zoom(), 100); // the normal view keeps a zoom of its own
    }

    void exportFormatting()
    {
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        for (auto which : pageTexts) // a new workbook prints no header or footer, as Excel's
            QCOMPARE(sheet.pageText(which), QString());
        const CellRange all = sheet.wholeSheet();
        // The office's sheet may be larger than an .xls sheet, so the test asks for at least the
        // size of the format.
        QVERIFY(all.lastRow >= 65536 && all.lastCol >= 256);
        // The format's fields are optional and unset ones leave the cells as they are. So the
        // formats set later on smaller ranges add fonts, alignment and fill without undoing the
        // text format, wrapping and vertical centring set here.
        CellFormat general;
        general.textFormat = true;
        general.wrapText = true;
        general.vertical = VerticalAlignment::Center;
        sheet.setFormat(all, general);
        // The last argument decides on inside lines: A1:C4 gets a full grid, A6:C8 only a frame.
        // The borders read at the end tell the two apart.
        sheet.setThinBorders({1, 1, 4, 3}, true);
        sheet.setThinBorders({6, 1, 8, 3}, false);
        CellFormat column;
        column.font = CellFont{QStringLiteral("DejaVu Serif"), 12, true, false, true};
        column.horizontal = HorizontalAlignment::Right;
        column.fillColorIndex = 35;
        sheet.setFormat({2, 2, 4, 2}, column);
        CellFormat italic;
        italic.font = CellFont{QStringLiteral("DejaVu Sans"), 9, false, true, false};
        sheet.setFormat({2, 4, 4, 4}, italic);
        sheet.setTexts(1, 1,
            {{QStringLiteral("№ п/п"), QStringLiteral("Фамилия")}, {QStringLiteral("1."), QStringLiteral("0012")}});
        sheet.setColumnWidth(1, 5);
        book->freezePanes(2, 2);
        book->select({1, 1, 1, 1});
        const QString file = path(QStringLiteral("export.xls"));
        book->saveAs(file);
        book->close();

        auto again = m_app->addWorkbook(file);
        Sheet& read = again->activeSheet();
        // B3 lies in both the whole sheet and B2:B4, so its format must combine the two: text
        // format, wrapping and vertical centring from the first, the rest from the second.
        const CellFormat f = read.format(3, 2);
        QCOMPARE(f.textFormat, std::optional<bool>(true));
        QCOMPARE(f.wrapText, std::optional<bool>(true));
        QCOMPARE(f.vertical, std::optional(VerticalAlignment::Center));
        QCOMPARE(f.horizontal, std::optional(HorizontalAlignment::Right));
        QCOMPARE(f.font->name, QStringLiteral("DejaVu Serif"));
        QCOMPARE(f.font->size, 12.0);
        QVERIFY(f.font->bold && !f.font->italic && f.font->underline);
        QCOMPARE(f.fillColorIndex, std::optional<int>(35));
        // C3 is next to the filled column but not in it, and a cell without a fill gives no value
        // instead of some colour number.
        QCOMPARE(read.format(3, 3).fillColorIndex, std::nullopt);
        QCOMPARE(
            read.format(3, 4).font, (CellFont{QStringLiteral("DejaVu Sans"), 9, false, true, false})); // italic only
        // A cell far from all texts still has the text format, so formatting of the whole sheet is
        // saved and not only that of the used part.
        QCOMPARE(read.format(500, 20).textFormat, std::optional<bool>(true));
        QCOMPARE(read.cellText(2, 2), QStringLiteral("0012"));

        const auto inner = read.borders(2, 2);
        QVERIFY(inner.top && inner.bottom && inner.left && inner.right);
        const auto edge = read.borders(7, 2); // middle of a range framed without inside lines
        QVERIFY(!edge.top && !edge.bottom && !edge.left && !edge.right);
        // A6 is the frame's upper left corner: it has lines above and to the left, but none
        // towards the inside.
        const auto corner = read.borders(6, 1);
        QVERIFY(corner.top && corner.left && !corner.bottom && !corner.right);
    }

    void fittedToContents()
    {
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        sheet.setCellText(10, 2, QStringLiteral("a long text that needs a wide column"));
        sheet.setCellText(10, 3, QStringLiteral("x"));
        // The default width, used in both directions: the long text must make column B wider than
        // this and the single letter must make column C narrower.
        const double before = sheet.columnWidth(2);
        sheet.autoFitColumns(2, 3);
        QVERIFY2(sheet.columnWidth(2) > before + 10, QByteArray::number(sheet.columnWidth(2)));
        QVERIFY2(sheet.columnWidth(3) < before, QByteArray::number(sheet.columnWidth(3)));

        CellFormat wrap;
        wrap.wrapText = true;
        sheet.setFormat({1, 1, 1, 1}, wrap);
        sheet.setColumnWidth(1, 5);
        // A fixed height that is too low for the wrapped text is set first, so that autoFitRows
        // has to replace it.
        sheet.setRowHeight(1, 12);
        sheet.setCellText(1, 1, QStringLiteral("one two three four five six"));
        sheet.autoFitRows(1, 1);
        QVERIFY2(sheet.rowHeight(1) > 30, QByteArray::number(sheet.rowHeight(1)));
    }

    void templatesOpenHiddenWithMacrosOff()
    {
        auto book = m_app->addWorkbook(m_template);
        const auto& doc = dynamic_cast<CalcWorkbook&>(*book).document();
        // Starting values that would fail the checks, so an argument missing from the document is
        // noticed. NEVER_EXECUTE is 0, which is why the mode does not start at 0.
        int macroMode = -1;
        bool hidden = false;
        for (const auto& arg : doc.model->getArgs()) {
            if (arg.Name == "MacroExecutionMode")
                arg.Value >>= macroMode;
            if (arg.Name == "Hidden")
                arg.Value >>= hidden;
        }
        QCOMPARE(macroMode, int(css::document::MacroExecMode::NEVER_EXECUTE));
        QVERIFY(hidden);
    }

    // What an .xls file cannot hold is refused where it is written, and the rest stays whole.
    void writesPastTheXlsLimitsAreRefused_data()
    {
        // The number picks a case of the switch in writesPastTheXlsLimitsAreRefused, so a new row
        // here needs a matching case there.
        QTest::addColumn<int>("operation");
        QTest::newRow("cell below the last row") << 0;
        QTest::newRow("cell right of the last column") << 1;
        QTest::newRow("block over the last row") << 2;
        QTest::newRow("block over the last column") << 3;
        QTest::newRow("rows copied below the last row") << 4;
        QTest::newRow("cells copied right of the last column") << 5;
        QTest::newRow("inserted rows push content out") << 6;
        QTest::newRow("header longer than the format keeps") << 7;
    }

    void writesPastTheXlsLimitsAreRefused()
    {
        QFETCH(int, operation);
        auto book = m_app->addWorkbook();
        Sheet& sheet = book->activeSheet();
        CellFormat text;
        text.textFormat = true;
        sheet.setFormat(sheet.wholeSheet(), text); // formats alone are no content past the limits
        // The texts in the first and the last cell the format can hold, together with the left
        // header, are what must be found unharmed in the file after the refused write.
        sheet.setCellText(1, 1, QStringLiteral("first"));
        sheet.setCellText(XlsMaxRows, XlsMaxColumns, QStringLiteral("edge"));
        sheet.setPageText(PageText::LeftHeader, QString(200, QLatin1Char('x')));
        const auto refused = [&] {
            switch (operation) {
            case 0:
                sheet.setCellText(XlsMaxRows + 1, 1, QStringLiteral("lost"));
                break;
            case 1:
                sheet.setCellText(1, XlsMaxColumns + 1, QStringLiteral("lost"));
                break;
            case 2:
                // Starts one row above the last, so two rows would fit and only the third would
                // not. The whole block must be refused: the saved sheet is later checked to have
                // nothing in its last but one row of column A.
                sheet.setTexts(XlsMaxRows - 1, 1, {{"a"}, {"b"}, {"lost"}});
                break;
            case 3:
                sheet.setTexts(1, XlsMaxColumns - 1, {{"a", "b", "lost"}});
                break;
            case 4:
                // The first copied row would land on the last row the format has, the second just
                // below it.
                sheet.copyRows(1, 2, XlsMaxRows, 1);
                break;
            case 5:
                sheet.copyRange({1, 1, 1, 2}, 1, XlsMaxColumns);
                break;
            case 6:
                // A single row inserted at row 2 is enough to move "edge" from the last row to one
                // past it.
                sheet.insertCopiedRows(1, 1, 2, 1);
                break;
            case 7:
                // The three header parts share one string of at most 255 characters in an .xls
                // file. The left part already has 200; 8 for "&P из &N" and 50 more make 258, too
                // many even though the right part is short by itself.
                sheet.setPageText(PageText::RightHeader, QStringLiteral("&P из &N") + QString(50, 'y'));
                break;
            }
        };
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, refused());
        const QString file = path(QStringLiteral("limits-%1.xls").arg(operation));
        // The save has to succeed after the refusal, which shows that the refused write left
        // nothing behind that the format cannot hold.
        book->saveAs(file);
        book->close();

        auto again = m_app->addWorkbook(file);
        Sheet& read = again->activeSheet();
        QCOMPARE(read.cellText(1, 1), QStringLiteral("first"));
        QCOMPARE(read.cellText(XlsMaxRows, XlsMaxColumns), QStringLiteral("edge"));
        QCOMPARE(read.cellText(XlsMaxRows - 1, 1), QString());
        QCOMPARE(read.pageText(PageText::LeftHeader), QString(200, QLatin1Char('x')));
        QCOMPARE(read.pageText(PageText::RightHeader), QString());
        again->close();
    }

    // Content that reached the sheet past the limits by other ways, or a folder that is not
    // there: the save is an error and writes nothing.
    void saveRefusesWhatXlsCannotHold_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("folder");
        QTest::newRow("content below the last row") << XlsMaxRows + 10 << 3 << QString();
        QTest::newRow("content right of the last column") << 5 << XlsMaxColumns + 1 << QString();
        // Row 0 means that no cell past the limits is written, so the missing folder is the only
        // reason for the save to fail.
        QTest::newRow("missing folder") << 0 << 0 << QStringLiteral("no/such/folder");
    }

    void saveRefusesWhatXlsCannotHold()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, folder);
        auto book = m_app->addWorkbook();
        book->activeSheet().setCellText(1, 1, QStringLiteral("kept"));
        if (row > 0) {
            // Writes through the office's own cell, since setCellText would refuse this position
            // and the save would never be put to the test. The office counts columns and rows from
            // 0 and takes the column first.
            const auto& doc = dynamic_cast<CalcWorkbook&>(*book).document();
            const css::uno::Reference<css::text::XText> cell(
                doc.sheet->getCellByPosition(col - 1, row - 1), css::uno::UNO_QUERY_THROW);
            cell->setString(OUString("past the limit"));
        }
        const QString file = folder.isEmpty() ? path(QStringLiteral("refused-%1-%2.xls").arg(row).arg(col))
                                              : m_dir.filePath(folder + QStringLiteral("/refused.xls"));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, book->saveAs(file));
        QVERIFY(!QFileInfo::exists(file));
        // The first part of "no/such/folder" must not exist either: a failed save creates no
        // folders.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("no"))));
        // A refused save leaves the workbook open, so its contents are not lost.
        QVERIFY(book->isOpen());
        book->close();
    }

    void badInputIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, m_app->addWorkbook(path(QStringLiteral("missing.xls"))));
        QFile text(path(QStringLiteral("letter.fodt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // A well-formed document the office can load, but as text. The refusal must therefore come
        // from checking the kind of document, not from a failed load.
        text.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
  office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text><text:p>not a workbook</text:p></office:text></office:body>
</office:document>)");
        text.close();
        // Written as try and catch, not with the macro, because the error's text is checked too.
        try {
            auto book = m_app->addWorkbook(text.fileName());
            QFAIL("a text document opened as a workbook");
        } catch (const SpreadsheetError& e) {
            QVERIFY2(e.text().contains(QLatin1String("not a spreadsheet")), qPrintable(e.text()));
        }
        auto book = m_app->addWorkbook();
        // Rows and columns are counted from 1, so row 0 is an error, as is deleting no rows on the
        // next line.
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, book->activeSheet().cellText(0, 1));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, book->activeSheet().deleteRows(1, 0));
        book->close();
        // After closing, reading through the workbook must end in a SpreadsheetError and not reach
        // the closed document.
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, book->activeSheet().cellText(1, 1));
        // Bad input fails the single call; the office shared by the tests must live on.
        QVERIFY(m_app->isRunning());
    }
};

// Runs the tests with a QCoreApplication, so the test program itself needs no display.
QTEST_GUILESS_MAIN(TestSpreadsheetCalc)
#include "test_spreadsheet_calc.moc"
