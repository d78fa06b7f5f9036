#pragma once
// Windows colour values keep their stored form (0x00BBGGRR; system colours 0xFF0000nn with
// the system colour number nn). These map them to Qt colours, system colours through the palette.
#include "RTypes.h"

#include <QColor>
#include <QPalette>

QColor ColorToQColor(TColor color, const QPalette& palette = QPalette());
// Always a plain 0x00BBGGRR value.
TColor QColorToColor(const QColor& color);
bool IsSystemColor(TColor color);
