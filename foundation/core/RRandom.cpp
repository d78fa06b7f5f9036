#include "RRandom.h"

#include <QRandomGenerator>

namespace {
std::function<quint32(quint32)> &source()
{
    static std::function<quint32(quint32)> s;
    return s;
}
} // namespace

quint32 RandomInt(quint32 n)
{
    if (n == 0)
        return 0;
    if (source())
        return source()(n) % n;
    return QRandomGenerator::system()->bounded(n);
}

void Randomize()
{
}

void SetRandomSource(std::function<quint32(quint32)> s)
{
    source() = std::move(s);
}
