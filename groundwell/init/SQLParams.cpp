/*
 * Gives the day number of a date-time value as text: 45000.75 yields "45000".
 */
#include "SQLParams.h"

#include <cmath>

QString DateToSQL(double dateTime)
{
    if (dateTime < 0)
        return QString();
    return QString::number(static_cast<qint64>(std::floor(dateTime)));
}
