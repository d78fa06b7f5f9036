#pragma once
// Dates as day counts since 30 December 1899 (fraction = time of day), the stored form of
// every date of the system. No time zones: a date-time converts by its calendar fields.
// Before day 0 the whole part counts days backwards and the fraction is still the time
// of day (-1.25 is 29 December 1899 06:00).
#include <QDate>
#include <QDateTime>

namespace vt {

constexpr qint64 kDayZeroJulian = 2415019; // 30 December 1899

double toDayCount(const QDate& date);
double toDayCount(const QDateTime& dateTime);
// Rounded to the millisecond; an invalid input gives an invalid result. Local time, except a
// time the local clock skips, which comes back as UTC with the same date and time fields.
QDateTime dateTimeFromDayCount(double days);
QDate dateFromDayCount(double days);
QTime timeFromDayCount(double days);
double nowDayCount();
double todayDayCount();

// "dd.mm.yyyy", or "dd.mm.yyyy hh:nn:ss" with the time, of a positive day count, written into out
// (19 characters at most) without a time zone; returns the length. Grids format every date
// they load through here.
int dayCountText(double days, bool withTime, char* out);

// Round half to even (banker's rounding), as stored values and dates are rounded.
double roundHalfEven(double value);

} // namespace vt
