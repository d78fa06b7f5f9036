/*
 * Converts column widths, row heights and colours between Excel's units and the 1/100 mm and
 * 0xRRGGBB values used on the office side. The functions are stateless and work in pairs, and the
 * two width functions share the same pixel constants. Results going to the office are rounded to
 * whole 1/100 mm, so a value read back can differ slightly from the one set.
 */
#include "CalcUnits.h"
#include "Spreadsheet.h"

#include <array>
#include <cmath>

namespace vt {

namespace {

constexpr double digitPixels = 7;
constexpr double paddingPixels = 5;
constexpr double mm100PerPixel = 2540.0 / 96;

constexpr std::array<int, 56> palette = {
    0x000000,
    0xFFFFFF,
    0xFF0000,
    0x00FF00,
    0x0000FF,
    0xFFFF00,
    0xFF00FF,
    0x00FFFF,
    0x800000,
    0x008000,
    0x000080,
    0x808000,
    0x800080,
    0x008080,
    0xC0C0C0,
    0x808080,
    0x9999FF,
    0x993366,
    0xFFFFCC,
    0xCCFFFF,
    0x660066,
    0xFF8080,
    0x0066CC,
    0xCCCCFF,
    0x000080,
    0xFF00FF,
    0xFFFF00,
    0x00FFFF,
    0x800080,
    0x800000,
    0x008080,
    0x0000FF,
    0x00CCFF,
    0xCCFFFF,
    0xCCFFCC,
    0xFFFF99,
    0x99CCFF,
    0xFF99CC,
    0xCC99FF,
    0xFFCC99,
    0x3366FF,
    0x33CCCC,
    0x99CC00,
    0xFFCC00,
    0xFF9900,
    0xFF6600,
    0x666699,
    0x969696,
    0x003366,
    0x339966,
    0x003300,
    0x333300,
    0x993300,
    0x993366,
    0x333399,
    0x333333,
};

} // namespace

int columnWidthToCalc(double characters)
{
    if (characters <= 0)
        return 0;
    // Below one character Excel narrows the padding with the width.
    const double pixels =
        characters < 1 ? characters * (digitPixels + paddingPixels) : characters * digitPixels + paddingPixels;
    // Ten characters make 75 pixels, which is 1984 after rounding.
    return static_cast<int>(std::lround(pixels * mm100PerPixel));
}

double columnWidthFromCalc(int width)
{
    const double pixels = width / mm100PerPixel;
    if (pixels <= 0)
        return 0;
    // Must mirror the narrow case of columnWidthToCalc; both formulas meet at 12 pixels, which is
    // one character.
    if (pixels < digitPixels + paddingPixels)
        return pixels / (digitPixels + paddingPixels);
    return (pixels - paddingPixels) / digitPixels;
}

int rowHeightToCalc(double points) { return static_cast<int>(std::lround(points * 2540.0 / 72)); }

double rowHeightFromCalc(int height) { return height * 72.0 / 2540; }

int paletteColor(int index)
{
    if (index < 1 || index > int(palette.size()))
        throw SpreadsheetError(QStringLiteral("No colour with index %1").arg(index));
    // Indexes count from 1, the array from 0.
    return palette[index - 1];
}

std::optional<int> paletteIndex(int color)
{
    // Some colours occur twice and the lowest index wins: 0x000080 is at 11 and 25, so index 25
    // comes back as 11.
    for (int i = 0; i < int(palette.size()); ++i)
        if (palette[i] == color)
            return i + 1;
    return std::nullopt;
}

} // namespace vt
