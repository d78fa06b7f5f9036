#pragma once
#include <QString>

// The tab number padded on the left with "0" to length characters; an empty
// text stays empty, a longer one is returned unchanged.
QString FormatTabNum(const QString& tabNum, int length);
