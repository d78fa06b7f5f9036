#include "shell/directory/TfDirectoryFind.h"

#include "foundation/forms/RDialogButtons.h"
#include "shell/directory/Directory.h"
#include "shell/directory/DirectoryFrame.h"

#include "foundation/sql/RSql.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString DivisionField = QStringLiteral("DivisionID");
}

TfDirectoryFind::TfDirectoryFind(const TDirectoryDef& def, QWidget* parent)
    : QDialog(parent), DirectoryName(def.Name), m_divisionRestricted(def.DivisionRestricted)
{
    setObjectName(QStringLiteral("f") + def.Name + QStringLiteral("Find"));
    SetComponentTag(this, def.FindTag);
    setWindowTitle(def.FindCaption);
    auto* layout = new QVBoxLayout(this);
    frFind = new TRFrameEditTable(this);
    frFind->setObjectName(QStringLiteral("frFind"));
    frFind->SetFrameEditTableType(frtFind);
    frFind->grdData->MultiSelect = false;
    layout->addWidget(frFind, 1);

    const TDialogButtons buttons = AddDialogButtons(*this, *layout, true);
    btnOK = buttons.OK;
    btnClose = buttons.Close;

    if (m_divisionRestricted) {
        frFind->OnFillMainFilter = [this](TTableViewFilter& filter) {
            if (DivisionID > 0)
                filter.AddCondition(DivisionField + QStringLiteral("=") + IntToSQL(DivisionID));
        };
        frFind->OnBeforeTableEdit = [this](TTableEdit& table, TTableViewAction, bool&) {
            TTableEditField* field = table.FieldByName(DivisionField);
            if (!field)
                return;
            field->Editable = DivisionID <= 0;
            if (DivisionID > 0)
                field->SetDefaultValue(DivisionID);
            else
                field->ClearDefaultValue();
        };
    }
    WireDirectoryFrame(frFind, def.Name, def.Table, def.FindView);
}

int TfDirectoryFind::CurrentID() const { return frFind->CurrentID(); }

void TfDirectoryFind::LocateID(int id) { frFind->LocateID(id); }

void TfDirectoryFind::done(int result)
{
    // An empty list has nothing to choose: OK then means the same as "Закрыть".
    if (result == QDialog::Accepted && CurrentID() < 0)
        result = QDialog::Rejected;
    QDialog::done(result);
}
