/*
 * Checks reading an Access source: CSV as mdb-export prints it is parsed into typed cells, and
 * opening an .mdb or .accdb path gives a connection that answers SQL queries. Shell scripts
 * written into a temporary folder are put first in PATH, so the connection runs them in place of
 * installed tools. PATH belongs to the whole process, so a test that changes it puts it back, and
 * the damaged file test relies on that to reach the real mdb-tables.
 */
#include "migrovan/transfer/MdbCopy.h"
#include "migrovan/transfer/Transfer.h"

#include "platform/database/DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The Access source path. No Access file can be made on this machine (mdbtools only reads
// them), so the copy is driven by stand-in mdb-tables/mdb-export programs that print what
// mdbtools prints; the real mdbtools are used only to see a damaged file refused.
class TestMdb : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString tools;

    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller runs
    // on. The execute bit is needed for files that are started as programs through PATH.
    void writeFile(const QString& path, const QByteArray& text, bool executable = false)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

private slots:
    void parseCsv_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("firstRow");
        // A number without quotes becomes an integer cell, so 8 is expected as qlonglong, not as
        // text.
        QTest::newRow("text and numbers")
            << QByteArray("Resurs,Description,LthZandor\n\"Интернет\",\"сеть\",8\n")
            << QStringList{"Resurs", "Description", "LthZandor"} << QVariantList{"Интернет", "сеть", qlonglong(8)};
        // Inside quotes a doubled quote means one, and a comma or a line break belongs to the
        // value, so the two physical lines after the header are one record.
        QTest::newRow("quotes, commas, line breaks")
            << QByteArray("A,B\r\n\"say \"\"hi\"\", ok\",\"two\nlines\"\r\n") << QStringList{"A", "B"}
            << QVariantList{"say \"hi\", ok", "two\nlines"};
        // Nothing between two commas is a NULL and gives an invalid QVariant, while a pair of
        // quotes is an empty text.
        QTest::newRow("null and empty text")
            << QByteArray("A,B,C\n,\"\",1.5\n") << QStringList{"A", "B", "C"} << QVariantList{QVariant(), "", 1.5};
        // The quotes decide the type, not the digits: read as a number, "0012" would lose its
        // zeros.
        QTest::newRow("digits quoted stay text")
            << QByteArray("Zandor\n\"0012\"\n") << QStringList{"Zandor"} << QVariantList{"0012"};
    }
    void parseCsv()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, firstRow);
        const TMdbTable t = ParseMdbCsv(csv);
        QCOMPARE(t.Columns, columns);
        QCOMPARE(t.Rows.size(), 1);
        QCOMPARE(t.Rows.first().size(), firstRow.size());
        for (int i = 0; i < firstRow.size(); ++i) {
            // Validity is compared on its own so that a NULL can't pass for an empty text.
            QCOMPARE(t.Rows.first().at(i).isValid(), firstRow.at(i).isValid());
            QCOMPARE(t.Rows.first().at(i), firstRow.at(i));
        }
    }

    // Both Access formats go through mdbtools, whatever the case of the extension.
    void accessSourceThroughTools_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mdb") << QStringLiteral("zandor.MDB");
        QTest::newRow("accdb") << QStringLiteral("zandor.accdb");
        QTest::newRow("accdb, upper case") << QStringLiteral("ZANDOR.ACCDB");
    }
    void accessSourceThroughTools()
    {
        QFETCH(QString, name);
        tools = dir.filePath(QStringLiteral("tools"));
        QDir().mkpath(tools);
        writeFile(tools + "/mdb-tables",
            "#!/bin/sh\nprintf 'Deps\\nPosts\\nUsers\\nResurses\\nAccessLevels\\nUserResurses\\nOther\\n'\n", true);
        // The empty loop leaves the last argument in $last, which has to be the table name; the
        // script then prints the CSV file of that name from its own folder.
        writeFile(
            tools + "/mdb-export", "#!/bin/sh\nfor last; do :; done\ncat \"$(dirname \"$0\")/$last.csv\"\n", true);
        writeFile(tools + "/Deps.csv", "Dep,Description\n\"Отдел кадров\",\n\"Склад, \"\"Север\"\"\",\"\"\n");
        writeFile(tools + "/Posts.csv", "Post,Description\n\"инженер\",\n");
        writeFile(tools + "/Users.csv",
            "TabNum,Dep,Post,LastName,FirstName,MiddleName\n"
            "42,\"Отдел кадров\",\"инженер\",\"Иванов\",\"Иван\",\"Иванович\"\n"
            "12345,\"Склад, \"\"Север\"\"\",\"инженер\",\"Петров\",\"Петр\",\n");
        writeFile(tools + "/Resurses.csv", "Resurs,Description,LthZandor\n\"Интернет\",\"сеть\",8\n");
        writeFile(tools + "/AccessLevels.csv", "AccessLevel,Description\n\"Пользователь\",\n");
        writeFile(tools + "/UserResurses.csv",
            "TabNum,Resurs,AccessLevel,UserName,Zandor\n"
            "42,\"Интернет\",\"Пользователь\",\"ivanov\",\"0012\"\n"
            "12345,\"Интернет\",\"Пользователь\",\"petrov\",\" a\"\"b \"\n");
        // The folder goes first so that its scripts win over installed mdbtools.
        qputenv("PATH", tools.toLocal8Bit() + ':' + qgetenv("PATH"));

        const QString mdb = dir.filePath(name);
        writeFile(mdb, "stand-in");
        TTransferDb source;
        source.open(mdb, QString());
        QVERIFY(source.connected());
        // The counts stand in TTransferKind order. The fifth is 1 although there are two accounts,
        // because both hold the same pair of resource and level.
        QCOMPARE(TTransfer::sourceCounts(source), QVector<int>({2, 1, 2, 1, 1, 1, 2}));
        QCOMPARE(TTransfer::sourceTabNumDigits(source), 5);
        const vt::Rows users = source.query(QStringLiteral("SELECT [Dep] FROM Users WHERE (TabNum=12345)"));
        QCOMPARE(users.value(0, 0).toString(), QStringLiteral("Склад, \"Север\""));
        // typeof shows that the types survive the copy: the quoted 0012 stays text and the
        // unquoted TabNum is an integer.
        const vt::Rows accounts = source.query(
            QStringLiteral("SELECT Zandor, typeof(Zandor), typeof(TabNum) FROM UserResurses ORDER BY [TabNum]"));
        QCOMPARE(accounts.value(0, 0).toString(), QStringLiteral("0012"));
        QCOMPARE(accounts.value(0, 1).toString(), QStringLiteral("text"));
        QCOMPARE(accounts.value(0, 2).toString(), QStringLiteral("integer"));
        // Only the doubled quote is reduced; the spaces at both ends belong to the password and
        // stay.
        QCOMPARE(accounts.value(1, 0).toString(), QStringLiteral(" a\"b "));
        // mdb-tables lists Other as well, but it is not a table of the transfer and must not be
        // copied.
        QVERIFY(source.query(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'Other'")).isEmpty());
        // Jet compares names without regard to case; so does the copy.
        QCOMPARE(
            source.query(QStringLiteral("SELECT COUNT(*) FROM Posts WHERE Post = 'ИНЖЕНЕР'")).value(0, 0).toInt(), 1);
        source.close();
        // Cuts off exactly what was put in front: the folder's bytes and one colon.
        qputenv("PATH", qgetenv("PATH").mid(tools.toLocal8Bit().size() + 1));
    }

    // An Access 97 file holds Windows-1251 bytes; mdbtools decode them by MDB_JET3_CHARSET, which
    // the stand-in honours as mdbtools do (CP1252 when unset).
    void access97TextIsRussian()
    {
        const QString jet3 = dir.filePath(QStringLiteral("jet3"));
        QDir().mkpath(jet3);
        writeFile(jet3 + "/mdb-tables", "#!/bin/sh\nprintf 'Deps\\n'\n", true);
        // Recodes the file as mdb-export would, from the charset in the environment to UTF-8
        // unless MDBICONV names another.
        writeFile(jet3 + "/mdb-export",
            "#!/bin/sh\nfor last; do :; done\n"
            "iconv -f \"${MDB_JET3_CHARSET:-CP1252}\" -t \"${MDBICONV:-UTF-8}\" "
            "\"$(dirname \"$0\")/$last.csv\"\n",
            true);
        // "Отдел кадров" and "Бухгалтерия" in Windows-1251.
        writeFile(jet3 + "/Deps.csv",
            QByteArray("Dep,Description\n\"\xCE\xF2\xE4\xE5\xEB "
                       "\xEA\xE0\xE4\xF0\xEE\xE2\",\"\xC1\xF3\xF5\xE3\xE0\xEB\xF2\xE5\xF0\xE8\xFF\"\n"));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", jet3.toLocal8Bit() + ':' + path);
        // With the variable unset the script falls back to CP1252, so Russian text can come out
        // right only if opening the source sets the charset for the tool.
        qunsetenv("MDB_JET3_CHARSET");

        const QString mdb = dir.filePath(QStringLiteral("zandor97.mdb"));
        writeFile(mdb, "stand-in");
        TTransferDb source;
        source.open(mdb, QString());
        // PATH is put back before the queries, which must therefore be answered without the tools.
        qputenv("PATH", path);
        const vt::Rows rows = source.query(QStringLiteral("SELECT Dep, Description FROM Deps"));
        QCOMPARE(rows.value(0, 0).toString(), QStringLiteral("Отдел кадров"));
        QCOMPARE(rows.value(0, 1).toString(), QStringLiteral("Бухгалтерия"));
    }

    // The real mdbtools refuse a damaged file, and their own words say why.
    void damagedAccessFileRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mdb") << QStringLiteral("damaged.mdb");
        QTest::newRow("accdb") << QStringLiteral("damaged.accdb");
    }
    void damagedAccessFileRefused()
    {
        QFETCH(QString, name);
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-tables")).isEmpty())
            QSKIP("mdbtools are not installed");
        const QString mdb = dir.filePath(name);
        writeFile(mdb, QByteArray(4096, 'x'));
        TTransferDb source;
        QString error;
        // If open throws nothing, error stays empty and the prefix check below fails the test.
        try {
            source.open(mdb, QString());
        } catch (const vt::DatabaseError& e) {
            error = e.text();
        }
        const QString prefix = QStringLiteral("Файл не прочитан программой mdb-tables: ");
        // A longer text than the prefix means that the tool's own message follows it.
        QVERIFY2(error.startsWith(prefix) && error.size() > prefix.size(), qPrintable(error));
        QVERIFY(!source.connected());
    }
};

QTEST_GUILESS_MAIN(TestMdb)
#include "test_mdb.moc"
