#pragma once
// The writes of a long run committed a batch at a time instead of one commit per row: every
// commit waits for the disk, so a batch of rows costs what one row would. A batch opens with its
// first row (through beginTrans, on a SQLite file BEGIN IMMEDIATE: what the row reads next is read
// under the write lock, so no other program changes it before the row is written) and is committed
// once it holds maxRows rows or has been open maxMilliseconds, which also bounds how long another
// program waits for the lock. Each row of several statements is a savepoint of its own: a row that
// fails is taken back alone and the batch goes on (a row of one statement needs none: SQLite takes
// a failed statement back by itself). What a row tells (protocol lines, counts) is handed over with it and
// done only once its batch is committed, so nothing is told of writes a failure or a kill took back.
//
//   vt::WriteBatch batch(db);
//   for (int id : ids) {
//       if (stop.Requested())
//           break;
//       batch.beginRow();                      // opens a batch when none is open
//       try {
//           ...read the row, write it...;
//           batch.endRow([=] { protocol.Add(line); ++written; });
//       } catch (const vt::DatabaseError& e) {
//           batch.failRow([=] { protocol.Add(e.text()); });
//       }
//   }
//   batch.commit();                            // the last rows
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
