#pragma once

#include "Transfer.h"

#include "platform/database/Cursor.h"

#include <QVarLengthArray>

#include <utility>

// The state of one copied record: its result mark, texts and the steps it reached.
struct TTransfer::Record {
    const vt::Cursor* Rows = nullptr; // on the record's row
    const int* Columns = nullptr; // the result's index of each column of the stage's list
    int N = 0;
    QString Text;
    QString Messages;
    QVarLengthArray<std::pair<int, const char*>, 16> Steps; // written out only for the detail line
    bool KeepsSteps = false; // the detail line is written
    char Mark = 0; // '>' inserted, '=' present, 'E' critical
    bool DataError = false;
    bool WriteFailed = false; // its insert was refused: nothing of it is in the batch

    // The value of a column of the stage's list.
    QVariant value(int column) const { return Rows->value(Columns[column]); }
    // A text column's value, read as text without a QVariant.
    QString text(int column) const { return Rows->text(Columns[column]); }
    void step(int number, const char* name)
    {
        if (KeepsSteps)
            Steps.append({number, name});
    }
    void critical(const QString& message)
    {
        Mark = 'E';
        Messages += message;
    }
    void data(const QString& message)
    {
        DataError = true;
        Messages += message;
    }
    QString markText() const;
    QString detail(bool trailingSpace) const;
};
