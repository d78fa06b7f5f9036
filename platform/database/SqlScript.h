#pragma once
#include <QStringList>

namespace vt {

// Cuts a script into whole statements by SQLite's own rule (sqlite3_complete), so that ";"
// inside literals, comments and trigger bodies does not end a statement. Blank pieces are dropped.
QStringList splitSqlScript(const QString& script);

}
