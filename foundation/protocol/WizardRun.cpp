/*
 * Records progress in plain fields when no window shows it, and builds the check that a step
 * without a count calls to learn whether to go on.
 */
#include "foundation/protocol/WizardRun.h"

#include <QElapsedTimer>

void TSilentProgress::Start(const QString& caption, int max)
{
    Caption = caption;
    Max = max;
    Position = 0;
    Info.clear();
}

void TSilentProgress::SetProgress(const QString& info, double position)
{
    if (!info.trimmed().isEmpty())
        Info = info;
    Position = position;
}

std::function<bool()> KeepGoingShowing(const QString& doing, const TStopFlag& stop, TRunProgress& progress)
{
    progress.SetInfo(doing);
    QElapsedTimer shown;
    shown.start();
    return [doing, &stop, &progress, shown]() mutable {
        // The text is repeated only after 100 ms, however often the step asks; the stop is read at
        // every call.
        if (shown.hasExpired(100)) {
            progress.SetInfo(doing);
            shown.start();
        }
        return !stop.Requested();
    };
}
