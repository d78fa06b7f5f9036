#include "data/dm/ControlTreeBuild.h"

#include "data/constants/CodeTables.h"
#include "data/params/Params.h"
#include "foundation/sql/RSql.h"
#include "platform/database/SqlDialect.h"
#include "platform/sqlite/JetText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

// A cell of a query whose columns the caller names itself, so that they are taken by position.
QString text(const vt::Rows& rows, int row, int column)
{
    const QVariant& v = rows.at(row, column);
    return v.isNull() ? QString() : v.toString();
}

int integer(const vt::Rows& rows, int row, int column) { return rows.at(row, column).toInt(); }

// Runs a count query whose first column is the record's ID and whose last is the count.
template <class List> void applyCounts(vt::Database& db, const QString& sql, List& list, const QSet<int>& kinds)
{
    const vt::Rows rows = db.query(sql);
    QHash<int, int> counts;
    const int countColumn = rows.columnCount() - 1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!rows.value(r, 0).isNull())
            counts[rows.value(r, 0).toInt()] = rows.value(r, countColumn).toInt();
    for (auto& node : list)
        if (const auto it = counts.constFind(node.ID); it != counts.constEnd() && kinds.contains(node.Kind))
            node.EmployerCount = node.TotalCount = *it;
}

template <class Node>
std::vector<TControlTreeItem<Node>> build(
    const QList<Node>& records, const QSet<int>& parentKinds, const QSet<int>& totalKinds)
{
    using Item = TControlTreeItem<Node>;
    // The records of each parent in list order, so that a large tree is built in one pass.
    QHash<int, QList<qsizetype>> byParent;
    for (qsizetype i = 0; i < records.size(); ++i)
        byParent[records[i].ParentID].append(i);
    QList<bool> placed(records.size(), false);
    std::function<std::vector<Item>(int)> children = [&](int parentID) {
        std::vector<Item> out;
        for (qsizetype i : byParent.value(parentID)) {
            if (placed[i])
                continue;
            placed[i] = true;
            out.push_back(Item{records[i], {}});
        }
        for (Item& item : out) {
            if (!parentKinds.contains(item.Data.Kind))
                continue;
            item.Children = children(item.Data.ID);
            for (const Item& child : item.Children)
                if (totalKinds.contains(child.Data.Kind))
                    item.Data.TotalCount += child.Data.TotalCount;
        }
        return out;
    };
    return children(0);
}

}

QStringList DivisionTreeOrder(int divisionSortType, bool viewShortName)
{
    switch (divisionSortType) {
    case cstByName:
        return {viewShortName ? QStringLiteral("ShortName") : QStringLiteral("FullName")};
    case cstByCode:
        return {QStringLiteral("CodeComplex"), QStringLiteral("ShortName")};
    case cstByEmployerCount:
        return {QStringLiteral("ShortName")};
    default:
        return {};
    }
}

QStringList ResourceTreeOrder(int resourceSortType)
{
    switch (resourceSortType) {
    case cstByName:
        return {QStringLiteral("Name")};
    case cstByCode:
    case cstByEmployerCount:
        return {QStringLiteral("Code")};
    default:
        return {};
    }
}

QList<int> CollatedOrder(const vt::Rows& rows, const QStringList& columns)
{
    QList<int> order(rows.rowCount());
    std::iota(order.begin(), order.end(), 0);
    QList<int> at;
    for (const QString& c : columns)
        if (const int i = rows.columnIndex(c); i >= 0)
            at << i;
    if (at.isEmpty())
        return order;
    // Keys row by row, column after column; a NULL has the empty key, below every text.
    std::vector<QByteArray> keys(size_t(rows.rowCount()) * size_t(at.size()));
    for (int r = 0; r < rows.rowCount(); ++r)
        for (qsizetype c = 0; c < at.size(); ++c)
            if (const QVariant& v = rows.at(r, at[c]); !v.isNull())
                keys[size_t(r) * size_t(at.size()) + size_t(c)] = vt::jet::collationKey(v.toString());
    const size_t width = size_t(at.size());
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QByteArray* ka = &keys[size_t(a) * width];
        const QByteArray* kb = &keys[size_t(b) * width];
        for (size_t c = 0; c < width; ++c)
            if (const int d = ka[c].compare(kb[c]); d != 0)
                return d < 0;
        return false;
    });
    return order;
}

