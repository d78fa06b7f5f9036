#pragma once
// What the expired-passwords tool lists: the period presets of "Срок действия пароля истекает" as
// dates, and the main filter of the account list for each of the four choices. The validity
// period is the pair BeginDate, EndDate (day numbers; 0, or no value, means none).
#include <QDate>
#include <QStringList>

class TTableViewFilter;

enum TExpiredPassChoice : int {
    epcExpired = 0, // "Срок действия пароля истек"
    epcExpiredOver = 1, // "Срок действия пароля истекает" within the period
    epcNotLimit = 2, // "Срок действия пароля не ограничен"
    epcPeriodAbsent = 3, // "Нет срока действия (пароль не сгенерирован)"
};

// The items of the period list, "Сегодня" to "Указать дату".
const QStringList& ExpiredPeriodItems();
constexpr int ExpiredPeriodCustom = 7; // "Указать дату": the bounds stay as the user set them

// The bounds of a period item on the given day; false (bounds untouched) for "Указать дату"
// and for an unknown item.
bool ExpiredPeriodBounds(int item, const QDate& today, QDate& from, QDate& to);

// Appends the conditions of the choice, all joined by AND, every date as a whole day number.
void FillExpiredPassFilter(
    TTableViewFilter& filter, int choice, const QDate& today, const QDate& from, const QDate& to);
