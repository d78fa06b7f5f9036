#include "foundation/forms/RDateEdit.h"

#include "platform/dates/DayCount.h"

namespace {
// The edit's minimum stands for "no date" and shows as a blank.
const QDateTime kEmpty(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

TRDateEdit::TRDateEdit(QWidget* parent) : QDateTimeEdit(parent)
{
    // The edit holds calendar fields, never an instant: in UTC no value passes through the
    // local clock, which would read the system's time zone for every date shown or typed.
    setTimeSpec(Qt::UTC);
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDateTime(kEmpty);
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(kEmpty);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TRDateEdit::changed);
}

bool TRDateEdit::IsEmpty() const { return dateTime() <= kEmpty; }

double TRDateEdit::Date() const { return IsEmpty() ? 0.0 : vt::toDayCount(dateTime()); }

void TRDateEdit::SetDate(double dayCount)
{
    if (!(dayCount > 0 && dayCount < 1000000)) {
        Clear();
        return;
    }
    setDateTime(QDateTime(vt::dateFromDayCount(dayCount), vt::timeFromDayCount(dayCount), Qt::UTC));
}

void TRDateEdit::Clear() { setDateTime(kEmpty); }

void TRDateEdit::SetBlankChar(QChar blank)
{
    QString text = displayFormat();
    for (QChar& c : text)
        if (c.isLetter())
            c = blank;
    setSpecialValueText(text);
}
