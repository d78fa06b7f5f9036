/*
 * Writes one record into a destination table, either by binding its values straight onto a kept
 * statement or by handing exec a statement built for it. The constructor makes the placeholder
 * text once, and run then picks the path for each record. The straight path relies on bindValue
 * handling exactly the four types that boundStraight admits, so the two must change together.
 * statement treats NUL characters and integers the same way, so a value is stored alike on both
 * paths.
 */
#include "TransferInsert.h"

#include "platform/database/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>

TInsert::TInsert(const char* table, std::initializer_list<const char*> columns) : Table(QString::fromLatin1(table))
{
    for (const char* column : columns)
        Columns << QString::fromLatin1(column);
    Sql = PlaceholderInsertSQL(Table, Columns);
}

vt::BoundStatement TInsert::statement(QVariantList values, bool withText) const
{
    bool whole = values.size() == Columns.size();
    for (QVariant& v : values) {
        switch (v.typeId()) {
        case QMetaType::QString:
            // A quoted literal drops NUL characters: so does the value bound in its place.
            if (const QString& text = *static_cast<const QString*>(v.constData()); text.contains(QChar::Null))
                v = QString(text).remove(QChar::Null);
            break;
        case QMetaType::Int:
            v = qlonglong(v.toInt());
            break;
        case QMetaType::LongLong:
        case QMetaType::Double:
            break;
        default:
            // A value of another type, an invalid one included, sends the whole record down the
            // literal path below, even if the rest could be bound.
            whole = false;
        }
    }
    if (whole && !withText)
        return {Sql, std::move(values), Sql};
    TSQLParams params;
    params.reserve(Columns.size());
    // values.value(i) gives an invalid QVariant past the end, so a list shorter than Columns is
    // still read within bounds.
    for (qsizetype i = 0; i < Columns.size(); ++i)
        params.append({Columns.at(i), SQLLiteral(values.value(i))});
    return BoundInsert(Table, params, withText);
}

namespace {

// The kinds statement binds as they are; any other makes its literal text.
bool boundStraight(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

int bindValue(sqlite3_stmt* st, int index, const QVariant& v, QByteArray& buffer)
{
    const void* data = v.constData();
    switch (v.typeId()) {
    case QMetaType::QString: {
        // A quoted literal drops NUL characters: so does the value bound in its place.
        const QString& text = *static_cast<const QString*>(data);
        return text.contains(QChar::Null)
            ? vt::bindSqliteTextInPlace(st, index, QString(text).remove(QChar::Null), buffer)
            : vt::bindSqliteTextInPlace(st, index, text, buffer);
    }
    case QMetaType::Int:
        return sqlite3_bind_int64(st, index, *static_cast<const int*>(data));
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, index, *static_cast<const qlonglong*>(data));
    // Double is the one kind left once boundStraight has passed the value; another type here would
    // have its storage misread.
    default:
        return sqlite3_bind_double(st, index, *static_cast<const double*>(data));
    }
}

}

void TInsert::run(TTransferDb& db, QVariantList values, QVector<QByteArray>& texts) const
{
    const bool straight = db.keepsStatements() && !db.traced() && values.size() == Columns.size()
        && std::all_of(values.cbegin(), values.cend(), boundStraight);
    if (!straight) {
        db.exec(statement(std::move(values), !db.keepsStatements() || db.traced()));
        return;
    }
    db.database().execBinding(
        Sql,
        [&values, &texts](sqlite3_stmt* st) {
            // One buffer per position, so the texts of a record do not overwrite one another
            // before the statement runs.
            if (texts.size() < values.size())
                texts.resize(values.size());
            for (int i = 0; i < values.size(); ++i)
                if (const int rc = bindValue(st, i + 1, values.at(i), texts[i]); rc != SQLITE_OK)
                    return rc;
            return SQLITE_OK;
        },
        [&] { return statement(values, true).shown; });
}
