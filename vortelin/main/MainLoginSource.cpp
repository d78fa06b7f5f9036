/*
 * Passes the login's calls on to the global DM. IsConnected reports false while DM is null, but
 * UserList and Connect dereference it and need it created first.
 */
#include "vortelin/main/MainLoginSource.h"

#include "vortelin/settings/TfParamConnection.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "foundation/forms/RForms.h"

bool TMainLoginSource::IsConnected() { return DM && DM->IsConnected(); }

vt::Rows TMainLoginSource::UserList() { return DM->qUserList(); }

void TMainLoginSource::Connect() { DM->Connect(Param.MSAccess); }

bool TMainLoginSource::EditConnection() { return ExecModal(EnsureParamConnectionForm()) == QDialog::Accepted; }

bool TMainLoginSource::HasConnectionDialog() const { return true; }
