/*
 * Blends packed colours channel by channel and turns Windows colour values into Qt colours for
 * gradient fills, looking system codes up in the palette current at each call.
 */
#include "foundation/grid/RGraphUtils.h"

#include "foundation/core/RColors.h"
#include "platform/dates/DayCount.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace {

int Channel(int color, int shift) { return (color >> shift) & 0xFF; }

QPalette CurrentPalette()
{
    // Without a GUI application there is no palette to ask, so a default one is used.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

} // namespace

int BlendColor(int a, int b, int percent)
{
    if (percent <= 0)
        return a;
    if (percent >= 100)
        return b;
    int result = 0;
    // Each byte is blended on its own: 0x10 to 0x20 at 50 percent is 0x10 + 8 = 0x18.
    for (int shift : {0, 8, 16}) {
        const int ca = Channel(a, shift), cb = Channel(b, shift);
        // Ties go to the even value, as all our rounding does.
        const int c = ca + int(vt::roundHalfEven(percent * (cb - ca) / 100.0));
        result |= (c & 0xFF) << shift;
    }
    return result;
}

int QColorToWinColor(const QColor& color) { return int(QColorToColor(color)); }

int ResolveSysColor(int color)
{
    // As unsigned, a code with a high byte compares above the limit, though it is negative as an
    // int.
    if (unsigned(color) < 0x1000000u)
        return color;
    return QColorToWinColor(ColorToQColor(TColor(color), CurrentPalette()));
}

QColor WinColorToQColor(int color) { return ColorToQColor(TColor(color), CurrentPalette()); }

void FillGradient(QPainter& painter, const QRect& rect, int topColor, int bottomColor)
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, WinColorToQColor(topColor));
    g.setColorAt(1, WinColorToQColor(bottomColor));
    painter.fillRect(rect, g);
}

void FillGradientRect(QPainter& painter, QRect rect, int topColor, int bottomColor)
{
    FillGradient(painter, rect, topColor, bottomColor);
}
