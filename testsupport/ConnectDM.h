#pragma once
// The data module connected to a SQLite file as the connection settings name one, for the tests
// and benchmarks that work on a database file of their own.
#include "data/dm/DM.h"
#include "data/params/Params.h"

#include <QString>

namespace vttest {

// The settings of a connection to the file.
inline TParamMSAccess fileConnection(const QString& file)
{
    TParamMSAccess settings;
    settings.ConnectionType = 2;
    settings.DatabasePath = file;
    return settings;
}

// Connects dm to the file; true when the connection came up.
inline bool connectDataModule(TDM& dm, const QString& file)
{
    dm.Connect(fileConnection(file));
    return dm.IsConnected();
}

}
