// The table export to a workbook through LibreOffice itself: the saved file is opened again and
// compared cell by cell, with its formats; an office that dies during the run leaves no file.
#include "TableExportFixture.h"

#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"
#include "foundation/tableexport/TTableExport.h"
#include "platform/spreadsheet/CalcApplication.h"
#include "testsupport/ModalScript.h"
#include "platform/spreadsheet/ExcelAutomation.h"
#include "testsupport/RepaintGap.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace tableexport;

namespace {

// These land in sheet columns 2, 3 and 4, as sheet column 1 holds the row numbers. The first keeps
// fontDefault and so takes the view font; the other two bring their own.
const QList<Column> columns{
    {QStringLiteral("Таб. номер"), 60, taLeftJustify},
    {QStringLiteral("Фамилия"), 120, taRightJustify, false, QStringLiteral("Courier New"), 12, gfsUnderline},
    {QStringLiteral("Примечание"), 90, taCenter, false, QStringLiteral("Arial"), 9, gfsItalic},
};
// Texts a spreadsheet likes to reinterpret: as a number 00012 would lose its zeros, and =1+2 would
// turn into a formula showing 3. The empty note checks that a blank cell stays blank.
const QList<QStringList> rows{
    {QStringLiteral("00012"), QStringLiteral("Иванов"), QStringLiteral("=1+2")},
    {QStringLiteral("00013"), QStringLiteral("Петров"), QString()},
    {QStringLiteral("00014"), QStringLiteral("Сидоров"), QStringLiteral("ключ №3")},
};

// Bold and with a name no test column uses, so a cell's font tells whether it came from the view
// or from the column.
TTableViewFont viewFont()
{
    TTableViewFont f;
    f.Name = QStringLiteral("Tahoma");
    f.Size = 10;
    f.Bold = true;
    return f;
}

// The saved workbook's first sheet, opened by an office of its own.
struct SavedBook {
    // Released by hand in the destructor: a member is destroyed only after the destructor's body,
    // which would be after QuitExcel.
    std::unique_ptr<vt::Workbook> book;
    explicit SavedBook(const QString& file)
    {
        StartExcel();
        book = Excel().addWorkbook(file);
    }
    ~SavedBook()
    {
        book.reset();
        QuitExcel();
    }
    vt::Sheet& sheet() { return book->activeSheet(); }
};

// The export's file dialog answered with an .xls file.
void chooseExcelFile(ModalScript& modal, const QString& file)
{
    // Only queued here; it has to be in place before ExportFrameTable runs, because that call
    // blocks in the modal dialog.
    modal.steps << [file](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        QVERIFY(fd);
        // Types count from 1 and the filter list from 0. chooseFile takes the type from the
        // selected filter, not from the extension in the file name.
        fd->selectNameFilter(TableExportFilters()[tetExcel - 1]);
        fd->selectFile(file);
        // With a result other than Accepted chooseFile returns false, and the export would end
        // without a file or a message.
        d->setResult(QDialog::Accepted);
    };
}

} // namespace