QString EmployerCountFilter(int viewEmployerMainTable, bool filterCounts)
{
    if (!filterCounts)
        return {};
    switch (viewEmployerMainTable) {
    case evfNotDismissed:
        return QStringLiteral("WHERE (tEmployer.EmployerStateID<>20) ");
    case evfWorking:
        return QStringLiteral("WHERE (tEmployer.EmployerStateID=10) ");
    default:
        return {};
    }
}

TControlTreeDivision LoadControlTreeDivision(vt::Database& db, bool withDeps, bool filterCounts)
{
    const TParamControlTree& t = Param.ControlTree;
    const QStringList order = DivisionTreeOrder(t.DivisionSortType, t.DivisionViewShortName);
    const QString filter = EmployerCountFilter(Param.Common.ViewEmployerMainTable, filterCounts);
    TControlTreeDivision list;
    // Both queries give ID, parent, (type,) code, short name, full name, description in this order.
    const auto appendAll = [&](const vt::Rows& rows, bool divisions) {
        const int first = divisions ? 3 : 2;
        list.reserve(list.size() + rows.rowCount());
        for (int r : CollatedOrder(rows, order)) {
            TControlTreeDivisionNode n;
            n.Kind = !divisions                      ? quint8(nkDep)
                : integer(rows, r, 2) == dtGroup ? quint8(nkDivisionGroup)
                                                 : quint8(nkDivision);
            n.ID = integer(rows, r, 0);
            n.ParentID = integer(rows, r, 1);
            n.CodeComplex = text(rows, r, first);
            n.ShortName = text(rows, r, first + 1);
            n.FullName = text(rows, r, first + 2);
            n.Description = text(rows, r, first + 3);
            list.append(n);
        }
    };

    // Only the columns of the records, in reading order: the sort is made here (CollatedOrder).
    appendAll(db.query(QStringLiteral("SELECT DivisionID, UpDivisionID, DivisionTypeID, CodeComplex, ShortName, "
                                      "FullName, Description FROM vDivision")),
        true);
    // Employees are counted by their own division and department, so that the counts come from
    // the employee indexes alone; an employee of a division or department that is gone matches
    // no node, as with a join.
    applyCounts(db,
        QStringLiteral("SELECT tEmployer.DivisionID, Count(*) AS EmployerCount FROM tEmployer ") + filter
            + QStringLiteral("GROUP BY tEmployer.DivisionID "),
        list, {nkDivisionGroup, nkDivision});

    if (withDeps) {
        appendAll(db.query(QStringLiteral("SELECT DepID, DivisionID, CodeComplex, ShortName, FullName, Description "
                                          "FROM vDep")),
            false);
        applyCounts(db,
            QStringLiteral("SELECT tEmployer.DepID, Count(*) AS EmployerCount FROM tEmployer ") + filter
                + QStringLiteral("GROUP BY tEmployer.DepID "),
            list, {nkDep});
    }
    if (t.DivisionSortType == cstByEmployerCount && list.size() > 1)
        list = SortControlTreeDivision(list);
    return list;
}

