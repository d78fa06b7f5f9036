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

constexpr quint32 kindBits(std::initializer_list<int> kinds)
{
    quint32 bits = 0;
    for (int k : kinds)
        bits |= 1u << k;
    return bits;
}

constexpr bool hasKind(quint32 bits, int kind) { return kind >= 0 && kind < 32 && (bits >> kind & 1u); }

// Each record is moved into its item (a record is placed once).
template <class Node> class TTreeBuilder {
public:
    using Item = TControlTreeItem<Node>;

    TTreeBuilder(QList<Node>& records, quint32 parentKinds, quint32 totalKinds)
        : m_records(records), m_parentKinds(parentKinds), m_totalKinds(totalKinds),
          m_placed(size_t(records.size()), false)
    {
        // The records of each parent side by side in list order, so that a large tree is built
        // in one pass: counted per parent, then placed at their parent's next free position.
        QHash<int, Range> ranges;
        for (const Node& r : records)
            ++ranges[r.ParentID].End;
        qsizetype at = 0;
        for (Range& range : ranges) {
            range.Begin = at;
            at += range.End;
            range.End = range.Begin;
        }
        m_grouped.resize(size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i)
            m_grouped[size_t(ranges[records[i].ParentID].End++)] = i;
        m_ranges = std::move(ranges);
    }

    std::vector<Item> Children(int parentID)
    {
        std::vector<Item> out;
        const auto range = m_ranges.constFind(parentID);
        if (range == m_ranges.constEnd())
            return out;
        out.reserve(size_t(range->End - range->Begin));
        for (qsizetype g = range->Begin; g < range->End; ++g) {
            const qsizetype i = m_grouped[size_t(g)];
            if (m_placed[size_t(i)])
                continue;
            m_placed[size_t(i)] = true;
            out.push_back(Item{std::move(m_records[i]), {}});
        }
        for (Item& item : out) {
            if (!hasKind(m_parentKinds, item.Data.Kind))
                continue;
            item.Children = Children(item.Data.ID);
            for (const Item& child : item.Children)
                if (hasKind(m_totalKinds, child.Data.Kind))
                    item.Data.TotalCount += child.Data.TotalCount;
        }
        return out;
    }

private:
    struct Range {
        qsizetype Begin = 0;
        qsizetype End = 0;
    };
    QList<Node>& m_records;
    quint32 m_parentKinds;
    quint32 m_totalKinds;
    std::vector<bool> m_placed;
    std::vector<qsizetype> m_grouped;
    QHash<int, Range> m_ranges;
};

template <class Node>
std::vector<TControlTreeItem<Node>> build(QList<Node>& records, quint32 parentKinds, quint32 totalKinds)
{
    return TTreeBuilder<Node>(records, parentKinds, totalKinds).Children(0);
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

namespace {

// The first eight bytes of a key as a number in the keys' byte order; a shorter key is padded
// with zeros, so that a key before another never gets a larger prefix.
quint64 keyPrefix(const QByteArray& key)
{
    quint64 prefix = 0;
    const qsizetype n = std::min<qsizetype>(key.size(), 8);
    for (qsizetype i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < n ? quint8(key[i]) : 0);
    return prefix;
}

} // namespace

QList<int> CollatedOrder(int rows, const std::vector<QByteArray>& keys)
{
    QList<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    if (rows <= 0 || keys.empty())
        return order;
    const size_t w = keys.size() / size_t(rows);
    // Most pairs differ in their first eight bytes: compared as numbers held beside the rows,
    // the sort reaches the keys themselves (scattered over the heap) only for the rest.
    struct Row {
        quint64 Prefix;
        int Index;
    };
    std::vector<Row> sorted(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        sorted[size_t(r)] = {keyPrefix(keys[size_t(r) * w]), r};
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        const QByteArray* ka = &keys[size_t(a.Index) * w];
        const QByteArray* kb = &keys[size_t(b.Index) * w];
        for (size_t c = 0; c < w; ++c)
            if (const int d = ka[c].compare(kb[c]); d != 0)
                return d < 0;
        return false;
    });
    for (int r = 0; r < rows; ++r)
        order[r] = sorted[size_t(r)].Index;
    return order;
}

