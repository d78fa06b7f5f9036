/*
 * Counts or removes the rows that depend on given parent rows, following the joins from table to
 * table. The entry methods turn an identifier or a condition into parent identifiers and pass them
 * to WalkJoin, which goes down the nested joins first and then either adds to the join's Count or
 * changes the rows. Counts add up over calls, so ResetJoinCounts has to come before a fresh count.
 * Without a connection nothing is walked.
 */
#include "foundation/tablemodel/RDB.h"

#include "foundation/core/RStrUtils.h"

#include <QHash>

// Every (join, parent identifier) pair is walked once per operation: on cyclic data (a
// division that is its own parent, two divisions that are each other's parent) the walk down
// nested joins ends, and each dependent row is counted and deleted once.
struct TTableEdit::WalkState {
    QHash<const TTableEditJoin*, QSet<int>> done;
};

void TTableEdit::ResetJoinCounts()
{
    for (const auto& j : m_joins)
        j->Count = 0;
}

void TTableEdit::WalkJoin(TTableEditJoin* join, const TIntValues& parents, Walk walk, WalkState& state)
{
    // Used only before the recursion: nested calls may add joins to the hash, and that can move
    // the set this reference points to.
    QSet<int>& done = state.done[join];
    TIntValues todo;
    for (int id : parents)
        if (!done.contains(id)) {
            // Marked before going down, which is what ends a cycle: if division 5 is its own
            // parent, the nested call receives 5 again, finds it done and returns.
            done.insert(id);
            todo.append(id);
        }
    if (todo.isEmpty())
        return;

    const QVector<TIntValues> batches = SplitIDBatches(todo);
    // Dependants of the child rows first, while those rows still exist.
    for (const TIntValues& batch : batches) {
        for (const auto& nested : m_joins) {
            if (!SameText1251(nested->ParentTable, join->ChildTable))
                continue;
            TIntValues childIDs;
            SelectDistinctIDs(
                join->ChildTable, nested->ParentField, IDListCondition(1, join->ChildField, batch), childIDs);
            WalkJoin(nested.get(), childIDs, walk, state);
        }
    }

    if (walk == Walk::Count) {
        join->Count += CountRowsIn(join->ChildTable, join->ChildField, todo);
        return;
    }
    // Any kind other than tejkDeleteRows keeps the rows and sets their link to 0. Blocked joins
    // are not refused here; CheckDelete does that.
    const QString head = join->Kind == tejkDeleteRows
        ? QString(QStringLiteral("DELETE FROM [") + join->ChildTable + u']')
        : QString(QStringLiteral("UPDATE [") + join->ChildTable + QStringLiteral("] SET [") + join->ChildField
            + QStringLiteral("]=0"));
    for (const TIntValues& batch : batches) {
        const vt::BoundStatement condition = IDsConditionBound(join->ChildField, batch);
        m_connection->exec(vt::BoundStatement{head + QStringLiteral(" WHERE ") + condition.sql + u';', condition.values,
            head + QStringLiteral(" WHERE ") + condition.shown + u';'});
    }
}

void TTableEdit::WalkDirectJoins(const QString& condition, const TIntValues* ids, Walk walk)
{
    if (!IsConnected())
        return;
    // One state for all direct joins, so a nested join reached by two paths handles each
    // identifier once.
    WalkState state;
    for (const auto& join : m_joins) {
        if (!SameText1251(join->ParentTable, TableName))
            continue;
        TIntValues parents;
        // Given identifiers are used for each join as they are; a condition is evaluated per join,
        // because each may start from a different parent field.
        if (ids)
            parents = *ids;
        else
            SelectDistinctIDs(TableName, join->ParentField, condition, parents);
        WalkJoin(join.get(), parents, walk, state);
    }
}

void TTableEdit::CountDependants(TTableEditJoin* join, const TIntValues& ids)
{
    // The state lasts for one call: identifiers repeated in a second call are counted again.
    WalkState state;
    if (IsConnected())
        WalkJoin(join, ids, Walk::Count, state);
}

void TTableEdit::DeleteDependants(TTableEditJoin* join, const TIntValues& ids)
{
    WalkState state;
    if (IsConnected())
        WalkJoin(join, ids, Walk::Delete, state);
}

void TTableEdit::CountDependantsByID(int id)
{
    const TIntValues ids{id};
    WalkDirectJoins(QString(), &ids, Walk::Count);
}

void TTableEdit::CountDependantsWhere(const QString& condition) { WalkDirectJoins(condition, nullptr, Walk::Count); }

void TTableEdit::DeleteDependantsByID(int id)
{
    const TIntValues ids{id};
    WalkDirectJoins(QString(), &ids, Walk::Delete);
}

void TTableEdit::DeleteDependantsWhere(const QString& condition) { WalkDirectJoins(condition, nullptr, Walk::Delete); }
