/*
 * Works out the last day of a password's validity, either by adding whole months to the begin date
 * or by taking the end of the calendar period around it.
 */
#include "data/constants/PassEndDate.h"

#include "data/constants/CodeTables.h"
#include "platform/dates/DayCount.h"

namespace {

// On demand and unknown codes give 0, which the caller turns into "no end date".
int monthsOf(int periodTypeID)
{
    switch (periodTypeID) {
    case ptMonth:
        return 1;
    case ptQuarter:
        return 3;
    case ptHalfYear:
        return 6;
    case ptYear:
        return 12;
    case ptTwoYears:
        return 24;
    default:
        return 0;
    }
}

double byCalendarPeriod(int periodTypeID, const QDate& begin)
{
    const QDate next = QDate(begin.year(), begin.month(), 1).addMonths(1); // M
    QDate end;
    switch (periodTypeID) {
    case ptMonth:
        end = next.addDays(-1);
        break;
    case ptQuarter:
    case ptHalfYear: {
        const int span = periodTypeID == ptQuarter ? 3 : 6;
        // February in a quarter gives r = 2, so 1 March moves on one month to 1 April, and a day
        // back is 31 March. With r = 0 the month already closes the period and nothing is added.
        const int r = begin.month() % span;
        end = (r == 0 ? next : next.addMonths(span - r)).addDays(-1);
        break;
    }
    case ptYear:
        end = QDate(begin.year() + 1, 1, 1).addDays(-1);
        break;
    case ptTwoYears:
        end = QDate(begin.year() + 2, 1, 1).addDays(-1);
        break;
    default:
        if (periodTypeID == ptOnDemand)
            return 0;
        // An unknown code ends on the first of the next month, with no day taken off.
        end = next;
    }
    return vt::toDayCount(end);
}

} // namespace

// Calendar fields only: a UTC date-time never shifts across a daylight-saving gap.
double CalcPassEndDate(int periodTypeID, bool byEndMonth, double beginDate)
{
    const QDateTime begin = vt::dateTimeFromDayCount(beginDate);
    if (!begin.isValid())
        return 0;
    if (byEndMonth)
        return byCalendarPeriod(periodTypeID, begin.date());
    const int months = monthsOf(periodTypeID);
    if (months == 0)
        return 0;
    // The begin day counts as the first day, so 15 December plus a month ends on 14 January.
    // addMonths clamps to the month's length before the day is taken off.
    return vt::toDayCount(QDateTime(begin.date().addMonths(months).addDays(-1), begin.time(), Qt::UTC));
}
