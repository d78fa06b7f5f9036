#include "platform/database/SqlDialect.h"
#include "platform/database/SqlScript.h"

#include <QTest>

using vt::SqlDialect;

class TestSqlDialect : public QObject {
    Q_OBJECT
private slots:
    void literals()
    {
        QCOMPARE(SqlDialect::boolLiteral(true), QStringLiteral("1"));
        QCOMPARE(SqlDialect::boolLiteral(false), QStringLiteral("0"));
        QCOMPARE(SqlDialect().newIdQuery(), QStringLiteral("SELECT last_insert_rowid() AS NewID;"));
        QCOMPARE(SqlDialect(SqlDialect::Kind::PostgreSql).newIdQuery(), QStringLiteral("SELECT lastval() AS NewID;"));
        QCOMPARE(SqlDialect::likeLiteral("a[b]%_c"), QStringLiteral("a[[]b][%][_]c"));
    }

    void translate()
    {
        const QString sql = "SELECT [TabNum] FROM [tEmployer] WHERE [FIO]='[Иванов]' AND x='it''s [A]';";
        QCOMPARE(SqlDialect().translate(sql), sql);
        QCOMPARE(SqlDialect(SqlDialect::Kind::PostgreSql).translate(sql),
            QStringLiteral("SELECT tabnum FROM temployer WHERE fio='[Иванов]' AND x='it''s [A]';"));
    }

    void idChains()
    {
        QCOMPARE(SqlDialect::idOrChain("DepID", {5, 7}), QStringLiteral("([DepID]=5) OR ([DepID]=7)"));
        QCOMPARE(SqlDialect::idOrChain("DepID", {}), QString());
        QVector<int> many(SqlDialect::maxOrChain + 1, 3);
        QVERIFY(SqlDialect::idOrChain("DepID", many).startsWith("([DepID] IN (3, 3"));
        QCOMPARE(SqlDialect::orChain({"a=1", "b=2"}), QStringLiteral("(a=1) OR (b=2)"));
    }

    void scripts()
    {
        const QStringList s =
            vt::splitSqlScript("CREATE TABLE a (x TEXT DEFAULT ';');\n-- note; here\nINSERT INTO a VALUES ('1;2');\n"
                               "CREATE TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM a; END;\nSELECT 1\n-- tail\n");
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[1], QStringLiteral("-- note; here\nINSERT INTO a VALUES ('1;2');"));
        QVERIFY(s[2].endsWith("END;"));
        QCOMPARE(s[3], QStringLiteral("SELECT 1\n-- tail"));
    }
};

QTEST_GUILESS_MAIN(TestSqlDialect)
#include "test_sql_dialect.moc"
