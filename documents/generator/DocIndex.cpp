// Links between the loaded blocks and the lookups the output walks them with.
#include "Doc.h"

#include "foundation/core/RStrUtils.h"

namespace {

// A hash, not a unique key: the multiplied IDB spreads over the whole 64 bits, so two different
// joins may share a value.
quint64 CrossKey(const TDocDataCrossJoin& j)
{
    return (quint64(j.TypeA) << 56) ^ (quint64(quint32(j.IDA)) << 24) ^ (quint64(j.TypeB) << 16)
        ^ quint64(quint32(j.IDB)) * 0x9E3779B97F4A7C15ull;
}

} // namespace

void TDoc::AddCrossJoin(TDocData& block, const TDocDataCrossJoin& join)
{
    const quint64 key = CrossKey(join);
    // A known key only means that the join may be there, so the list is compared field by field.
    // On a mere collision no equal join is found and the new one is appended.
    if (block.CrossJoinKeys.contains(key)) {
        for (const TDocDataCrossJoin& j : block.CrossJoins)
            if (j.TypeA == join.TypeA && j.IDA == join.IDA && j.TypeB == join.TypeB && j.IDB == join.IDB)
                return;
    }
    block.CrossJoinKeys.insert(key);
    block.CrossJoins.append(join);
}

// Completes LinkIDs and CrossJoins once the path's blocks are loaded. Afterwards LinkedIDs can
// relate two levels either by a link in the row or by a list of ID pairs.
void TDoc::IndexData()
{
    const TDBScheme& scheme = *m_ctx.Scheme;
    const int n = int(Path.size());
    // Children learn what their parents link to (accounts get their employee's division).
    for (int ia = 0; ia < n; ++ia)
        for (int ib = 0; ib < n; ++ib) {
            TDocData& a = Blocks[ia];
            TDocData& b = Blocks[ib];
            // FindJoin(a, b) not below 0 means that b is the child of a.
            if (a.DataType == b.DataType || scheme.FindJoin(a.DataType, b.DataType) < 0)
                continue;
            // Only links that b lacks are copied; its own are not overwritten. If account 50
            // belongs to employee 7 and employee 7 to division 3, the account's division entry
            // becomes 3.
            QVector<int> missing;
            for (int p = 0; p < n; ++p)
                if (a.HasLink[p] && !b.HasLink[p])
                    missing.append(p);
            if (missing.isEmpty())
                continue;
            for (TDocDataValue& row : b.Rows) {
                // A row whose parent is not loaded keeps -1 in these positions.
                const int ra = a.RowOf(row.LinkIDs[ia]);
                if (ra < 0)
                    continue;
                for (int p : missing)
                    row.LinkIDs[p] = a.Rows[ra].LinkIDs[p];
            }
            for (int p : missing)
                b.HasLink[p] = true;
        }

    // Cross joins between the levels that do not link to each other directly.
    QVector<TDataType> levels;
    // Listed from the outer level to the inner one, so below x is the upper type and y the lower.
    // The organisation is left out because LinkedIDs answers for it without joins.
    for (TDataType t : {m_template.FileDataType, m_template.DocDataType, m_template.GroupDataType,
             m_template.SubGroupDataType, m_template.TableDataType})
        if (t != dtNone && t != dtOrganization && !levels.contains(t))
            levels.append(t);
    // The path search is limited to loaded types, since each step reads the blocks on both sides.
    TDataTypeSet allowed;
    for (TDataType t : Path)
        allowed.include(t);
    for (int i = 0; i < levels.size(); ++i)
        for (int j = i + 1; j < levels.size(); ++j) {
            const TDataType x = levels[i], y = levels[j];
            const int px = BlockIndex(x), py = BlockIndex(y);
            if (px < 0 || py < 0 || Blocks[py].HasLink[px])
                continue;
            TDocData& yBlock = Blocks[py];
            // Looks for a block that links to both types; the first one found is used. An account
            // of employee 7 for resource 4 gives the pair (employee 7, resource 4).
            int z = -1;
            for (int k = 0; k < n; ++k)
                if (Blocks[k].DataType != x && Blocks[k].DataType != y && Blocks[k].HasLink[px]
                    && Blocks[k].HasLink[py]) {
                    z = k;
                    break;
                }
            if (z >= 0) {
                for (const TDocDataValue& row : Blocks[z].Rows)
                    AddCrossJoin(yBlock, {x, row.LinkIDs[px], y, row.LinkIDs[py]});
                continue;
            }
            // With no such block, the scheme's path from x to y is walked step by step. lists[r]
            // holds the IDs reached so far from xBlock.Rows[r], starting with that row's own ID.
            const TDataTypes steps = scheme.FindShortestPath(x, y, allowed);
            if (steps.isEmpty())
                continue;
            const TDocData& xBlock = Blocks[px];
            QVector<TIntValues> lists;
            for (const TDocDataValue& row : xBlock.Rows)
                lists.append(TIntValues{row.ID});
            for (int s = 1; s < steps.size(); ++s) {
                const TDataType u = steps[s - 1], v = steps[s];
                const TDocData& uBlock = Blocks[BlockIndex(u)];
                const TDocData& vBlock = Blocks[BlockIndex(v)];
                const int pu = BlockIndex(u), pv = BlockIndex(v);
                if (scheme.FindJoin(u, v) >= 0) {
                    // v is the child: the v rows that link to the list.
                    QHash<int, TIntValues> byParent;
                    for (const TDocDataValue& row : vBlock.Rows)
                        byParent[row.LinkIDs[pu]].append(row.ID);
                    for (TIntValues& list : lists) {
                        TIntValues next;
                        QSet<int> seen;
                        for (int id : list)
                            for (int c : byParent.value(id))
                                if (!seen.contains(c)) {
                                    seen.insert(c);
                                    next.append(c);
                                }
                        list = next;
                    }
                } else {
                    for (TIntValues& list : lists) {
                        const int r = list.isEmpty() ? -1 : uBlock.RowOf(list.last());
                        // A parent ID below 1 counts as no link; the list becomes empty and stays
                        // empty for the remaining steps.
                        const int parent = r < 0 ? -1 : uBlock.Rows[r].LinkIDs[pv];
                        list = parent < 1 ? TIntValues() : TIntValues{parent};
                    }
                }
            }
            for (int r = 0; r < xBlock.Rows.size(); ++r)
                for (int id : lists[r])
                    AddCrossJoin(yBlock, {x, xBlock.Rows[r].ID, y, id});
        }
}

