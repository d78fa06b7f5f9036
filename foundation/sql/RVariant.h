#pragma once
// What kind of value a variant holds, in the sense of the database layer's variant types:
// unassigned (no value at all), Null (a database NULL), integer, float, text.
#include <QVariant>

// Inline: every value a run writes or reads passes through them.
inline bool VarIsUnassigned(const QVariant& v) { return !v.isValid(); } // no value was ever given
inline bool VarIsNull(const QVariant& v) { return v.isValid() && v.isNull(); } // a database NULL (a typed null variant)
inline bool VarIsEmptyOrNull(const QVariant& v) { return !v.isValid() || v.isNull(); }
bool VarIsInteger(const QVariant& v);
bool VarIsFloat(const QVariant& v);
bool VarIsText(const QVariant& v);
