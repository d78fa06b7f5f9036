#pragma once
// What the login dialog needs of the data module: the connection state, the program-user
// list, a connection attempt with the stored settings and the connection settings dialog.
#include "platform/database/Rows.h"

class TUserLoginSource {
public:
    virtual ~TUserLoginSource() = default;
    virtual bool IsConnected() = 0;
    // Rows of "SELECT * FROM tUser ORDER BY Code" (UserID, Code, Password, FIO, ...).
    virtual vt::Rows UserList() = 0;
    // Connects with the connection part of the settings; reports its own failures.
    virtual void Connect() = 0;
    // The connection settings dialog, modal; true when it was closed with OK.
    virtual bool EditConnection() = 0;
    // False while the program has no connection dialog: the login's button is then disabled.
    virtual bool HasConnectionDialog() const { return true; }
};
