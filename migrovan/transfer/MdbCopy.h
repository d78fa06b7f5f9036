#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Reading an Access source through the mdbtools programs (mdb-tables, mdb-export).

// One table as mdb-export writes it in CSV: text fields are quoted, numbers are not,
// and an empty unquoted field is Null.
struct TMdbTable {
    QStringList Columns;
    QVector<QVariantList> Rows;
};
TMdbTable ParseMdbCsv(const QByteArray& csv);

// Copies the Zandor tables of an Access file into a new SQLite file at target.
// Throws vt::DatabaseError when a program fails or the file cannot be read.
void CopyMdbToSqlite(const QString& mdbFile, const QString& target);
