/*
 * Decides a variant's kind from its stored type alone, so 3.0 is a float and the text "5" is no
 * integer.
 */
#include "foundation/sql/RVariant.h"

bool VarIsInteger(const QVariant& v)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool VarIsFloat(const QVariant& v)
{
    return !v.isNull() && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float);
}

// No null check, unlike the two above: a typed null QString counts as text too.
bool VarIsText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
