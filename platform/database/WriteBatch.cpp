#include "platform/database/WriteBatch.h"

#include "platform/database/Database.h"

#include <exception>

namespace vt {

WriteBatch::WriteBatch(Database& db, int maxRows, int maxMilliseconds)
    : m_db(db), m_maxRows(maxRows), m_maxMilliseconds(maxMilliseconds)
{
}

WriteBatch::~WriteBatch()
{
    if (!m_open)
        return;
    try {
        if (m_inRow)
            failRow();
        commit();
    } catch (...) {
        lose();
    }
}

void WriteBatch::beginRow(Writes writes)
{
    if (!m_open) {
        m_level = m_db.beginTrans();
        m_open = true;
        m_age.start();
    }
    m_savepoint = writes == Writes::Several;
    if (m_savepoint)
        m_db.beginTrans();
    m_inRow = true;
}

void WriteBatch::endRow(std::function<void()> told)
{
    m_inRow = false;
    if (m_savepoint)
        m_db.commitTrans();
    m_told.push_back(std::move(told));
    if (int(m_told.size()) >= m_maxRows || m_age.hasExpired(m_maxMilliseconds))
        commit();
}

void WriteBatch::failRow(std::function<void()> told)
{
    m_inRow = false;
    if (m_savepoint)
        m_db.rollbackTrans();
    if (m_db.transLevel() < m_level) {
        // The database rolled the whole transaction back by itself (a full disk, an I/O error).
        m_open = false;
        m_told.clear();
        if (std::current_exception())
            throw;
        throw DatabaseError(QStringLiteral("Транзакция отменена базой данных"));
    }
    m_told.push_back(std::move(told));
}

void WriteBatch::commit()
{
    if (!m_open)
        return;
    try {
        if (beforeCommit)
            beforeCommit();
        m_db.commitTrans();
    } catch (...) {
        lose();
        throw;
    }
    m_open = false;
    std::vector<std::function<void()>> told;
    told.swap(m_told);
    if (afterCommit)
        afterCommit();
    for (const auto& f : told)
        if (f)
            f();
}

void WriteBatch::runRows(qsizetype count, const std::function<Told(qsizetype)>& row, const RowHooks& hooks)
{
    qsizetype first = 0; // the open batch's first row
    qsizetype guardedTo = -1; // rows up to this one are done in savepoints of their own
    for (qsizetype i = 0; i < count; ++i) {
        if (hooks.stop && hooks.stop())
            break;
        const bool guarded = i <= guardedTo;
        const bool opening = !m_open;
        if (opening)
            first = i;
        beginRow(guarded ? Writes::Several : Writes::One);
        if (opening && hooks.opened)
            hooks.opened();
        Told told;
        try {
            told = row(i);
        } catch (...) {
            if (!guarded) {
                // The failing row may have written part of itself: the batch goes back whole and
                // its rows are done again, each taken back alone if it fails.
                lose();
                if (hooks.again)
                    hooks.again(first);
                guardedTo = i;
                i = first - 1;
                continue;
            }
            failRow();
            try {
                if (!hooks.failed)
                    throw;
                m_told.back() = hooks.failed(i);
            } catch (...) {
                commit(); // the rows before the failing one stay, and are told
                throw;
            }
            continue;
        }
        endRow(std::move(told));
    }
    commit();
}

void WriteBatch::lose()
{
    m_told.clear();
    if (!m_open)
        return;
    m_open = false;
    m_inRow = false;
    try {
        while (m_db.isOpen() && m_db.transLevel() >= m_level)
            m_db.rollbackTrans();
    } catch (...) {
        // Whatever is left of the batch ends with the connection.
    }
}

}
