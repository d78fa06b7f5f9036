#pragma once
// A date edit that may hold no date. Values are day counts (0 = none).
#include <QDateTimeEdit>

class TRDateEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TRDateEdit(QWidget* parent = nullptr);

    QString DialogTitle;

    bool IsEmpty() const;
    // The date and time as a day count; 0 when empty.
    double Date() const;
    // A value not strictly between 0 and 1,000,000 clears the edit.
    void SetDate(double dayCount);
    void Clear();
    // The character an empty edit shows in every place of the date (" " unless set): "_" shows
    // "__.__.____".
    void SetBlankChar(QChar blank);

signals:
    void changed();
};
