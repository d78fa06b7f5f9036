#pragma once
// The management of password imports: their counts, and the deletion of loaded rows, of one
// import and of every import, always with the loaded rows (and their stored passwords).
#include "foundation/core/RTypes.h"

namespace vt {
class Database;
}

// TotalCount (the import's rows) and ImportCount (its rows in a final state) into the import.
void UpdateImportCounts(vt::Database* db, int importID);
// Deletes the loaded rows and then brings the counts of the import up to date.
void DeleteImportRows(vt::Database* db, int importID, const TIntValues& rowIDs);
// The import with its loaded rows.
void DeleteImport(vt::Database* db, int importID);
// Every import of passwords with their loaded rows, in one transaction.
void DeleteAllImports(vt::Database* db);
