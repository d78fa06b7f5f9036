#pragma once
// The conditions that the filter column of the wizards adds to its grid's main filter, from
// what its panels hold. Widget-free: the column (passwords/filtercolumn) fills TAccountFilter
// from its controls, the document wizard names its own fields for the record type it shows.
#include "data/constants/CodeTables.h"
#include "data/constants/FilterKinds.h"
#include "foundation/core/RTypes.h"
#include "foundation/views/ViewTypes.h"

#include <QString>

#include <functional>

class TTableViewFilter;

// The fields the conditions are written on; the accounts' by default.
struct TAccountFilterFields {
    QString TabNum = QStringLiteral("EmployerTabNum");
    QString FIO = QStringLiteral("EmployerFIO");
    QString Date = QStringLiteral("BeginDate");
    QString Key = QStringLiteral("AccountID");
    // The raw condition of a subtree (TDM.GetDivisionTreeFilter, TDM.GetResourceTreeFilter).
    std::function<QString(int divisionID)> DivisionTree;
    std::function<QString(int resourceID)> ResourceTree;
};

struct TAccountFilter {
    // Filters switched on (their check box enabled and checked); fkAll is "all records".
    TFilterKinds On;
    QString TabNum, FIO; // ";"-separated values
    // Lookup choices, 0 when nothing is chosen or the lookup's list is not open.
    int DivisionID = 0;
    bool DivisionChild = false;
    int DepID = 0;
    int ResourceID = 0;
    bool ResourceChild = false;
    int AccessLevelID = 0;
    // Day counts; 0 (or any invalid date) for an empty date.
    double DateBegin = 0, DateEnd = 0;
    TIntValues DivisionList, ResourceList; // checked items

    // Adds the conditions to the main filter; true when any was added. With "all records" off
    // and nothing added, Key = 0 keeps the grid empty.
    bool Fill(TTableViewFilter& mainFilter, const TAccountFilterFields& fields) const;
};

// The frame's OnFilterFieldGetSQL: values of the tab-number field are zero-padded to the
// configured length (FormatTabNum); other fields pass unchanged.
void PadTabNumValue(const QString& tabNumField, const QString& fieldName, TTableViewFieldType& fieldType,
    QVariant& fieldValue, TTableViewCompareType& compareType);
