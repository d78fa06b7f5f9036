/*
 * Guards clipboard access and inserts text at the caret of an edit box.
 */
#include "RClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

void SetClipboardUnicode(const QString& text)
{
    // The clipboard needs a GUI application; under a plain QCoreApplication, or none, the call
    // does nothing.
    if (text.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(text);
}

void InsertEditText(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    const bool focused = edit->hasFocus();
    edit->insert(text);
    if (!focused) {
        edit->setFocus();
        edit->setCursorPosition(int(edit->text().size()));
    }
}
