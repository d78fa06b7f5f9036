/*
 * Finds a copy by table name, fills it from the shared definition on the first request and binds
 * it to the given connection on every call, as that may differ between calls.
 */
#include "foundation/tablemodel/TableEditCopies.h"

#include "foundation/core/RTypes.h"
#include "foundation/tablemodel/RDB.h"

TTableEditCopies::TTableEditCopies() = default;
TTableEditCopies::~TTableEditCopies() = default;

TTableEdit& TTableEditCopies::Get(const TTableEdit* shared, vt::Database* connection)
{
    if (!shared)
        throw Exception(QStringLiteral("Определения таблиц базы данных не созданы"));
    std::unique_ptr<TTableEdit>& copy = m_copies[shared->TableName];
    if (!copy) {
        copy = std::make_unique<TTableEdit>();
        copy->Assign(*shared);
    }
    copy->SetConnection(connection);
    return *copy;
}
