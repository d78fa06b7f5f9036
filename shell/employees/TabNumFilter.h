#pragma once
#include "foundation/views/TableView.h"

// A filter value on a column named TabNum or EmployerTabNum (any letter case) is padded to the
// tab-number length and compared by equality, whatever operator the filter holds.
void TabNumFilterValue(
    const QString& fieldName, TTableViewFieldType& fieldType, QVariant& value, TTableViewCompareType& compareType);
