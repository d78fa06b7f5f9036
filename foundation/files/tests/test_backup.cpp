#include "RUtils.h"

#include "platform/archiver/Archiver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray sampleBytes()
{
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data.append(char(i * 7));
    return data;
}

void writeFile(const QString &path, const QByteArray &data, QFile::Permissions perms = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    if (perms)
        f.setPermissions(perms);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

bool runningAsRoot()
{
    return qgetenv("USER") == "root" || QFileInfo("/root").isWritable();
}

// Unpacks the archive into a fresh folder and returns the names it held.
QStringList unpack(const QString &zip, const QString &into)
{
    QProcess p;
    p.start(vt::Archiver::find({}), {"x", "-y", "-o" + into, zip});
    p.waitForFinished();
    return QDir(into).entryList(QDir::Files | QDir::Hidden);
}
} // namespace

class TestBackup : public QObject
{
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
        const QByteArray data = sampleBytes();
        QDir().mkpath(m_dir.filePath("Data"));
        writeFile(m_dir.filePath("Data/vortelin.db"), data);
        const QString cwd = QDir::currentPath();
        QVERIFY(BackupDatabaseFile("Data\\vortelin.db", m_dir.path() + "\\Archive\\DB_<Дата/Время>"));
        QCOMPARE(QDir::currentPath(), cwd);
        QVERIFY(LastBackupError.isEmpty());
        QVERIFY(QRegularExpression("/Archive/DB_\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.db$").match(LastBackupFileName).hasMatch());
        QCOMPARE(readFile(LastBackupFileName), data);
        QCOMPARE(QFileInfo(LastBackupFileName).permissions() & ~(QFile::ReadUser | QFile::WriteUser), kOwnerOnly);

        // A second backup in the same second gets a name of its own.
        const QString first = LastBackupFileName;
        QVERIFY(BackupDatabaseFile(m_dir.filePath("Data/vortelin.db"), m_dir.path() + "/Archive/DB_fixed"));
        QVERIFY(BackupDatabaseFile(m_dir.filePath("Data/vortelin.db"), m_dir.path() + "/Archive/DB_fixed"));
        QCOMPARE(QFileInfo(LastBackupFileName).fileName(), QString("DB_fixed_2.db"));
        QVERIFY(QFile::exists(first));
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
        QTest::newRow("exit 2 with archive") << QByteArray("#!/bin/sh\necho broken > \"$6\"\nexit 2\n");
        QTest::newRow("warning exit 1") << QByteArray("#!/bin/sh\necho partial > \"$6\"\nexit 1\n");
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
