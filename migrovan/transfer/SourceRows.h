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

class TTransferDb;

class TSourceRows {
public:
    // Throws vt::DatabaseError as the query would, and for a column the result lacks.
    void read(TTransferDb& source, const QString& sql, const QStringList& columns);

    int rowCount() const { return Count; }
    // The value of the row's column, column counted in the stage's list.
    const QVariant& value(int row, int column) const { return Cells[qsizetype(row) * Width + column]; }
    // Equal numbers of one column stand for equal values; -1 for a value not numbered.
    int number(int row, int column) const { return Numbers[qsizetype(row) * Width + column]; }

private:
    struct Texts {
        QHash<QByteArray, int> Numbers; // by the text's bytes
        QVector<QVariant> Values;
        bool Numbering = true;
    };
    void add(const char* text, int size, int column);

    QVector<QVariant> Cells;
    QVector<int> Numbers;
    QVector<Texts> Columns;
    int Width = 0;
    int Count = 0;
};
