/*
 * Checks the SQL helpers on strings alone, with no database opened: literals and id queries,
 * translation of bracketed SQL for the two dialects, chains of conditions, and the splitting of a
 * script into statements. The slots share no state, so their order does not matter. Qt Test runs
 * scriptPieces once for each row that scriptPieces_data adds, comparing both the statements and
 * the error text. Expected strings are exact down to blanks and letter case, so a change in how
 * the helpers format SQL shows up here.
 */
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
        // The opening bracket, % and _ are each wrapped in brackets to lose their wildcard
        // meaning; a closing bracket on its own stays as it is.
        QCOMPARE(SqlDialect::likeLiteral("a[b]%_c"), QStringLiteral("a[[]b][%][_]c"));
    }

    void translate()
    {
        // Brackets stand both around names and inside literals. The doubled quote in it''s must
        // not end its literal, or the [A] after it would be taken for a name.
        const QString sql = "SELECT [TabNum] FROM [tEmployer] WHERE [FIO]='[Иванов]' AND x='it''s [A]';";
        QCOMPARE(SqlDialect().translate(sql), sql);
        QCOMPARE(SqlDialect(SqlDialect::Kind::PostgreSql).translate(sql),
            QStringLiteral("SELECT tabnum FROM temployer WHERE fio='[Иванов]' AND x='it''s [A]';"));
        // Our collation is the extension's: PostgreSQL compares by its own, a literal keeps the words.
        const QString collated = "SELECT 1 WHERE " + SqlDialect::collated("UCase([Fam])") + " > 'Е COLLATE RUSSIAN'";
        QCOMPARE(collated, QStringLiteral("SELECT 1 WHERE UCase([Fam]) COLLATE RUSSIAN > 'Е COLLATE RUSSIAN'"));
        QCOMPARE(SqlDialect().translate(collated), collated);
        // The clause outside the quotes goes, the same words inside the literal stay. Only the
        // bracketed name is lowercased: UCase keeps its capitals.
        QCOMPARE(SqlDialect(SqlDialect::Kind::PostgreSql).translate(collated),
            QStringLiteral("SELECT 1 WHERE UCase(fam) > 'Е COLLATE RUSSIAN'"));
    }

    void idChains()
    {
        QCOMPARE(SqlDialect::idOrChain("DepID", {5, 7}), QStringLiteral("([DepID]=5) OR ([DepID]=7)"));
        // No ids give an empty string, not a condition that is false, so a caller building a WHERE
        // clause has to handle that case itself.
        QCOMPARE(SqlDialect::idOrChain("DepID", {}), QString());
        // One id more than maxOrChain switches from the OR form to an IN list. Repeated ids are
        // kept, as the 3, 3 shows.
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
        // A comment ahead of a statement stays with it, and its semicolon does not split.
        QCOMPARE(s[1], QStringLiteral("-- note; here\nINSERT INTO a VALUES ('1;2');"));
        QVERIFY(s[2].endsWith("END;"));
        // The last statement needs no semicolon and keeps the comment after it; only the closing
        // line break is dropped.
        QCOMPARE(s[3], QStringLiteral("SELECT 1\n-- tail"));
    }

    void scriptPieces_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("error");
        QTest::newRow("block comment only")
            << "SELECT 1;\n/* a note; here */;\n/* and\n another */" << QStringList{"SELECT 1;"} << QString();
        QTest::newRow("block comment inside")
            << "SELECT /* ; */ 1; SELECT 2;" << QStringList{"SELECT /* ; */ 1;", "SELECT 2;"} << QString();
        QTest::newRow("quoted names and doubled quotes")
            << "SELECT [a;b], \"c;\"\"d\", 'it''s; fine'; SELECT 2"
            << QStringList{"SELECT [a;b], \"c;\"\"d\", 'it''s; fine';", "SELECT 2"} << QString();
        QTest::newRow("temporary trigger with a CASE")
            << "CREATE TEMP TRIGGER t AFTER INSERT ON a BEGIN UPDATE a SET x = 1; END; SELECT 3;"
            << QStringList{"CREATE TEMP TRIGGER t AFTER INSERT ON a BEGIN UPDATE a SET x = 1; END;", "SELECT 3;"}
            << QString();
        QTest::newRow("semicolons only") << " ; ;\n" << QStringList{} << QString();
        QTest::newRow("line comment last, no line break")
            << "SELECT 1;\n-- the end" << QStringList{"SELECT 1;"} << QString();
        QTest::newRow("line comment only") << "-- nothing here; really\n" << QStringList{} << QString();
        QTest::newRow("line comments with carriage returns") << "-- a\r\n-- b;\r\nSELECT 1;\r\n-- c\r\n"
                                                             << QStringList{"-- a\r\n-- b;\r\nSELECT 1;"} << QString();
        // The mark in front is stripped, and the no-break space and line separator at the end
        // count as blanks, so no second statement appears.
        QTest::newRow("byte order mark and no-break blanks")
            << QString(QChar(0xFEFF)) + "SELECT 1;" + QChar(0x00A0) + "\n" + QChar(0x2028) << QStringList{"SELECT 1;"}
            << QString();
        QTest::newRow("blank lines between")
            << "SELECT 1;\n\n\t\n;\f\v\nSELECT 2;" << QStringList{"SELECT 1;", "SELECT 2;"} << QString();
        QTest::newRow("line comment in a trigger")
            << "CREATE TRIGGER t AFTER INSERT ON a BEGIN -- END;\n DELETE FROM a; END;"
            << QStringList{"CREATE TRIGGER t AFTER INSERT ON a BEGIN -- END;\n DELETE FROM a; END;"} << QString();
        QTest::newRow("byte order mark before a line comment only") << QString(QChar(0xFEFF)) + "-- nothing here\n"
                                                                    << QStringList{} << QString();
        QTest::newRow("trigger without its end")
            << "SELECT 1;\n\n-- the log\nCREATE TRIGGER t AFTER INSERT ON a BEGIN\n DELETE FROM a;\n"
            << QStringList{"SELECT 1;"} << "Незавершенный триггер (нет END;) в строке 4";
        // Without END the semicolons after BEGIN no longer split, so both SELECTs belong to the
        // unfinished trigger and no statement comes back.
        QTest::newRow("trigger without its end swallowing what follows")
            << "CREATE TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM a; SELECT 2;\nSELECT 3;" << QStringList{}
            << "Незавершенный триггер (нет END;) в строке 1";
        QTest::newRow("trigger cut before its body")
            << "SELECT 1; CREATE TEMP TRIGGER t AFTER INSERT ON a" << QStringList{"SELECT 1;"}
            << "Незавершенный триггер (нет END;) в строке 1";
        // At the end of the script a bare END is enough to close the trigger.
        QTest::newRow("trigger ended without its semicolon")
            << "CREATE TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM a; END"
            << QStringList{"CREATE TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM a; END"} << QString();
    }
    void scriptPieces()
    {
        QFETCH(QString, script);
        // Starts non-empty so that rows expecting no error also prove that the splitter clears the
        // text on success.
        QString error = "stale";
        QTEST(vt::splitSqlScript(script, &error), "statements");
        QTEST(error, "error");
    }

    // A trigger of many statements stays one statement.
    void longTriggerIsOneStatement()
    {
        QString body;
        for (int i = 0; i < 20000; ++i)
            body += QStringLiteral("INSERT INTO b VALUES (%1);").arg(i);
        const QString script = "CREATE TRIGGER t AFTER INSERT ON a BEGIN " + body + " END;SELECT 1;";
        // Splitting at every semicolon would give 20002 pieces: the inserts, the END and the
        // SELECT.
        const QStringList s = vt::splitSqlScript(script);
        QCOMPARE(s.size(), 2);
        QVERIFY(s[0].endsWith(" END;"));
        QCOMPARE(s[1], QStringLiteral("SELECT 1;"));
    }
};

QTEST_GUILESS_MAIN(TestSqlDialect)
#include "test_sql_dialect.moc"
