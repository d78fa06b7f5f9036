#include "platform/database/BusyWait.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace vt {

namespace {

int eventsLetThrough = 0; // waits of the GUI thread now inside processEvents
QPointer<QTimer> waitOver; // fires once the event loop turns outside every wait

// Only a program with windows has something to paint, and only on its GUI thread.
bool mayPaint()
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// The busy cursor, from a wait's first paint until the event loop runs again after the wait: a
// wait itself cannot tell when the statement that waited is through.
void showWaiting()
{
    if (waitOver)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    waitOver = new QTimer(QCoreApplication::instance());
    waitOver->setInterval(0);
    QObject::connect(waitOver, &QTimer::timeout, waitOver, [] {
        if (eventsLetThrough > 0)
            return;
        // Stopped first: the events run before its deletion must not restore the cursor again.
        waitOver->stop();
        waitOver->deleteLater();
        waitOver = nullptr;
        QGuiApplication::restoreOverrideCursor();
    });
    waitOver->start();
}

const char* const kHeldProperty = "vtHeldWhileStatementsWait";

// Lets no tick of a marked timer through: a QTimer that misses its tick stays armed and ticks
// again after its interval.
class HeldTimers : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Timer && watched->property(kHeldProperty).toBool();
    }
};

} // namespace

void holdWhileStatementsWait(QTimer* timer) { timer->setProperty(kHeldProperty, true); }

namespace {
int longStepScopes = 0; // LongStepsPaint objects alive
QElapsedTimer sinceEvents; // since the GUI thread's event loop last turned

// A run that lets events through itself now and then needs no painting of ours.
void watchEventLoop()
{
    static bool watching = false;
    if (watching || !mayPaint())
        return;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { sinceEvents.start(); });
        watching = true;
    }
}
}

LongStepsPaint::LongStepsPaint()
{
    watchEventLoop();
    if (longStepScopes++ == 0 && !sinceEvents.isValid())
        sinceEvents.start();
}

LongStepsPaint::~LongStepsPaint() { --longStepScopes; }

void BusyWait::install(sqlite3* handle)
{
    sqlite3_busy_handler(handle, &BusyWait::onBusy, this);
    // Every few thousand instructions of a statement's program: a look at the clock while a
    // LongStepsPaint lives, else nothing.
    if (mayPaint())
        sqlite3_progress_handler(handle, 4000, &BusyWait::onProgress, this);
}

void BusyWait::remove(sqlite3* handle)
{
    sqlite3_busy_handler(handle, nullptr, nullptr);
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
}

int BusyWait::onBusy(void* self, int tries)
{
    auto* wait = static_cast<BusyWait*>(self);
    // SQLite counts the tries of one wait from 0; a new wait starts the clock again.
    if (tries == 0)
        wait->m_since.start();
    if (wait->m_since.elapsed() >= kLimitMs)
        return 0;
    wait->step();
    return 1;
}

void BusyWait::step()
{
    paint(kPaintEveryMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
}

int BusyWait::onProgress(void* self)
{
    if (longStepScopes > 0 && sinceEvents.elapsed() >= kLongStepMs)
        static_cast<BusyWait*>(self)->paint(kLongStepPaintMs);
    return 0; // go on with the statement
}

void BusyWait::paint(int everyMs)
{
    if (m_inEvents || !mayPaint() || (m_painted.isValid() && m_painted.elapsed() < everyMs))
        return;
    showWaiting();
    m_inEvents = true;
    static HeldTimers held;
    if (eventsLetThrough++ == 0)
        QCoreApplication::instance()->installEventFilter(&held);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (--eventsLetThrough == 0)
        QCoreApplication::instance()->removeEventFilter(&held);
    m_inEvents = false;
    m_painted.start();
}

}
