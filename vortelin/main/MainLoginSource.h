#pragma once
// The login's view of the program's data module.
#include "vortelin/login/UserLoginSource.h"

class TMainLoginSource : public TUserLoginSource {
public:
    bool IsConnected() override;
    vt::Rows UserList() override;
    void Connect() override;
    bool EditConnection() override;
    bool HasConnectionDialog() const override;
};
