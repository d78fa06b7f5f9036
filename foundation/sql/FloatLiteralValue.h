#pragma once
// The value SQLite stores for a literal of ours: a number literal is an integer when it has neither
// point nor exponent and fits 64 bits, else the double nearest to its digits. Values bound in place
// of literals are worked out here, so that a bound statement stores what its text would.
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

struct TFloatLiteral {
    bool whole = false; // an integer literal: integer, else real
    qint64 integer = 0;
    double real = 0;
};

// The literal that FloatToSQL writes for value (15 significant digits in the general format), as
// SQLite reads it. value is finite.
TFloatLiteral FloatLiteralNumber(double value);
QVariant FloatLiteralValue(double value);

// The value SQLite reads from a literal of ours: a quoted text ('O''Нил') or a number literal
// (-12, 46000.12345678, 1e-07); any other text is returned as it stands.
QVariant SQLLiteralValue(QStringView literal);
// Binds that value straight onto a statement's marker, without a variant between; SQLite's code.
int BindSQLLiteral(sqlite3_stmt* statement, int index, QStringView literal);
