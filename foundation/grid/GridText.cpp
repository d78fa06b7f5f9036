#include "foundation/grid/GridText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Left-to-right scripts up to Armenian, punctuation, currency and symbols: drawn straight.
// Tabs, line breaks and other controls, direction marks and the scripts after them are left
// to the paragraph layout.
bool PlainLine(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x0590) || (u >= 0x2010 && u <= 0x2027)
            || (u >= 0x2030 && u <= 0x205E) || (u >= 0x20A0 && u < 0x2C00);
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

QFont GridTextFont(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

void DrawCellText(QPainter& p, const QRect& rect, int flags, const QString& text, bool oneLine)
{
    if (text.isEmpty())
        return;
    const int horizontal = flags & Qt::AlignHorizontal_Mask;
    const bool known = (flags & Qt::AlignVertical_Mask) == Qt::AlignVCenter
        && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight || horizontal == Qt::AlignHCenter)
        && !(flags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextWordWrap));
    if (oneLine && known && PlainLine(text)) {
        const QFontMetricsF fm(p.font(), p.device());
        // A line higher than the cell is clipped by the paragraph drawing: left to it.
        if (fm.height() <= rect.height()) {
            qreal x = rect.left();
            if (horizontal != Qt::AlignLeft) {
                const qreal width = fm.horizontalAdvance(text);
                if (width > rect.width()) {
                    p.drawText(rect, flags, text);
                    return;
                }
                x += horizontal == Qt::AlignRight ? rect.width() - width : (rect.width() - width) / 2;
            }
            p.drawText(QPointF(x, rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent()), text);
            return;
        }
    }
    p.drawText(rect, flags, text);
}
