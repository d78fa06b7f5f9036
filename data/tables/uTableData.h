#pragma once
// The data model of the system database: one table definition (TTableEdit) per table, the
// read-only definitions of three saved queries, a definition for free SQL, and the display rule
// of password columns. Built once by InitTables, released by DoneTables; between the two the
// definitions are only read or copied (frames and record forms work on copies).
#include "foundation/tablemodel/RDB.h"
#include "foundation/views/TableView.h"

#include <QString>
#include <QVariant>

namespace vt {
class Database;
}

// Holder of the display handler of password, PIN and administrator-password columns.
class TFormatField {
public:
    // With ViewPasswordInTable on: the decoded password. Off: empty for an empty stored value,
    // otherwise one "*" per character of the decoded password.
    QString PasswordGetText(const QVariant& stored) const;
};

extern TFormatField* FormatField;

// Table definitions, created in this order by InitTables.
extern TTableEdit* tAccessLevel;
extern TTableEdit* tAccessLevelName;
extern TTableEdit* tAccount;
extern TTableEdit* tAccountHistory;
extern TTableEdit* tDep;
extern TTableEdit* tDepName;
extern TTableEdit* tDivision;
extern TTableEdit* tDoc;
extern TTableEdit* tDocDataSort;
extern TTableEdit* tDocTemplate;
extern TTableEdit* tEmployer;
extern TTableEdit* tEmployerHistory;
extern TTableEdit* tEmployerStatus;
extern TTableEdit* tImport;
extern TTableEdit* tImportState;
extern TTableEdit* tImportPass;
extern TTableEdit* tImportSchemePass;
extern TTableEdit* tKey;
extern TTableEdit* tKeyHistory;
extern TTableEdit* tKeyType;
extern TTableEdit* tParam;
extern TTableEdit* tPassGenerator;
extern TTableEdit* tPerson;
extern TTableEdit* tPost;
extern TTableEdit* tResource;
extern TTableEdit* tUser;
// Saved queries that are only read, and the definition without a table that runs composed SELECTs.
extern TTableEdit* vAccount;
extern TTableEdit* vAccountExport;
extern TTableEdit* vEmployer;
extern TTableEdit* FreeSQL;

// The list of the program's grid views, in their fixed order (positions in the tv… globals).
extern TTableViewList* TableViewList;

// Builds every definition on the connection (kept, not owned), sets TablesKey and builds the grid
// views, each reading its stored settings. The definitions touch neither the database nor the registry.
void InitTables(vt::Database* connection);
// Writes the settings of every modified view under TablesKey, then frees the views, the display
// holder and every definition.
void DoneTables();
// All definitions in creation order (tables, then saved queries, then FreeSQL); empty before InitTables.
QList<TTableEdit*> AllTableDefinitions();

// The rule that a department's division is not a group of divisions (type 20): the chosen division's
// type is looked up; a group is refused with the error box. Returns whether the write may go ahead.
// The department record form runs it after CheckValues.
bool CheckDepDivision(TTableEdit& dep);
