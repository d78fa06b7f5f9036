#include "RColors.h"

#include <QGuiApplication>

namespace {
// System colour numbers and the palette roles that play their part here.
QPalette::ColorRole roleOf(quint32 index, QPalette::ColorGroup& group)
{
    group = QPalette::Active;
    switch (index) {
    case 1:
    case 2:
    case 27:
        return QPalette::Highlight; // desktop, active caption
    case 3:
    case 28:
        group = QPalette::Inactive;
        return QPalette::Highlight;
    case 4:
        return QPalette::Base; // menu
    case 5:
        return QPalette::Base; // window
    case 6:
        return QPalette::Shadow; // window frame
    case 7:
        return QPalette::Text; // menu text
    case 8:
        return QPalette::Text; // window text
    case 9:
        return QPalette::HighlightedText; // caption text
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15:
        return QPalette::Button; // button face
    case 16:
        return QPalette::Mid; // button shadow
    case 17:
        group = QPalette::Disabled;
        return QPalette::Text; // grey text
    case 18:
        return QPalette::ButtonText;
    case 20:
        return QPalette::Light; // button highlight
    case 21:
        return QPalette::Dark; // dark shadow
    case 22:
        return QPalette::Midlight;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    case 26:
        return QPalette::Link; // hot light
    default:
        return QPalette::Window; // scroll bar, app workspace, ...
    }
}
} // namespace

bool IsSystemColor(TColor color) { return (color & 0xFF000000u) == 0xFF000000u; }

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    if (IsSystemColor(color)) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = roleOf(color & 0xFFu, group);
        return palette.color(group, role);
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return TColor(rgb.red()) | (TColor(rgb.green()) << 8) | (TColor(rgb.blue()) << 16);
}
