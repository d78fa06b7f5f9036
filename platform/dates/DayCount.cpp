#include "platform/dates/DayCount.h"

#include <cmath>
#include <limits>

namespace vt {
namespace {
constexpr double kMsPerDay = 86400000.0;

// Splits a day count into its day and its millisecond of the day.
bool split(double days, qint64& day, qint64& ms)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return false;
    day = qint64(std::trunc(days));
    ms = qint64(std::llround(std::fabs(days - double(day)) * kMsPerDay));
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        day += days < 0 ? -1 : 1;
    }
    return true;
}
} // namespace

namespace {
char* putDigits(char* out, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + digits;
}
} // namespace

int dayCountText(double days, bool withTime, char* out)
{
    qint64 day = qint64(days);
    qint64 ms = qRound64((days - double(day)) * kMsPerDay);
    if (ms >= qint64(kMsPerDay)) {
        ++day;
        ms -= qint64(kMsPerDay);
    }
    int year = 0, month = 0, dayOfMonth = 0;
    QDate::fromJulianDay(day + kDayZeroJulian).getDate(&year, &month, &dayOfMonth); // one calendar conversion
    char* p = putDigits(out, dayOfMonth, 2);
    *p++ = '.';
    p = putDigits(p, month, 2);
    *p++ = '.';
    p = putDigits(p, year, 4);
    if (withTime) {
        const int seconds = int(ms / 1000);
        *p++ = ' ';
        p = putDigits(p, seconds / 3600, 2);
        *p++ = ':';
        p = putDigits(p, seconds / 60 % 60, 2);
        *p++ = ':';
        p = putDigits(p, seconds % 60, 2);
    }
    return int(p - out);
}

double toDayCount(const QDate& date) { return date.isValid() ? double(date.toJulianDay() - kDayZeroJulian) : 0.0; }

double toDayCount(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const double day = toDayCount(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    return day < 0 ? day - fraction : day + fraction;
}

QDateTime dateTimeFromDayCount(double days)
{
    qint64 day = 0, ms = 0;
    if (!split(days, day, ms))
        return {};
    const QDate date = QDate::fromJulianDay(day + kDayZeroJulian);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    const QDateTime local(date, time);
    // A time the local clock skips (the hour a daylight-saving change leaves out) makes no
    // valid local date-time; its calendar fields are kept in a UTC value instead.
    return local.isValid() ? local : QDateTime(date, time, Qt::UTC);
}

QDate dateFromDayCount(double days)
{
    qint64 day = 0, ms = 0;
    return split(days, day, ms) ? QDate::fromJulianDay(day + kDayZeroJulian) : QDate();
}

QTime timeFromDayCount(double days)
{
    qint64 day = 0, ms = 0;
    return split(days, day, ms) ? QTime::fromMSecsSinceStartOfDay(int(ms)) : QTime();
}

double nowDayCount()
{
    // The local time asks the C library, which looks at the system's time zone file every time:
    // a run that stamps each of its rows reads the local time once a second instead.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local double secondDays = 0.0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (s != second) {
        secondDays = toDayCount(QDateTime::fromMSecsSinceEpoch(s * 1000));
        second = s;
    }
    return secondDays + double(ms - s * 1000) / kMsPerDay;
}

double todayDayCount() { return std::floor(nowDayCount()); }

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1.0;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

} // namespace vt
