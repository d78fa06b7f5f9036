#pragma once
#include <QString>

// Without leading and trailing characters of codes up to 32 (QString::trimmed
// would also take no-break spaces and leave other control characters).
inline QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
