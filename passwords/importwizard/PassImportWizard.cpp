/*
 * Registers a menu command that fetches the single wizard form, rereads its resource, access level
 * and scheme lists so that new records show up, and then runs it modally until it is closed.
 */
#include "passwords/importwizard/PassImportWizard.h"

#include "data/dm/DM.h"
#include "foundation/forms/EnsureForm.h"
#include "passwords/importwizard/TfPassImportMaster.h"
#include "shell/directory/Commands.h"

TfPassImportMaster* EnsurePassImportMasterForm()
{
    return EnsureForm<TfPassImportMaster>(
        QStringLiteral("fPassImportMaster"), [] { return new TfPassImportMaster(DM ? DM->Connection() : nullptr); });
}

void RegisterPassImportWizard()
{
    RegisterCommand(QStringLiteral("PassImportMaster"), [] {
        TfPassImportMaster* form = EnsurePassImportMasterForm();
        form->PresetAll();
        form->exec();
    });
}