// The folder is shared by the test functions, so each uses a file name of its own; a name already
// taken would make ExportFrameTable ask whether to replace it.
class TestTableExportExcel : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this after each test function, a failed one included. A factory left installed
    // would serve the next test too, and one of them refers to a local variable of its test.
    void cleanup() { vt::setSpreadsheetFactory({}); }

    void cellsAndFormats()
    {
        TGridState grid;
        fill(grid, columns, rows);
        const QString file = m_dir.filePath(QStringLiteral("formatted.xls"));
        QStringList steps;
        TTableExportProgress p;
        // Progress is reported again and again with the same text, so only changes are kept. The
        // first row reports whatever the clock says, which puts the unloading text in the list
        // even when three rows take less than 50 ms.
        p.Progress = [&steps](const QString& info, double) {
            if (steps.isEmpty() || steps.last() != info)
                steps << info;
        };
        const TTableExportResult r = ExportTable(grid, viewFont(), tetExcel, file, true, p);
        QVERIFY2(r.Written, qPrintable(r.Error));
        // The rows may hold passwords: the file is its owner's alone.
        QCOMPARE(
            QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(steps,
            QStringList({QStringLiteral("Форматирование документа"), QStringLiteral("Выгрузка табличных данных")}));
        // ExportTable quits its office before it returns; SavedBook then starts another, so what
        // is compared comes from the file and not from a workbook still in memory.
        QVERIFY(!ExcelRunning());

        SavedBook saved(file);
        vt::Sheet& s = saved.sheet();
        const vt::TextGrid expected{
            {QStringLiteral("№ п/п"), QStringLiteral("Таб. номер"), QStringLiteral("Фамилия"),
                QStringLiteral("Примечание")},
            {QStringLiteral("1."), QStringLiteral("00012"), QStringLiteral("Иванов"), QStringLiteral("=1+2")},
            {QStringLiteral("2."), QStringLiteral("00013"), QStringLiteral("Петров"), QString()},
            {QStringLiteral("3."), QStringLiteral("00014"), QStringLiteral("Сидоров"), QStringLiteral("ключ №3")},
        };
        // Top, left, bottom, right: the header and three records down, the number column and three
        // fields across.
        QCOMPARE(s.texts({1, 1, 4, 4}), expected);
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(s.cellText(5, c), QString()); // nothing below or beside the table
        QCOMPARE(s.cellText(1, 5), QString());

        // Data cells: the view font, or the column's own; the column's alignment.
        const vt::CellFormat tab = s.format(2, 2);
        QCOMPARE(tab.font->name, QStringLiteral("Tahoma"));
        QVERIFY(tab.font->bold);
        QCOMPARE(tab.horizontal, vt::HorizontalAlignment::Left);
        // Sheet row 3 is the second record, column 3 the second field. Its own font replaces the
        // view font as a whole, so the view's bold must not show through.
        const vt::CellFormat fam = s.format(3, 3);
        QCOMPARE(fam.font->name, QStringLiteral("Courier New"));
        QCOMPARE(fam.font->size, 12.0);
        QVERIFY(fam.font->underline);
        QVERIFY(!fam.font->italic);
        QVERIFY(!fam.font->bold);
        QCOMPARE(fam.horizontal, vt::HorizontalAlignment::Right);
        const vt::CellFormat note = s.format(4, 4);
        QVERIFY(note.font->italic);
        QVERIFY(!note.font->underline);
        QCOMPARE(note.horizontal, vt::HorizontalAlignment::Center);
        // Number column: view font, left; header: centre, view font, fill 35.
        QCOMPARE(s.format(3, 1).horizontal, vt::HorizontalAlignment::Left);
        QCOMPARE(s.format(3, 1).font->name, QStringLiteral("Tahoma"));
        const vt::CellFormat head = s.format(1, 3);
        QCOMPARE(head.horizontal, vt::HorizontalAlignment::Center);
        QCOMPARE(head.fillColorIndex, std::optional<int>(35));
        QCOMPARE(head.font->name, QStringLiteral("Tahoma"));
        // These three are set once for the whole sheet, before the columns get their fonts and
        // alignments; finding them here shows that the later, partial formats left them standing.
        QCOMPARE(s.format(2, 2).textFormat, std::optional<bool>(true));
        QCOMPARE(s.format(2, 2).wrapText, std::optional<bool>(true));
        QCOMPARE(s.format(2, 2).vertical, vt::VerticalAlignment::Center);
        // Borders around and between the cells of the table.
        const vt::CellBorders inner = s.borders(3, 3);
        QVERIFY(inner.top && inner.bottom && inner.left && inner.right);
        const vt::CellBorders corner = s.borders(4, 4);
        QVERIFY(corner.bottom && corner.right);
        // Widths follow the grid: the wider grid column is the wider sheet column.
        QVERIFY(s.columnWidth(3) > s.columnWidth(4));
        // Grid widths 60, 120 and 90 became sheet columns 2, 3 and 4, so the order is 3, 4, 2.
        // Only the order is compared, not the converted widths.
        QVERIFY(s.columnWidth(4) > s.columnWidth(2));
    }

    void rowsFitTheirWrappedTexts()
    {
        // Enough rows for several blocks; one long note wraps onto several lines.
        TGridState grid;
        // 1200 rows go out as blocks of 500, 500 and 200, the last one by the flush after the
        // loop.
        QList<QStringList> many;
        for (int i = 0; i < 1200; ++i)
            many << QStringList{QString::number(i), QStringLiteral("Фамилия"), QString()};
        // Record index 700 is sheet row 702: one for counting from 1 and one for the header.
        many[700][2] = QStringLiteral("очень длинное примечание, которое не помещается в одну строку столбца");
        fill(grid, columns, many);
        const QString file = m_dir.filePath(QStringLiteral("fitted.xls"));
        // Both progress callbacks may be empty; the writer tests each before calling it.
        const TTableExportResult r = ExportTable(grid, viewFont(), tetExcel, file, true, {});
        QVERIFY2(r.Written, qPrintable(r.Error));
        SavedBook saved(file);
        vt::Sheet& s = saved.sheet();
        // Row 700 is record 698, whose note is empty: a one-line height to measure the others
        // against.
        const double plain = s.rowHeight(700);
        QVERIFY2(s.rowHeight(702) > 2 * plain, QByteArray::number(s.rowHeight(702)));
        // The other rows are one line high, as fitted.
        for (int row = 2; row <= 1201; ++row)
            if (row != 702)
                QVERIFY2(qAbs(s.rowHeight(row) - plain) < 0.01, QByteArray::number(row));
        // The loop only shows that the rows are equal to each other; this bound keeps it from
        // passing when all of them are equally too tall.
        QVERIFY(plain < 20);
    }

    // Without formatting the workbook still gets text cells, vertical centring and borders; fonts,
    // alignments, the header fill and wrapping are left out.
    void unformatted()
    {
        TGridState grid;
        fill(grid, columns, rows);
        const QString file = m_dir.filePath(QStringLiteral("plain.xls"));
        const TTableExportResult r = ExportTable(grid, viewFont(), tetExcel, file, false, {});
        QVERIFY2(r.Written, qPrintable(r.Error));
        SavedBook saved(file);
        vt::Sheet& s = saved.sheet();
        QCOMPARE(s.cellText(4, 1), QStringLiteral("3."));
        QCOMPARE(s.cellText(4, 3), QStringLiteral("Сидоров"));
        const vt::CellFormat fam = s.format(3, 3);
        // Checked by what the font is not, so the test does not depend on the office's default
        // font.
        QVERIFY(fam.font->name != QStringLiteral("Courier New"));
        QVERIFY(!fam.font->underline);
        QVERIFY(!fam.font->bold);
        QVERIFY(s.format(1, 2).fillColorIndex != std::optional<int>(35));
        QCOMPARE(s.format(3, 3).textFormat, std::optional<bool>(true));
        QCOMPARE(s.format(3, 3).vertical, vt::VerticalAlignment::Center);
        QVERIFY(s.borders(3, 3).top && s.borders(3, 3).left);
    }

    void stoppedRunSavesWhatWasWritten()
    {
        TGridState grid;
        fill(grid, columns, rows);
        const QString file = m_dir.filePath(QStringLiteral("stopped.xls"));
        int asked = 0;
        TTableExportProgress p;
        // Asked before each row is taken: the first two answers are false and the third, 3 > 2, is
        // true, so exactly two rows are written.
        p.Stopped = [&asked] { return ++asked > 2; };
        const TTableExportResult r = ExportTable(grid, viewFont(), tetExcel, file, true, p);
        // A stop is not a failure: the unfinished block is still flushed and the file saved, so
        // both flags are set.
        QVERIFY(r.Written && r.Stopped);
        QCOMPARE(r.Rows, 2);
        SavedBook saved(file);
        QCOMPARE(saved.sheet().cellText(3, 3), QStringLiteral("Петров"));
        QCOMPARE(saved.sheet().cellText(4, 1), QString());
    }

    // Qt Test runs the function below once for each row added here.
    void officeDyingDuringTheRunLeavesNoFile_data()
    {
        QTest::addColumn<QByteArray>("before"); // the file at the chosen name, if any
        QTest::newRow("a new file") << QByteArray();
        QTest::newRow("a file to be replaced") << QByteArray("old");
    }
    void officeDyingDuringTheRunLeavesNoFile()
    {
        QFETCH(QByteArray, before);
        // Only a look at the application, which the returned unique_ptr owns; it is needed for the
        // process id.
        vt::CalcApplication* started = nullptr;
        vt::setSpreadsheetFactory([&started] {
            auto app = std::make_unique<vt::CalcApplication>();
            started = app.get();
            return app;
        });
        TGridState grid;
        QList<QStringList> many;
        for (int i = 0; i < 2000; ++i)
            many << QStringList{QString::number(i), QStringLiteral("Фамилия %1").arg(i), QString()};
        fill(grid, columns, many);
        // A folder of its own, so that its listing shows what this run left. The listing includes
        // hidden files because the unfinished workbook is named .dead.xls.part.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("dead.xls"));
        if (!before.isEmpty()) {
            // The inner scope closes the file, so its content is on disk before the export starts.
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        int asked = 0;
        TTableExportProgress p;
        p.Stopped = [&] {
            // The 700th question comes after the first block of 500 rows was handed over and
            // before the second is full, so the office dies in mid-run. Equality sends the signal
            // once; a later one could hit a process id no longer its own.
            if (++asked == 700 && started)
                ::kill(pid_t(started->processId()), SIGKILL);
            // The run is never asked to stop, so it can end early only through the office's
            // failure.
            return false;
        };
        const TTableExportResult r = ExportTable(grid, viewFont(), tetExcel, file, true, p);
        QVERIFY(!r.Written);
        QVERIFY2(r.Error.startsWith(QStringLiteral("Ошибка сохранения таблицы в файл Excel$$")), qPrintable(r.Error));
        QVERIFY(r.Error.endsWith(QStringLiteral("Файл не создан.")));
        // The file that was there stays as it was; nothing else is left in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            before.isEmpty() ? QStringList() : QStringList{QStringLiteral("dead.xls")});
        if (!before.isEmpty()) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), before);
        }
        QVERIFY(!ExcelRunning());
    }

    void officeThatCannotStartIsToldInRussian()
    {
        // An office that dies at its start printing a backtrace, through the frame's export.
        const QString office = m_dir.filePath(QStringLiteral("broken-office"));
        QFile script(office);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'Unspecified Application Error' >&2\n"
                     "echo '/usr/lib/libreoffice/program/libuno_sal.so.3(+0x3c3a2)[0x7f2c]' >&2\nexit 1\n");
        // The text must have left the write buffer before the file is run as a program.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        vt::setSpreadsheetFactory([office] {
            vt::CalcOptions options;
            options.program = office;
            return std::make_unique<vt::CalcApplication>(options);
        });
        TRFrameEditTable frame;
        fill(*frame.grdData, columns, rows);
        const QString file = m_dir.filePath(QStringLiteral("nooffice.xls"));
        // Set up before the export, whose dialog and message box would otherwise wait for a user.
        TMessageScript messages;
        ModalScript modal;
        chooseExcelFile(modal, file);
        // The office's own words go to the program's log.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("LibreOffice could not be started: .*Unspecified Application Error"),
                QRegularExpression::DotMatchesEverythingOption));
        ExportFrameTable(frame);
        // Just the error: the file does not exist yet, so no replace question comes before it.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, int(mkError));
        QCOMPARE(messages.last().mainText, QStringLiteral("Ошибка сохранения таблицы в файл Excel"));
        QCOMPARE(messages.last().detailText,
            QStringLiteral("Не удалось запустить LibreOffice Calc. Подробности записаны в журнал программы.\r"
                           "Файл не создан."));
        QVERIFY(!QFileInfo::exists(file));
        // The frame is disabled during the run and must be usable again after a failed one.
        QVERIFY(frame.isEnabled());
        QVERIFY(!ExcelRunning());
    }

    void progressKeepsPaintingThroughTheExport()
    {
        // Ten thousand rows through the frame's export: the office's long calls (the rows'
        // blocks, the save) leave the progress window painting.
        QList<QStringList> many;
        // Twenty blocks of 500 rows.
        for (int i = 0; i < 10000; ++i)
            many << QStringList{QString::number(100000 + i), QStringLiteral("Сотрудник %1").arg(i),
                QStringLiteral("Примечание к строке %1").arg(i)};
        TRFrameEditTable frame;
        fill(*frame.grdData, columns, many);
        const QString file = m_dir.filePath(QStringLiteral("many.xls"));
        TMessageScript messages;
        ModalScript modal;
        chooseExcelFile(modal, file);
        // Created before the export so that it watches the whole run; the progress text tells
        // which step a gap ended in.
        vttest::RepaintGap gap([] { return fProgress()->isVisible(); }, [] { return fProgress()->InfoText(); });
        ExportFrameTable(frame);
        QCOMPARE(messages.count(), 0);
        QVERIFY(QFileInfo(file).size() > 0);
        // Five times the 50 ms at which the row loop reports its progress.
        QVERIFY2(gap.Largest() < 250,
            qPrintable(QStringLiteral("%1 ms unpainted, ending in \"%2\"").arg(gap.Largest()).arg(gap.Where())));
    }
};

// Makes the main function with the application object that the frame and dialogs need. The .moc is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTableExportExcel)
#include "test_tableexport_excel.moc"
