/*
 * Holds a fixed graph of data types and the joins between them, and answers three questions over
 * it: which chain of types covers a template, which identifiers belong together along a chain, and
 * which catalogue entry stands behind a template tag. The constructor fills both lists and the
 * const searches just read them. The path searches and the identifier walk all step through
 * Neighbours, so the order of the joins steers them. The matrix has one row per element of the
 * path it is given. Turning a database row into a TDocTemplate needs no scheme.
 */
#include "DBScheme.h"

#include "DocTemplate.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"
#include "platform/database/Database.h"

#include <QSet>

#include <algorithm>
#include <functional>

TDBTemplates CatalogueOf(TDataType type); // DBSchemeCatalogue.cpp

// Null until the program sets it. DataTypeCaption keeps an instance of its own, so captions can be
// had before that.
TDBScheme* DBScheme = nullptr;

namespace {

struct TableDef {
    const char* Table;
    const char* Caption;
    TDataType Type;
    const char* KeyField;
    QStringList LinkFields;
};

// The members stand in another order than in TDBJoin. The constructor's loop puts them in place by
// position, so a change to either struct must be matched there.
struct JoinDef {
    const char* Table;
    TDataType Type;
    const char* KeyField;
    const char* LinkField;
    const char* ParentTable;
    TDataType ParentType;
};

} // namespace

// A table's position here is its GetTable index: 0 is the organisation, 7 the accounts. The
// organisation appears in no join, so no search can pass through it.
TDBScheme::TDBScheme()
{
    const TableDef tables[] = {
        {"", "Организация", dtOrganization, "", {}},
        {"Division", "Подразделения", dtDivision, "DivisionID", {}},
        {"Dep", "Отделы", dtDep, "DepID", {"DivisionID"}},
        {"Employer", "Сотрудники", dtEmployer, "EmployerID", {"DivisionID", "DepID"}},
        {"Key", "Электронные ключи", dtKey, "KeyID", {"DivisionID", "EmployerID"}},
        {"Resource", "Ресурсы", dtResource, "ResourceID", {}},
        {"AccessLevel", "Уровни доступа", dtAccessLevel, "AccessLevelID", {"ResourceID"}},
        {"Account", "Учетные записи", dtAccount, "AccountID", {"EmployerID", "ResourceID", "AccessLevelID"}},
    };
    for (const auto& t : tables)
        m_tables.append({QString::fromUtf8(t.Table), QString::fromUtf8(t.Caption), t.Type, CatalogueOf(t.Type),
            QString::fromUtf8(t.KeyField), t.LinkFields});

    // The order decides ties in every search.
    const JoinDef joins[] = {
        {"Account", dtAccount, "AccountID", "EmployerID", "Employer", dtEmployer},
        {"Account", dtAccount, "AccountID", "ResourceID", "Resource", dtResource},
        {"Account", dtAccount, "AccountID", "AccessLevelID", "AccessLevel", dtAccessLevel},
        {"Account", dtAccount, "AccountID", "KeyID", "Key", dtKey},
        {"Employer", dtEmployer, "EmployerID", "DivisionID", "Division", dtDivision},
        {"Employer", dtEmployer, "EmployerID", "DepID", "Dep", dtDep},
        {"Key", dtKey, "KeyID", "EmployerID", "Employer", dtEmployer},
        {"Key", dtKey, "KeyID", "DivisionID", "Division", dtDivision},
        {"AccessLevel", dtAccessLevel, "AccessLevelID", "ResourceID", "Resource", dtResource},
        {"Dep", dtDep, "DepID", "DivisionID", "Division", dtDivision},
    };
    for (const auto& j : joins)
        m_joins.append({QString::fromUtf8(j.KeyField), QString::fromUtf8(j.Table), j.Type,
            QString::fromUtf8(j.LinkField), QString::fromUtf8(j.ParentTable), j.ParentType});
}

