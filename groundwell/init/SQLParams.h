#pragma once

#include "foundation/sql/SQLParams.h"

#include <QString>

// A date literal: the whole day count of a date-time value; empty for a negative value.
QString DateToSQL(double dateTime);
