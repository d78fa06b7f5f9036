// The table export to text files and the export's dialogs and refusals, through a frame whose
// grid holds hand-made rows: the bytes of the files and the boxes the user sees.
#include "TableExportFixture.h"

#include "foundation/frame/RFrameEditTable.h"
#include "foundation/grid/tests/MemoryDataSet.h"
#include "foundation/message/RMessage.h"
#include "foundation/tableexport/TTableExport.h"
#include "testsupport/ModalScript.h"
#include "testsupport/FullDisk.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tableexport;

namespace {

// Gives the raw bytes, with no text translation, so CR LF pairs stay visible to the comparisons. A
// file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The permission bits of a file.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    // The mask drops the file-type bits: a plain file's 0100600 becomes 0600. A failed stat gives
    // 0, so a file that has vanished never passes for one of mode 0600.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Picks a file and a type in the save dialog.
void choose(ModalScript& modal, const QString& file, int type)
{
    // The step is only queued here and runs once a dialog opens, after this function has returned;
    // that is why file and type are captured by value. A failing QVERIFY inside it leaves the
    // lambda only, not the test.
    modal.steps << [file, type](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        QVERIFY(fd);
        // Types count from 1 and the filter list from 0, hence the shift.
        fd->selectNameFilter(TableExportFilters()[type - 1]);
        fd->selectFile(file);
        // Only the result code is set. Calling accept() instead would run QFileDialog's own checks
        // of the chosen name first.
        d->setResult(QDialog::Accepted);
    };
}

// One column of count passwords, "пароль0" on.
void fillPasswords(TGridState& grid, int count)
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList{QStringLiteral("пароль%1").arg(i)};
    fill(grid, {{QStringLiteral("Пароль")}}, rows);
}

// A file of the chosen name from an earlier export.
bool writeOldFile(const QString& file)
{
    QFile old(file);
    // The five bytes are "old" and CR LF. The destructor closes and flushes the file on return, so
    // a caller can read it back at once.
    return old.open(QIODevice::WriteOnly) && old.write("old\r\n") == 5;
}

const QList<Column> twoColumns{{QStringLiteral("Код")}, {QStringLiteral("Имя")}};
// The empty first cell of the last row shows that a missing text still takes its full field width.
const QList<QStringList> threeRows{{QStringLiteral("ab"), QStringLiteral("Иванов")},
    {QStringLiteral("abc"), QStringLiteral("Пётр")}, {QString(), QStringLiteral("x")}};

} // namespace

