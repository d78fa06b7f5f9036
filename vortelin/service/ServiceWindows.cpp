/*
 * Binds four command names to handlers that obtain a service window from its Ensure function and
 * run it modally, so a window is not asked for until its command runs.
 */
#include "vortelin/service/ServiceWindows.h"

#include "shell/directory/Commands.h"
#include "vortelin/service/TfAbout.h"
#include "vortelin/service/TfArchive.h"
#include "vortelin/service/TfParamOrg.h"
#include "vortelin/service/TfStatistic.h"

#include "foundation/forms/RForms.h"

void RegisterServiceWindows()
{
    RegisterCommand(QStringLiteral("ParamOrg"), [] { ExecModal(EnsureParamOrgForm()); });
    RegisterCommand(QStringLiteral("Archive"), [] { ExecModal(EnsureArchiveForm()); });
    RegisterCommand(QStringLiteral("Statistic"), [] { ExecModal(EnsureStatisticForm()); });
    RegisterCommand(QStringLiteral("About"), [] { ExecModal(EnsureAboutForm()); });
}
