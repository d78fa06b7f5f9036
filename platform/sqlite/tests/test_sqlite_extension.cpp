#include "platform/sqlite/JetText.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// Runs SQL on a raw SQLite connection and gives the first column of each row as text.
static QStringList rawQuery(sqlite3* db, const QString& sql)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out.append(t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
    }
    if (rc != SQLITE_DONE)
        out.append(QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(st);
    return out;
}

class TestSqliteExtension : public QObject {
    Q_OBJECT
private slots:
    void collationOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("case ignored, Cyrillic") << "Отдел"
                                                << "отдел" << 0;
        QTest::newRow("case ignored, Latin") << "ABC"
                                             << "abc" << 0;
        QTest::newRow("alphabet, not code order of lower/upper") << "б"
                                                                 << "В" << -1;
        QTest::newRow("Ё among Е") << "Ёж"
                                   << "Ея" << -1;
        QTest::newRow("Ё after Ж? no") << "Ёж"
                                       << "Жук" << -1;
        QTest::newRow("Ё and Е differ only last") << "Елка"
                                                  << "ёлка" << -1;
        QTest::newRow("Я last letter") << "Я"
                                       << "ю" << 1;
        QTest::newRow("prefix first") << "Иван"
                                      << "иванов" << -1;
        QTest::newRow("Latin before Cyrillic") << "z"
                                               << "а" << -1;
        QTest::newRow("empty first") << ""
                                     << "а" << -1;
    }
    void collationOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int r = vt::jet::compareText(a, b);
        QCOMPARE((r > 0) - (r < 0), sign);
        const int back = vt::jet::compareText(b, a);
        QCOMPARE((back > 0) - (back < 0), -sign);
    }

    void likePatterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("prefix, Cyrillic case") << "Иванов"
                                               << "ив%" << true;
        QTest::newRow("Ё is not Е") << "Ёлка"
                                    << "Ел%" << false;
        QTest::newRow("ё lower matches Ё") << "Ёлка"
                                           << "ёл%" << true;
        QTest::newRow("underscore one char") << "кот"
                                             << "к_т" << true;
        QTest::newRow("underscore not two") << "коот"
                                            << "к_т" << false;
        QTest::newRow("bracket literal") << "[x]"
                                         << "[[]x]" << true;
        QTest::newRow("percent literal") << "50%"
                                         << "50[%]" << true;
        QTest::newRow("percent literal no match") << "500"
                                                  << "50[%]" << false;
        QTest::newRow("underscore literal") << "a_b"
                                            << "a[_]b" << true;
        QTest::newRow("underscore literal no match") << "axb"
                                                     << "a[_]b" << false;
        QTest::newRow("class") << "b1"
                               << "[abc]1" << true;
        QTest::newRow("range") << "Ж"
                               << "[а-я]" << true;
        QTest::newRow("range holds Ё in alphabet order") << "Ёж"
                                                         << "[А-Я]ж" << true;
        QTest::newRow("range after Е holds Ё") << "ё"
                                               << "[ё-ж]" << true;
        QTest::newRow("range before Ё") << "Ё"
                                        << "[А-Е]" << false;
        QTest::newRow("negated class") << "d"
                                       << "[!abc]" << true;
        QTest::newRow("negated class no match") << "a"
                                                << "[!abc]" << false;
        QTest::newRow("unclosed bracket is literal") << "a[b"
                                                     << "a[b" << true;
        QTest::newRow("quote in text") << "O'Brien"
                                       << "o'b%" << true;
        QTest::newRow("several percents") << "абвгдеж"
                                          << "%в%е%" << true;
        QTest::newRow("backtracking") << "aaab"
                                      << "%ab" << true;
        QTest::newRow("trailing must match") << "abc"
                                             << "%b" << false;
        QTest::newRow("whole only") << "abc"
                                    << "ab" << false;
        QTest::newRow("empty pattern") << ""
                                       << "" << true;
    }
    void likePatterns()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        QCOMPARE(vt::jet::like(text, pattern), match);
    }

    // The functions as SQL sees them, through the static registration.
    void sqlFunctions_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UCase") << "SELECT UCase('ёжик Xy')"
                               << "ЁЖИК XY";
        QTest::newRow("LCase") << "SELECT LCase('ЁЖИК Xy')"
                               << "ёжик xy";
        QTest::newRow("UCase null") << "SELECT UCase(NULL)"
                                    << "NULL";
        QTest::newRow("UCase of number") << "SELECT UCase(12.5)"
                                         << "12.5";
        QTest::newRow("UCase keeps a NUL inside") << "SELECT hex(UCase(char(1073, 0, 98)))"
                                                  << "D0910042";
        QTest::newRow("UCase keeps a NUL past the first block")
            << "WITH t(v) AS (SELECT CAST(UCase(replace(hex(zeroblob(20)), '00', 'ж') || char(0) || 'b') AS BLOB))"
               " SELECT length(v) || ' ' || hex(substr(v, 39)) FROM t"
            << "42 D0960042";
        QTest::newRow("UCase of a long text")
            << "SELECT UCase(replace(hex(zeroblob(300)), '00', 'жa')) = replace(hex(zeroblob(300)), '00', 'ЖA')"
            << "1";
        QTest::newRow("LIKE of NULL") << "SELECT NULL LIKE 'a%'"
                                      << "NULL";
        QTest::newRow("LIKE NULL pattern") << "SELECT 'a' LIKE NULL"
                                           << "NULL";
        QTest::newRow("Len counts characters") << "SELECT Len('Ёлка')"
                                               << "4";
        QTest::newRow("Len of number") << "SELECT Len(12345)"
                                       << "5";
        QTest::newRow("LIKE Jet") << "SELECT 'Отдел кадров' LIKE 'отдел%'"
                                  << "1";
        QTest::newRow("LIKE bracket") << "SELECT '[1]' LIKE '[[]1]'"
                                      << "1";
        QTest::newRow("LIKE escape") << "SELECT 'a%b' LIKE 'a!%b' ESCAPE '!'"
                                     << "1";
        QTest::newRow("collation equality") << "SELECT 'ОТДЕЛ' = 'отдел' COLLATE RUSSIAN"
                                            << "1";
        QTest::newRow("iif built in") << "SELECT iif(1, 'да', 'нет')"
                                      << "да";
    }
    void sqlFunctions()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        QCOMPARE(vt::registerSqliteExtension(db), SQLITE_OK);
        QCOMPARE(rawQuery(db, sql), QStringList{expected});
        sqlite3_close(db);
    }

    void sortsByCollation()
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        QCOMPARE(vt::registerSqliteExtension(db), SQLITE_OK);
        rawQuery(db, "CREATE TABLE t (Name TEXT COLLATE RUSSIAN UNIQUE)");
        for (const char* n : {"яблоко", "Ёж", "ель", "Жук", "арбуз", "Банан"})
            rawQuery(db, QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QString::fromUtf8(n)));
        QCOMPARE(rawQuery(db, "SELECT Name FROM t ORDER BY Name"),
            (QStringList{"арбуз", "Банан", "Ёж", "ель", "Жук", "яблоко"}));
        // The unique index follows the collation too: another case of a name is the same name.
        QVERIFY(rawQuery(db, "INSERT INTO t VALUES ('ЖУК')").value(0).startsWith("ERROR"));
        sqlite3_close(db);
    }

    // The loadable library: what the ODBC driver and the sqlite3 tool load.
    void loadableLibrary()
    {
        QVERIFY(QFileInfo::exists(VT_EXTENSION_FILE));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        sqlite3_enable_load_extension(db, 1);
        char* error = nullptr;
        const int rc = sqlite3_load_extension(db, VT_EXTENSION_FILE, nullptr, &error);
        QVERIFY2(rc == SQLITE_OK, error);
        QCOMPARE(rawQuery(db, "SELECT UCase('ёж') || Len('абв') || ('Я' = 'я' COLLATE RUSSIAN)"), QStringList{"ЁЖ31"});
        sqlite3_close(db);
    }

    void sqliteToolLoadsIt()
    {
        const QString tool = QStandardPaths::findExecutable("sqlite3");
        if (tool.isEmpty())
            QSKIP("sqlite3 tool not installed");
        QTemporaryDir dir;
        QProcess p;
        QString ext = QStringLiteral(VT_EXTENSION_FILE);
        ext.chop(3); // ".so" is added by the tool
        p.start(tool, {dir.filePath("x.db"), ".load " + ext, "SELECT LCase('ПРИВЕТ');"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("привет"));
    }
};

QTEST_GUILESS_MAIN(TestSqliteExtension)
#include "test_sqlite_extension.moc"
