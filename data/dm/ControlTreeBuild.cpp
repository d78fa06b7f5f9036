#include "data/dm/ControlTreeBuild.h"

#include "data/constants/CodeTables.h"
#include "data/params/Params.h"
#include "foundation/sql/RSql.h"
#include "platform/database/SqlDialect.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

QString text(const vt::Rows& rows, int row, const QString& column)
{
    const QVariant v = rows.value(row, column);
    return v.isNull() ? QString() : v.toString();
}

int integer(const vt::Rows& rows, int row, const QString& column) { return rows.value(row, column).toInt(); }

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
        if (kinds.contains(node.Kind) && counts.contains(node.ID))
            node.EmployerCount = node.TotalCount = counts.value(node.ID);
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

QString DivisionTreeOrder(int divisionSortType, bool viewShortName)
{
    switch (divisionSortType) {
    case cstByName:
        return viewShortName ? QStringLiteral(" ORDER BY ShortName") : QStringLiteral(" ORDER BY FullName");
    case cstByCode:
        return QStringLiteral(" ORDER BY CodeComplex, ShortName");
    case cstByEmployerCount:
        return QStringLiteral(" ORDER BY ShortName");
    default:
        return {};
    }
}

QString ResourceTreeOrder(int resourceSortType)
{
    switch (resourceSortType) {
    case cstByName:
        return QStringLiteral(" ORDER BY Name");
    case cstByCode:
    case cstByEmployerCount:
        return QStringLiteral(" ORDER BY Code");
    default:
        return {};
    }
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
    const QString order = DivisionTreeOrder(t.DivisionSortType, t.DivisionViewShortName);
    const QString filter = EmployerCountFilter(Param.Common.ViewEmployerMainTable, filterCounts);
    TControlTreeDivision list;
    // Columns are found by name once per query, not once per row.
    const auto appendAll = [&](const vt::Rows& rows, const QString& idColumn, const QString& parentColumn,
                               const QString& typeColumn) {
        const int id = rows.columnIndex(idColumn), parent = rows.columnIndex(parentColumn),
                  code = rows.columnIndex(QStringLiteral("CodeComplex")),
                  shortName = rows.columnIndex(QStringLiteral("ShortName")),
                  fullName = rows.columnIndex(QStringLiteral("FullName")),
                  description = rows.columnIndex(QStringLiteral("Description")),
                  type = typeColumn.isEmpty() ? -1 : rows.columnIndex(typeColumn);
        const auto textAt = [&rows](int row, int column) {
            const QVariant v = column < 0 ? QVariant() : rows.value(row, column);
            return v.isNull() ? QString() : v.toString();
        };
        const auto intAt = [&rows](int row, int column) { return column < 0 ? 0 : rows.value(row, column).toInt(); };
        list.reserve(list.size() + rows.rowCount());
        for (int r = 0; r < rows.rowCount(); ++r) {
            TControlTreeDivisionNode n;
            n.Kind = typeColumn.isEmpty()   ? quint8(nkDep)
                : intAt(r, type) == dtGroup ? quint8(nkDivisionGroup)
                                            : quint8(nkDivision);
            n.ID = intAt(r, id);
            n.ParentID = intAt(r, parent);
            n.CodeComplex = textAt(r, code);
            n.ShortName = textAt(r, shortName);
            n.FullName = textAt(r, fullName);
            n.Description = textAt(r, description);
            list.append(n);
        }
    };

    appendAll(db.query(QStringLiteral("SELECT * FROM vDivision") + order), QStringLiteral("DivisionID"),
        QStringLiteral("UpDivisionID"), QStringLiteral("DivisionTypeID"));
    // Employees are counted by their own division and department, so that the counts come from
    // the employee indexes alone; an employee of a division or department that is gone matches
    // no node, as with a join.
    applyCounts(db,
        QStringLiteral("SELECT tEmployer.DivisionID, Count(*) AS EmployerCount FROM tEmployer ") + filter
            + QStringLiteral("GROUP BY tEmployer.DivisionID "),
        list, {nkDivisionGroup, nkDivision});

    if (withDeps) {
        appendAll(db.query(QStringLiteral("SELECT * FROM vDep") + order), QStringLiteral("DepID"),
            QStringLiteral("DivisionID"), {});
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
        db.query(QStringLiteral("SELECT * FROM tResource ") + ResourceTreeOrder(t.ResourceSortType));
    for (int r = 0; r < resources.rowCount(); ++r) {
        TControlTreeResourceNode n;
        n.Kind = nkResource;
        n.ID = integer(resources, r, QStringLiteral("ResourceID"));
        n.ParentID = integer(resources, r, QStringLiteral("UpResourceID"));
        n.Code = text(resources, r, QStringLiteral("Code"));
        n.Name = text(resources, r, QStringLiteral("Name"));
        n.Description = text(resources, r, QStringLiteral("Description"));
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
        const vt::Rows levels = db.query(QStringLiteral("SELECT * FROM vAccessLevel ORDER BY Name"));
        for (int r = 0; r < levels.rowCount(); ++r) {
            TControlTreeResourceNode n;
            n.Kind = nkAccessLevel;
            n.ID = integer(levels, r, QStringLiteral("AccessLevelID"));
            n.ParentID = integer(levels, r, QStringLiteral("ResourceID"));
            n.Code = n.Name = text(levels, r, QStringLiteral("Name"));
            n.Description = text(levels, r, QStringLiteral("Description"));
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
