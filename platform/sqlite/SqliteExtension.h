#pragma once
// Our SQLite extension: collation RUSSIAN, the Access functions UCase, LCase, Len
// and LIKE with Jet's meaning (IsNull(x) is no function to SQLite: write x IS NULL). vt::Database registers it on every SQLite connection it opens;
// the same code is the loadable library libvtsqlite.so (entry sqlite3_vtsqlite_init) for
// "sqlite3 file.db" + ".load libvtsqlite" and for the SQLite ODBC driver's LoadExt= option.
#include <QString>

struct sqlite3;

namespace vt {

// Returns SQLITE_OK or the SQLite error code of the first registration that failed.
int registerSqliteExtension(sqlite3* db);

// Where the loadable library lies: next to the program (../lib) or in the build tree.
QString sqliteExtensionPath();

}
