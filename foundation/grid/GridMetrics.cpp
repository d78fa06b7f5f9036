/*
 * Estimates the height of word-wrapped text at a fixed pitch by counting characters instead of
 * measuring a font.
 */
#include "foundation/grid/GridMetrics.h"

#include <QStringList>

int TFixedGridMetrics::WrappedHeight(const QString& text, int width, const TGridField*, bool* fits)
{
    ++MeasureCalls;
    *fits = true;
    const int perLine = width / CharWidth;
    // At the default pitch a width of 40 gives 6 characters a line. Below 6 pixels none fit, so
    // only empty text counts as fitting and the height is one line.
    if (perLine <= 0) {
        *fits = text.isEmpty();
        return LineH;
    }
    int lines = 0;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        int used = -1; // characters on the current line, -1 = line not started
        ++lines;
        for (const QString& word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word that is too long still takes just one line; the flag alone tells of it.
            if (word.size() > perLine)
                *fits = false;
            if (used < 0) {
                used = int(word.size());
            } else if (used + 1 + word.size() <= perLine) {
                used += 1 + int(word.size());
            } else {
                ++lines;
                used = int(word.size());
            }
        }
    }
    return lines * LineH;
}
