#include "foundation/controls/RDBControls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {
bool holdsColor(const QPalette& p, QPalette::ColorRole role, const QColor& c)
{
    return p.color(QPalette::Active, role) == c && p.color(QPalette::Inactive, role) == c
        && p.color(QPalette::Disabled, role) == c;
}
}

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
    const QColor text = editable ? QApplication::palette(control).color(QPalette::Text) : QColor(0x80, 0x80, 0x80);
    // A form prepared again mostly finds the colour in place; setting a palette costs a style pass.
    const QPalette& now = control->palette();
    if (control->testAttribute(Qt::WA_SetPalette) && holdsColor(now, QPalette::Text, text)
        && holdsColor(now, QPalette::WindowText, text))
        return;
    QPalette palette = now;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    control->setPalette(palette);
}
