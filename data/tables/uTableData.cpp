/*
 * Owns the table definitions, the password display holder and the grid views, and publishes them
 * as plain global pointers that are set by InitTables and nulled by DoneTables. kDefinitions pairs
 * a global with its factory, so the same rows drive both the filling and the clearing of the
 * globals. Ownership sits in function-local statics, and the globals just borrow from them.
 * InitTables starts with DoneTables, so a repeated call saves and frees the previous set before it
 * builds a new one.
 */
#include "data/tables/uTableData.h"

#include "data/constants/Constants.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/TableBuilders.h"
#include "data/views/GridViews.h"
#include "foundation/core/RTypes.h"
#include "platform/registry/Registry.h"

#include <memory>
#include <vector>

TFormatField* FormatField = nullptr;
TTableViewList* TableViewList = nullptr;

TTableEdit* tAccessLevel = nullptr;
TTableEdit* tAccessLevelName = nullptr;
TTableEdit* tAccount = nullptr;
TTableEdit* tAccountHistory = nullptr;
TTableEdit* tDep = nullptr;
TTableEdit* tDepName = nullptr;
TTableEdit* tDivision = nullptr;
TTableEdit* tDoc = nullptr;
TTableEdit* tDocDataSort = nullptr;
TTableEdit* tDocTemplate = nullptr;
TTableEdit* tEmployer = nullptr;
TTableEdit* tEmployerHistory = nullptr;
TTableEdit* tEmployerStatus = nullptr;
TTableEdit* tImport = nullptr;
TTableEdit* tImportState = nullptr;
TTableEdit* tImportPass = nullptr;
TTableEdit* tImportSchemePass = nullptr;
TTableEdit* tKey = nullptr;
TTableEdit* tKeyHistory = nullptr;
TTableEdit* tKeyType = nullptr;
TTableEdit* tParam = nullptr;
TTableEdit* tPassGenerator = nullptr;
TTableEdit* tPerson = nullptr;
TTableEdit* tPost = nullptr;
TTableEdit* tResource = nullptr;
TTableEdit* tUser = nullptr;
TTableEdit* vAccount = nullptr;
TTableEdit* vAccountExport = nullptr;
TTableEdit* vEmployer = nullptr;
TTableEdit* FreeSQL = nullptr;

namespace {

// Stores the address of the global, not its value, so that InitTables can write the new pointer
// through it and DoneTables can null it again.
struct Definition {
    TTableEdit** global;
    std::unique_ptr<TTableEdit> (*create)();
};

std::unique_ptr<TTableEdit> CreateFreeSQL() { return std::make_unique<TTableEdit>(); }

// The creation order of the definitions.
const Definition kDefinitions[] = {
    {&tAccessLevel, CreateAccessLevelTable},
    {&tAccessLevelName, CreateAccessLevelNameTable},
    {&tAccount, CreateAccountTable},
    {&tAccountHistory, CreateAccountHistoryTable},
    {&tDep, CreateDepTable},
    {&tDepName, CreateDepNameTable},
    {&tDivision, CreateDivisionTable},
    {&tDoc, CreateDocTable},
    {&tDocDataSort, CreateDocDataSortTable},
    {&tDocTemplate, CreateDocTemplateTable},
    {&tEmployer, CreateEmployerTable},
    {&tEmployerHistory, CreateEmployerHistoryTable},
    {&tEmployerStatus, CreateEmployerStatusTable},
    {&tImport, CreateImportTable},
    {&tImportState, CreateImportStateTable},
    {&tImportPass, CreateImportPassTable},
    {&tImportSchemePass, CreateImportSchemePassTable},
    {&tKey, CreateKeyTable},
    {&tKeyHistory, CreateKeyHistoryTable},
    {&tKeyType, CreateKeyTypeTable},
    {&tParam, CreateParamTable},
    {&tPassGenerator, CreatePassGeneratorTable},
    {&tPerson, CreatePersonTable},
    {&tPost, CreatePostTable},
    {&tResource, CreateResourceTable},
    {&tUser, CreateUserTable},
    {&vAccount, CreateAccountView},
    {&vAccountExport, CreateAccountExportView},
    {&vEmployer, CreateEmployerView},
    {&FreeSQL, CreateFreeSQL},
};

std::vector<std::unique_ptr<TTableEdit>>& owned()
{
    static std::vector<std::unique_ptr<TTableEdit>> list;
    return list;
}

std::unique_ptr<TFormatField>& ownedFormatField()
{
    static std::unique_ptr<TFormatField> holder;
    return holder;
}

std::unique_ptr<TTableViewList>& ownedViews()
{
    static std::unique_ptr<TTableViewList> list;
    return list;
}

}

// The mask length comes from the decoded text, not the stored one: a value that decodes to 8
// characters gives eight asterisks. A non-empty value is therefore decoded even when just the mask
// is shown.
QString TFormatField::PasswordGetText(const QVariant& stored) const
{
    const QString value = stored.toString();
    if (Param.Common.ViewPasswordInTable)
        return DecodePassword(value);
    if (value.isEmpty())
        return QString();
    return QString(DecodePassword(value).size(), QLatin1Char('*'));
}

void InitTables(vt::Database* connection)
{
    DoneTables();
    ownedFormatField() = std::make_unique<TFormatField>();
    FormatField = ownedFormatField().get();
    for (const Definition& d : kDefinitions) {
        std::unique_ptr<TTableEdit> table = d.create();
        table->SetConnection(connection);
        *d.global = table.get();
        // Moving the unique_ptr leaves the table object where it is, so the raw pointer just
        // stored in the global stays valid.
        owned().push_back(std::move(table));
    }
    // Must be set before InitGridViews, which loads the view settings with this key; DoneTables
    // later saves under the same one.
    TablesKey = ProgramRegistryKey + QStringLiteral("\\Tables");
    ownedViews() = std::make_unique<TTableViewList>();
    TableViewList = ownedViews().get();
    InitGridViews(
        *TableViewList,
        [](const TTableViewField&, const QVariant& value, QString& text) {
            // FormatField is read when the text is asked for, not captured, so no view may ask for
            // password text once DoneTables has nulled it.
            text = FormatField->PasswordGetText(value);
        },
        TablesKey);
}

void DoneTables()
{
    // An empty list means that nothing was built; returning here also keeps the null TableViewList
    // from being used below.
    if (owned().empty())
        return;
    {
        vt::Registry::Batch batch;
        TableViewList->SaveModified(TablesKey);
    }
    TableViewList = nullptr;
    ownedViews().reset();
    FormatField = nullptr;
    ownedFormatField().reset();
    // The globals are nulled before the objects are freed, so none of them is left pointing to a
    // destroyed definition.
    for (const Definition& d : kDefinitions)
        *d.global = nullptr;
    owned().clear();
}

// The pointers are borrowed: they dangle after DoneTables, and also after another InitTables,
// which rebuilds the set.
QList<TTableEdit*> AllTableDefinitions()
{
    QList<TTableEdit*> list;
    for (const auto& t : owned())
        list << t.get();
    return list;
}
