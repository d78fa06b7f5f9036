#include "RUtils.h"

#include "platform/archiver/Archiver.h"
#include "platform/database/Database.h"
#include "testsupport/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>

namespace {
QByteArray sampleBytes()
{
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data.append(char(i * 7));
    return data;
}

void writeFile(const QString& path, const QByteArray& data, QFile::Permissions perms = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    if (perms)
        f.setPermissions(perms);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

bool runningAsRoot() { return qgetenv("USER") == "root" || QFileInfo("/root").isWritable(); }

// A database of rows (id, 'committed <id>' padded so that they fill many pages).
void makeDatabase(const QString& path, int rows)
{
    auto db = vt::Database::createFile(path);
    db->exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)");
    db->beginTrans();
    for (int i = 1; i <= rows; ++i)
        db->exec(QString("INSERT INTO t VALUES(%1, 'committed %1 ' || hex(zeroblob(200)))").arg(i));
    db->commitTrans();
}

QString scalar(vt::Database& db, const char* sql)
{
    try {
        return db.scalar(sql).toString();
    } catch (const vt::DatabaseError&) {
        return "<error>";
    }
}

// What a reader of the file finds: the integrity check, the row count and the rows that hold
// their committed text.
QStringList readDatabase(const QString& path)
{
    QStringList result;
    try {
        auto db = vt::Database::openFile(path);
        result << scalar(*db, "PRAGMA integrity_check") << scalar(*db, "SELECT count(*) FROM t")
               << scalar(*db, "SELECT count(*) FROM t WHERE v = 'committed ' || id || ' ' || hex(zeroblob(200))");
    } catch (const vt::DatabaseError&) {
    }
    return result;
}

// Unpacks the archive into a fresh folder and returns the names it held.
QStringList unpack(const QString& zip, const QString& into)
{
    QProcess p;
    p.start(vt::Archiver::find({}), {"x", "-y", "-o" + into, zip});
    p.waitForFinished();
    return QDir(into).entryList(QDir::Files | QDir::Hidden);
}
} // namespace

