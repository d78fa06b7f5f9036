#include "TransferInsert.h"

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
            whole = false;
        }
    }
    if (whole && !withText)
        return {Sql, std::move(values), Sql};
    TSQLParams params;
    params.reserve(Columns.size());
    for (qsizetype i = 0; i < Columns.size(); ++i)
        params.append({Columns.at(i), SQLLiteral(values.value(i))});
    return BoundInsert(Table, params, withText);
}
