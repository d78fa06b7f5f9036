/*
 * Takes short cuts to the ordinary painting calls where the pixels come out the same. A plain
 * one-line text goes straight to its computed baseline, and a cell picture is painted into an
 * image once, then copied from a cache. Each short cut first checks its conditions and otherwise
 * falls back to the full drawing.
 */
#include "foundation/grid/GridText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

// Left-to-right scripts up to Armenian, punctuation, currency and symbols: drawn straight.
// Tabs, line breaks and other controls, direction marks and the scripts after them are left
// to the paragraph layout.
bool PlainLine(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tested per UTF-16 unit, so either half of a surrogate pair fails.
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
    // Only these alignments have a position computed below. Word wrap may be set, as oneLine means
    // that nothing wraps.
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
                // Centred or right-aligned, a text wider than the cell would start left of it.
                if (width > rect.width()) {
                    p.drawText(rect, flags, text);
                    return;
                }
                x += horizontal == Qt::AlignRight ? rect.width() - width : (rect.width() - width) / 2;
            }
            // A point gives the baseline, not the top: in a cell 24 high at top 0, height 16 and
            // ascent 12 give 4 + 12 = 16.
            p.drawText(QPointF(x, rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent()), text);
            return;
        }
    }
    p.drawText(rect, flags, text);
}

void TCellPictures::Draw(QPainter& p, const QRect& area, TKey key, const std::function<void(QPainter&)>& draw)
{
    QPaintDevice* device = p.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    const QTransform& t = p.worldTransform();
    const bool whole = device && ratio == std::floor(ratio) && t.type() <= QTransform::TxTranslate
        && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    if (!whole || area.isEmpty()) {
        draw(p);
        return;
    }
    key.Size = area.size();
    key.Ratio = int(ratio);
    if (const QImage* picture = m_pictures.object(key)) {
        p.drawImage(area.topLeft(), *picture);
        return;
    }
    // Sized in device pixels: 80 x 24 at ratio 2 makes 160 x 48. The image starts uninitialised,
    // so draw must cover it all.
    auto picture = std::make_unique<QImage>(area.size() * key.Ratio, QImage::Format_RGB32);
    picture->setDevicePixelRatio(ratio);
    // Measured as on the device: the same point sizes give the same pixel sizes.
    picture->setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
    picture->setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
    {
        QPainter ip(picture.get());
        ip.setLayoutDirection(p.layoutDirection());
        ip.setFont(p.font());
        ip.setPen(p.pen());
        // draw works in the coordinates of p, so area's corner is moved to the image's origin.
        ip.translate(-area.topLeft());
        draw(ip);
    }
    // Drawn before the insert, which takes ownership and may delete a picture that does not fit
    // the cache.
    p.drawImage(area.topLeft(), *picture);
    m_pictures.insert(key, picture.release());
}
