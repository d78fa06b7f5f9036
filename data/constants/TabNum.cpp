/*
 * Pads non-empty tab numbers with zeros, leaving empty ones alone.
 */
#include "data/constants/TabNum.h"

#include "foundation/core/RStrUtils.h"

QString FormatTabNum(const QString& tabNum, int length)
{
    if (tabNum.isEmpty())
        return tabNum;
    return PadString(tabNum, length, u'0');
}
