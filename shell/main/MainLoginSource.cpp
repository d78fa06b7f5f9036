#include "shell/main/MainLoginSource.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"

bool TMainLoginSource::IsConnected()
{
    return DM && DM->IsConnected();
}

vt::Rows TMainLoginSource::UserList()
{
    return DM->qUserList();
}

void TMainLoginSource::Connect()
{
    DM->Connect(Param.MSAccess);
}

bool TMainLoginSource::EditConnection()
{
    // The connection settings dialog is not part of this build yet.
    return false;
}

bool TMainLoginSource::HasConnectionDialog() const
{
    return false;
}
