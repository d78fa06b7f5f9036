/*
 * Passes a run's progress on to the shared progress window, bringing the protocol view up to date
 * before each call. TWindowProgress keeps a stop press across phases in StopSeen, for its owner to
 * read after the run. TProgressWindowRun keeps it inside the stop flag's source instead, so the
 * run itself goes on seeing it.
 */
#include "foundation/wizard/WindowProgress.h"

#include "foundation/progress/RProgress.h"

#include <QApplication>

TWindowProgress::TWindowProgress(const QString& unit, std::function<void()> sync)
    : m_unit(unit), m_sync(std::move(sync))
{
}

void TWindowProgress::Start(const QString& caption, int max)
{
    m_sync();
    // Read before the window's Start, which releases the button and would lose the press.
    StopSeen = StopSeen || fProgress()->Stopped;
    fProgress()->Start(caption, max, m_unit);
}

void TWindowProgress::SetCaption(const QString& caption)
{
    m_sync();
    fProgress()->setWindowTitle(caption);
    // The run holds the event loop, so the new title is painted only if events are processed here.
    QApplication::processEvents();
}

void TWindowProgress::SetProgress(const QString& info, double position)
{
    m_sync();
    fProgress()->SetProgress(info, position);
}

void TWindowProgress::SetInfo(const QString& info)
{
    m_sync();
    fProgress()->SetInfo(info);
}

TProgressWindowRun::TProgressWindowRun(TStopFlag& stop, const QString& caption, int max, const QString& unit)
    : m_stop(stop)
{
    TfProgress* window = fProgress();
    if (!window->isVisible())
        window->setWindowModality(Qt::ApplicationModal);
    m_stop.Reset();
    m_stop.SetSource([window, seen = false]() mutable {
        seen = seen || window->Stopped;
        return seen;
    });
    window->Start(caption, max, unit);
}

TProgressWindowRun::~TProgressWindowRun()
{
    m_stop.SetSource(nullptr);
    fProgress()->Finish();
}
