// Batches of rows: committed by count and by age, a failed row taken back alone, what the rows
// tell done only after their commit, an open batch committed at the end, a failed commit telling
// nothing; rows of several statements run without savepoints and done again when one fails.
#include "platform/database/Database.h"
#include "platform/database/WriteBatch.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace vt;

namespace {

const char* kSchema = "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                      "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                      "CREATE TABLE child (id INTEGER PRIMARY KEY, parentID INTEGER "
                      "  REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED);"
                      "CREATE TRIGGER refuse BEFORE INSERT ON t WHEN NEW.v = 'bad' "
                      "  BEGIN SELECT RAISE(ABORT, 'refused'); END;";

}

class TestWriteBatch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Database> m_other; // sees only what is committed

    int committed() { return m_other->scalar(QStringLiteral("SELECT Count(*) FROM t")).toInt(); }

    // One row: the value inserted, then, for "twice", a second statement of the same row.
    void write(WriteBatch& batch, int id, const QString& v, QStringList& told)
    {
        batch.beginRow();
        try {
            m_db->exec(QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)"), {id, v == "twice" ? "one" : v});
            if (v == "twice")
                m_db->exec(QStringLiteral("INSERT INTO t (id, v) VALUES (?, 'bad')"), {id + 1000});
            batch.endRow([&told, id] { told << QString::number(id); });
        } catch (const DatabaseError&) {
            batch.failRow([&told, id] { told << QStringLiteral("failed %1").arg(id); });
        }
    }

