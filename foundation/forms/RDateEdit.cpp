/*
 * Turns a masked line edit into a date box whose value is a day count. Typing, SetDate and the
 * calendar's Pick all end in TextChanged, which works the value out again through Date and emits
 * changed only when it differs from m_value. The text holds just the day; the time a value came
 * with waits in m_time and is added back by Date. The validator keeps wrong characters out, while
 * TypedDate decides whether the digits make a date that can be kept.
 */
#include "foundation/forms/RDateEdit.h"

#include "foundation/message/RMessage.h"
#include "platform/dates/DayCount.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {
const QString kFormat = QStringLiteral("dd.MM.yyyy");
// Ends in ";" so that the blank character can be appended; setInputMask reads it from there.
const QString kMask = QStringLiteral("99.99.9999;");

// The places of the digits in "dd.mm.yyyy".
bool isDigitPlace(int i) { return i != 2 && i != 5; }

// The mask's digit places take any character Unicode counts as a number (², ½, Ⅷ, other scripts'
// digits) and a pasted NUL; the date takes 0 to 9 only.
bool isDateDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// What an empty place shows: the mask names it after ";" unless it is a blank.
QChar blankOf(const QLineEdit& edit)
{
    const QString mask = edit.inputMask();
    const qsizetype at = mask.lastIndexOf(u';');
    return at >= 0 && at + 1 < mask.size() ? mask.at(at + 1) : QChar(u' ');
}

// Refuses a key or paste that would put anything but 0 to 9 in a digit place: the box keeps what
// it showed before.
class TDateDigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Blanks pass, so a half-typed date is acceptable here and is refused only by CheckDate. The
    // parent must be the line edit itself, since its mask tells which character is the blank.
    State validate(QString& input, int&) const override
    {
        const QChar blank = blankOf(*static_cast<const QLineEdit*>(parent()));
        for (int i = 0; i < input.size(); ++i)
            if (isDigitPlace(i) && input.at(i) != blank && !isDateDigit(input.at(i)))
                return Invalid;
        return Acceptable;
    }
};
}

TRDateEdit::TRDateEdit(QWidget* parent) : QLineEdit(parent), m_button(new QToolButton(this))
{
    setInputMask(kMask + u' ');
    setValidator(new TDateDigitsValidator(this));
    m_button->setObjectName(QStringLiteral("btnCalendar"));
    m_button->setArrowType(Qt::DownArrow);
    // Keeps the keyboard focus in the box when the button is clicked.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAutoRaise(true);
    // Keeps the text from running under the button, which lies inside the edit.
    setTextMargins(0, 0, ButtonWidth(), 0);
    connect(m_button, &QToolButton::clicked, this, &TRDateEdit::ShowCalendar);
    connect(this, &QLineEdit::textChanged, this, &TRDateEdit::TextChanged);
    setCursorPosition(0);
}

int TRDateEdit::ButtonWidth() const { return fontMetrics().height() + 6; }

QSize TRDateEdit::minimumSizeHint() const
{
    // The whole date and the button, however narrow the layout.
    QSize s = QLineEdit::minimumSizeHint();
    const int text =
        fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 2 * fontMetrics().averageCharWidth();
    s.setWidth(std::max(
        s.width(), text + ButtonWidth() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this)));
    return s;
}

QSize TRDateEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    s.setWidth(std::max(minimumSizeHint().width(), s.width() / 2 + ButtonWidth()));
    return s;
}

void TRDateEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The button is in no layout, so it is put at the right edge, inside the frame, on each
    // resize.
    m_button->setGeometry(width() - frame - ButtonWidth(), frame, ButtonWidth(), height() - 2 * frame);
}

QDate TRDateEdit::TypedDate() const
{
    // displayText keeps the blanks, unlike text, so each digit stays at its fixed place: in
    // "05.03.2011" the day is at 0, the month at 3 and the year at 6.
    const QString shown = displayText();
    if (shown.size() != kFormat.size())
        return {};
    // Catches places still blank, and also text put in by setText, which the validator does not
    // hold back.
    for (int i = 0; i < shown.size(); ++i)
        if (isDigitPlace(i) && !isDateDigit(shown.at(i)))
            return {};
    const QDate date(shown.mid(6, 4).toInt(), shown.mid(3, 2).toInt(), shown.left(2).toInt());
    // Day 0 stands for "no date"; a million days is past what a stored date may be.
    if (!date.isValid() || vt::toDayCount(date) <= 0 || vt::toDayCount(date) >= 1000000)
        return {};
    return date;
}

bool TRDateEdit::IsEmpty() const
{
    const QString shown = displayText();
    for (int i = 0; i < shown.size(); ++i)
        if (isDigitPlace(i) && shown.at(i) != u' ' && shown.at(i) != blankOf(*this))
            return false;
    return true;
}

