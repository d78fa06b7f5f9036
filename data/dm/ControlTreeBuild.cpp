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
    const auto append = [&](const vt::Rows& rows, int row, quint8 kind, const QString& idColumn,
                            const QString& parentColumn) {
        TControlTreeDivisionNode n;
        n.Kind = kind;
        n.ID = integer(rows, row, idColumn);
        n.ParentID = integer(rows, row, parentColumn);
        n.CodeComplex = text(rows, row, QStringLiteral("CodeComplex"));
        n.ShortName = text(rows, row, QStringLiteral("ShortName"));
        n.FullName = text(rows, row, QStringLiteral("FullName"));
        n.Description = text(rows, row, QStringLiteral("Description"));
        list.append(n);
    };

    const vt::Rows divisions = db.query(QStringLiteral("SELECT * FROM vDivision") + order);
    for (int r = 0; r < divisions.rowCount(); ++r)
        append(divisions, r,
            integer(divisions, r, QStringLiteral("DivisionTypeID")) == dtGroup ? nkDivisionGroup : nkDivision,
            QStringLiteral("DivisionID"), QStringLiteral("UpDivisionID"));
    applyCounts(db,
        QStringLiteral("SELECT tDivision.DivisionID, tDivision.UpDivisionID, Count(*) AS EmployerCount "
                       "FROM tDivision INNER JOIN tEmployer ON tDivision.DivisionID = tEmployer.DivisionID ")
            + filter + QStringLiteral("GROUP BY tDivision.DivisionID, tDivision.UpDivisionID "),
        list, {nkDivisionGroup, nkDivision});

    if (withDeps) {
        const vt::Rows deps = db.query(QStringLiteral("SELECT * FROM vDep") + order);
        for (int r = 0; r < deps.rowCount(); ++r)
            append(deps, r, nkDep, QStringLiteral("DepID"), QStringLiteral("DivisionID"));
        applyCounts(db,
            QStringLiteral("SELECT tDep.DepID, Count(*) AS EmployerCount "
                           "FROM tEmployer INNER JOIN tDep ON tEmployer.DepID = tDep.DepID ")
                + filter + QStringLiteral("GROUP BY tDep.DepID "),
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
    // One count per account, whether or not its employee is still there.
    applyCounts(db,
        QStringLiteral("SELECT tResource.ResourceID, tResource.UpResourceID, Count(*) AS EmployerCount "
                       "FROM (tEmployer RIGHT JOIN tAccount ON tEmployer.EmployerID = tAccount.EmployerID) "
                       "LEFT JOIN tResource ON tAccount.ResourceID = tResource.ResourceID ")
            + filter + QStringLiteral("GROUP BY tResource.ResourceID, tResource.UpResourceID "),
        list, {nkResource});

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
        applyCounts(db,
            QStringLiteral("SELECT tAccount.AccessLevelID, Count(*) AS EmployerCount "
                           "FROM tEmployer RIGHT JOIN tAccount ON tEmployer.EmployerID = tAccount.EmployerID ")
                + filter + QStringLiteral("GROUP BY tAccount.AccessLevelID "),
            list, {nkAccessLevel});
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
