/*
 * Gives a table frame its data source, table model, record form and view, in that order, because
 * setting the view starts the first load and needs the rest in place. A model, form or view list
 * that isn't found leaves its step out.
 */
#include "shell/directory/DirectoryFrame.h"

#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"

#include "data/tables/uTableData.h"
#include "foundation/frame/RFrameEditTable.h"

namespace {
TTableEdit* tableDefinition(const QString& name)
{
    // Letter case is ignored and the first match wins.
    for (TTableEdit* t : AllTableDefinitions())
        if (t->TableName.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}
} // namespace

void WireDirectoryFrame(TRFrameEditTable* frame, const QString& directory, const QString& table, const QString& view)
{
    frame->DataSource = DirectoryDataSource();
    if (TTableEdit* model = tableDefinition(table))
        frame->SetTableEdit(*model);
    if (TRFormEditRec* form = RecordForm(directory))
        frame->SetEditForms(form, {tvacAdd, tvacEdit, tvacCopy, tvacDelete});
    if (TableViewList)
        frame->SetTableView(TableViewList->FindView(view));
}
