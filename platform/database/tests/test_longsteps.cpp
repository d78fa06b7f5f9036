// A statement that steps long in a program with windows (a sorted list sorts every row before its
// first): while the connection paints its long steps, the window repaints and plain timers tick;
// the timers of database work wait until the statement is through, and an event that uses the
// connection meanwhile is refused.
#include "platform/database/Database.h"
#include "platform/database/SqliteStatement.h"
#include "testsupport/PaintCounter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

using namespace vt;

namespace {

// A row that takes 50 us of the clock, however busy the machine.
void slowValue(sqlite3_context* context, int, sqlite3_value** values)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() < 50000) {
    }
    sqlite3_result_value(context, values[0]);
}

constexpr int kRows = 12000; // 0.6 s in one step
const QString kLongStatement = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT sum(slow(i)) FROM n;")
                                   .arg(kRows);

// What went on while the long statement stepped.
struct TStepSeen {
    int ticks = 0; // of a plain 10 ms timer
    int paints = 0;
    int heldFired = 0; // of a timer of database work, started just before
    int heldDuringStep = 0;
    QString reentered; // what the connection said to a tick that used it
    qint64 sum = 0;
};

} // namespace

class TestLongSteps : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    QLineEdit* m_field = nullptr;
    vttest::PaintCounter m_counter;

    TStepSeen stepLong(bool painted)
    {
        TStepSeen seen;
        bool stepping = true;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (!stepping)
                return;
            ++seen.ticks;
            m_field->update();
            if (seen.ticks == 2) {
                try {
                    m_db->scalar(QStringLiteral("SELECT 1;"));
                    seen.reentered = QStringLiteral("answered");
                } catch (const DatabaseError& e) {
                    seen.reentered = e.text();
                }
            }
        });
        QTimer held;
        held.setSingleShot(true);
        held.setInterval(0);
        holdWhileStatementsWait(&held);
        connect(&held, &QTimer::timeout, this, [&] { ++seen.heldFired; });
        m_counter.paints = 0;
        ticker.start();
        held.start();
        {
            std::optional<LongStepsPaint> paint;
            if (painted)
                paint.emplace();
            seen.sum = m_db->scalar(kLongStatement).toLongLong();
        }
        stepping = false;
        seen.paints = m_counter.paints;
        seen.heldDuringStep = seen.heldFired;
        QTest::qWaitFor([&] { return seen.heldFired > 0; }, 5000); // once the statement is through
        return seen;
    }

private slots:
    void initTestCase()
    {
        m_db = Database::createFile(m_dir.filePath(QStringLiteral("long.db")));
        QVERIFY(sqlite3_create_function(sqliteHandle(m_db->sqlDatabase()), "slow", 1, SQLITE_UTF8, nullptr,
                    &slowValue, nullptr, nullptr)
            == SQLITE_OK);
        m_field = new QLineEdit;
        m_field->installEventFilter(&m_counter);
        m_field->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_field));
    }
    void cleanupTestCase()
    {
        delete m_field;
        m_db.reset();
    }

    void windowPaintsWhileAStepIsLong()
    {
        // The program's own cursor, under the busy one while the step paints, and back after.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        const TStepSeen seen = stepLong(true);
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(10);
            QCoreApplication::processEvents();
        }
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(seen.sum, qint64(kRows) * (kRows + 1) / 2);
        // From 0.25 s into the step, every 0.1 s: at least twice in 0.6 s.
        QVERIFY2(seen.ticks >= 2, qPrintable(QString::number(seen.ticks)));
        QVERIFY2(seen.paints >= 2, qPrintable(QString::number(seen.paints)));
        QCOMPARE(seen.reentered, QStringLiteral("database is locked"));
        QCOMPARE(seen.heldDuringStep, 0);
        QCOMPARE(seen.heldFired, 1);
        // Afterwards the connection answers again.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 2;")).toInt(), 2);
    }

    void withoutItTheStepHoldsTheEventLoop()
    {
        const TStepSeen seen = stepLong(false);
        QCOMPARE(seen.sum, qint64(kRows) * (kRows + 1) / 2);
        QCOMPARE(seen.ticks, 0);
        QCOMPARE(seen.heldDuringStep, 0);
    }
};

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication app(argc, argv);
    TestLongSteps test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_longsteps.moc"
