// A document run killed while the office saves a file of password cards: no file is left under a
// name that no document names, and the next run sweeps the part file the killed one left.
#include "testsupport/DocFixture.h"

#include "platform/spreadsheet/CalcApplication.h"
#include "testsupport/ChildProcess.h"

#include <QDirIterator>

#include <csignal>
#include <iostream>

using doctest::Fixture;

namespace {

QString ShippedTemplates() { return qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin/Шаблоны/"); }

TIntValues AllEmployees(vt::Database& db)
{
    TIntValues ids;
    const vt::Rows rows = db.query(QStringLiteral("SELECT EmployerID FROM tEmployer"));
    for (int r = 0; r < rows.rowCount(); ++r)
        ids << rows.value(r, 0).toInt();
    return ids;
}

// The password cards of every employee into folder, on the office given.
void BuildCards(vt::Database& db, vt::SpreadsheetApp& office, const QString& folder, QStringList* protocol)
{
    TDBScheme scheme;
    TDocContext c;
    c.Db = &db;
    c.Scheme = &scheme;
    c.Excel = &office;
    c.PathDoc = folder;
    c.UserCode = QStringLiteral("Администратор");
    c.Protocol = [protocol](const QString& line) { protocol->append(line); };
    const vt::Rows rows = db.query(QStringLiteral("SELECT * FROM tDocTemplate WHERE Code='Д10'"));
    BuildDocuments(c, DocTemplateFromRow(rows, 0), AllEmployees(db), 40909, ShippedTemplates());
}

// The child: the run in the folder of its parent's fixture; it tells its office's process first.
int BuildChild(const QStringList& args)
{
    SetProgramDir(args.value(1));
    SetPrinterCheck([] { return true; });
    auto db = vt::Database::openFile(args.value(2));
    InitTables(db.get());
    vt::CalcApplication office;
    std::cout << office.processId() << std::endl;
    QStringList protocol;
    BuildCards(*db, office, args.value(3), &protocol);
    return 0;
}

// Every file under the folder, hidden ones too, by its name relative to it.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

// What a run keeps in a part folder: the file and the office's own temporary and lock files.
bool InPartFolder(const QString& file) { return file.split('/').contains(vt::PartFolderName); }

bool OfficeLock(const QString& file) { return QFileInfo(file).fileName().startsWith(".~lock."); }

bool ProcessGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

class TestDocKilled : public QObject {
    Q_OBJECT

private slots:
    void killedWhileSaving()
    {
        // Files of some hundred cards each, so that the kill comes while the first is written
        // however busy the machine.
        Fixture f(doctest::EmployeesSql(600, 3000, {102, 103, 104}));
        const QString folder = f.docFolder();
        auto child = vttest::StartChild(
            {QStringLiteral("build"), f.dir.path(), f.dir.filePath(QStringLiteral("sample.db")), folder});
        QVERIFY(child->waitForStarted(60000));
        const qint64 officePid = vttest::WaitForCount(*child, 1, 240000);
        QVERIFY2(officePid > 0, "the child started no office");

        // Killed the moment the office begins to write the first file.
        const auto writing = [&] {
            const QStringList files = FilesUnder(folder);
            return std::any_of(files.begin(), files.end(), [](const QString& file) { return !OfficeLock(file); });
        };
        const QDeadlineTimer deadline(300000);
        while (!writing() && child->state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(1);
        QVERIFY2(writing(), "the run wrote no file");
        child->kill();
        QVERIFY(child->waitForFinished(60000));
        // The office goes with its program; whatever it still writes is in before the look.
        QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(officePid), 60000);

        const auto named = [&] {
            QSet<QString> names;
            const vt::Rows rows = f.db->query(QStringLiteral("SELECT FileName FROM tDoc"));
            for (int r = 0; r < rows.rowCount(); ++r)
                names.insert(rows.value(r, 0).toString());
            return names;
        };
        QStringList parts;
        for (const QString& file : FilesUnder(folder)) {
            if (InPartFolder(file))
                parts << file;
            else
                QVERIFY2(named().contains(file), qPrintable(file + " is named by no document"));
        }
        QVERIFY2(!parts.isEmpty(), "the kill came too late to leave a part file");
        QCOMPARE(QFileInfo(folder + parts.first()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());

        // The next run sweeps the part file and names every file it makes.
        {
            vt::CalcApplication office;
            QStringList protocol;
            try {
                BuildCards(*f.db, office, folder, &protocol);
            } catch (const std::exception& e) {
                QFAIL(qPrintable(QString::fromUtf8(e.what()) + "\n" + protocol.join("\n")));
            }
            office.quit();
        }
        const QStringList after = FilesUnder(folder);
        QVERIFY(!after.isEmpty());
        for (const QString& file : after)
            QVERIFY2(named().contains(file), qPrintable(file + " is named by no document"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const QStringList child = vttest::ChildArguments(); !child.isEmpty())
        return child.value(0) == QLatin1String("build") ? BuildChild(child) : 2;
    TestDocKilled test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_doc_killed.moc"
