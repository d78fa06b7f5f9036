/*
 * Draws 16 by 16 icons in code and hands them out by index from a list built at the first request.
 * The index picks colour and shape together, so 0 to 41 all differ and 42 would look like 0.
 */
#include "vortelin/main/TreeImages.h"

#include <QPainter>
#include <QPixmap>
#include <QVector>

namespace {

// The program's own small artwork: six shapes in seven colours.
QIcon drawImage(int index)
{
    static const QColor colors[] = {QColor(0x2e, 0x6d, 0xb4), QColor(0xc0, 0x8a, 0x1c), QColor(0x3a, 0x8f, 0x3a),
        QColor(0xa8, 0x32, 0x32), QColor(0x6a, 0x4c, 0x9c), QColor(0x2a, 0x8c, 0x8c), QColor(0x60, 0x60, 0x60)};
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colors[index % 7];
    p.setPen(c.darker(140));
    p.setBrush(c);
    // Index 16 has remainder 2, the third colour, and quotient 2, the people shape.
    switch ((index / 7) % 6) {
    case 0: // folder
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
        break;
    case 1: // building
        p.drawRect(3, 2, 10, 13);
        p.setPen(Qt::white);
        // Draws three lines, at 4, 7 and 10.
        for (int y = 4; y < 13; y += 3)
            p.drawLine(5, y, 11, y);
        break;
    case 2: // people
        p.drawEllipse(5, 1, 6, 6);
        p.drawRoundedRect(2, 8, 12, 7, 3, 3);
        break;
    case 3: // server
        p.drawRect(2, 1, 12, 6);
        p.drawRect(2, 9, 12, 6);
        break;
    case 4: // key
        p.drawEllipse(1, 4, 7, 7);
        p.drawRect(7, 6, 8, 3);
        break;
    default: // shield
        p.drawPolygon(
            QPolygon({QPoint(8, 1), QPoint(15, 4), QPoint(12, 13), QPoint(8, 15), QPoint(4, 13), QPoint(1, 4)}));
        break;
    }
    return QIcon(pm);
}

} // namespace

QIcon ControlTreeImage(int index)
{
    static QVector<QIcon> images;
    // Filled on first use because pixmaps need a running GUI application.
    if (images.isEmpty())
        for (int i = 0; i < ControlTreeImageCount; ++i)
            images.append(drawImage(i));
    // An index out of range gives an empty icon.
    return index >= 0 && index < images.size() ? images[index] : QIcon();
}
