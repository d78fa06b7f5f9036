#include "foundation/protocol/WizardRun.h"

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
