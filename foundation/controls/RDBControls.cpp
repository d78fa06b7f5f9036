#include "foundation/controls/RDBControls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QPalette>
#include <QWidget>

void SetControlReadOnly(QWidget* control, int action)
{
    if (!control)
        return;
    const bool editable = (action >= 1 && action <= 4) || action == 7;
    // Text edits, memos and lookup combos (widgets with a read-only flag) keep their text readable;
    // date and number editors, check boxes and the rest are switched off instead.
    const int readOnlyProperty = control->metaObject()->indexOfProperty("readOnly");
    if (readOnlyProperty < 0 || qobject_cast<QAbstractSpinBox*>(control)) {
        control->setEnabled(editable);
        return;
    }
    control->setProperty("readOnly", !editable);
    QPalette palette = control->palette();
    const QColor text = editable ? QApplication::palette(control).color(QPalette::Text) : QColor(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    control->setPalette(palette);
}
