/*
 * Turns a period preset into a pair of inclusive dates, and a choice of validity state into
 * conditions on BeginDate and EndDate. A caller resolves the preset first and passes the bounds on
 * to the filter, which reads them just for epcExpiredOver. Nothing is kept between calls but the
 * constant list of items.
 */
#include "passwords/expired/ExpiredPass.h"

#include "foundation/views/TableView.h"
#include "platform/dates/DayCount.h"

namespace {

double day(const QDate& date) { return vt::toDayCount(date); }

void add(TTableViewFilter& filter, const char* field, double value, TTableViewCompareType op)
{
    filter.Add(QString::fromLatin1(field), tvftDate, value, op);
}

// No date: 0 as the program writes it, or no value at all in rows written by other programs.
void addNoDate(TTableViewFilter& filter, const char* field)
{
    const QString name = QStringLiteral("[") + QString::fromLatin1(field) + u']';
    filter.AddCondition(u'(' + name + QStringLiteral(" = 0 OR ") + name + QStringLiteral(" IS NULL)"));
}

} // namespace

const QStringList& ExpiredPeriodItems()
{
    // The position of an item is the number ExpiredPeriodBounds switches on, so the order here,
    // its cases and ExpiredPeriodCustom must change together.
    static const QStringList items = {
        QStringLiteral("Сегодня"),
        QStringLiteral("Через 1 день (завтра)"),
        QStringLiteral("Через 3 дня"),
        QStringLiteral("Через 5 дней"),
        QStringLiteral("На следующей неделе"),
        QStringLiteral("В следующем месяце"),
        QStringLiteral("В следующем квартале"),
        QStringLiteral("Указать дату"),
    };
    return items;
}

bool ExpiredPeriodBounds(int item, const QDate& today, QDate& from, QDate& to)
{
    switch (item) {
    case 0:
        from = to = today;
        return true;
    case 1:
        from = to = today.addDays(1);
        return true;
    case 2:
    case 3:
        from = today.addDays(1);
        to = today.addDays(item == 2 ? 3 : 5);
        return true;
    case 4: {
        const QDate next = today.addDays(7);
        // Steps back to the Monday of the week that holds today + 7. From Thursday 14 May 2026:
        // the 21st has dayOfWeek 4, so 3 days back gives the 18th.
        from = next.addDays(1 - next.dayOfWeek());
        to = from.addDays(6);
        return true;
    }
    case 5:
        from = QDate(today.year(), today.month(), 1).addMonths(1);
        to = from.addMonths(1).addDays(-1);
        return true;
    case 6: {
        // Integer division finds the first month of the current quarter: for May, (5 - 1) / 3 * 3
        // + 1 = 4, so the next one runs from 1 July to 30 September.
        const QDate quarter(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        from = quarter.addMonths(3);
        to = quarter.addMonths(6).addDays(-1);
        return true;
    }
    default:
        return false;
    }
}

void FillExpiredPassFilter(TTableViewFilter& filter, int choice, const QDate& today, const QDate& from, const QDate& to)
{
    switch (choice) {
    case epcExpired:
        add(filter, "BeginDate", 0, tvctGreater);
        add(filter, "EndDate", 0, tvctGreater);
        add(filter, "EndDate", day(today), tvctLess);
        break;
    case epcExpiredOver:
        add(filter, "BeginDate", 0, tvctGreater);
        add(filter, "EndDate", day(from), tvctGreaterOrEqual);
        // Less than the following day, not up to day(to), so that an end with a time of day on the
        // last date still counts.
        add(filter, "EndDate", day(to) + 1, tvctLess);
        break;
    case epcNotLimit:
        add(filter, "BeginDate", 0, tvctGreater);
        addNoDate(filter, "EndDate");
        break;
    case epcPeriodAbsent:
        addNoDate(filter, "BeginDate");
        addNoDate(filter, "EndDate");
        break;
    default:
        break;
    }
}
