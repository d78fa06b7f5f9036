#pragma once

#include <QString>

enum TTransferMode : unsigned char { tmReplace = 0, tmAppend = 1 };

// How copied text values are tidied before they are written.
struct TPrepareOptions {
    bool DeleteSpace = true;
    bool FirstUpperCase = true;
};

// Deletes one space of each pair of adjacent spaces until no pair is left.
QString RemoveDoubleSpaces(const QString& text);
// Removes leading and trailing characters with codes up to 32.
QString TrimText(const QString& text);
QString PrepareText(const QString& text, const TPrepareOptions& options);
QString MakeShortFIO(const QString& lastName, const QString& firstName, const QString& middleName);
// A date-time as a day count literal; empty for values not above 0.
QString DateTimeToSQL(double dayCount);
QString BoolToSQLDigit(bool value);
// Personnel number padded with "0" to width (a longer number stays whole).
QString TabNumText(qint64 tabNum, int width);
