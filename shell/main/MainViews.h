#pragma once
// The program's list of grid views, built with the table definitions and saved with them.
#include "foundation/views/TableView.h"

TTableViewList &TableViews();
// Hands the view list to InitTables/DoneTables: views built after the definitions, modified
// ones saved under TablesKey, then freed.
void InstallTableViewHooks();
