#pragma once
// A forward-only result read row by row, for reads that walk many rows (a table model's
// LoadWhere/NextRecord). On the SQLite kind the statement is stepped as the caller moves;
// before any write on the connection, when the connection closes, and when the event loop
// next runs, the rest is read into memory and the statement let go, so no lock outlives the
// caller's work. On the ODBC kind the rows are read at once.
#include "platform/database/Rows.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3_stmt;

namespace vt {

class Database;

class Cursor {
public:
    // A cursor over rows already read (no statement behind it).
    static std::unique_ptr<Cursor> fromRows(Rows rows);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const QStringList& columns() const { return m_buffer.columns; }
    int columnIndex(const QString& name) const { return m_buffer.columnIndex(name); }

    // Moves to the next row (the first at the first call); false when there is none.
    bool next();
    bool onRow() const { return m_onRow; }
    // Rows of the whole result; reads the rest into memory.
    int rowCount();
    // Reads the rest into memory and lets go of the statement.
    void buffer();

    // Values of the current row.
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    QVariant value(int column) const;

private:
    friend class Database;
    Cursor(Database* owner, sqlite3_stmt* statement, Rows buffered);
    void release();

    Database* m_owner;
    sqlite3_stmt* m_stmt;
    QString m_text; // the statement's text among the owner's kept statements
    int m_prepared = -1; // SqliteColumnNames::prepared of the columns, given back with the statement
    bool m_clearValues = true; // its bound values are let go when it is given back
    Rows m_buffer; // rows read ahead (all of them on the ODBC kind)
    int m_bufferRow = -1; // current row inside m_buffer, when reading from it
    int m_passed = 0; // rows stepped over on the statement before buffering
    bool m_onRow = false;
    QString m_error; // a failure while buffering, raised when the reader gets there
};

}
