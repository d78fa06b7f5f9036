#include "platform/database/BusyWait.h"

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
        waitOver->deleteLater();
        waitOver = nullptr;
        QGuiApplication::restoreOverrideCursor();
    });
    waitOver->start();
}

} // namespace

void BusyWait::install(sqlite3* handle) { sqlite3_busy_handler(handle, &BusyWait::onBusy, this); }

void BusyWait::remove(sqlite3* handle) { sqlite3_busy_handler(handle, nullptr, nullptr); }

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
    if (!m_inEvents && mayPaint() && (!m_painted.isValid() || m_painted.elapsed() >= kPaintEveryMs)) {
        showWaiting();
        m_inEvents = true;
        ++eventsLetThrough;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        --eventsLetThrough;
        m_inEvents = false;
        m_painted.start();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
}

}