TDBTable TDBScheme::GetTable(int index) const
{
    if (index < 0 || index >= m_tables.size())
        throw ERIndexOutOfBounds();
    return m_tables[index];
}

// The reference points into m_joins and is good only as long as the scheme lives.
const TDBJoin& TDBScheme::GetJoin(int index) const
{
    if (index < 0 || index >= m_joins.size())
        throw ERIndexOutOfBounds();
    return m_joins[index];
}

// Returns a pointer into m_tables, owned by the scheme, or null for a type without a table.
const TDBTable* TDBScheme::TableOf(TDataType type) const
{
    for (const auto& t : m_tables)
        if (t.Type == type)
            return &t;
    return nullptr;
}

void TDBScheme::FindTable(TDataType type, TDBTable& table) const
{
    if (const TDBTable* t = TableOf(type))
        table = *t;
}

// The direction counts: (dtEmployer, dtAccount) gives 0, while the same pair turned round gives
// -1.
int TDBScheme::FindJoin(TDataType parentType, TDataType childType) const
{
    for (int i = 0; i < m_joins.size(); ++i)
        if (m_joins[i].ParentType == parentType && m_joins[i].Type == childType)
            return i;
    return -1;
}

QString TDBScheme::DataTypeCaption(TDataType type)
{
    // Built on the first call and kept to the end of the program, so a static call needs no scheme
    // from the caller.
    static const TDBScheme scheme;
    const TDBTable* t = scheme.TableOf(type);
    return t ? t->Caption : QString();
}

// Follows joins both ways, from child to parent and from parent to child, in the order of m_joins.
// For dtDivision the result is (4, dtEmployer), (7, dtKey), (9, dtDep).
QVector<QPair<int, TDataType>> TDBScheme::Neighbours(TDataType type) const
{
    QVector<QPair<int, TDataType>> list;
    for (int i = 0; i < m_joins.size(); ++i) {
        if (m_joins[i].Type == type)
            list.append({i, m_joins[i].ParentType});
        else if (m_joins[i].ParentType == type)
            list.append({i, m_joins[i].Type});
    }
    return list;
}

