#pragma once
// The bare side of the password-generation benchmarks: for each account the UPDATE that a
// generation writes, with a password made and encoded beforehand, dated the day of `now`.

#include <QByteArray>
#include <QList>
#include <QVector>

namespace vt::bench {

QList<QByteArray> bareGenerationStatements(const QVector<int>& accountIDs, double now);

}
