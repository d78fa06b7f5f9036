#pragma once
// Texts of the grid's cells and captions. A screen of a grid is a few hundred short texts, most
// of them one line that fits its cell: those are drawn at their place straight away, without
// the paragraph layout QPainter::drawText(rect, flags, text) makes for each call, in the same
// pixels. The grid's fonts leave out typographic shaping (kerning, ligatures) where the script
// does not need it: the cost of a text's measure and drawing halves, and the old grid's
// Windows drawing had none either.

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The font as the grid measures and draws with it.
QFont GridTextFont(QFont font);

// Draws text in rect as QPainter::drawText(rect, flags, text) does. oneLine: the caller has
// measured that the text fits the width of rect on one line in the painter's font.
void DrawCellText(QPainter& p, const QRect& rect, int flags, const QString& text, bool oneLine);
