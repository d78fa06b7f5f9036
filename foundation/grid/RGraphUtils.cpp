#include "foundation/grid/RGraphUtils.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace {

int Channel(int color, int shift)
{
    return (color >> shift) & 0xFF;
}

// The classic Windows values of the system colours, used without a running application.
int ClassicSysColor(int index)
{
    switch (index) {
    case 5: return 0xFFFFFF;    // window
    case 8: return 0x000000;    // window text
    case 13: return 0xD77800;   // highlight
    case 14: return 0xFFFFFF;   // highlight text
    case 15: return 0xF0F0F0;   // button face
    case 16: return 0xA0A0A0;   // button shadow
    case 17: return 0x6D6D6D;   // grey text
    case 18: return 0x000000;   // button text
    case 20: return 0xFFFFFF;   // button highlight
    default: return 0xC0C0C0;
    }
}

} // namespace

int BlendColor(int a, int b, int percent)
{
    if (percent <= 0)
        return a;
    if (percent >= 100)
        return b;
    int result = 0;
    for (int shift : {0, 8, 16}) {
        const int ca = Channel(a, shift), cb = Channel(b, shift);
        const int c = ca + int(std::lround(percent * (cb - ca) / 100.0));
        result |= (c & 0xFF) << shift;
    }
    return result;
}

int QColorToWinColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

int ResolveSysColor(int color)
{
    if (unsigned(color) < 0x1000000u)
        return color;
    const int index = color & 0xFF;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ClassicSysColor(index);
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 5: return QColorToWinColor(pal.color(QPalette::Base));
    case 8: return QColorToWinColor(pal.color(QPalette::WindowText));
    case 13: return QColorToWinColor(pal.color(QPalette::Highlight));
    case 14: return QColorToWinColor(pal.color(QPalette::HighlightedText));
    case 15: return QColorToWinColor(pal.color(QPalette::Button));
    case 16: return QColorToWinColor(pal.color(QPalette::Dark));
    case 17: return QColorToWinColor(pal.color(QPalette::Disabled, QPalette::Text));
    case 18: return QColorToWinColor(pal.color(QPalette::ButtonText));
    case 20: return QColorToWinColor(pal.color(QPalette::Light));
    default: return ClassicSysColor(index);
    }
}

QColor WinColorToQColor(int color)
{
    const int c = ResolveSysColor(color);
    return QColor(Channel(c, 0), Channel(c, 8), Channel(c, 16));
}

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
