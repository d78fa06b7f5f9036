#pragma once

// Excel's units over Calc's: widths in characters of a 7-pixel digit at 96 dpi with Excel's
// 5-pixel padding, heights in points, colours of Excel's default 56-colour palette.

#include <optional>

namespace vt {

int columnWidthToCalc(double characters); // 1/100 mm
double columnWidthFromCalc(int width);
int rowHeightToCalc(double points);
double rowHeightFromCalc(int height);

int paletteColor(int index); // 0xRRGGBB; index 1..56
std::optional<int> paletteIndex(int color);

} // namespace vt
