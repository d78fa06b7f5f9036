/*
 * Keeps made forms in one list, in the order they were registered, and looks them up by key.
 * RegisterForm also places the form and arranges for FreeForms to run as the application object
 * goes.
 */
#include "foundation/forms/EnsureForm.h"

#include "foundation/forms/RFormControl.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QPointer>

namespace {

struct TKeptForm {
    QString Key;
    // Turns null when the form is deleted elsewhere, so FindForm passes over it and a new one can
    // be made.
    QPointer<QWidget> Form;
};

QList<TKeptForm>& keptForms()
{
    static QList<TKeptForm> forms;
    return forms;
}

bool postRoutineAdded = false;

} // namespace

QWidget* FindForm(const QString& key)
{
    for (const TKeptForm& kept : keptForms())
        if (kept.Key == key && kept.Form)
            return kept.Form;
    return nullptr;
}

void RegisterForm(const QString& key, QWidget* form)
{
    QList<TKeptForm>& forms = keptForms();
    // Drops an older entry of the same key, without deleting its form, so a key is listed once.
    forms.removeIf([&](const TKeptForm& kept) { return kept.Key == key; });
    forms.append({key, form});
    // With no application object yet the flag stays false, and a later registration tries again.
    if (!postRoutineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(FreeForms);
        postRoutineAdded = true;
    }
    FormControl().PlaceForm(form);
}

void FreeForms()
{
    QList<TKeptForm>& forms = keptForms();
    while (!forms.isEmpty()) {
        // Taken off the list before deletion, so code run by the destructor no longer finds this
        // form.
        QPointer<QWidget> form = forms.takeLast().Form;
        delete form.data();
    }
}
