#pragma once
// The value SQLite stores for the literal that FloatToSQL writes (15 significant digits in the
// general format): an integer when the literal has neither point nor exponent, else the double
// nearest to its digits. Worked out without writing the literal where that is sure, since a run
// binds one for every row it writes.
#include <QVariant>

struct TFloatLiteral {
    bool whole = false; // an integer literal: integer, else real
    qint64 integer = 0;
    double real = 0;
};

// value is finite.
TFloatLiteral FloatLiteralNumber(double value);
QVariant FloatLiteralValue(double value);
