#pragma once
// The two control trees as data: the node records read from the database (with employee
// counts) and the hierarchy built from them with the totals of each node. No widgets here; the
// tree view is filled from the result by ControlTreeWidget.h.
#include "data/constants/ControlTreeNodes.h"
#include "foundation/core/RTypes.h"
#include "platform/database/Database.h"

#include <vector>

template <class Node> struct TControlTreeItem {
    Node Data;
    std::vector<TControlTreeItem> Children;
};
using TDivisionTreeItems = std::vector<TControlTreeItem<TControlTreeDivisionNode>>;
using TResourceTreeItems = std::vector<TControlTreeItem<TControlTreeResourceNode>>;

// The columns the records are read in order of, by the sort settings (1 name, 2 code, 3 count).
QStringList DivisionTreeOrder(int divisionSortType, bool viewShortName);
QStringList ResourceTreeOrder(int resourceSortType);
// The row numbers of rows in the order ORDER BY columns gives with the collation RUSSIAN (NULL
// first), ties in the order read. Sorted here by each text's collation key, made once: the
// database's sort decodes both texts again at every comparison.
QList<int> CollatedOrder(const vt::Rows& rows, const QStringList& columns);
// The same over keys made already (vt::jet::collationKey of each text, the empty key for NULL),
// as many a row, row after row.
QList<int> CollatedOrder(int rows, const std::vector<QByteArray>& keys);
// "WHERE (tEmployer.EmployerStateID<>20) " for 1, "WHERE (tEmployer.EmployerStateID=10) " for 2,
// nothing for 0 or when the counts are not filtered.
QString EmployerCountFilter(int viewEmployerMainTable, bool filterCounts);

// The records in list order with their counts, by the tree settings of the parameters; with
// sort type 3 ordered by descending own count.
TControlTreeDivision LoadControlTreeDivision(vt::Database& db, bool withDeps, bool filterCounts);
TControlTreeResource LoadControlTreeResource(vt::Database& db, bool withAccessLevels, bool filterCounts);

// The hierarchy: records whose parent is 0 at the top, children in list order; divisions and
// groups (resources) take children, departments (access levels) do not. A record whose parent
// is absent is left out; each record is placed once, so a cycle of parents cannot loop.
// TotalCount of each node with children: its own plus the totals of its child divisions
// (child resources); departments and access levels are already counted in their parent.
TDivisionTreeItems BuildDivisionTree(TControlTreeDivision records);
TResourceTreeItems BuildResourceTree(TControlTreeResource records);

// Every record of a (ID, parent) list in the order the tree filters visit them: id first, then
// depth-first every record whose parent was collected, children in list order, each once.
struct TTreeLink {
    int ID = 0;
    int ParentID = 0;
};
TIntValues CollectSubtree(const QList<TTreeLink>& links, int id);
// "( (F=1) OR (F=2) )" of the collected identifiers.
QString SubtreeFilter(const QString& field, const TIntValues& ids);
