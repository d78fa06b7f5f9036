#pragma once
// What kind of value a variant holds, in the sense of the database layer's variant types:
// unassigned (no value at all), Null (a database NULL), integer, float, text.
#include <QVariant>

bool VarIsUnassigned(const QVariant& v); // no value was ever given
bool VarIsNull(const QVariant& v); // a database NULL (a typed null variant)
bool VarIsEmptyOrNull(const QVariant& v);
bool VarIsInteger(const QVariant& v);
bool VarIsFloat(const QVariant& v);
bool VarIsText(const QVariant& v);
