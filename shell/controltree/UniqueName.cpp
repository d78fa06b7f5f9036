/*
 * Asks exists about one candidate after another and ends only at a false.
 */
#include "shell/controltree/UniqueName.h"

QString UniqueName(const QString& base, const std::function<bool(const QString&)>& exists)
{
    QString name = base;
    for (int n = 1; exists(name); ++n)
        name = base + u'_' + QString::number(n);
    return name;
}
