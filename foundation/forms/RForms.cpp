/*
 * Shows record dialogs through a replaceable runner, stores a numeric tag on objects as a dynamic
 * property, and answers which glyph suits an action and whether an event is a bare Enter.
 */
#include "foundation/forms/RForms.h"

#include <QKeyEvent>

TFormEditRecDefaults FormEditRecDefaults;

namespace {
// Built at the first call, so a runner can be set even while other globals are still being
// constructed.
std::function<int(QDialog*)>& modalRunner()
{
    static std::function<int(QDialog*)> runner;
    return runner;
}
}

int ComponentTag(const QObject* object) { return object ? object->property("tag").toInt() : 0; }

void SetComponentTag(QObject* object, int tag) { object->setProperty("tag", tag); }

int ExecModal(QDialog* dialog)
{
    if (modalRunner())
        return modalRunner()(dialog);
    return dialog->exec();
}

void SetModalRunner(std::function<int(QDialog*)> runner) { modalRunner() = std::move(runner); }

TRBaseFormEditRec::TRBaseFormEditRec(QWidget* parent) : QDialog(parent) { }

int EditActionGlyphIndex(int action)
{
    switch (action) {
    case raAdd:
        return 0;
    case raEdit:
    case raMultiEdit:
        return 1;
    case raCopy:
        return 2;
    case raDelete:
        return 3;
    default:
        return -1;
    }
}

bool IsPlainEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Valid only after the type test above. Shift+Enter passes, since only Ctrl is excluded.
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ControlModifier);
}