class TestBackup : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        SetProgramDir(m_dir.path());
    }
    void cleanup()
    {
        SetProgramDir({});
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void backupCopiesTheFile()
    {
        QDir().mkpath(m_dir.filePath("Data"));
        makeDatabase(m_dir.filePath("Data/vortelin.db"), 50);
        const QString cwd = QDir::currentPath();
        QVERIFY(BackupDatabaseFile("Data\\vortelin.db", m_dir.path() + "\\Archive\\DB_<Дата/Время>"));
        QCOMPARE(QDir::currentPath(), cwd);
        QVERIFY(LastBackupError.isEmpty());
        QVERIFY(QRegularExpression("/Archive/DB_\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.db$")
                    .match(LastBackupFileName)
                    .hasMatch());
        QCOMPARE(readDatabase(LastBackupFileName), (QStringList{"ok", "50", "50"}));
        QCOMPARE(QFileInfo(LastBackupFileName).permissions() & ~(QFile::ReadUser | QFile::WriteUser), kOwnerOnly);
        QVERIFY(vttest::ownerOnly(m_dir.filePath("Archive")));

        // A second backup in the same second gets a name of its own.
        const QString first = LastBackupFileName;
        QVERIFY(BackupDatabaseFile(m_dir.filePath("Data/vortelin.db"), m_dir.path() + "/Archive/DB_fixed"));
        QVERIFY(BackupDatabaseFile(m_dir.filePath("Data/vortelin.db"), m_dir.path() + "/Archive/DB_fixed"));
        QCOMPARE(QFileInfo(LastBackupFileName).fileName(), QString("DB_fixed_2.db"));
        QVERIFY(QFile::exists(first));

        // A copy compressed with its source deleted still holds its name: the next copy of the
        // same second is not compressed over its archive.
        QVERIFY(QFile::remove(m_dir.filePath("Archive/DB_fixed_2.db")));
        writeFile(m_dir.filePath("Archive/DB_fixed_2.zip"), "first archive");
        QVERIFY(BackupDatabaseFile(m_dir.filePath("Data/vortelin.db"), m_dir.path() + "/Archive/DB_fixed"));
        QCOMPARE(QFileInfo(LastBackupFileName).fileName(), QString("DB_fixed_3.db"));
    }

    // The copy is made a few megabytes at a time, keepGoing asked between the steps: whole when it
    // goes on, gone when it is stopped.
    void backupInSteps()
    {
        makeDatabase(m_dir.filePath("big.db"), 20000);
        int asked = 0;
        QVERIFY(BackupDatabaseFile(m_dir.filePath("big.db"), m_dir.path() + "/Archive/DB_whole", [&] {
            ++asked;
            return true;
        }));
        QVERIFY(asked >= 2);
        const QString whole = LastBackupFileName;
        QCOMPARE(readDatabase(whole), (QStringList{"ok", "20000", "20000"}));
        QVERIFY(
            !BackupDatabaseFile(m_dir.filePath("big.db"), m_dir.path() + "/Archive/DB_stopped", [] { return false; }));
        QCOMPARE(QDir(m_dir.filePath("Archive")).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(whole).fileName()});
    }

    // What the archiver writes is owner-only from its first byte, the unfinished part included.
    void archiveIsOwnerOnlyWhileWritten()
    {
        writeFile(m_dir.filePath("7z"),
            // The archive is the argument before the file's name, the last one.
            "#!/bin/sh\nfor a; do z=$f; f=$a; done\necho zip > \"$z\"\nstat -c %a \"$z\" > mode.txt\nexit 0\n",
            kExecutable);
        writeFile(m_dir.filePath("d.db"), "data");
        QVERIFY2(CompressFile(m_dir.filePath("d.db"), false), qPrintable(LastCompressError));
        QCOMPARE(readFile(m_dir.filePath("mode.txt")).trimmed(), QByteArray("600"));
    }

    void backupFailures()
    {
        const QString cwd = QDir::currentPath();
        QVERIFY(!BackupDatabaseFile(m_dir.filePath("missing.db"), m_dir.path() + "/DB_x"));
        QCOMPARE(LastBackupError, "Файл базы данных не найден: " + m_dir.filePath("missing.db"));
        QVERIFY(!QFile::exists(m_dir.filePath("DB_x.db")));

        writeFile(m_dir.filePath("v.db"), "x");
        writeFile(m_dir.filePath("blocker"), "x");
        QVERIFY(!BackupDatabaseFile(m_dir.filePath("v.db"), m_dir.path() + "/blocker/DB_x"));
        QCOMPARE(LastBackupError, QString("Ошибка при создании файла-копии базы данных"));
        QVERIFY(!BackupDatabaseFile(m_dir.filePath("v.db"), m_dir.path() + "/" + QString(300, 'n')));
        QCOMPARE(LastBackupError, QString("Ошибка при создании файла-копии базы данных"));
        QVERIFY(LastBackupFileName.isEmpty());
        QCOMPARE(QDir::currentPath(), cwd);
    }

    // Another connection holds a write transaction: while its changes are only in its cache, and
    // once they have spilled into the database file. The backup holds the committed rows alone.
    void backupWhileAnotherConnectionWrites_data()
    {
        QTest::addColumn<bool>("spill");
        QTest::newRow("changes in the writer's cache") << false;
        QTest::newRow("changes spilled into the file") << true;
    }
    void backupWhileAnotherConnectionWrites()
    {
        QFETCH(bool, spill);
        const QString path = m_dir.filePath("live.db");
        makeDatabase(path, 400);
        std::promise<void> ready;
        std::promise<void> done;
        std::future<void> backedUp = done.get_future();
        std::thread writer([&] {
            auto db = vt::Database::openFile(path);
            db->exec(spill ? "PRAGMA cache_size=4" : "PRAGMA cache_size=-20000");
            db->exec("BEGIN IMMEDIATE");
            db->exec("UPDATE t SET v = 'uncommitted'");
            db->exec("INSERT INTO t SELECT id + 1000, v FROM t");
            ready.set_value();
            // A spilled writer keeps readers out, so it ends on its own after a while; the
            // other waits until the backup is made.
            backedUp.wait_for(spill ? std::chrono::milliseconds(300) : std::chrono::seconds(10));
            db->exec("ROLLBACK");
        });
        ready.get_future().wait();
        const bool ok = BackupDatabaseFile(path, m_dir.path() + "/DB_live");
        done.set_value();
        writer.join();
        QVERIFY2(ok, qPrintable(LastBackupError));
        QCOMPARE(readDatabase(LastBackupFileName), (QStringList{"ok", "400", "400"}));
        QCOMPARE(readDatabase(path), (QStringList{"ok", "400", "400"}));
    }

    // A file that is not a database is not copied at all.
    void backupOfANonDatabase()
    {
        writeFile(m_dir.filePath("v.db"), sampleBytes());
        QVERIFY(!BackupDatabaseFile(m_dir.filePath("v.db"), m_dir.path() + "/DB_x"));
        QCOMPARE(LastBackupError, QString("Ошибка копирования файла базы данных"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"v.db"});
    }

    void backupCopyFailure()
    {
        if (runningAsRoot())
            QSKIP("file modes do not stop root");
        writeFile(m_dir.filePath("v.db"), "secret", QFile::WriteOwner);
        const QString cwd = QDir::currentPath();
        QVERIFY(!BackupDatabaseFile(m_dir.filePath("v.db"), m_dir.path() + "/DB_x"));
        QCOMPARE(LastBackupError, QString("Ошибка копирования файла базы данных"));
        QVERIFY(!QFile::exists(m_dir.filePath("DB_x.db")));
        QCOMPARE(QDir::currentPath(), cwd);
    }

    void compressWithTheRealArchiver_data()
    {
        QTest::addColumn<bool>("deleteSource");
        QTest::newRow("keep source") << false;
        QTest::newRow("delete source") << true;
    }
    void compressWithTheRealArchiver()
    {
        QFETCH(bool, deleteSource);
        if (vt::Archiver::find({}).isEmpty())
            QSKIP("7z is not installed");
        const QByteArray data = sampleBytes();
        const QString source = m_dir.filePath("DB_2011-02-03-14-05-09.db");
        writeFile(source, data);
        // A stale archive of the same name is replaced, not added to.
        writeFile(m_dir.filePath("DB_2011-02-03-14-05-09.zip"), "stale");
        const QString cwd = QDir::currentPath();
        QVERIFY2(CompressFile(source, deleteSource), qPrintable(LastCompressError));
        QCOMPARE(QDir::currentPath(), cwd);
        QVERIFY(LastCompressError.isEmpty());
        QCOMPARE(LastCompressedFileName, m_dir.filePath("DB_2011-02-03-14-05-09.zip"));
        QCOMPARE(QFile::exists(source), !deleteSource);
        QCOMPARE(QFileInfo(LastCompressedFileName).permissions() & ~(QFile::ReadUser | QFile::WriteUser), kOwnerOnly);
        QTemporaryDir out;
        QCOMPARE(unpack(LastCompressedFileName, out.path()), QStringList{"DB_2011-02-03-14-05-09.db"});
        QCOMPARE(readFile(out.filePath("DB_2011-02-03-14-05-09.db")), data);
        // Nothing of the run is left over.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), deleteSource ? 1 : 2);
    }

    void compressFileWithBlanksAndDash()
    {
        if (vt::Archiver::find({}).isEmpty())
            QSKIP("7z is not installed");
        const QString source = m_dir.filePath("-отчёт за год.txt");
        writeFile(source, "text");
        QVERIFY2(CompressFile(source, false), qPrintable(LastCompressError));
        QTemporaryDir out;
        QCOMPARE(unpack(m_dir.filePath("-отчёт за год.zip"), out.path()), QStringList{"-отчёт за год.txt"});
    }

    void compressMissingFile()
    {
        QVERIFY(!CompressFile(m_dir.filePath("nothing.db"), true));
        QCOMPARE(LastCompressError, QString("Файл [nothing.db] не найден"));
        QVERIFY(LastCompressedFileName.isEmpty());
    }

    void archiverMissing()
    {
        writeFile(m_dir.filePath("a.db"), "x");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", m_dir.path().toUtf8());
        const bool ok = CompressFile(m_dir.filePath("a.db"), true);
        qputenv("PATH", path);
        QVERIFY(!ok);
        QVERIFY(LastCompressError.startsWith("Файл программы архивации 7z не найден."));
        QVERIFY(QFile::exists(m_dir.filePath("a.db")));
    }

    // The archiver in the program folder is taken before the one on PATH; a failed run is a
    // failure even when it leaves an archive behind, and a stale archive stays untouched.
    void failedRunIsNotHiddenByAZip_data()
    {
        QTest::addColumn<QByteArray>("script");
        // The archive is the argument before the file's name, the last one.
        QTest::newRow("exit 2 with archive")
            << QByteArray("#!/bin/sh\nfor a; do z=$f; f=$a; done\necho broken > \"$z\"\nexit 2\n");
        QTest::newRow("warning exit 1") << QByteArray(
            "#!/bin/sh\nfor a; do z=$f; f=$a; done\necho partial > \"$z\"\nexit 1\n");
        QTest::newRow("exit 0 without archive") << QByteArray("#!/bin/sh\nexit 0\n");
        QTest::newRow("killed") << QByteArray("#!/bin/sh\nkill -9 $$\n");
    }
    void failedRunIsNotHiddenByAZip()
    {
        QFETCH(QByteArray, script);
        writeFile(m_dir.filePath("7z"), script, kExecutable);
        writeFile(m_dir.filePath("b.db"), "data");
        writeFile(m_dir.filePath("b.zip"), "older archive");
        QVERIFY(!CompressFile(m_dir.filePath("b.db"), true));
        QCOMPARE(LastCompressError, QString("Файл не был создан"));
        QVERIFY(LastCompressedFileName.isEmpty());
        QCOMPARE(readFile(m_dir.filePath("b.zip")), QByteArray("older archive"));
        QVERIFY(QFile::exists(m_dir.filePath("b.db")));
        QVERIFY(!QFile::exists(m_dir.filePath(".b.zip.part")));
    }

    void archiverThatCannotStart()
    {
        writeFile(m_dir.filePath("7z"), "#!/no/such/interpreter\n", kExecutable);
        writeFile(m_dir.filePath("c.db"), "data");
        QVERIFY(!CompressFile(m_dir.filePath("c.db"), false));
        QCOMPARE(LastCompressError, QString("Процесс сжатия не был инициализирован"));
    }

    void folderNotWritable()
    {
        if (vt::Archiver::find({}).isEmpty())
            QSKIP("7z is not installed");
        const QString folder = m_dir.filePath("ro");
        QDir().mkpath(folder);
        writeFile(folder + "/d.db", "data");
        if (runningAsRoot()) {
            // Root writes anywhere; a folder in the way of the archive stands in for the refusal.
            QDir().mkpath(folder + "/.d.zip.part/x");
            QVERIFY(!CompressFile(folder + "/d.db", true));
            QCOMPARE(LastCompressError, QString("Ошибка сжатия файла"));
        } else {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            const bool ok = CompressFile(folder + "/d.db", true);
            QFile::setPermissions(folder, kExecutable);
            QVERIFY(!ok);
            QCOMPARE(LastCompressError, QString("Файл не был создан"));
        }
        QVERIFY(QFile::exists(folder + "/d.db"));
        QVERIFY(!QFile::exists(folder + "/d.zip"));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
