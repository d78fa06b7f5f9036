/*
 * Lets a record form take a reference from a modal picker and write it into one of its fields. The
 * field is found from the control's object name, its present value positions the picker, and only
 * an accepted choice is stored and followed by focus on the control.
 */
#include "shell/directory/Pickers.h"

#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryFind.h"
#include "shell/directory/TfTreePicker.h"

#include "foundation/forms/RForms.h"
#include "foundation/recordform/RFormBinding.h"
#include "foundation/recordform/RFormEditRec.h"

namespace {
TTableEditField* fieldOf(TRFormEditRec& form, const QWidget* control)
{
    return form.TableEdit().FieldByName(FieldNameOf(control->objectName()));
}

int currentValue(TRFormEditRec& form, const QWidget* control)
{
    const TTableEditField* field = fieldOf(form, control);
    // A missing field and a field without a value both count as 0.
    return field && field->HasValue() ? field->Value.toInt() : 0;
}
} // namespace

std::optional<int> PickID(const QString& directory, int currentID, int divisionID, int employerID)
{
    TfDirectoryFind* find = EnsureDirectoryFindForm(directory);
    // The pick form is kept between calls, so both restrictions are set each time, 0 included, and
    // before LocateID, which reads the rows under them.
    find->DivisionID = divisionID;
    find->EmployerID = employerID;
    find->LocateID(currentID);
    if (ExecModal(find) != QDialog::Accepted)
        return std::nullopt;
    const int id = find->CurrentID();
    // -1 means no current row; 0 would still be returned as an identifier.
    if (id < 0)
        return std::nullopt;
    return id;
}

bool PickIntoField(TRFormEditRec& form, QWidget* control, const QString& directory, int divisionID,
    const std::function<void()>& reopen)
{
    const std::optional<int> id = PickID(directory, currentValue(form, control), divisionID);
    if (!id)
        return false;
    // The list is read again before the value is set, so the new identifier can be found in it.
    if (reopen)
        reopen();
    form.SetComponentValue(control, *id, false);
    control->setFocus();
    return true;
}

bool PickTreeIntoField(TRFormEditRec& form, QWidget* control, TfTreePicker* picker)
{
    picker->SelectedID = currentValue(form, control);
    if (ExecModal(picker) != QDialog::Accepted)
        return false;
    form.SetComponentValue(control, picker->SelectedID, false);
    control->setFocus();
    return true;
}

void ClearField(TRFormEditRec& form, QWidget* control)
{
    const TTableEditField* field = fieldOf(form, control);
    // A control without a matching field is given 0, like a reference.
    const bool text = field && (field->FieldType == teftString || field->FieldType == teftTrimString);
    form.SetComponentValue(control, text ? QVariant(QString()) : QVariant(0), false);
    control->setFocus();
}