// IDs of type that belong to upperID: all of them below the organisation, the ID itself for the
// same type, otherwise those found by direct link or, failing a link column, by cross joins.
TIntValues TDoc::LinkedIDs(TDataType upperType, TDataType type, int upperID) const
{
    const int p = BlockIndex(type);
    if (upperType == dtOrganization)
        return p >= 0 ? Blocks[p].IDs : (type == dtOrganization ? TIntValues{0} : TIntValues());
    const int pu = BlockIndex(upperType);
    if (p < 0 || pu < 0)
        return {};
    if (upperType == type)
        return {upperID};
    const TDocData& block = Blocks[p];
    TIntValues ids;
    if (block.HasLink[pu]) {
        for (const TDocDataValue& row : block.Rows)
            if (row.LinkIDs[pu] == upperID)
                ids.append(row.ID);
        return ids;
    }
    // Joined IDs come in the order the joins were added, not in the block's sort order;
    // GetChildIDs restores that order.
    QSet<int> seen;
    for (const TDocDataCrossJoin& j : block.CrossJoins)
        if (j.TypeA == upperType && j.IDA == upperID && j.TypeB == type && !seen.contains(j.IDB)) {
            seen.insert(j.IDB);
            ids.append(j.IDB);
        }
    return ids;
}

// Starts with all IDs of the block and keeps those linked to each record on the stack. Filtering
// the sorted list keeps its order: from {4, 9, 2} and linked {2, 4} remains {4, 2}.
TIntValues TDoc::GetChildIDs(TDataType type) const
{
    const int p = BlockIndex(type);
    if (p < 0)
        return {};
    TIntValues ids = Blocks[p].IDs;
    for (int s = 0; s < m_stackTypes.size(); ++s) {
        if (m_stackTypes[s] == dtOrganization)
            continue;
        const TIntValues linked = LinkedIDs(m_stackTypes[s], type, m_stackIDs[s]);
        const QSet<int> keep(linked.begin(), linked.end());
        TIntValues kept;
        for (int id : ids)
            if (keep.contains(id))
                kept.append(id);
        ids = kept;
    }
    return ids;
}

// Types and IDs are parallel lists, so both change together here and in PopRecord.
void TDoc::PushRecord(TDataType type, int id)
{
    m_stackTypes.append(type);
    m_stackIDs.append(id);
}

void TDoc::PopRecord()
{
    if (!m_stackTypes.isEmpty()) {
        m_stackTypes.removeLast();
        m_stackIDs.removeLast();
    }
}

namespace {

// Gives "<TAG>" or, with a modifier, "<TAG:MODIFIER>", the form in which tags stand in texts.
QString FullTag(const TDBTemplate& t)
{
    return t.Modifier.isEmpty() ? QLatin1Char('<') + t.Tag + QLatin1Char('>')
                                : QLatin1Char('<') + t.Tag + QLatin1Char(':') + t.Modifier + QLatin1Char('>');
}

} // namespace

// The comparison is exact, so a caller with text in mixed case has to raise it to upper case
// first.
int TDoc::FindTemplateIndex(const QString& tagText, const TDBTemplates& templates)
{
    for (int i = 0; i < templates.size(); ++i)
        if (FullTag(templates[i]) == tagText)
            return i;
    return -1;
}

// Tags are searched in an upper-case copy and replaced in the text itself, which needs both to
// have equal length and positions. Without a block or a row for id the text stays as it is.
void TDoc::ReplaceTags(TDataType type, int id, QString& text) const
{
    const TDocData* block = Block(type);
    if (!block || text.isEmpty())
        return;
    const int row = type == dtOrganization ? (block->Rows.isEmpty() ? -1 : 0) : block->RowOf(id);
    if (row < 0)
        return;
    QString upper = UpperCase1251(text);
    for (int t = 0; t < block->Templates.size(); ++t) {
        const TDBTemplate& tmpl = block->Templates[t];
        // LoadPersons gives a user tag its field name when a person fills it; a tag still without
        // one stays visible in the text.
        if (tmpl.Kind == tkUser && tmpl.FieldName.isEmpty())
            continue;
        const QString full = FullTag(tmpl);
        const qsizetype at = upper.indexOf(full);
        if (at < 0)
            continue;
        const QString& value = block->Rows[row].Values.value(t);
        // A text that is nothing but the tag becomes the value at once, and tags inside that value
        // are not replaced.
        if (at == 0 && full.size() == text.size()) {
            text = value;
            return;
        }
        text.replace(at, full.size(), value);
        // The replacement shifted the positions, so the upper-case copy is made again before the
        // next search.
        upper = UpperCase1251(text);
    }
}
