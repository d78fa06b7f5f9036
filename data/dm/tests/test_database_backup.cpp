// The database backup as the backup window, the wizards and the tools make it: the files that
// end up in the archive folder, and the refusals with their reasons.
#include "data/constants/CodeTables.h"
#include "data/dm/DatabaseBackup.h"
#include "foundation/files/RUtils.h"
#include "platform/database/Database.h"
#include "testsupport/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs real backups of a small database inside a temporary folder and judges them by the returned
// outcome and by the files found in the archive folder. The database is made once for the whole
// class, while the archive folder is deleted after each test and each data row, so every file
// count starts from nothing.
class TestDatabaseBackup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    QStringList archiveFiles() const
    {
        // Hidden files are listed too, so a leftover working file would spoil the counts. A folder
        // that does not exist gives an empty list, which refusals() relies on.
        return QDir(m_dir.filePath(QStringLiteral("Архив"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    TParamMSAccess fileConnection() const
    {
        TParamMSAccess c;
        c.ConnectionType = ctMSAccess;
        c.DatabasePath = m_db;
        return c;
    }
    QString pattern() const
    {
        return BackupPattern(m_dir.filePath(QStringLiteral("Архив")), QStringLiteral("DB_<Дата/Время>"));
    }

private slots:
    void initTestCase()
    {
        // The program folder is set to the temporary one before any backup runs.
        SetProgramDir(m_dir.path());
        m_db = m_dir.filePath(QStringLiteral("vortelin.db"));
        vt::Database::createFile(m_db)->execScript(
            QStringLiteral("CREATE TABLE t(v TEXT); INSERT INTO t VALUES('строка');"));
    }
    // Qt Test calls this after each test function and after each row of a data-driven one.
    void cleanup() { QDir(m_dir.filePath(QStringLiteral("Архив"))).removeRecursively(); }

    void plainCopyHoldsTheRows()
    {
        const TDatabaseBackup b = BackupDatabase(fileConnection(), pattern(), false);
        QVERIFY2(b.Made, qPrintable(b.Error));
        QVERIFY(!b.Compressed);
        const QStringList files = archiveFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].startsWith(QStringLiteral("DB_")));
        QVERIFY(files[0].endsWith(QStringLiteral(".db")));
        QCOMPARE(QFileInfo(b.FileName).fileName(), files[0]);
        QVERIFY(vttest::ownerOnly(m_dir.filePath(QStringLiteral("Архив"))));
        // Opening the copy and reading the Cyrillic value back shows that it is a working
        // database, not just a file with the right name.
        QCOMPARE(vt::Database::openFile(b.FileName)->scalar(QStringLiteral("SELECT v FROM t")).toString(),
            QStringLiteral("строка"));
    }

    void compressedCopyLeavesOnlyTheArchive()
    {
        const TDatabaseBackup b = BackupDatabase(fileConnection(), pattern(), true);
        // At most one of the two reasons explains a failure here, so both are joined for the
        // message.
        QVERIFY2(b.Made && b.Compressed, qPrintable(b.Error + b.CompressError));
        const QStringList files = archiveFiles();
        // One file ending in ".zip" also proves that the uncompressed copy was deleted.
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].endsWith(QStringLiteral(".zip")));
        QVERIFY(QFileInfo(b.FileName).size() > 0);
    }

    void twoCopiesInOneSecondKeepBoth()
    {
        QVERIFY(BackupDatabase(fileConnection(), pattern(), false).Made);
        // The pattern is the same, so when its time part has not moved on, the second copy needs
        // another name; overwriting the first would leave one file.
        QVERIFY(BackupDatabase(fileConnection(), pattern(), false).Made);
        QCOMPARE(archiveFiles().size(), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("connectionType");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("errorPart");
        // DatabasePath still names the existing database in this row, so the refusal has to come
        // from the connection type and not from a missing file.
        QTest::newRow("data source") << int(ctODBC) << QString() << QStringLiteral("Архив")
                                     << QStringLiteral("источник данных ODBC");
        QTest::newRow("missing file") << int(ctMSAccess) << QStringLiteral("нет.db") << QStringLiteral("Архив")
                                      << QStringLiteral("не найден");
        // A folder below a plain file can be neither made nor written, even by root.
        QTest::newRow("unwritable folder") << int(ctMSAccess) << QString() << QStringLiteral("vortelin.db/Архив")
                                           << QStringLiteral("Нет доступа на запись");
    }
    void refusals()
    {
        QFETCH(int, connectionType);
        QFETCH(QString, database);
        QFETCH(QString, folder);
        QFETCH(QString, errorPart);
        TParamMSAccess c = fileConnection();
        c.ConnectionType = quint8(connectionType);
        c.ODBCDataSource = QStringLiteral("vortelin");
        // An empty database column keeps the valid path from fileConnection(), so the row tests
        // its other condition alone.
        if (!database.isEmpty())
            c.DatabasePath = m_dir.filePath(database);
        const TDatabaseBackup b =
            BackupDatabase(c, BackupPattern(m_dir.filePath(folder), QStringLiteral("DB_<Дата/Время>")), true);
        QVERIFY(!b.Made);
        QVERIFY(!b.Compressed);
        QVERIFY2(b.Error.contains(errorPart), qPrintable(b.Error));
        QVERIFY(archiveFiles().isEmpty());
    }

    void missingArchiverKeepsTheCopy()
    {
        const QByteArray path = qgetenv("PATH");
        // The temporary folder holds no archiver, so a search through PATH finds none.
        qputenv("PATH", m_dir.path().toLocal8Bit());
        const TDatabaseBackup b = BackupDatabase(fileConnection(), pattern(), true);
        // PATH is restored before the first check: a failing QVERIFY returns at once and would
        // leave the changed PATH to the tests that follow.
        qputenv("PATH", path);
        QVERIFY(b.Made);
        QVERIFY(!b.Compressed);
        QVERIFY2(b.CompressError.contains(QStringLiteral("7z")), qPrintable(b.CompressError));
        // A failed compression must leave the plain copy and no partial archive beside it.
        const QStringList files = archiveFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].endsWith(QStringLiteral(".db")));
    }

    void patternTakesTheSeparatorOnce_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // The added separator is the backslash that the folder itself uses, whatever the platform.
        QTest::newRow("without") << QStringLiteral("C:\\Архив") << QStringLiteral("C:\\Архив\\DB_");
        QTest::newRow("with") << QStringLiteral("C:\\Архив\\") << QStringLiteral("C:\\Архив\\DB_");
        QTest::newRow("blanks") << QStringLiteral("  /a/b/  ") << QStringLiteral("/a/b/DB_");
        // An empty folder adds no separator; with one, the pattern would point at the root folder.
        QTest::newRow("empty") << QString() << QStringLiteral("DB_");
    }
    void patternTakesTheSeparatorOnce()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(BackupPattern(folder, QStringLiteral("DB_")), expected);
    }
};

// This main creates an application object without a GUI, so the backup has to work without
// windows.
QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "test_database_backup.moc"
