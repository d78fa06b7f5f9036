// The table export of a directory window, the road the user takes: the window opened through its
// menu command on the shipped database, Ctrl+S in its grid, the save dialog and the boxes answered
// by script.
#include "testsupport/DirectoryFixture.h"
#include "testsupport/OwnerOnly.h"

#include "foundation/tableexport/TTableExport.h"
#include "platform/desktop/DesktopOpen.h"
#include "shell/directory/Commands.h"

#include <QFileDialog>
#include <QLineEdit>

#include <sys/stat.h>

using dirtest::child;
using dirtest::Fixture;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The posts' list window: once its rows are in, Ctrl+S in its grid; the save dialog picks file
// and type. The folder the dialog started in goes to startedIn.
void exportPosts(Fixture& f, int rows, const QString& file, int type, QString* startedIn = nullptr)
{
    f.handlers[QStringLiteral("fPostEdit")] = [&f, rows](QDialog* d) {
        auto* frame = child<TRFrameEditTable>(d, "frPost");
        QVERIFY(frame);
        QTRY_COMPARE_WITH_TIMEOUT(frame->grdData->RecordCount(), rows, 120000);
        QTest::keyClick(frame->grdData, Qt::Key_S, Qt::ControlModifier);
    };
    f.handlers[QStringLiteral("SaveDialog")] = [file, type, startedIn](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        QVERIFY(dialog);
        if (startedIn)
            *startedIn = dialog->directory().absolutePath();
        dialog->selectNameFilter(TableExportFilters()[type - 1]);
        // Typed into the shown dialog's name box, as the user does.
        dialog->setDirectory(QFileInfo(file).path());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QFileInfo(file).fileName());
        QCOMPARE(dialog->selectedFiles(), QStringList{file});
        d->setResult(QDialog::Accepted);
    };
    QVERIFY(RunCommand(QStringLiteral("PostEdit")));
}

} // namespace

class TestDirectoryExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallTableExportHook();
        TableExportSettings.ViewFileAfterUnload = false;
    }

    void tableTooLargeForTheFileIsRefusedBeforeTheReplaceQuestion()
    {
        Fixture f(vt::DatabaseKind::Shipped);
        // One row more than a workbook holds beside its header row.
        f.db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65536) "
                                   "INSERT INTO tPost (ShortName, FullName) SELECT 'Должность ' || i, '' FROM n"));
        const int posts = f.count(QStringLiteral("tPost"));
        QVERIFY(posts >= 65536);
        const QString file = f.dir.filePath(QStringLiteral("Должности.xls"));
        writeFile(file, "the earlier export");
        // Whatever is asked, the user says yes.
        f.messages.setHandler([](const TShownMessage& m) { return m.buttons.contains("Да") ? mrYes : mrOk; });
        exportPosts(f, posts, file, tetExcel);
        QCOMPARE(f.shown, (QStringList{"fPostEdit", "SaveDialog"}));
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.last().kind, int(mkError));
        QCOMPARE(f.messages.last().mainText, QStringLiteral("Таблица не помещается в файл формата Excel"));
        QCOMPARE(readAll(file), QByteArray("the earlier export"));
    }

    // The save dialog starts in the export folder until the user has saved into another one.
    void saveDialogStartsInTheFolderLastUsed()
    {
        Fixture f(vt::DatabaseKind::Shipped);
        f.db().exec(QStringLiteral("INSERT INTO tPost (ShortName, FullName) VALUES ('Кассир', 'Старший кассир')"));
        const QString exportFolder = f.dir.filePath(QStringLiteral("Архив/Экспорт"));
        const QString other = f.dir.filePath(QStringLiteral("Отчеты"));
        QVERIFY(QDir().mkpath(other));
        TableExportSettings.ExportFolder = exportFolder;
        const int rows = f.count(QStringLiteral("tPost"));
        QString startedIn;
        exportPosts(f, rows, other + QStringLiteral("/Должности.txt"), tetTextSpace, &startedIn);
        QCOMPARE(startedIn, exportFolder);
        for (const QString& made : {f.dir.filePath(QStringLiteral("Архив")), exportFolder})
            QVERIFY2(vttest::ownerOnly(made), qPrintable(made));
        QVERIFY(QFileInfo::exists(other + QStringLiteral("/Должности.txt")));
        exportPosts(f, rows, other + QStringLiteral("/Должности 2.txt"), tetTextSpace, &startedIn);
        QCOMPARE(startedIn, other);
        TableExportSettings.ExportFolder.clear();
    }

    // Where the desktop has no program for the file, the user is told which file it was.
    void fileNothingOpensIsNamed()
    {
        Fixture f(vt::DatabaseKind::Shipped);
        f.db().exec(QStringLiteral("INSERT INTO tPost (ShortName, FullName) VALUES ('Кассир', 'Старший кассир')"));
        const QString file = f.dir.filePath(QStringLiteral("Должности.txt"));
        QStringList tried;
        SetDesktopOpener([&tried](const QString& name) {
            tried << name;
            return false;
        });
        TableExportSettings.ViewFileAfterUnload = true;
        exportPosts(f, f.count(QStringLiteral("tPost")), file, tetTextBar);
        TableExportSettings.ViewFileAfterUnload = false;
        SetDesktopOpener({});
        QCOMPARE(tried, QStringList{file});
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.last().kind, int(mkInformation));
        QCOMPARE(f.messages.last().mainText, QStringLiteral("Не удалось открыть файл \"") + file + u'"');
    }

    void existingFileIsReplacedByTheExport()
    {
        Fixture f(vt::DatabaseKind::Shipped);
        f.db().exec(QStringLiteral("INSERT INTO tPost (ShortName, FullName) VALUES ('Кассир', 'Старший кассир')"));
        const QString file = f.dir.filePath(QStringLiteral("Должности.txt"));
        writeFile(file, "the earlier export");
        ::chmod(QFile::encodeName(file).constData(), 0644);
        f.messages.answer(mrYes);
        exportPosts(f, f.count(QStringLiteral("tPost")), file, tetTextBar);
        QCOMPARE(f.shown, (QStringList{"fPostEdit", "SaveDialog"}));
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.last().mainText, QStringLiteral("Файл уже существует"));
        QVERIFY2(readAll(file).contains("\xca\xe0\xf1\xf1\xe8\xf0"), readAll(file).constData()); // "Кассир"
        // The new file, readable by its owner only, stands in the old one's place.
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("*.txt*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("Должности.txt")});
    }
};

QTEST_MAIN(TestDirectoryExport)
#include "test_directory_export.moc"
