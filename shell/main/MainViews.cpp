/*
 * Keeps one list of views, built on first use, which the hooks fill after the definitions and save
 * and empty at the end.
 */
#include "shell/main/MainViews.h"

#include "data/tables/uTableData.h"
#include "data/views/GridViews.h"
#include "foundation/core/RTypes.h"

TTableViewList &TableViews()
{
    static TTableViewList list;
    return list;
}

void InstallTableViewHooks()
{
    TTableViewHooks hooks;
    hooks.Create = [] {
        // Emptied first, so creating again does not add to views already there.
        TableViews().Clear();
        InitGridViews(
            TableViews(),
            [](const TTableViewField &, const QVariant &value, QString &text) {
                if (FormatField)
                    text = FormatField->PasswordGetText(value);
            },
            TablesKey);
    };
    hooks.Done = [] {
        TableViews().SaveModified(TablesKey);
        TableViews().Clear();
    };
    SetTableViewHooks(hooks);
}
