#pragma once
// The rows of a stage's source query, read whole before its first record is written: only the
// stage's columns, and each distinct text of a column decoded once and numbered, so that what a
// record derives from a value (its tidied text, the key it finds) serves every record that
// repeats it.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

class TTransferDb;

// A column of the rows' order, counted in the stage's list: texts compared in the collation
// RUSSIAN, or else in the column's own collation, which the rows sort themselves only for numbers.
struct TSourceKey {
    int Column = 0;
    bool Russian = false;
};

// What a stage reads: its query and, where the rows can sort themselves, the table and the
// keys of its ORDER BY.
struct TSourceQuery {
    TSourceQuery(const QString& sql) : Sql(sql) { }
    TSourceQuery(const QString& sql, const QString& table, const QVector<TSourceKey>& keys)
        : Sql(sql), Table(table), Keys(keys)
    {
    }
    QString Sql;
    QString Table;
    QVector<TSourceKey> Keys;
};

class TSourceRows {
public:
    // Throws vt::DatabaseError as the query would, and for a column the result lacks.
    void read(TTransferDb& source, const QString& sql, const QStringList& columns);
    // The rows of "SELECT * FROM table ORDER BY keys" as SQLite gives them, read in the table's
    // stored order and sorted here, which costs a fraction of SQLite's sort: its sort keeps rows of
    // equal keys in the order it reads them, and a table without an index is read in its stored
    // order both ways. False, with nothing read, where that does not hold (not a SQLite file, a
    // traced one, a table with an index or without rowids, a view), when the table cannot be read
    // so (a column missing), or when a key not in RUSSIAN holds a text; the caller then reads the
    // query.
    bool readSorted(
        TTransferDb& source, const QString& table, const QStringList& columns, const QVector<TSourceKey>& keys);
    // The rows sorted here where they can be, else those of the query.
    void read(TTransferDb& source, const TSourceQuery& query, const QStringList& columns);

    int rowCount() const { return Count; }
    // The value of the row's column, column counted in the stage's list.
    const QVariant& value(int row, int column) const
    {
        const size_t i = size_t(cell(row, column));
        const int n = Numbers[i];
        return n >= 0 ? Columns[column].Values[n] : Cells[i];
    }
    // Equal numbers of one column stand for equal values; -1 for a value not numbered.
    int number(int row, int column) const { return Numbers[size_t(cell(row, column))]; }

private:
    struct Texts {
        QHash<QByteArray, int> Numbers; // by the text's bytes
        QVector<QVariant> Values; // of each number
        QVector<QByteArray> Bytes; // of each number, for a column the rows are sorted by
        bool Numbering = true;
        bool KeepsBytes = false;
    };
    void add(const char* text, int size, int column);
    void readRows(TTransferDb& source, const QString& sql, const QStringList& columns, const QVector<int>& keptBytes);
    bool sortBy(const QVector<TSourceKey>& keys);

    qsizetype cell(int row, int column) const { return qsizetype(Order.isEmpty() ? row : Order[row]) * Width + column; }

    // In the order read; appended to at every value, where a vector's inline growth counts.
    std::vector<QVariant> Cells;
    std::vector<int> Numbers;
    QVector<int> Order; // the rows read, in their sorted order; empty: as read
    QVector<Texts> Columns;
    int Width = 0;
    int Count = 0;
};
