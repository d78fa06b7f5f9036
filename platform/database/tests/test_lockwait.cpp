// A save that waits for another program's lock, in a program with windows: the window keeps
// painting and its timers run, the busy cursor shows, and the user's input waits in the queue
// until the wait is over, on a SQLite file and on the SQLite ODBC driver alike.
//
// The minimal platform delivers the window system's events through the event loop, as a desktop
// does (the offscreen one leaves them to a direct flush), so a key queued as the keyboard queues
// it shows whether the wait let it through.
#include "testsupport/DatabaseFixture.h"
#include "testsupport/PaintCounter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace vt;
using namespace vt::testing;

// Qt's entry for a platform plugin's input, as the keyboard's events come in: queued for the
// event loop. The private header is not installed; its exported function is.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery { };
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
        const QString& text, bool autorepeat, ushort count);
};

namespace {

void typeLater(QWidget* window, Qt::Key key, const QString& text)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window->windowHandle(), type, key, Qt::NoModifier, text, false, 1);
}

const char* kSchema = "CREATE TABLE tLog (LogID INTEGER PRIMARY KEY AUTOINCREMENT, Text TEXT);";

// What the program did while the save waited.
struct TWaitSeen {
    int ticks = 0; // of a 10 ms timer
    int paints = 0;
    bool busyCursor = true; // at every tick
    QString textAtEnd; // of the field typed into during the wait
    QString reentered; // what the waiting connection said when an event used it
    QString error; // of the save
    qint64 ms = 0;
};

} // namespace

class TestLockWait : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    QLineEdit* m_field = nullptr;
    vttest::PaintCounter m_counter;

    // A new database on the connection kind of the row (the waiter), and a file connection of
    // another program that holds its write lock (the holder).
    std::pair<std::unique_ptr<Database>, std::unique_ptr<Database>> lockedByAnother()
    {
        QFETCH_GLOBAL(bool, odbc);
        const QString path = m_dir.filePath(QStringLiteral("db%1.db").arg(++m_n));
        auto waiter = makeDatabase(odbc, path, QString::fromLatin1(kSchema));
        auto holder = Database::openFile(path);
        holder->beginTrans();
        holder->exec(QStringLiteral("INSERT INTO tLog (Text) VALUES ('holder');"));
        return {std::move(waiter), std::move(holder)};
    }

    // Saves on waiter while the field's window is shown; during the wait a timer ticks, asks for a
    // repaint, types a key at the third tick and tries the waiting connection at the fourth.
    TWaitSeen saveWhileShown(Database& waiter, const std::function<void(qint64 ms)>& onTick = {})
    {
        TWaitSeen seen;
        bool waiting = true;
        QElapsedTimer waited;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [&] {
            if (!waiting)
                return;
            ++seen.ticks;
            seen.busyCursor = seen.busyCursor && QGuiApplication::overrideCursor()
                && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            m_field->update();
            if (seen.ticks == 3)
                typeLater(m_field, Qt::Key_X, QStringLiteral("x"));
            if (seen.ticks == 4) {
                try {
                    waiter.scalar(QStringLiteral("SELECT Count(*) FROM tLog;"));
                    seen.reentered = QStringLiteral("answered");
                } catch (const DatabaseError& e) {
                    seen.reentered = e.text();
                }
            }
            if (onTick)
                onTick(waited.elapsed());
        });
        m_counter.paints = 0;
        waited.start();
        timer.start();
        try {
            waiter.beginTrans();
            waiter.exec(QStringLiteral("INSERT INTO tLog (Text) VALUES ('waiter');"));
            waiter.commitTrans();
        } catch (const DatabaseError& e) {
            seen.error = e.text();
            waiter.rollbackTrans();
        }
        seen.ms = waited.elapsed();
        waiting = false;
        seen.paints = m_counter.paints;
        seen.textAtEnd = m_field->text();
        return seen;
    }

private slots:
    void initTestCase_data() { addConnectionKinds(); }

    void initTestCase()
    {
        m_field = new QLineEdit;
        m_field->installEventFilter(&m_counter);
        m_field->show();
        m_field->activateWindow();
        m_field->setFocus();
    }
    void init()
    {
        m_field->clear();
        QTRY_VERIFY_WITH_TIMEOUT(m_field->isActiveWindow() && m_field->hasFocus(), 10000);
    }
    void cleanupTestCase() { m_field->deleteLater(); }

    // The other program keeps its lock: the save fails after the 5 s a file connection waits,
    // and the window lived meanwhile; the key typed then arrives once the wait is over.
    void windowLivesWhileASaveWaitsInVain()
    {
        auto [waiter, holder] = lockedByAnother();

        const TWaitSeen seen = saveWhileShown(*waiter);
        QVERIFY2(seen.error.contains(QStringLiteral("database is locked")), qPrintable(seen.error));
        QVERIFY2(seen.ms >= 4500 && seen.ms < 6500, qPrintable(QString::number(seen.ms)));
        // A 10 ms timer over 5 s, and a repaint asked at every tick: both ran all along, not once
        // (the ODBC driver's tries let them run some fourteen times a second).
        QVERIFY2(seen.ticks >= 25, qPrintable(QString::number(seen.ticks)));
        QVERIFY2(seen.paints >= 12, qPrintable(QString::number(seen.paints)));
        QVERIFY(seen.busyCursor);
        QCOMPARE(seen.reentered, QStringLiteral("database is locked"));
        QCOMPARE(seen.textAtEnd, QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_field->text(), QStringLiteral("x"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::overrideCursor(), 10000);

        holder->rollbackTrans();
        QCOMPARE(waiter->exec(QStringLiteral("INSERT INTO tLog (Text) VALUES ('after the lock');")), 1);
        QCOMPARE(holder->scalar(QStringLiteral("SELECT Group_Concat(Text) FROM tLog;")).toString(),
            QStringLiteral("after the lock"));
    }

    // The other program lets go during the wait (a timer of the window ends its transaction): the
    // save goes through then, whole.
    void saveGoesThroughOnceTheLockIsFree()
    {
        auto [waiter, holder] = lockedByAnother();

        const TWaitSeen seen = saveWhileShown(*waiter, [&](qint64 ms) {
            if (ms >= 1000 && holder->transLevel() > 0)
                holder->commitTrans();
        });
        QCOMPARE(seen.error, QString());
        QVERIFY2(seen.ms >= 1000 && seen.ms < 4500, qPrintable(QString::number(seen.ms)));
        QCOMPARE(seen.textAtEnd, QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_field->text(), QStringLiteral("x"), 10000);
        QCOMPARE(holder->scalar(QStringLiteral("SELECT Group_Concat(Text) FROM tLog;")).toString(),
            QStringLiteral("holder,waiter"));
    }
};

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication app(argc, argv);
    TestLockWait test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lockwait.moc"
