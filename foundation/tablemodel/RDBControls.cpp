/*
 * Switches a widget between editable and locked from an action number, through its readOnly
 * property when it has one and through its enabled state otherwise.
 */
#include "foundation/tablemodel/RDBControls.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

void SetControlReadOnly(QWidget* control, int action)
{
    if (!control)
        return;
    const bool editable = (action >= 1 && action <= 4) || action == 7;
    const int readOnlyProperty = control->metaObject()->indexOfProperty("readOnly");
    if (readOnlyProperty < 0) {
        control->setEnabled(editable);
        return;
    }
    control->setProperty("readOnly", !editable);
    QPalette palette = control->palette();
    // Locked text turns grey; unlocking takes the application's colour for this kind of widget, so
    // a text colour set on the widget itself is not brought back.
    const QColor text = editable ? QApplication::palette(control).color(QPalette::Text) : QColor(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    control->setPalette(palette);
}
