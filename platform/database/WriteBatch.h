#pragma once
// The writes of a long run committed a batch at a time instead of one commit per row: every
// commit waits for the disk, so a batch of rows costs what one row would. A batch opens with its
// first row (through beginTrans, on a SQLite file BEGIN IMMEDIATE: what the row reads next is read
// under the write lock, so no other program changes it before the row is written) and is committed
// once it holds maxRows rows or has been open maxMilliseconds, which also bounds how long another
// program waits for the lock. What a row tells (protocol lines, counts) is handed over with it and
// done only once its batch is committed, so nothing is told of writes a failure or a kill took back.
//
// Rows of one statement go through beginRow(Writes::One), endRow and failRow: SQLite takes a
// failed statement back by itself, and the rows around it stay.
//
//   vt::WriteBatch batch(db);
//   for (int id : ids) {
//       batch.beginRow(vt::WriteBatch::Writes::One);   // opens a batch when none is open
//       try {
//           db.exec(...);
//           batch.endRow([=] { protocol.Add(line); ++written; });
//       } catch (const vt::DatabaseError& e) {
//           batch.failRow([=] { protocol.Add(e.text()); });
//       }
//   }
//   batch.commit();                                     // the last rows
//
// Rows of several statements go through runRows, which writes them without a savepoint each (a
// savepoint costs a copy of every page its row writes). When a row fails, its batch is rolled back
// whole and done again from its first row, now each row in a savepoint of its own, so that the
// failing row alone is taken back and a row is never left half written:
//
//   batch.runRows(ids.size(), [&](qsizetype i) -> vt::WriteBatch::Told {
//       ...read the row, write its statements...;
//       return [=] { protocol.Add(line); };
//   }, {.stop = ..., .opened = ..., .again = ..., .failed = ...});
//
// A batch still open when the object goes (the run ended by an exception) is committed with what
// its ended rows told; a failure of that commit is swallowed and the batch lost.
#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace vt {

class Database;

class WriteBatch {
public:
    explicit WriteBatch(Database& db, int maxRows = 500, int maxMilliseconds = 200);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    using Told = std::function<void()>;

    enum class Writes { Several, One };
    // Starts a row: a batch is opened when none is, then the row's savepoint unless it writes
    // One statement.
    void beginRow(Writes writes = Writes::Several);
    // The row's writes are kept; told runs once they are committed. Commits a batch that is due.
    void endRow(std::function<void()> told = {});
    // The row's writes are taken back; told runs in the row's turn once the batch is committed.
    // When the database took back the whole batch, what its rows told is dropped and the error
    // being handled (or a DatabaseError) goes on to the caller.
    void failRow(std::function<void()> told = {});
    // Commits the open batch, then runs what its rows told in their order. On failure nothing of
    // the batch is told and the error goes on.
    void commit();

    bool isOpen() const { return m_open; }
    // Rows ended or failed in the open batch.
    int rows() const { return int(m_told.size()); }

    // Runs inside each batch just before its commit (a run's running totals written with it).
    std::function<void()> beforeCommit;
    // Runs after each batch's commit, before what its rows told.
    std::function<void()> afterCommit;

    struct RowHooks {
        // Before each row: true ends the run there, with what is done committed.
        std::function<bool()> stop;
        // A batch has opened: what was read under an earlier batch's lock may have changed since.
        std::function<void()> opened;
        // The rows from first on are done again: what they did outside the database is forgotten.
        std::function<void(qsizetype first)> again;
        // The row failed, was taken back alone and its exception is being handled: returns what it
        // tells, or throws to end the run with the rows before it committed and told. None: the
        // exception goes on so.
        std::function<Told(qsizetype row)> failed;
    };
    // Does rows 0 to count - 1, row(i) reading and writing the i-th and returning what it tells,
    // and commits the last batch. An exception of a commit, or of the database taking the whole
    // batch back by itself, goes on to the caller.
    void runRows(qsizetype count, const std::function<Told(qsizetype)>& row, const RowHooks& hooks);

private:
    void lose();

    Database& m_db;
    int m_maxRows;
    int m_maxMilliseconds;
    bool m_open = false;
    bool m_inRow = false;
    bool m_savepoint = false; // the row has one
    int m_level = 0; // the batch's transaction level
    QElapsedTimer m_age;
    std::vector<std::function<void()>> m_told;
};

}
