/*
 * Adds behaviour to a record form from outside, one function through a widget signal and the other
 * by wrapping the form's change event.
 */
#include "shell/organisation/FieldCouplings.h"

#include "foundation/recordform/RFormEditRec.h"

#include <QLineEdit>

void CopyShortNameOnLeave(TRFormEditRec& form, QLineEdit* shortName, QLineEdit* fullName)
{
    // The form is the context object, so the connection ends with it and the captured reference
    // stays valid.
    QObject::connect(shortName, &QLineEdit::editingFinished, &form, [&form, shortName, fullName] {
        if (!fullName->isEnabled() || fullName->isReadOnly())
            return;
        const QString text = shortName->text().trimmed();
        if (!text.isEmpty() && fullName->text().trimmed().isEmpty())
            form.SetComponentValue(fullName, text, true);
    });
}

void CoupleCodeFields(TRFormEditRec& form)
{
    // The earlier handler is kept and called last. Assigning OnAfterChangeField after this call
    // would drop the coupling.
    TChangeFieldEvent previous = form.OnAfterChangeField;
    form.OnAfterChangeField = [&form, previous](QObject* sender, const QString& fieldName, const QVariant& value) {
        const QString other = fieldName == QLatin1String("Code") ? QStringLiteral("CodeEx")
            : fieldName == QLatin1String("CodeEx")               ? QStringLiteral("Code")
                                                                 : QString();
        if (!other.isEmpty())
            if (TTableEditField* field = form.TableEdit().FieldByName(other))
                field->Assigned = true;
        if (previous)
            previous(sender, fieldName, value);
    };
}