TControlTreeResource LoadControlTreeResource(vt::Database& db, bool withAccessLevels, bool filterCounts)
{
    const TParamControlTree& t = Param.ControlTree;
    const QString filter = EmployerCountFilter(Param.Common.ViewEmployerMainTable, filterCounts);
    TControlTreeResource list;

    const vt::Rows resources =
        db.query(QStringLiteral("SELECT ResourceID, UpResourceID, Code, Name, Description FROM tResource"));
    for (int r : CollatedOrder(resources, ResourceTreeOrder(t.ResourceSortType))) {
        TControlTreeResourceNode n;
        n.Kind = nkResource;
        n.ID = integer(resources, r, 0);
        n.ParentID = integer(resources, r, 1);
        n.Code = text(resources, r, 2);
        n.Name = text(resources, r, 3);
        n.Description = text(resources, r, 4);
        list.append(n);
    }
    // One count per account, whether or not its employee is still there. The accounts are grouped
    // by their own resource and level, so that the counts come from the account indexes alone.
    // A filter names employees: only accounts of a matching employee are counted then, read in
    // one pass over the accounts for both kinds of node.
    if (filter.isEmpty()) {
        applyCounts(db,
            QStringLiteral("SELECT tAccount.ResourceID, Count(*) AS EmployerCount FROM tAccount "
                           "GROUP BY tAccount.ResourceID"),
            list, {nkResource});
    }
    if (withAccessLevels) {
        const vt::Rows levels =
            db.query(QStringLiteral("SELECT AccessLevelID, ResourceID, Name, Description FROM vAccessLevel"));
        for (int r : CollatedOrder(levels, {QStringLiteral("Name")})) {
            TControlTreeResourceNode n;
            n.Kind = nkAccessLevel;
            n.ID = integer(levels, r, 0);
            n.ParentID = integer(levels, r, 1);
            n.Code = n.Name = text(levels, r, 2);
            n.Description = text(levels, r, 3);
            list.append(n);
        }
        if (filter.isEmpty())
            applyCounts(db,
                QStringLiteral("SELECT tAccount.AccessLevelID, Count(*) AS EmployerCount FROM tAccount "
                               "GROUP BY tAccount.AccessLevelID"),
                list, {nkAccessLevel});
    }
    if (!filter.isEmpty()) {
        const vt::Rows rows =
            db.query(QStringLiteral("SELECT tAccount.ResourceID, tAccount.AccessLevelID, Count(*) AS EmployerCount "
                                    "FROM tAccount INNER JOIN tEmployer ON tEmployer.EmployerID = tAccount.EmployerID ")
                + filter + QStringLiteral("GROUP BY tAccount.ResourceID, tAccount.AccessLevelID"));
        QHash<int, int> byResource, byLevel;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int count = rows.value(r, 2).toInt();
            if (!rows.value(r, 0).isNull())
                byResource[rows.value(r, 0).toInt()] += count;
            if (!rows.value(r, 1).isNull())
                byLevel[rows.value(r, 1).toInt()] += count;
        }
        for (auto& node : list) {
            const QHash<int, int>& counts = node.Kind == nkResource ? byResource : byLevel;
            if ((node.Kind == nkResource || node.Kind == nkAccessLevel) && counts.contains(node.ID))
                node.EmployerCount = node.TotalCount = counts.value(node.ID);
        }
    }
    if (t.ResourceSortType == cstByEmployerCount && list.size() > 1)
        list = SortControlTreeResource(list);
    return list;
}

TDivisionTreeItems BuildDivisionTree(const TControlTreeDivision& records)
{
    return build(records, {nkDivisionGroup, nkDivision}, {nkDivisionGroup, nkDivision});
}

TResourceTreeItems BuildResourceTree(const TControlTreeResource& records)
{
    return build(records, {nkResourceGroup, nkResource}, {nkResource});
}

TIntValues CollectSubtree(const QList<TTreeLink>& links, int id)
{
    QHash<int, QList<int>> byParent;
    for (const TTreeLink& link : links)
        byParent[link.ParentID].append(link.ID);
    TIntValues out;
    QSet<int> collected;
    std::function<void(int)> visit = [&](int current) {
        out.append(current);
        collected.insert(current);
        for (int child : byParent.value(current))
            if (!collected.contains(child))
                visit(child);
    };
    visit(id);
    return out;
}

QString SubtreeFilter(const QString& field, const TIntValues& ids)
{
    // A long chain of OR terms is too deep for the database: the dialect's IN list instead.
    if (ids.size() > vt::SqlDialect::maxOrChain)
        return QStringLiteral("( ") + vt::SqlDialect::idOrChain(field, ids) + QStringLiteral(" )");
    QStringList terms;
    for (int id : ids)
        terms << QStringLiteral("(") + field + QStringLiteral("=") + IntToSQL(id) + QStringLiteral(")");
    return QStringLiteral("( ") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(" )");
}
