/*
 * Turns a font to and from small numbers, a style bit mask and an index into a fixed list of
 * names, and resolves filter value kinds against the clock. A font name outside the list becomes
 * index 0, which reads back as MS Sans Serif.
 */
#include "foundation/views/ViewTypes.h"

#include "platform/dates/DayCount.h"

#include <QStringList>
#include <cmath>

namespace {
const QStringList& FontNames()
{
    // Index 0 is an empty placeholder, so that NameIndex can return 0 for a name not found.
    static const QStringList names = {QString(), QStringLiteral("Arial"), QStringLiteral("Courier New"),
        QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Times New Roman")};
    return names;
}
} // namespace

uint8_t TTableViewFont::Style() const { return uint8_t((Bold ? 1 : 0) | (Italic ? 2 : 0) | (Underline ? 4 : 0)); }

void TTableViewFont::SetStyle(uint8_t bits)
{
    Bold = bits & 1;
    Italic = bits & 2;
    Underline = bits & 4;
}

int TTableViewFont::NameIndex() const
{
    for (int i = 1; i < FontNames().size(); ++i)
        if (FontNames()[i].compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void TTableViewFont::SetNameIndex(int index)
{
    Name = (index == 1 || index == 2 || index == 4 || index == 5) ? FontNames()[index] : FontNames()[3];
}

QVariant ResolveValueKind(TFilterValueKind kind, const QVariant& stored)
{
    switch (kind) {
    case fvkNow:
        return vt::nowDayCount();
    case fvkToday:
        // Drops the time: 45000.75 gives 45000.
        return int(std::floor(vt::nowDayCount()));
    case fvkTime: {
        const double now = vt::nowDayCount();
        return now - std::floor(now);
    }
    default:
        return stored;
    }
}
