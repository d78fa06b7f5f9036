#include "foundation/forms/RDateEdit.h"

#include "platform/dates/DayCount.h"

namespace {
// The edit's minimum stands for "no date" and shows as a blank.
const QDateTime kEmpty(QDate(1899, 12, 30), QTime(0, 0));
}

TRDateEdit::TRDateEdit(QWidget* parent) : QDateTimeEdit(parent)
{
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
    setDateTime(vt::dateTimeFromDayCount(dayCount));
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