QList<int> CollatedOrder(const vt::Rows& rows, const QStringList& columns)
{
    QList<int> at;
    for (const QString& c : columns)
        if (const int i = rows.columnIndex(c); i >= 0)
            at << i;
    if (at.isEmpty()) {
        QList<int> order(rows.rowCount());
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    std::vector<QByteArray> keys;
    keys.reserve(size_t(rows.rowCount()) * size_t(at.size()));
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c : at) {
            const QVariant& v = rows.at(r, c);
            keys.push_back(v.isNull() ? QByteArray() : vt::jet::collationKey(v.toString()));
        }
    return CollatedOrder(rows.rowCount(), keys);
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

namespace {

struct TSharedTexts {
    QString CodeComplex;
    QString ShortName;
    QString FullName;
    std::vector<QByteArray> Keys; // of the sort columns
};

} // namespace

TControlTreeDivision LoadControlTreeDivision(vt::Database& db, bool withDeps, bool filterCounts)
{
    const TParamControlTree& t = Param.ControlTree;
    const QStringList order = DivisionTreeOrder(t.DivisionSortType, t.DivisionViewShortName);
    const QString filter = EmployerCountFilter(Param.Common.ViewEmployerMainTable, filterCounts);
    TControlTreeDivision list;
    // Both queries give ID, parent, (type,) code, short name, full name, description (and the
    // department's name record) in this order; each row is read straight into its record, with
    // the collation keys of the sort columns.
    const auto appendAll = [&](const QString& sql, bool divisions) {
        const int first = divisions ? 3 : 2;
        QList<int> sortColumns;
        for (const QString& c : order)
            sortColumns << first
                    + (c == QLatin1String("CodeComplex")     ? 0
                          : c == QLatin1String("ShortName") ? 1
                                                            : 2);
        const auto cursor = db.openCursor(sql);
        TControlTreeDivision read;
        std::vector<QByteArray> keys;
        // The code and names with the collation keys of the sort columns, as the row gives them.
        const auto readTexts = [&](TSharedTexts& texts) {
            texts.CodeComplex = cursor->text(first);
            texts.ShortName = cursor->text(first + 1);
            texts.FullName = cursor->text(first + 2);
            for (int c : sortColumns) {
                const QString& t = c == first ? texts.CodeComplex : c == first + 1 ? texts.ShortName : texts.FullName;
                texts.Keys.push_back(cursor->isNull(c) ? QByteArray() : vt::jet::collationKey(t));
            }
        };
        // Departments take their code and names from their name record, which the departments
        // of every division share: read once a name record, the texts and their keys are shared
        // by every department that has it.
        QHash<qint64, TSharedTexts> byName;
        const int nameColumn = first + 4;
        while (cursor->next()) {
            TControlTreeDivisionNode n;
            n.Kind = !divisions                           ? quint8(nkDep)
                : cursor->int64(2) == dtGroup ? quint8(nkDivisionGroup)
                                              : quint8(nkDivision);
            n.ID = int(cursor->int64(0));
            n.ParentID = int(cursor->int64(1));
            TSharedTexts own;
            const TSharedTexts* texts = &own;
            if (!divisions && !cursor->isNull(nameColumn)) {
                auto shared = byName.find(cursor->int64(nameColumn));
                if (shared == byName.end()) {
                    shared = byName.insert(cursor->int64(nameColumn), {});
                    readTexts(*shared);
                }
                texts = &*shared;
            } else {
                readTexts(own);
            }
            n.CodeComplex = texts->CodeComplex;
            n.ShortName = texts->ShortName;
            n.FullName = texts->FullName;
            n.Description = cursor->text(first + 3);
            keys.insert(keys.end(), texts->Keys.begin(), texts->Keys.end());
            read.append(std::move(n));
        }
        list.reserve(list.size() + read.size());
        for (int i : CollatedOrder(int(read.size()), keys))
            list.append(std::move(read[i]));
    };

    // Only the columns of the records, in reading order: the sort is made here (CollatedOrder).
    appendAll(QStringLiteral("SELECT DivisionID, UpDivisionID, DivisionTypeID, CodeComplex, ShortName, "
                             "FullName, Description FROM vDivision"),
        true);
    // Employees are counted by their own division and department, so that the counts come from
    // the employee indexes alone; an employee of a division or department that is gone matches
    // no node, as with a join.
    applyCounts(db,
        QStringLiteral("SELECT tEmployer.DivisionID, Count(*) AS EmployerCount FROM tEmployer ") + filter
            + QStringLiteral("GROUP BY tEmployer.DivisionID "),
        list, {nkDivisionGroup, nkDivision});

    if (withDeps) {
        appendAll(QStringLiteral(
                      "SELECT DepID, DivisionID, CodeComplex, ShortName, FullName, Description, DepNameID FROM vDep"),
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

TDivisionTreeItems BuildDivisionTree(TControlTreeDivision records)
{
    return build(records, kindBits({nkDivisionGroup, nkDivision}), kindBits({nkDivisionGroup, nkDivision}));
}

TResourceTreeItems BuildResourceTree(TControlTreeResource records)
{
    return build(records, kindBits({nkResourceGroup, nkResource}), kindBits({nkResource}));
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
