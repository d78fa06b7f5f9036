#pragma once

#include "Transfer.h"

#include "platform/database/DatabaseError.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

// The state of one copied record: its result mark, texts and the steps it reached.
struct TTransfer::Record {
    const vt::Rows* Rows = nullptr;
    int Row = 0;
    int N = 0;
    QString Text;
    QString Messages;
    QVarLengthArray<std::pair<int, const char*>, 16> Steps; // written out only for the detail line
    char Mark = 0; // '>' inserted, '=' present, 'E' critical
    bool DataError = false;
    bool WriteFailed = false; // its insert was refused: nothing of it is in the batch

    // The stage's columns found so far by name: a record asks for the same few by the same texts.
    QVarLengthArray<std::pair<QString, int>, 8>* Columns = nullptr;

    QVariant value(const QString& column) const
    {
        int i = -1;
        const auto kept = Columns ? std::find_if(Columns->cbegin(), Columns->cend(),
                              [&](const std::pair<QString, int>& c) { return c.first == column; })
                                  : nullptr;
        if (Columns && kept != Columns->cend()) {
            i = kept->second;
        } else {
            i = Rows->columnIndex(column);
            if (Columns)
                Columns->append({column, i});
        }
        if (i < 0)
            throw vt::DatabaseError(QStringLiteral("Поле [%1] не найдено в таблице источника").arg(column));
        return Rows->at(Row, i);
    }
    void step(int number, const char* name) { Steps.append({number, name}); }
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
