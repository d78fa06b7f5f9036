#pragma once
// The date box of every form and editor: "dd.mm.yyyy" typed digit by digit with the dots in
// place, empty for "no date", and a calendar beside it. Values are day counts (0 = none).
//
//   edit->SetDate(vt::todayDayCount());
//   if (!edit->CheckDate()) return;      // a half-typed or impossible date is refused
//   run.Date = edit->Date();
#include <QLineEdit>

class QCalendarWidget;
class QToolButton;

class TRDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TRDateEdit(QWidget* parent = nullptr);

    QString DialogTitle;

    // No digit typed.
    bool IsEmpty() const;
    // Empty, or a date that can be kept (after 30.12.1899): not half-typed, not impossible.
    bool IsValid() const;
    // The date and time as a day count; 0 when empty or not a date.
    double Date() const;
    // A value not strictly between 0 and 1,000,000 clears the edit.
    void SetDate(double dayCount);
    void Clear();
    // The character an empty edit shows in every place of the date (" " unless set): "_" shows
    // "__.__.____".
    void SetBlankChar(QChar blank);
    // For a text that is no date: says so, takes the focus and returns false.
    bool CheckDate();
    // What the refusal of the text shown says under its main text: what is wrong with it and how
    // a date is typed; mayBeEmpty offers clearing the box as well.
    QString NotADateText(bool mayBeEmpty) const;

    // Opens the calendar at the date shown, at today when there is none.
    void ShowCalendar();
    QToolButton* CalendarButton() const { return m_button; }
    // Made when first opened.
    QCalendarWidget* Calendar() const { return m_calendar; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The value Date() gives has changed.
    void changed();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QDate TypedDate() const;
    void TextChanged();
    void Pick(const QDate& date);
    int ButtonWidth() const;

    QToolButton* m_button;
    QCalendarWidget* m_calendar = nullptr;
    double m_time = 0; // the time of day the value came with, kept while a date is shown
    double m_value = 0; // what Date() gave when the text last changed
};
