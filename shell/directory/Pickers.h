#pragma once
// How a record form picks a reference from a directory, with the directory's pick form or a
// tree picker, and how its clear buttons empty a field.
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TRFormEditRec;
class TfTreePicker;

// Shows the directory's pick form positioned on currentID (restricted to a division when the
// directory is); the chosen identifier on OK, nothing on "Закрыть" or when no row was current.
// employerID restricts a directory restricted by employee.
std::optional<int> PickID(const QString& directory, int currentID, int divisionID = 0, int employerID = 0);

// The whole pick of a reference field: the pick form on the field's value; on OK reopen (the
// form's own lookup list, so that a row added in the pick form is listed), the identifier stored
// through SetComponentValue without change notification, the control focused. False when nothing
// was chosen: the field is left as it was.
bool PickIntoField(TRFormEditRec& form, QWidget* control, const QString& directory, int divisionID = 0,
    const std::function<void()>& reopen = {});

// The same with a tree picker.
bool PickTreeIntoField(TRFormEditRec& form, QWidget* control, TfTreePicker* picker);

// A clear button: 0 for reference and date fields, an empty text for text fields; the control
// is focused.
void ClearField(TRFormEditRec& form, QWidget* control);