// Finds the shortest chain of joined types, none repeated, that holds each type the template's
// levels use. It tries the main type as the start, then the other required types. Types nobody
// asked for may appear as links: levels 70 and 30 give 70, 80, 40, 30. The result is empty when
// the template names no type but the organisation, or when no chain covers them all.
TDataTypes TDBScheme::FindDataPath(const TDocTemplate& tmpl) const
{
    QSet<TDataType> required;
    for (TDataType t : {tmpl.MainDataType, tmpl.FileDataType, tmpl.DocDataType, tmpl.GroupDataType,
             tmpl.SubGroupDataType, tmpl.TableDataType})
        if (t != dtNone && t != dtOrganization)
            required.insert(t);
    if (required.isEmpty())
        return {};

    const auto searchFrom = [&](TDataType start) {
        TDataTypes best;
        // Longer than any possible path: the joins connect seven types and a path never repeats
        // one.
        int bestLength = 10;
        TDataTypes path{start};
        const auto covers = [&] {
            for (TDataType r : required)
                if (!path.contains(r))
                    return false;
            return true;
        };
        std::function<void()> visit = [&] {
            // Strictly shorter, so among paths of equal length the first one met stays. That makes
            // the join order part of the result.
            if (int(path.size()) < bestLength && covers()) {
                best = path;
                bestLength = int(path.size());
            }
            for (const auto& [join, next] : Neighbours(path.last())) {
                Q_UNUSED(join);
                if (path.contains(next))
                    continue;
                path.append(next);
                visit();
                path.removeLast();
            }
        };
        visit();
        return best;
    };

    TDataTypes path = searchFrom(tmpl.MainDataType);
    if (!path.isEmpty())
        return path;
    QList<TDataType> starts(required.begin(), required.end());
    // A QSet has no fixed order, so without the sort the chosen start, and with it the path, could
    // differ between runs.
    std::sort(starts.begin(), starts.end());
    for (TDataType start : starts) {
        if (start == tmpl.MainDataType)
            continue;
        path = searchFrom(start);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Tries the simple paths between the two types and keeps the shortest one whose types are all in
// allowed. Both ends must be allowed too. Equal types give a path of one element; no permitted way
// gives an empty path.
TDataTypes TDBScheme::FindShortestPath(TDataType fromType, TDataType toType, const TDataTypeSet& allowed) const
{
    TDataTypes best;
    int bestLength = 10;
    TDataTypes path{fromType};
    std::function<void()> visit = [&] {
        if (path.last() == toType) {
            bool inAllowed = true;
            for (TDataType t : path)
                inAllowed = inAllowed && allowed.contains(t);
            if (inAllowed && int(path.size()) < bestLength) {
                best = path;
                bestLength = int(path.size());
            }
            // Going on past the target could only make the path longer.
            return;
        }
        for (const auto& [join, next] : Neighbours(path.last())) {
            Q_UNUSED(join);
            if (path.contains(next))
                continue;
            path.append(next);
            visit();
            path.removeLast();
        }
    };
    visit();
    return best;
}

namespace {

// Distinct values of resultField in table over the rows whose keyField is among ids, in the
// order first met; null and 0 (no record) left out.
TIntValues SelectIDsIn(
    vt::Database& db, const QString& table, const QString& resultField, const QString& keyField, const TIntValues& ids)
{
    TIntValues result;
    // Shared by all batches, so an identifier found by two statements is still kept once.
    QSet<int> seen;
    for (const TIntValues& batch : SplitIDBatches(ids)) {
        const vt::Rows rows = db.query(QStringLiteral("SELECT [%1] FROM [%2] WHERE %3;")
                                           .arg(resultField, table, IDListCondition(1, keyField, batch)));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant& v = rows.at(r, 0);
            if (v.isNull())
                continue;
            const int id = v.toInt();
            if (id > 0 && !seen.contains(id)) {
                seen.insert(id);
                result.append(id);
            }
        }
    }
    return result;
}

} // namespace

// Starts from sourceIDs and spreads along the joins between types on the path, filling each type's
// row from the neighbour that reaches it first. Row i belongs to path[i], but the rows are
// separate lists of distinct identifiers: equal positions in two rows do not mean related records.
// A type that joins to nothing reachable on the path keeps an empty row, and a source outside the
// path leaves all rows empty.
TIDMatrix TDBScheme::BuildIDMatrix(
    vt::Database& db, TDataType sourceType, const TIntValues& sourceIDs, const TDataTypes& path) const
{
    TIDMatrix matrix(path.size());
    QSet<TDataType> onPath(path.begin(), path.end());
    if (onPath.isEmpty() || !onPath.contains(sourceType))
        return matrix;
    matrix[path.indexOf(sourceType)] = sourceIDs;
    QVector<bool> filled(path.size(), false);
    filled[path.indexOf(sourceType)] = true;

    std::function<void(TDataType)> walk = [&](TDataType a) {
        const int ia = int(path.indexOf(a));
        QVector<QPair<int, TDataType>> steps;
        // Collected before the recursion below, which changes onPath.
        for (const auto& [j, b] : Neighbours(a))
            if (onPath.contains(b))
                steps.append({j, b});
        for (const auto& [j, b] : steps) {
            const int ib = int(path.indexOf(b));
            // Types can be reached by several ways. The first one counts, and the others cost no
            // statement.
            if (filled[ib])
                continue;
            const TDBJoin& join = m_joins[j];
            const QString table = QStringLiteral("t") + join.Table;
            // When a is the child, its own rows hold the link: accounts to employees reads
            // EmployerID from tAccount by AccountID. When a is the parent, the child's table is
            // searched by its link: employees to keys reads KeyID from tKey by EmployerID.
            matrix[ib] = join.Type == a ? SelectIDsIn(db, table, join.LinkField, join.KeyField, matrix[ia])
                                        : SelectIDsIn(db, table, join.KeyField, join.LinkField, matrix[ia]);
            filled[ib] = true;
        }
        // A second loop, so that all direct neighbours are filled from a before any longer way
        // round can reach them.
        for (const auto& [j, b] : steps) {
            Q_UNUSED(j);
            // Taken out for the time of the descent, so the walk cannot turn back and must end;
            // put back for the next branch.
            onPath.remove(a);
            walk(b);
            onPath.insert(a);
        }
    };
    walk(sourceType);
    return matrix;
}

// Gives one entry per distinct pair of tag and modifier, in the order first met. The repeat check
// is exact, so two spellings that differ in case stay two entries even if both match the same
// catalogue entry.
TDBTemplates TDBScheme::MatchTemplates(TDataType type, const TExcelTemplates& tags) const
{
    TDBTemplates result;
    const TDBTable* table = TableOf(type);
    for (const TExcelTemplate& tag : tags) {
        bool known = false;
        for (const TDBTemplate& r : result)
            if (r.Tag == tag.Tag && r.Modifier == tag.Modifier) {
                known = true;
                break;
            }
        if (known)
            continue;
        // The fallback for a tag the catalogue lacks, or for a type without a table: kind user and
        // no field name.
        TDBTemplate entry{QString(), tag.Tag, tag.Modifier, tkUser, tvkText, QString()};
        if (table) {
            const QString full = QLatin1Char('<') + tag.Tag + QLatin1Char('>');
            // Entries without a tag cannot be matched and are passed over; the first match wins.
            for (const TDBTemplate& c : table->Templates)
                if (!c.Tag.isEmpty() && SameText1251(c.Tag, full)) {
                    entry = c;
                    // The copy brought the catalogue's bracketed tag and empty modifier, so the
                    // template's own are put back.
                    entry.Tag = tag.Tag;
                    entry.Modifier = tag.Modifier;
                    break;
                }
        }
        result.append(entry);
    }
    return result;
}

// Columns are looked up by name, so their order in the result does not matter. DocDate is not read
// and stays 0.
TDocTemplate DocTemplateFromRow(const vt::Rows& rows, int row)
{
    const auto v = [&](const char* name) { return rows.value(row, QString::fromLatin1(name)); };
    TDocTemplate t;
    t.DocTemplateID = v("DocTemplateID").toInt();
    t.Code = v("Code").toString();
    t.Name = v("Name").toString();
    t.NameDescription = v("NameDescription").toString();
    t.Priority = v("Priority").toInt();
    t.LastNumber = v("LastNumber").toInt();
    t.LastNumberFull = v("LastNumberFull").toString();
    t.LastDateTime = v("LastDateTime").toDouble();
    t.FileTemplate = v("FileTemplate").toString();
    t.FileNameFormat = v("FileNameFormat").toString();
    t.DocNameFormat = v("DocNameFormat").toString();
    t.DocNumberFormat = v("DocNumberFormat").toString();
    t.MainDataType = quint8(v("MainDataType").toInt());
    t.FileDataType = quint8(v("FileDataType").toInt());
    t.DocDataType = quint8(v("DocDataType").toInt());
    t.GroupDataType = quint8(v("GroupDataType").toInt());
    t.SubGroupDataType = quint8(v("SubGroupDataType").toInt());
    t.TableDataType = quint8(v("TableDataType").toInt());
    t.FileDataSort = v("FileDataSort").toInt();
    t.DocDataSort = v("DocDataSort").toInt();
    t.GroupDataSort = v("GroupDataSort").toInt();
    t.SubGroupDataSort = v("SubGroupDataSort").toInt();
    t.TableDataSort = v("TableDataSort").toInt();
    t.DocColumnCount = v("DocColumnCount").toInt();
    t.DocBreak = v("DocBreak").toInt() != 0;
    return t;
}
