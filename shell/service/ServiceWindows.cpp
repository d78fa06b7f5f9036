/*
 * Binds four command names to the service windows, so that running a command shows its window
 * modally. Each form is asked for when its command runs, not at registration.
 */
#include "shell/service/ServiceWindows.h"

#include "shell/directory/Commands.h"
#include "shell/service/TfAbout.h"
#include "shell/service/TfArchive.h"
#include "shell/service/TfParamOrg.h"
#include "shell/service/TfStatistic.h"

#include "foundation/forms/RForms.h"

void RegisterServiceWindows()
{
    RegisterCommand(QStringLiteral("ParamOrg"), [] { ExecModal(EnsureParamOrgForm()); });
    RegisterCommand(QStringLiteral("Archive"), [] { ExecModal(EnsureArchiveForm()); });
    RegisterCommand(QStringLiteral("Statistic"), [] { ExecModal(EnsureStatisticForm()); });
    RegisterCommand(QStringLiteral("About"), [] { ExecModal(EnsureAboutForm()); });
}
