#include "foundation/grid/GridText.h"

QString GridUpperCase(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 0x0430 && u <= 0x044F))
            c = QChar(u - 0x20);
        else if (u == 0x0451)
            c = QChar(0x0401);
    }
    return s;
}
