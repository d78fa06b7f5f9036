/*
 * Recounts an import's rows and deletes rows or whole imports. Deleting single rows ends with a
 * recount, while deleting whole imports runs in a transaction that is rolled back on an error,
 * which then goes on to the caller.
 */
#include "passwords/importanalysis/PassImportManage.h"

#include "data/tables/uTableData.h"
#include "foundation/sql/RSql.h"
#include "passwords/importanalysis/PassImportTypes.h"
#include "platform/database/Database.h"

void UpdateImportCounts(vt::Database* db, int importID)
{
    const QString id = IntToSQL(importID);
    // Both counts are taken anew from the rows, not adjusted: states 120, 200 and 210 give a total
    // of 3 and 2 imported.
    db->exec(QStringLiteral("UPDATE [tImport] SET [TotalCount]=(SELECT Count(*) FROM [tImportPass] WHERE [ImportID]=")
        + id + QStringLiteral("), [ImportCount]=(SELECT Count(*) FROM [tImportPass] WHERE [ImportID]=") + id
        + QStringLiteral(" AND [ImportStateID]>=") + IntToSQL(FirstFinalImportState)
        + QStringLiteral(") WHERE [ImportID]=") + id + u';');
}

void DeleteImportRows(vt::Database* db, int importID, const TIntValues& rowIDs)
{
    TTableEdit rows;
    rows.Assign(*tImportPass);
    rows.SetConnection(db);
    rows.ExecDeleteIn(rows.TableName, rows.KeyField, rowIDs);
    UpdateImportCounts(db, importID);
}

void DeleteImport(vt::Database* db, int importID)
{
    TTableEdit import;
    import.Assign(*tImport);
    import.SetConnection(db);
    import.ShowMessages = false;
    // The import and its loaded rows go together or not at all.
    db->beginTrans();
    try {
        import.Delete(importID); // its join deletes the loaded rows
        db->commitTrans();
    } catch (...) {
        db->rollbackTrans();
        throw;
    }
}

void DeleteAllImports(vt::Database* db)
{
    const QString ofType = QStringLiteral("[ImportTypeID]=") + IntToSQL(PassImportTypeID);
    db->beginTrans();
    try {
        // The loaded rows go first: they are found through their imports, and once those were
        // deleted the subquery would match nothing.
        db->exec(
            QStringLiteral("DELETE FROM [tImportPass] WHERE [ImportID] IN (SELECT [ImportID] FROM [tImport] WHERE ")
            + ofType + QStringLiteral(");"));
        db->exec(QStringLiteral("DELETE FROM [tImport] WHERE ") + ofType + u';');
        db->commitTrans();
    } catch (...) {
        db->rollbackTrans();
        throw;
    }
}
