#pragma once

#include "platform/database/Database.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// Field name and ready-made SQL literal of one INSERT column.
struct TSQLParam {
    QString Name;
    QString Value;
};
using TSQLParams = QVector<TSQLParam>;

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
// The INSERT text; pairs with an empty name or literal are left out.
QString InsertSQL(const QString& table, const TSQLParams& params);
// The value a literal of ours stands for, as SQLite would read it: a quoted text, a whole number
// or a real one.
QVariant SQLLiteralValue(const QString& literal);
// The same INSERT with "?" in place of the literals and their values bound, so that one prepared
// statement serves every record of a table. Its shown text, which runs where statements are not
// kept (ODBC), is InsertSQL's when withText, else the "?" text.
vt::BoundStatement BoundInsert(const QString& table, const TSQLParams& params, bool withText);
// The literal of a value as InsertSQL writes it: a text quoted, a whole number, a real one with
// eight decimals (a day count); empty, so the column is left out, for an invalid value.
QString SQLLiteral(const QVariant& value);
// The "?" INSERT text of a table and its columns.
QString PlaceholderInsertSQL(const QString& table, const QStringList& columns);
// Personnel number padded with "0" to width (a longer number stays whole).
QString TabNumText(qint64 tabNum, int width);
