#include "SourceRows.h"

#include "TransferDb.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqliteStatement.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void missingColumn(const QString& column, const QString& sql)
{
    throw vt::DatabaseError(QStringLiteral("Поле [%1] не найдено в таблице источника").arg(column), sql);
}

// A column whose texts mostly differ (codes, passwords) is not worth numbering.
bool worthNumbering(qsizetype distinct, int rows) { return distinct < 64 || distinct * 2 <= rows; }

}

void TSourceRows::add(const char* text, int size, int column)
{
    Texts& texts = Columns[column];
    if (!texts.Numbering) {
        // A column of mostly different texts is not looked up any more.
        Cells.push_back(QVariant(QString::fromUtf8(text, size)));
        Numbers.push_back(-1);
        return;
    }
    // A numbered text is kept once, in its column's values; its cell stays empty.
    const QByteArray bytes = QByteArray::fromRawData(text, size);
    if (const auto it = texts.Numbers.constFind(bytes); it != texts.Numbers.constEnd()) {
        Cells.emplace_back();
        Numbers.push_back(*it);
        return;
    }
    QVariant value(QString::fromUtf8(text, size));
    if (!texts.KeepsBytes && !worthNumbering(texts.Values.size(), Count + 1)) {
        // The values numbered so far stay for the rows that hold them.
        texts.Numbering = false;
        texts.Numbers.clear();
        Cells.push_back(std::move(value));
        Numbers.push_back(-1);
        return;
    }
    const int n = int(texts.Values.size());
    const QByteArray kept(text, size);
    texts.Numbers.insert(kept, n);
    texts.Values.append(std::move(value));
    if (texts.KeepsBytes)
        texts.Bytes.append(kept);
    Cells.emplace_back();
    Numbers.push_back(n);
}

void TSourceRows::read(TTransferDb& source, const QString& sql, const QStringList& columns)
{
    readRows(source, sql, columns, {});
}

void TSourceRows::readRows(
    TTransferDb& source, const QString& sql, const QStringList& columns, const QVector<int>& keptBytes)
{
    Cells.clear();
    Numbers.clear();
    Order.clear();
    Columns = QVector<Texts>(columns.size());
    for (const int c : keptBytes)
        Columns[c].KeepsBytes = true;
    Width = int(columns.size());
    Count = 0;
    QString error;
    // A traced connection shows its statements: it reads them as any query.
    sqlite3_stmt* st = source.traced() ? nullptr : source.database().takeStatement(sql, {}, &error);
    if (!st && !error.isEmpty())
        throw vt::DatabaseError(error, sql);
    if (!st) {
        // ODBC: the rows as the connection gives them, none numbered.
        const vt::Rows rows = source.query(sql);
        QVector<int> index;
        for (const QString& column : columns)
            if ((index << rows.columnIndex(column)).last() < 0)
                missingColumn(column, sql);
        Cells.reserve(size_t(rows.rowCount()) * size_t(Width));
        for (int i = 0; i < rows.rowCount(); ++i)
            for (int c = 0; c < Width; ++c)
                Cells.push_back(rows.at(i, index[c]));
        Numbers.assign(Cells.size(), -1);
        Count = rows.rowCount();
        return;
    }
    vt::Database& db = source.database();
    QVector<int> index;
    int rc = sqlite3_step(st);
    // The names are read after the first step: a kept statement prepared again for a changed
    // schema has its new columns only then.
    vt::Rows header;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        header.columns.append(QString::fromUtf8(sqlite3_column_name(st, i)));
    for (const QString& column : columns)
        index << header.columnIndex(column);
    const bool complete = !index.contains(-1);
    for (; rc == SQLITE_ROW && complete; rc = sqlite3_step(st)) {
        for (int c = 0; c < Width; ++c) {
            const int i = index[c];
            // The value read through once: each column call would take the connection's lock again.
            sqlite3_value* value = sqlite3_column_value(st, i);
            if (sqlite3_value_type(value) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                add(text, sqlite3_value_bytes(value), c);
            } else {
                Cells.push_back(vt::sqliteColumnValue(st, i));
                Numbers.push_back(-1);
            }
        }
        ++Count;
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) { }
    const QString failure = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
    db.giveStatement(sql, st);
    if (!failure.isEmpty())
        throw vt::DatabaseError(failure, sql);
    for (int c = 0; c < Width; ++c)
        if (index[c] < 0)
            missingColumn(columns[c], sql);
}
