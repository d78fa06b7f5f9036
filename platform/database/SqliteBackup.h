#pragma once
// A copy of a SQLite database file through SQLite's online backup, on connections of its own.
#include <QString>

#include <functional>

namespace vt {

// Copies source into target, an empty file the caller has made: the copy is the last committed
// state even while another connection writes, and a file that is not a database is refused.
// keepGoing (when given) is asked between steps of a few megabytes; false ends the copy.
// False when it could not be made whole; target is then left as SQLite left it.
bool backupSqliteDatabase(const QString& source, const QString& target, const std::function<bool()>& keepGoing = {});

}