bool TRDateEdit::IsValid() const { return IsEmpty() || TypedDate().isValid(); }

double TRDateEdit::Date() const
{
    const QDate date = TypedDate();
    // 5 March 2011 with a kept time of 18:00 gives 40607 + 0.75 = 40607.75.
    return date.isValid() ? vt::toDayCount(date) + m_time : 0.0;
}

void TRDateEdit::SetDate(double dayCount)
{
    // Written as a negated range so that NaN, which fails both comparisons, clears the box too.
    if (!(dayCount > 0 && dayCount < 1000000)) {
        Clear();
        return;
    }
    // Set before setText, whose textChanged signal already leads to Date and would otherwise use
    // the old time.
    m_time = dayCount - std::floor(dayCount);
    setText(vt::dateFromDayCount(dayCount).toString(kFormat));
    // Needed when only the time differs: going from 40607.25 to 40607.75 leaves the text as it
    // was, so the edit sends no signal. After a real text change this second call finds the value
    // equal and does nothing.
    TextChanged();
}

void TRDateEdit::Clear()
{
    m_time = 0;
    clear();
    setCursorPosition(0);
    TextChanged();
}

void TRDateEdit::SetBlankChar(QChar blank)
{
    // Read before the mask changes and put back under the new one, so a date already shown
    // survives.
    const QString shown = text();
    setInputMask(kMask + blank);
    setText(shown);
}

void TRDateEdit::TextChanged()
{
    // Only an emptied box forgets the time. Deleting one digit makes the value 0 but keeps m_time,
    // so completing the date again restores the time.
    if (IsEmpty())
        m_time = 0;
    const double value = Date();
    // Typing into an empty box stays at 0 until the last digit completes a date, so changed comes
    // once and not per key.
    if (value == m_value)
        return;
    m_value = value;
    emit changed();
}

QString TRDateEdit::NotADateText(bool mayBeEmpty) const
{
    const QString what = IsEmpty()
        ? QString()
        : QStringLiteral("Значение \"") + displayText() + QStringLiteral("\" не является датой.\r");
    return what + QStringLiteral("Введите дату в виде ДД.ММ.ГГГГ")
        + (mayBeEmpty ? QStringLiteral(" или очистите поле.") : QStringLiteral("."));
}

bool TRDateEdit::CheckDate()
{
    if (IsValid())
        return true;
    setFocus(Qt::OtherFocusReason);
    // Offers clearing the box because IsValid accepts an empty one.
    ShowMessageEx(QStringLiteral("Некорректный ввод даты"), NotADateText(true), mkError, mbsOK);
    return false;
}

void TRDateEdit::focusInEvent(QFocusEvent* e)
{
    // The base class goes first, since it sets its own cursor and selection, which the lines below
    // then override.
    QLineEdit::focusInEvent(e);
    // An empty box is typed from its first place; a date reached with Tab is typed over.
    if (IsEmpty())
        setCursorPosition(0);
    else if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
        || e->reason() == Qt::ShortcutFocusReason)
        selectAll();
}

void TRDateEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    // A click anywhere in an empty box would leave the cursor between blanks. A selection is left
    // alone, as moving the cursor would drop it.
    if (IsEmpty() && !hasSelectedText())
        setCursorPosition(0);
}

void TRDateEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
        ShowCalendar();
        // The key is not passed on to the line edit.
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TRDateEdit::ShowCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calDate"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        // Both a click and Enter choose a date. If both signals arrive for one choice, the second
        // finds the same value and changes nothing.
        connect(m_calendar, &QCalendarWidget::clicked, this, &TRDateEdit::Pick);
        connect(m_calendar, &QCalendarWidget::activated, this, &TRDateEdit::Pick);
    }
    m_calendar->setWindowTitle(DialogTitle);
    const QDate typed = TypedDate();
    const QDate shown = typed.isValid() ? typed : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    // The size must be settled before the position is worked out from it below.
    m_calendar->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // When there is no room below the box, the calendar opens above it.
        if (at.y() + m_calendar->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
        // With an area from 0 to 1919 and a calendar 300 wide, the left edge is at most 1619. The
        // inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the calendar is wider than the screen.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_calendar->width())));
    }
    m_calendar->move(at);
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TRDateEdit::Pick(const QDate& date)
{
    m_calendar->hide();
    setFocus(Qt::PopupFocusReason);
    // The same limits as in TypedDate; a day outside them closes the calendar and leaves the text
    // alone.
    if (!date.isValid() || vt::toDayCount(date) <= 0 || vt::toDayCount(date) >= 1000000)
        return;
    // Picking over a shown date keeps its time: 6 March picked over 40607.75 gives 40608.75.
    if (IsEmpty())
        m_time = 0;
    setText(date.toString(kFormat));
    TextChanged();
}