// Tests of two kinds share this class: some call ExportTable directly and look at its result,
// others go through ExportFrameTable and script the dialogs. The temporary folder lives as long as
// the object and is shared by the tests, so each test takes file names of its own there.
class TestTableExportText : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Runs before each test function and each of its data rows. The settings outlive a test, and
    // an OpenFile left from the frame test would hold references to locals that are gone.
    void init()
    {
        TableExportSettings.ViewFileAfterUnload = false;
        TableExportSettings.OpenFile = {};
    }

    // The expected bytes are Windows-1251, one per letter. With blanks, two spaces stand between
    // the fields: 4 + 2 + 7 = 13 characters a line. The bar and the semicolon have a space on
    // either side: 4 + 3 + 7 = 14.
    void textBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("expected");
        // Widest texts 3 and 6: fields of 4 and 7 characters, right-aligned.
        QTest::newRow("blanks") << int(tetTextSpace)
                                << QByteArray("  ab   \xc8\xe2\xe0\xed\xee\xe2\r\n"
                                              " abc     \xcf\xb8\xf2\xf0\r\n"
                                              "            x\r\n");
        QTest::newRow("bar") << int(tetTextBar)
                             << QByteArray("  ab |  \xc8\xe2\xe0\xed\xee\xe2\r\n"
                                           " abc |    \xcf\xb8\xf2\xf0\r\n"
                                           "     |       x\r\n");
        QTest::newRow("semicolon") << int(tetTextSemicolon)
                                   << QByteArray("  ab ;  \xc8\xe2\xe0\xed\xee\xe2\r\n"
                                                 " abc ;    \xcf\xb8\xf2\xf0\r\n"
                                                 "     ;       x\r\n");
    }
    void textBytes()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, expected);
        TGridState grid;
        fill(grid, twoColumns, threeRows);
        // Checked ahead of the bytes, so that a wrong measure shows as such and not as shifted
        // padding.
        QCOMPARE(TableExportWidths(grid), QVector<int>({3, 6}));
        const QString file = m_dir.filePath(QStringLiteral("t%1.txt").arg(type));
        const TTableExportResult r = ExportTable(grid, {}, type, file, true, {});
        QVERIFY2(r.Written, qPrintable(r.Error));
        QCOMPARE(r.Rows, 3);
        QCOMPARE(readAll(file), expected);
    }

    void fileNameTakesTheTypesExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("other extension, excel") << "/tmp/a/отчёт.csv" << int(tetExcel) << "/tmp/a/отчёт.xls";
        QTest::newRow("other extension, text") << "/tmp/a/отчёт.xls" << int(tetTextBar) << "/tmp/a/отчёт.txt";
        QTest::newRow("no extension") << "/tmp/a/отчёт" << int(tetTextSpace) << "/tmp/a/отчёт.txt";
        // Only the part after the last dot counts as the extension; "b.c" stays whole.
        QTest::newRow("two dots") << "/tmp/a/b.c.d" << int(tetExcel) << "/tmp/a/b.c.xls";
    }
    void fileNameTakesTheTypesExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QCOMPARE(TableExportFileName(chosen, type), expected);
    }

    // Four exports in a row through one frame, each building on the file the one before left. The
    // counts of messages add up over the whole test and are not reset between the exports.
    void throughTheFrameWithTheDialogs()
    {
        TRFrameEditTable frame;
        fill(*frame.grdData, twoColumns, threeRows);
        TMessageScript messages;
        ModalScript modal;
        QStringList opened;
        TableExportSettings.ViewFileAfterUnload = true;
        // A failed check in here returns from the lambda before the name is added, so the
        // comparison of the opened names fails as well.
        TableExportSettings.OpenFile = [&opened, &frame](const QString& f) {
            QVERIFY(frame.isEnabled()); // enabled again before the file is shown
            opened << f;
        };
        // The chosen name has another extension: the ".txt" file is made.
        const QString chosen = m_dir.filePath(QStringLiteral("frame.dat"));
        const QString made = m_dir.filePath(QStringLiteral("frame.txt"));
        // A leftover file would bring up the question about replacing it, and the first export
        // must pass without a message.
        QFile::remove(made);
        choose(modal, chosen, tetTextBar);
        ExportFrameTable(frame);
        QCOMPARE(modal.opened, QStringList({QStringLiteral("SaveDialog")}));
        QCOMPARE(messages.count(), 0);
        QVERIFY(readAll(made).startsWith("  ab |"));
        QCOMPARE(opened, QStringList({made}));

        // The file exists now: Cancel keeps it as it was.
        fill(*frame.grdData, twoColumns, {{QStringLiteral("новое"), QStringLiteral("y")}});
        const QByteArray before = readAll(made);
        // Another type and other rows than in the file: had the export gone on despite Cancel, the
        // bytes would differ.
        choose(modal, made, tetTextSpace);
        // The answer is queued before the call because the box opens and closes inside
        // ExportFrameTable.
        messages.answer(mrCancel);
        ExportFrameTable(frame);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().mainText, QStringLiteral("Файл уже существует"));
        QCOMPARE(messages.last().detailText, QStringLiteral("Заменить?"));
        QCOMPARE(messages.last().kind, int(mkWarning));
        QCOMPARE(messages.last().buttons, QStringList({QStringLiteral("Да"), QStringLiteral("Отмена")}));
        QCOMPARE(readAll(made), before);

        // Yes replaces it.
        choose(modal, made, tetTextSpace);
        messages.answer(mrYes);
        ExportFrameTable(frame);
        QCOMPARE(messages.count(), 2);
        // The column titles are neither written nor measured: "Имя" has three letters, yet the
        // second field is 2 wide, for "y". The line is a field of 6, two blanks and a field of 2.
        QCOMPARE(readAll(made), QByteArray(" \xed\xee\xe2\xee\xe5   y\r\n"));
        QVERIFY(frame.isEnabled());

        // A cancelled dialog writes nothing and asks nothing.
        ExportFrameTable(frame);
        QCOMPARE(messages.count(), 2);
    }

    void longListStillArrivingIsSavedWhole()
    {
        TRFrameEditTable frame;
        TMemoryDataSet rows;
        rows.Names = {QStringLiteral("id"), QStringLiteral("Пароль")};
        // Three times the first portion and 7 more, so the list is well past what the first load
        // shows and does not end on a multiple of it.
        const int total = 3 * TGridState::FirstRows + 7;
        for (int i = 1; i <= total; ++i)
            rows.Rows << QVariantList{i, QStringLiteral("пароль%1").arg(i)};
        TRDBDrawGrid& grid = *frame.grdData;
        // Sets up the column only; the rows come from the data set through BeginLoad.
        fill(grid, {{QStringLiteral("Пароль")}}, {});
        grid.IDFieldName = QStringLiteral("id");
        grid.DataSource = &rows;
        grid.BeginLoad(0, 0);
        // These two checks are the point of the setup: with all rows already in the grid, the test
        // would pass without the export waiting for any.
        QVERIFY(grid.RowsPending());
        QVERIFY(grid.RecordCount() < total);

        TMessageScript messages;
        ModalScript modal;
        const QString file = m_dir.filePath(QStringLiteral("long.txt"));
        QFile::remove(file);
        choose(modal, file, tetTextSpace);
        ExportFrameTable(frame);
        QCOMPARE(messages.count(), 0);
        const QByteArray text = readAll(file);
        QCOMPARE(text.count("\r\n"), total);
        // Numbering starts at 1, so the last password ends in the total; together with the line
        // count this shows that the tail arrived too.
        QVERIFY(text.endsWith(QByteArray::number(total) + "\r\n"));
    }

    void emptyTableWritesNothing()
    {
        TRFrameEditTable frame;
        fill(*frame.grdData, twoColumns, {});
        TMessageScript messages;
        ModalScript modal;
        ExportFrameTable(frame);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().mainText, QStringLiteral("В таблице нет данных для сохранения"));
        QCOMPARE(messages.last().kind, int(mkInformation));
        // The refusal comes before the save dialog: the user is not asked for a name when there is
        // nothing to save.
        QVERIFY(modal.opened.isEmpty());
    }

    void stopKeepsTheRowsWritten()
    {
        TGridState grid;
        QList<QStringList> rows;
        for (int i = 0; i < 50; ++i)
            rows << QStringList{QString::number(i)};
        fill(grid, {{QStringLiteral("N")}}, rows);
        int asked = 0;
        TTableExportProgress p;
        // The first ten questions get "no" and the eleventh "yes". As the export asks before each
        // row, exactly ten rows are written.
        p.Stopped = [&asked] { return ++asked > 10; };
        const QString file = m_dir.filePath(QStringLiteral("stopped.txt"));
        const TTableExportResult r = ExportTable(grid, {}, tetTextSpace, file, true, p);
        // A stopped export still counts as written, and Stopped is what tells it from a full one.
        // Compare the full disk, where no rows are kept.
        QVERIFY(r.Written);
        QVERIFY(r.Stopped);
        QCOMPARE(r.Rows, 10);
        QCOMPARE(readAll(file).count("\r\n"), 10);
        // The widest text is "49", so the field is 3 wide and "0" gets two blanks.
        QVERIFY(readAll(file).startsWith("  0\r\n  1\r\n"));
    }

    void existingFileStaysUntilItsOwnerOnlyReplacementIsComplete()
    {
        // With a permissive umask: every file of the run is the owner's alone from its creation.
        const mode_t umaskBefore = ::umask(022);
        TGridState grid;
        fillPasswords(grid, 30);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("пароли.txt"));
        QVERIFY(writeOldFile(file));
        QStringList seen; // what the folder held while the rows were written
        TTableExportProgress p;
        // The stop question serves as a probe into the folder while the export is under way.
        // Findings are collected instead of checked on the spot, because QVERIFY's plain return
        // does not fit a lambda that returns bool.
        p.Stopped = [&] {
            if (readAll(file) != "old\r\n")
                seen << QStringLiteral("the old file was touched");
            // Hidden is needed for a working file whose name starts with a dot; the default
            // listing would pass it over.
            for (const QFileInfo& f : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden))
                if (f.fileName() != QFileInfo(file).fileName() && modeOf(f.filePath()) != 0600)
                    seen << f.fileName() + QStringLiteral(" has mode ") + QString::number(modeOf(f.filePath()), 8);
            return false;
        };
        const TTableExportResult r = ExportTable(grid, {}, tetTextSpace, file, true, p);
        ::umask(umaskBefore);
        QVERIFY2(r.Written, qPrintable(r.Error));
        // The probe runs many times and would report one and the same finding each time.
        seen.removeDuplicates();
        QCOMPARE(seen, QStringList());
        // Widest text 8 characters: a field of 9.
        QVERIFY(readAll(file).startsWith("  \xef\xe0\xf0\xee\xeb\xfc"
                                         "0\r\n"));
        // The old file was created under umask 022, so group and others could read it. The result
        // has the replacement's mode and does not take over the old one.
        QCOMPARE(modeOf(file), mode_t(0600));
        // No working file is left beside the result.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    }

    void fullDiskIsAnErrorAndLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("rows");
        // Cut within the first block of rows written, and after a few blocks.
        QTest::newRow("first block") << 20000;
        QTest::newRow("later block") << 60000;
    }
    void fullDiskIsAnErrorAndLeavesTheOldFile()
    {
        QFETCH(int, rows);
        TGridState grid;
        fillPasswords(grid, rows);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("пароли.txt"));
        QVERIFY(writeOldFile(file));
        TTableExportResult r;
        {
            // With 20000 rows the widest password has 11 characters, so a line takes 12 + 2 = 14
            // bytes and the file 280000, against the 160000 given here. The block ends the
            // simulated full disk before the files are examined.
            TFullDisk disk(rows * 8);
            // Without the simulated failure in force the export would simply succeed, so this is
            // checked first.
            QVERIFY(disk.Active());
            r = ExportTable(grid, {}, tetTextSpace, file, true, {});
        }
        QVERIFY(!r.Written);
        QVERIFY2(r.Error.startsWith(QStringLiteral("Ошибка записи файла ") + QDir::toNativeSeparators(file)),
            qPrintable(r.Error));
        // Rows counts what the user ends up with, not the rows handled before the failure.
        QCOMPARE(r.Rows, 0);
        QCOMPARE(readAll(file), QByteArray("old\r\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    }

    void unwritableFileLeavesNothing()
    {
        TGridState grid;
        fill(grid, twoColumns, threeRows);
        // A folder below a plain file cannot be made, even by root.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile b(blocker);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        const QString file = blocker + QStringLiteral("/t.txt");
        const TTableExportResult r = ExportTable(grid, {}, tetTextSpace, file, true, {});
        QVERIFY(!r.Written);
        // A file that cannot be created has a message of its own, apart from the one for a failed
        // write.
        QVERIFY2(r.Error.startsWith(QStringLiteral("Ошибка создания файла ")), qPrintable(r.Error));
        QVERIFY(!QFileInfo::exists(file));
    }

    // Each case reaches the .xls sheet's own size, 65536 rows by 256 columns, in one direction
    // only, and is refused already at that size.
    void workbookTooLargeIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("rows") << 1 << 65536;
        QTest::newRow("columns") << 256 << 1;
    }
    void workbookTooLargeIsRefusedBeforeWriting()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        TRFrameEditTable frame;
        QList<Column> cols;
        for (int c = 0; c < columns; ++c)
            cols << Column{QString::number(c)};
        fill(*frame.grdData, cols, QList<QStringList>(rows, QStringList{QStringLiteral("v")}));
        TMessageScript messages;
        ModalScript modal;
        const QString file = m_dir.filePath(QStringLiteral("big.xls"));
        // The dialog still opens here, since the limit belongs to the Excel type and the type is
        // known only once the user has picked it.
        choose(modal, file, tetExcel);
        ExportFrameTable(frame);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, int(mkError));
        QCOMPARE(messages.last().mainText, QStringLiteral("Таблица не помещается в файл формата Excel"));
        QVERIFY(messages.last().detailText.contains(QString::number(rows)));
        QVERIFY(!QFileInfo::exists(file));
        // The early way out must also enable the frame again, or the user would be left with a
        // dead window.
        QVERIFY(frame.isEnabled());
    }

    void frameOffersTheExportOnceInstalled()
    {
        // Emptied first, so that the hook found afterwards can only come from
        // InstallTableExportHook.
        FrameEditorHooks().Export = {};
        QVERIFY(!FrameEditorHooks().Export);
        InstallTableExportHook();
        QVERIFY(FrameEditorHooks().Export);
    }
};

// Supplies main() with the application object that the frames and dialogs need. The moc include
// has to follow the class, because its Q_OBJECT is declared in a source file.
QTEST_MAIN(TestTableExportText)
#include "test_tableexport_text.moc"