private slots:
    void init()
    {
        const QString path = m_dir.filePath(QStringLiteral("db%1.db").arg(++m_n));
        m_db = Database::createFile(path);
        m_db->execScript(QString::fromLatin1(kSchema));
        m_db->exec(QStringLiteral("PRAGMA foreign_keys=ON;"));
        m_other = Database::openFile(path);
    }
    void cleanup()
    {
        m_other.reset();
        m_db.reset();
    }

    void committedByCount()
    {
        QStringList told;
        WriteBatch batch(*m_db, 3, 1000000);
        int totals = 0;
        batch.beforeCommit = [&] {
            ++totals;
            m_db->exec(QStringLiteral("INSERT INTO t (id, v) VALUES (?, 'total')"), {100 + totals});
        };
        for (int id = 1; id <= 2; ++id)
            write(batch, id, QStringLiteral("v"), told);
        QVERIFY(batch.isOpen());
        QCOMPARE(batch.rows(), 2);
        QCOMPARE(committed(), 0);
        QVERIFY(told.isEmpty());
        write(batch, 3, QStringLiteral("v"), told);
        QVERIFY(!batch.isOpen());
        QCOMPARE(committed(), 4); // the three rows and the total written with them
        QCOMPARE(told, (QStringList{"1", "2", "3"}));
        for (int id = 4; id <= 5; ++id)
            write(batch, id, QStringLiteral("v"), told);
        batch.commit();
        QCOMPARE(committed(), 7);
        QCOMPARE(told, (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(m_db->transLevel(), 0);
    }

    void committedByAge()
    {
        QStringList told;
        WriteBatch batch(*m_db, 1000000, 30);
        QElapsedTimer opened;
        opened.start();
        int id = 0;
        do
            write(batch, ++id, QStringLiteral("v"), told);
        while (batch.isOpen());
        QVERIFY(opened.elapsed() >= 30);
        QCOMPARE(committed(), id);
        QCOMPARE(told.size(), id);
    }

    // The failing row is taken back whole, its second statement's partner included; the rows
    // around it stay, and each row tells in its turn.
    void failedRowTakenBackAlone()
    {
        QStringList told;
        {
            WriteBatch batch(*m_db, 10, 1000000);
            write(batch, 1, QStringLiteral("v"), told);
            write(batch, 2, QStringLiteral("twice"), told);
            write(batch, 3, QStringLiteral("bad"), told);
            write(batch, 4, QStringLiteral("v"), told);
            QVERIFY(batch.isOpen());
        } // left open: committed at the end
        QCOMPARE(
            m_other->scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)")).toString(),
            QStringLiteral("1,4"));
        QCOMPARE(told, (QStringList{"1", "failed 2", "failed 3", "4"}));
        QCOMPARE(m_db->transLevel(), 0);
    }

    // Rows of one statement each go without savepoints; a failed one is taken back by SQLite alone.
    void rowsOfOneStatement()
    {
        QStringList savepoints;
        m_db->setTrace([&savepoints](const QString& sql) {
            if (sql.startsWith(QStringLiteral("SAVEPOINT")))
                savepoints << sql;
        });
        QStringList told;
        WriteBatch batch(*m_db, 10, 1000000);
        int id = 0;
        for (const char* v : {"v", "bad", "v"}) {
            ++id;
            batch.beginRow(WriteBatch::Writes::One);
            try {
                m_db->exec(QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)"), {id, QString::fromLatin1(v)});
                batch.endRow([&told, id] { told << QString::number(id); });
            } catch (const DatabaseError&) {
                batch.failRow([&told, id] { told << QStringLiteral("failed %1").arg(id); });
            }
        }
        batch.commit();
        m_db->setTrace({});
        QCOMPARE(savepoints, QStringList());
        QCOMPARE(told, (QStringList{"1", "failed 2", "3"}));
        QCOMPARE(
            m_other->scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)")).toString(),
            QStringLiteral("1,3"));
    }

    // A commit the database refuses tells nothing and keeps nothing; the next batch starts afresh.
    void refusedCommitTellsNothing()
    {
        QStringList told;
        WriteBatch batch(*m_db, 10, 1000000);
        write(batch, 1, QStringLiteral("v"), told);
        batch.beginRow();
        m_db->exec(QStringLiteral("INSERT INTO child (id, parentID) VALUES (1, 99)")); // checked at the commit
        batch.endRow([&told] { told << QStringLiteral("child"); });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, batch.commit());
        QVERIFY(!batch.isOpen());
        QCOMPARE(m_db->transLevel(), 0);
        QCOMPARE(committed(), 0);
        QVERIFY(told.isEmpty());
        write(batch, 2, QStringLiteral("v"), told);
        batch.commit();
        QCOMPARE(committed(), 1);
        QCOMPARE(told, QStringList{"2"});
    }

    // Rows of several statements: no savepoint while they go well. When one fails at its second
    // statement, its batch is done again from its first row in savepoints, so the failing row is
    // taken back whole, the rows around it stay, each row tells once and in its turn, and the rows
    // after it go without savepoints again.
    void runRowsDoesAFailedBatchAgain_data()
    {
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<qsizetype>("again"); // the first row done again
        QTest::addColumn<int>("savepoints");
        QTest::newRow("one batch") << 10 << qsizetype(0) << 4;
        QTest::newRow("second batch") << 3 << qsizetype(3) << 1;
    }
    void runRowsDoesAFailedBatchAgain()
    {
        QFETCH(int, maxRows);
        QFETCH(qsizetype, again);
        QFETCH(int, savepoints);
        const QStringList values{"v", "v", "v", "twice", "v", "v"};
        int savepointsSeen = 0;
        m_db->setTrace([&](const QString& sql) { savepointsSeen += sql.startsWith(QStringLiteral("SAVEPOINT")); });
        QStringList told, done; // done: the rows as they were done, again included
        QList<qsizetype> agains;
        int opened = 0;
        WriteBatch batch(*m_db, maxRows, 1000000);
        WriteBatch::RowHooks hooks;
        hooks.opened = [&] { ++opened; };
        hooks.again = [&](qsizetype first) { agains << first; };
        hooks.failed = [&](qsizetype i) -> WriteBatch::Told {
            return [&told, i] { told << QStringLiteral("failed %1").arg(i + 1); };
        };
        batch.runRows(
            values.size(),
            [&](qsizetype i) -> WriteBatch::Told {
                const int id = int(i) + 1;
                done << QString::number(id);
                m_db->exec(QStringLiteral("INSERT INTO t (id, v) VALUES (?, 'one')"), {id});
                m_db->exec(QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)"),
                    {id + 1000, values[i] == "twice" ? "bad" : "two"});
                return [&told, id] { told << QString::number(id); };
            },
            hooks);
        m_db->setTrace({});
        QCOMPARE(m_db->transLevel(), 0);
        QCOMPARE(
            m_other->scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)")).toString(),
            QStringLiteral("1,2,3,5,6,1001,1002,1003,1005,1006"));
        QCOMPARE(told, (QStringList{"1", "2", "3", "failed 4", "5", "6"}));
        QCOMPARE(agains, QList<qsizetype>{again});
        QCOMPARE(savepointsSeen, savepoints); // the rows done again, up to the failing one
        QStringList expectedDone{"1", "2", "3", "4"};
        for (qsizetype i = again; i < 4; ++i)
            expectedDone << QString::number(i + 1);
        expectedDone << "5"
                     << "6";
        QCOMPARE(done, expectedDone);
        QCOMPARE(opened, maxRows == 10 ? 2 : 3);
    }

    // A failure the run cannot go on from: the rows before it are committed and told, nothing
    // after it is done, and the error reaches the caller. A stop ends the run the same way,
    // without an error.
    void runRowsEndedByAFailureOrAStop_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("failure") << true;
        QTest::newRow("stop") << false;
    }
    void runRowsEndedByAFailureOrAStop()
    {
        QFETCH(bool, fails);
        QStringList told;
        WriteBatch batch(*m_db, 10, 1000000);
        WriteBatch::RowHooks hooks;
        int rowsDone = 0;
        if (!fails)
            hooks.stop = [&] { return rowsDone == 2; };
        const auto run = [&] {
            batch.runRows(
                4,
                [&](qsizetype i) -> WriteBatch::Told {
                    const int id = int(i) + 1;
                    m_db->exec(QStringLiteral("INSERT INTO t (id, v) VALUES (?, 'one')"), {id});
                    m_db->exec(
                        QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)"), {id + 1000, id == 3 ? "bad" : "two"});
                    ++rowsDone;
                    return [&told, id] { told << QString::number(id); };
                },
                hooks);
        };
        if (fails)
            QVERIFY_THROWS_EXCEPTION(DatabaseError, run());
        else
            run();
        QCOMPARE(m_db->transLevel(), 0);
        QCOMPARE(
            m_other->scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)")).toString(),
            QStringLiteral("1,2,1001,1002"));
        QCOMPARE(told, (QStringList{"1", "2"}));
    }

    // Inside an outer transaction of the caller's, the batches are its savepoints.
    void nestedInACallersTransaction()
    {
        QStringList told;
        m_db->beginTrans();
        {
            WriteBatch batch(*m_db, 2, 1000000);
            for (int id = 1; id <= 3; ++id)
                write(batch, id, QStringLiteral("v"), told);
            batch.commit();
        }
        QCOMPARE(m_db->transLevel(), 1);
        QCOMPARE(told.size(), 3);
        QCOMPARE(committed(), 0);
        m_db->commitTrans();
        QCOMPARE(committed(), 3);
    }
};

QTEST_GUILESS_MAIN(TestWriteBatch)
#include "test_writebatch.moc"
