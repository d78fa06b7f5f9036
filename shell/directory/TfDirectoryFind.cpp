/*
 * Shows one table frame in which a single row is chosen, optionally narrowed to a division or an
 * employee. The hooks read the two public identifiers each time they run, so a caller changes them
 * on the kept form and then has the rows read again through LocateID. Closing passes through done,
 * which lets OK stand only when a row is current.
 */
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
const QString EmployerField = QStringLiteral("EmployerID");

// A restriction above 0 fixes the field with it as default; else the field is free.
void restrictField(TTableEdit& table, const QString& name, int restriction)
{
    // A table without this column is left as it is.
    TTableEditField* field = table.FindField(name);
    if (!field)
        return;
    // A restriction of 5 locks the field with the default 5; 0 or less unlocks it and drops the
    // default of an earlier use.
    field->Editable = restriction <= 0;
    if (restriction > 0)
        field->SetDefaultValue(restriction);
    else
        field->ClearDefaultValue();
}
}

TfDirectoryFind::TfDirectoryFind(const TDirectoryDef& def, QWidget* parent)
    : QDialog(parent), DirectoryName(def.Name), m_divisionRestricted(def.DivisionRestricted),
      m_employerRestricted(def.EmployerRestricted)
{
    setObjectName(QStringLiteral("f") + def.Name + QStringLiteral("Find"));
    SetComponentTag(this, def.FindTag);
    setWindowTitle(def.FindCaption);
    auto* layout = new QVBoxLayout(this);
    frFind = new TRFrameEditTable(this);
    frFind->setObjectName(QStringLiteral("frFind"));
    frFind->SetFrameEditTableType(frtFind);
    // The caller takes one identifier, so only one row may be selected.
    frFind->grdData->MultiSelect = false;
    frFind->OnFilterFieldGetSQL = def.FilterFieldGetSQL;
    layout->addWidget(frFind, 1);

    const TDialogButtons buttons = AddDialogButtons(*this, *layout, true);
    btnOK = buttons.OK;
    btnClose = buttons.Close;

    if (m_divisionRestricted || m_employerRestricted) {
        // The division counts first; the employee only when no division is given.
        frFind->OnFillMainFilter = [this](TTableViewFilter& filter) {
            // With division 5 and employee 9 in a directory restricted by both, only DivisionID=5
            // is added; with 0 and 9 it is EmployerID=9; with 0 and 0 there is no condition.
            if (m_divisionRestricted && DivisionID > 0)
                filter.AddCondition(DivisionField + QStringLiteral("=") + IntToSQL(DivisionID));
            else if (m_employerRestricted && EmployerID > 0)
                filter.AddCondition(EmployerField + QStringLiteral("=") + IntToSQL(EmployerID));
        };
        frFind->OnBeforeTableEdit = [this](TTableEdit& table, TTableViewAction, bool&) {
            // Unlike the filter, the two restrictions don't exclude each other here: with 5 and 9
            // both fields are fixed in the record.
            if (m_divisionRestricted)
                restrictField(table, DivisionField, DivisionID);
            if (m_employerRestricted)
                restrictField(table, EmployerField, EmployerID);
        };
    }
    // Comes last so that the hooks are in place for the first load. Both identifiers are still 0
    // then, so that load is unrestricted.
    WireDirectoryFrame(frFind, def.Name, def.Table, def.FindView);
}

int TfDirectoryFind::CurrentID() const { return frFind->CurrentID(); }

void TfDirectoryFind::LocateID(int id) { frFind->LocateID(id); }

// QDialog's accept and reject both end here, so the check holds however OK was given.
void TfDirectoryFind::done(int result)
{
    // An empty list has nothing to choose: OK then means the same as "Закрыть".
    if (result == QDialog::Accepted && CurrentID() < 0)
        result = QDialog::Rejected;
    QDialog::done(result);
}
