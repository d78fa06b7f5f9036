#pragma once
#include <QStringList>

namespace vt {

// Cuts a script into whole statements by SQLite's own rule (that of sqlite3_complete), so that
// ";" inside literals, comments and trigger bodies does not end a statement. Pieces of only
// blanks and comments are dropped. One pass: the time grows with the length of the script only.
// A trigger left without its END at the script's end is not returned: error names its line then
// (and is emptied otherwise).
QStringList splitSqlScript(const QString& script, QString* error = nullptr);

}
