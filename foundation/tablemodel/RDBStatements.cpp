/*
 * Builds and runs the SQL by which a table editor writes its fields to one table and reads rows
 * back into them. Writes collect the assigned fields into a statement carried in two forms: text
 * with ? markers plus the bound values, and a shown text with the values written out. On an SQLite
 * file, row writes reuse a kept text and bind from m_writing, which BoundText must fill just
 * before ExecKept runs. Reads open a cursor, match field names to columns and copy the current row
 * into the fields; a new read replaces the cursor and result of the previous one.
 */
#include "foundation/tablemodel/RDB.h"

#include "foundation/core/RStrUtils.h"
#include "platform/database/MarkerBinder.h"
#include "platform/dates/DayCount.h"

#include <algorithm>


namespace {

QString bracket(const QString& name) { return u'[' + name + u']'; }

// A blank condition gives no WHERE clause at all, so a statement built with it covers the whole
// table, deletes and updates included.
QString where(const QString& condition)
{
    return IsBlank(condition) ? QString() : QStringLiteral(" WHERE ") + condition;
}

// A condition given as text: nothing bound in it.
vt::BoundStatement written(const QString& condition) { return {condition, {}, condition}; }

} // namespace

// ---------------------------------------------------------------- connection

void TTableEdit::SetConnection(vt::Database* connection) { m_connection = connection; }

bool TTableEdit::IsConnected() const { return m_connection && m_connection->isOpen(); }

QString TTableEdit::KeyCondition(int id) const { return bracket(KeyField) + u'=' + IntToSQL(id); }

// For id 5 the sql ends in "=?" with 5 bound, while the shown text has the 5 written in it.
vt::BoundStatement TTableEdit::KeyConditionBound(int id) const
{
    return {bracket(KeyField) + QStringLiteral("=?"), {QVariant(id)}, KeyCondition(id)};
}

// Only a list of exactly one id is bound, so that the statement text stays the same from id to id.
// Any other size goes as text with no values.
vt::BoundStatement TTableEdit::IDsConditionBound(const QString& field, const TIntValues& ids)
{
    const QString shown = IDListCondition(1, field, ids);
    if (ids.size() != 1)
        return written(shown);
    return {QStringLiteral("(") + bracket(field) + QStringLiteral("=?)"), {QVariant(ids.first())}, shown};
}

// With execOnly false the text runs as a read: its rows land in m_dataSet and the cursor stands on
// the first one. The result is false only when there is no open connection; it says nothing about
// rows found.
bool TTableEdit::ExecSQL(const QString& text, bool execOnly)
{
    if (!IsConnected())
        return false;
    if (execOnly)
        m_connection->exec(text);
    else
        RunRead(text);
    return true;
}

// ---------------------------------------------------------------- SQL texts

namespace {
// The last guard of a value that would be cut by its column.
void requireWhole(const TTableEditField& f)
{
    // Only a field marked Whole stops the write; a field without that mark passes here even when
    // its value is too long.
    if (f.Whole && f.TooLong())
        throw Exception(QStringLiteral("Значение поля \"") + f.Caption + QStringLiteral("\" длиннее ")
            + QString::number(f.Size) + QStringLiteral(" символов и не может быть сохранено целиком"));
}
}

// Inline: a write asks it of every field of a wide table, row after row; an update's fields are
// mostly unassigned.
inline bool TTableEdit::Writes(const TTableEditField& f, bool insert)
{
    // The key goes into the WHERE clause instead, and pictures are written separately by
    // SaveImagesWhere, so neither belongs in a list of values.
    if (f.FieldType == teftKey || f.FieldType == teftImage)
        return false;
    // An update takes a field only if it was assigned, is editable and holds a value. A field
    // assigned null is left out, so its column keeps what is stored.
    return insert ? f.HasValue() : f.Assigned && f.Editable && !VarIsEmptyOrNull(f.Value);
}

// Columns, markers and written values grow side by side, one piece per field, so the nth marker,
// the nth bound value and the nth column belong together. Fields A and B give "([A], [B]) VALUES
// (?, ?);" with two values.
vt::BoundStatement TTableEdit::InsertStatement() const
{
    QString columns, marks, values;
    QVariantList bound;
    for (const auto& f : m_fields) {
        if (!Writes(*f, true))
            continue;
        requireWhole(*f);
        columns += bracket(f->Name) + QStringLiteral(", ");
        marks += QStringLiteral("?, ");
        values += f->ValueSQL() + QStringLiteral(", ");
        bound.append(f->ValueBound());
    }
    // An empty statement tells the caller that there is nothing to insert; callers test sql before
    // running it.
    if (columns.isEmpty())
        return {};
    // Each piece ended in a comma and a space, so two characters come off the end of all three
    // texts.
    columns.chop(2);
    marks.chop(2);
    values.chop(2);
    const QString head = QStringLiteral("INSERT INTO ") + bracket(TableName) + QStringLiteral(" (") + columns
        + QStringLiteral(") VALUES (");
    return {head + marks + QStringLiteral(");"), bound, head + values + QStringLiteral(");")};
}

QString TTableEdit::InsertSQL() const { return InsertStatement().shown; }

// The values are in the order of the markers, and WriteSet relies on that when it adds the values
// of the condition after them.
vt::BoundStatement TTableEdit::SetList() const
{
    vt::BoundStatement set;
    for (const auto& f : m_fields) {
        if (!Writes(*f, false))
            continue;
        requireWhole(*f);
        const QString name = bracket(f->Name) + u'=';
        set.sql += name + QStringLiteral("?, ");
        set.shown += name + f->ValueSQL() + QStringLiteral(", ");
        set.values.append(f->ValueBound());
    }
    // With no field to write both texts are empty and chopping leaves them so; WriteSet takes that
    // as nothing to do.
    set.sql.chop(2);
    set.shown.chop(2);
    return set;
}

// Does two jobs: it refills m_writing with the fields this row writes, and returns the marker text
// for them, rebuilt only when needed. ExecKept and WritingValuesSQL walk m_writing, so they must
// follow this call with no other BoundText between. The returned reference points into kept and
// holds until that text is rebuilt.
const QString& TTableEdit::BoundText(KeptText& kept, bool insert)
{
    // Static, because the empty text is returned by reference.
    static const QString none;
    m_writing.clear();
    for (const auto& f : m_fields) {
        if (!Writes(*f, insert))
            continue;
        requireWhole(*f);
        m_writing.push_back(f.get());
    }
    if (m_writing.empty())
        return none;
    // The text depends on which fields are written, not on their values, so rows that assign the
    // same fields share it. The fields are compared as pointers, and the revision is checked too
    // because a new field could sit at the address of an old one.
    if (kept.revision == m_fieldsRevision && kept.fields == m_writing && kept.table == TableName
        && kept.key == KeyField)
        return kept.sql;
    kept.fields = m_writing;
    kept.revision = m_fieldsRevision;
    kept.table = TableName;
    kept.key = KeyField;
    QStringList names;
    for (const TTableEditField* f : m_writing)
        names.append(f->Name);
    if (insert) {
        // The separator closes one bracket and opens the next, and bracket adds the outer pair: A
        // and B become "[A], [B]".
        kept.sql = QStringLiteral("INSERT INTO ") + bracket(TableName) + QStringLiteral(" (")
            + bracket(names.join(QStringLiteral("], ["))) + QStringLiteral(") VALUES (");
        // Marks the end of "VALUES (", where Insert cuts the text to put written values in place
        // of the markers.
        kept.headSize = kept.sql.size();
        for (qsizetype i = 0; i < names.size(); ++i)
            kept.sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        kept.sql += QStringLiteral(");");
    } else {
        // A and B become "[A]=?, [B]=?" followed by the key's marker. The key comes last in the
        // text, so ExecKept must bind it after the fields.
        kept.sql = QStringLiteral("UPDATE ") + bracket(TableName) + QStringLiteral(" SET ") + u'['
            + names.join(QStringLiteral("]=?, [")) + QStringLiteral("]=? WHERE ") + bracket(KeyField)
            + QStringLiteral("=?;");
    }
    return kept.sql;
}

QString TTableEdit::SetListSQL() const { return SetList().shown; }

// Works for both forms of a condition: LoadByID calls it once with a marker and once with the key
// written out. Without fields it selects every column.
QString TTableEdit::LoadSQL(const QString& condition, const QString& orderBy) const
{
    QStringList names;
    for (const auto& f : m_fields)
        names.append(bracket(f->Name));
    QString sql = QStringLiteral("SELECT ") + (names.isEmpty() ? QStringLiteral("*") : names.join(QStringLiteral(", ")))
        + QStringLiteral(" FROM ") + bracket(TableName) + where(condition);
    if (!IsBlank(orderBy))
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql + u';';
}

// ---------------------------------------------------------------- writes

int TTableEdit::Insert()
{
    // Returns the new row's id, or 0 when there is no connection or no field to write.
    if (!IsConnected())
        return 0;
    if (m_connection->kind() == vt::Database::Kind::SqliteFile) {
        const QString& sql = BoundText(m_keptInsert, true);
        if (sql.isEmpty())
            return 0;
        ExecKept(sql, nullptr, [&] {
            // Uses the head of the kept text and the values of m_writing, so it matches the
            // statement just bound.
            QString shown = sql.left(m_keptInsert.headSize);
            shown += WritingValuesSQL(false);
            shown += QStringLiteral(");");
            return shown;
        });
    } else {
        const vt::BoundStatement insert = InsertStatement();
        if (insert.sql.isEmpty())
            return 0;
        m_connection->exec(insert);
    }
    // The row has to exist before its pictures can be saved, since they go in by an UPDATE on this
    // id.
    const int id = int(m_connection->lastInsertId());
    SaveImages(id);
    return id;
}

// Pictures are saved even when no other field is written. Without a connection both steps end
// quietly in their own checks.
void TTableEdit::Update(int id)
{
    if (IsConnected() && m_connection->kind() == vt::Database::Kind::SqliteFile) {
        const QString& sql = BoundText(m_keptUpdate, false);
        if (!sql.isEmpty())
            ExecKept(sql, &id, [&] {
                QString shown = QStringLiteral("UPDATE ") + bracket(TableName) + QStringLiteral(" SET ");
                shown += WritingValuesSQL(true);
                shown += where(KeyCondition(id));
                shown += u';';
                return shown;
            });
    } else {
        WriteSet(TableName, KeyConditionBound(id));
    }
    SaveImages(id);
}

// Tells whether the written-out text can wait until an error needs it. It uses m_connection
// without a check, so callers must have passed IsConnected first.
bool TTableEdit::ShownOnlyOnError() const
{
    return m_connection->kind() == vt::Database::Kind::SqliteFile && !m_connection->traced();
}

// Untraced, the values are bound straight from the fields onto the kept statement; the text
// with the values written out is made only when a trace or a message shows it.
void TTableEdit::ExecKept(const QString& sql, const int* key, const std::function<QString()>& shown)
{
    // A trace wants the statement with its values, so this path builds the value list and the
    // shown text at once.
    if (m_connection->traced()) {
        QVariantList values;
        // One place more than the fields, for the key of an update.
        values.reserve(qsizetype(m_writing.size()) + 1);
        for (const TTableEditField* f : m_writing)
            values.append(f->ValueBound());
        if (key)
            values.append(*key);
        m_connection->exec(vt::BoundStatement{sql, values, shown()});
        return;
    }
    // Binding follows the order of the markers: the fields as they stand in m_writing, then the
    // key if there is one.
    vt::execMarked(
        *m_connection, sql,
        [&](vt::MarkerBinder& binder) {
            for (const TTableEditField* f : m_writing)
                BindBound(binder, f->Value, f->FieldType);
            if (key)
                binder.integer(*key);
        },
        shown);
}

// Named gives "[A]=1, [B]=2" for the SET of an update; unnamed gives "1, 2" for the VALUES of an
// insert.
QString TTableEdit::WritingValuesSQL(bool named) const
{
    QString out;
    for (const TTableEditField* f : m_writing) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        if (named)
            out += bracket(f->Name) + u'=';
        out += f->ValueSQL();
    }
    return out;
}

// An ODBC source runs the text with its values written out: only there is it made.
void TTableEdit::InsertRow()
{
    // Unlike Insert, this neither returns the new id nor saves pictures.
    if (!IsConnected())
        return;
    if (m_connection->kind() != vt::Database::Kind::SqliteFile) {
        const vt::BoundStatement insert = InsertStatement();
        if (!insert.sql.isEmpty())
            m_connection->exec(insert);
        return;
    }
    const QString& sql = BoundText(m_keptInsert, true);
    // The shown text here is the statement with its markers, so a trace or message does not have
    // the values written into it.
    if (!sql.isEmpty())
        ExecKept(sql, nullptr, [&] { return sql; });
}

void TTableEdit::UpdateRow(int id)
{
    if (!IsConnected())
        return;
    if (m_connection->kind() != vt::Database::Kind::SqliteFile) {
        // Update covers the whole job for such a source, pictures included, hence the return right
        // after it.
        Update(id);
        return;
    }
    const QString& sql = BoundText(m_keptUpdate, false);
    if (sql.isEmpty())
        return;
    ExecKept(sql, &id, [&] { return sql; });
    SaveImages(id);
}

void TTableEdit::UpdateWhere(const QString& condition)
{
    WriteSet(TableName, written(condition));
    SaveImagesWhere(condition);
}

// Writes the fields' current values to the named table, which need not be TableName. With no field
// to write it sends nothing.
void TTableEdit::WriteSet(const QString& tableName, const vt::BoundStatement& condition)
{
    if (!IsConnected())
        return;
    const vt::BoundStatement set = SetList();
    if (set.sql.isEmpty())
        return;
    const QString head = QStringLiteral("UPDATE ") + bracket(tableName) + QStringLiteral(" SET ");
    // The SET markers stand before those of the condition, so the values are joined in that order:
    // "SET [A]=?, [B]=? WHERE [K]=?" takes A, B, then K.
    m_connection->exec(vt::BoundStatement{head + set.sql + where(condition.sql) + u';', set.values + condition.values,
        head + set.shown + where(condition.shown) + u';'});
}

// An empty setText means the assigned fields are written; otherwise setText goes into the
// statement as it stands and the fields play no part.
void TTableEdit::ExecUpdate(const QString& tableName, const QString& condition, const QString& setText)
{
    if (setText.isEmpty()) {
        WriteSet(tableName, written(condition));
        return;
    }
    if (!IsConnected())
        return;
    m_connection->exec(
        QStringLiteral("UPDATE ") + bracket(tableName) + QStringLiteral(" SET ") + setText + where(condition) + u';');
}

// Each batch is a statement of its own and nothing here groups them in a transaction; a caller
// that needs all or none must open one around the call.
void TTableEdit::ExecUpdateIn(
    const QString& tableName, const QString& keyField, const TIntValues& ids, const QString& setText)
{
    for (const TIntValues& batch : SplitIDBatches(ids))
        ExecUpdate(tableName, IDListCondition(1, keyField, batch), setText);
}

void TTableEdit::ExecDelete(const QString& tableName, const QString& condition)
{
    ExecDelete(tableName, written(condition));
}

// The condition's values are passed on in their own order, as its markers are the only ones in the
// statement.
void TTableEdit::ExecDelete(const QString& tableName, const vt::BoundStatement& condition)
{
    if (!IsConnected())
        return;
    const QString head = QStringLiteral("DELETE FROM ") + bracket(tableName);
    m_connection->exec(
        vt::BoundStatement{head + where(condition.sql) + u';', condition.values, head + where(condition.shown) + u';'});
}

void TTableEdit::ExecDeleteByID(const QString& tableName, const QString& keyField, int id)
{
    ExecDelete(
        tableName, {bracket(keyField) + QStringLiteral("=?"), {QVariant(id)}, bracket(keyField) + u'=' + IntToSQL(id)});
}

void TTableEdit::ExecDeleteIn(const QString& tableName, const QString& keyField, const TIntValues& ids)
{
    for (const TIntValues& batch : SplitIDBatches(ids))
        ExecDelete(tableName, IDListCondition(1, keyField, batch));
}

// Dependants go first, while the row they belong to is still there.
void TTableEdit::Delete(int id)
{
    if (!IsConnected())
        return;
    DeleteDependantsByID(id);
    ExecDeleteByID(TableName, KeyField, id);
}

void TTableEdit::DeleteWhere(const QString& condition)
{
    if (!IsConnected())
        return;
    // Must run before the delete: once the rows are gone, the condition no longer finds them in
    // this table.
    DeleteDependantsWhere(condition);
    ExecDelete(TableName, condition);
}

bool TTableEdit::SaveImages(int id)
{
    // Most tables have no picture: a run's rows make no condition text for one.
    const bool any = std::any_of(
        m_fields.begin(), m_fields.end(), [](const auto& f) { return f->FieldType == teftImage && f->Assigned; });
    // With no picture assigned the result only says whether the connection is open, the same
    // answer SaveImagesWhere would give.
    return any ? SaveImagesWhere(KeyCondition(id)) : IsConnected();
}

// Returns true when there is nothing to save; false means only that there is no open connection.
bool TTableEdit::SaveImagesWhere(const QString& condition)
{
    if (!IsConnected())
        return false;
    QStringList set;
    QVariantList pictures;
    for (const auto& f : m_fields) {
        if (f->FieldType != teftImage || !f->Assigned)
            continue;
        set.append(bracket(f->Name) + QStringLiteral("=?"));
        const QByteArray data = f->ImageData();
        // An empty picture is bound as a null of the byte array type, so assigning an empty one
        // clears the column. This differs from the other fields, where an assigned null is
        // skipped.
        pictures.append(data.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(data));
    }
    if (set.isEmpty())
        return true;
    // Pictures travel as bound values, never as text inside the statement.
    m_connection->exec(QStringLiteral("UPDATE ") + bracket(TableName) + QStringLiteral(" SET ")
            + set.join(QStringLiteral(", ")) + where(condition) + u';',
        pictures);
    return true;
}

// ---------------------------------------------------------------- reads

void TTableEdit::SetCursor(std::unique_ptr<vt::Cursor> cursor)
{
    // Takes over the cursor. The caller has already dropped the old one.
    m_cursor = std::move(cursor);
    // A run reads the same columns row after row: the matching of names is kept while the fields
    // stay and the columns do (a kept statement's names are one shared list, compared at once).
    if (m_mappedRevision != m_fieldsRevision || m_columnOfField.size() != qsizetype(m_fields.size())
        || m_mappedColumns != m_cursor->columns()) {
        m_mappedColumns = m_cursor->columns();
        m_mappedRevision = m_fieldsRevision;
        m_columnOfField.resize(qsizetype(m_fields.size()));
        // A field whose name is not among the columns gets a negative index, which ReadRecord
        // skips.
        for (size_t i = 0; i < m_fields.size(); ++i)
            m_columnOfField[qsizetype(i)] = m_cursor->columnIndex(m_fields[i]->Name);
    }
    // Steps onto the first row, so right after this call Eof tells whether the read found
    // anything.
    m_cursor->next();
}

// Fetches the whole result into m_dataSet, unlike StartRead, which steps through an open statement
// and keeps no rows.
void TTableEdit::RunRead(const QString& sql)
{
    // The old cursor goes before the rows are replaced, as it may have been made from them.
    m_cursor.reset();
    m_dataSet = m_connection->query(sql);
    SetCursor(vt::Cursor::fromRows(m_dataSet));
}

// A read walked row by row: LoadWhere and NextRecord fill the values from it.
bool TTableEdit::StartRead(const QString& sql) { return StartRead(written(sql)); }

bool TTableEdit::StartRead(const vt::BoundStatement& statement)
{
    m_cursor.reset();
    // The rows of an earlier RunRead are dropped, so a pointer that OpenSQL returned now sees an
    // empty result.
    m_dataSet = vt::Rows();
    SetCursor(
        statement.values.isEmpty() ? m_connection->openCursor(statement.sql) : m_connection->openCursor(statement));
    // Finding no row leaves the fields with the values they had; a caller must look at the result
    // before using them.
    if (Eof())
        return false;
    ReadRecord();
    return true;
}

bool TTableEdit::LoadByID(int id)
{
    if (!IsConnected())
        return false;
    const vt::BoundStatement key = KeyConditionBound(id);
    return StartRead({LoadSQL(key.sql, QString()), key.values, LoadSQL(key.shown, QString())});
}

bool TTableEdit::LoadWhere(const QString& condition, const QString& orderBy)
{
    if (!IsConnected())
        return false;
    return StartRead(LoadSQL(condition, orderBy));
}

// The columns go into the text as given, unbracketed, so the caller writes them as SQL. Fields not
// named among them keep their present values.
bool TTableEdit::LoadFieldsByID(const QString& columns, int id)
{
    if (!IsConnected())
        return false;
    // A run loads row after row by key: the text is kept, and written out with the key only
    // for a trace or a message.
    KeptText& kept = m_keptLoad;
    // The id is not compared, since it is bound rather than part of the text. Loading ids 1, 2 and
    // 3 with the same columns builds the text once.
    if (kept.sql.isEmpty() || kept.columns != columns || kept.table != TableName || kept.key != KeyField) {
        kept.columns = columns;
        kept.table = TableName;
        kept.key = KeyField;
        kept.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + bracket(TableName)
            + QStringLiteral(" WHERE ");
        kept.headSize = kept.sql.size();
        kept.sql += bracket(KeyField) + QStringLiteral("=?;");
    }
    const auto shown = [&] {
        QString text = kept.sql.left(kept.headSize);
        text += KeyCondition(id);
        text += u';';
        return text;
    };
    // A trace, or a source other than an SQLite file, needs the written-out text now, so it is
    // made before the read starts.
    if (!ShownOnlyOnError())
        return StartRead({kept.sql, {QVariant(id)}, shown()});
    try {
        // The marker text stands in for the shown one here; if the read fails, the handler below
        // swaps in the text with the key and keeps the original message.
        return StartRead({kept.sql, {QVariant(id)}, kept.sql});
    } catch (const vt::DatabaseError& e) {
        throw vt::DatabaseError(e.text(), shown());
    }
}

bool TTableEdit::LoadFieldsWhere(const QString& columns, const QString& condition)
{
    if (!IsConnected())
        return false;
    return StartRead(
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + bracket(TableName) + where(condition) + u';');
}

// At the end of the rows the fields still hold the last row's values.
bool TTableEdit::NextRecord()
{
    if (Eof() || !m_cursor->next())
        return false;
    ReadRecord();
    return true;
}

void TTableEdit::EndRead()
{
    m_cursor.reset();
    m_dataSet = vt::Rows();
}

// True before any read, after EndRead, and once the cursor has moved past its last row.
bool TTableEdit::Eof() const { return !m_cursor || !m_cursor->onRow(); }

int TTableEdit::RowCount() const { return m_cursor ? m_cursor->rowCount() : 0; }

void TTableEdit::ReadRecord()
{
    if (Eof())
        return;
    const vt::Cursor& row = *m_cursor;
    // The second test keeps the index inside the column map if fields were added after the cursor
    // was set.
    for (size_t i = 0; i < m_fields.size() && qsizetype(i) < m_columnOfField.size(); ++i) {
        const int column = m_columnOfField[qsizetype(i)];
        if (column < 0)
            continue;
        m_fields[i]->ReadFrom(row, column);
    }
}

int TTableEdit::CountRows(const QString& tableName, const QString& condition)
{
    return CountRows(tableName, written(condition));
}

int TTableEdit::CountRows(const QString& tableName, const vt::BoundStatement& condition)
{
    if (!IsConnected())
        return 0;
    const QString head = QStringLiteral("SELECT Count(*) AS RecCount FROM ") + bracket(tableName);
    const vt::Rows rows = m_connection->query(
        vt::BoundStatement{head + where(condition.sql) + u';', condition.values, head + where(condition.shown) + u';'});
    return rows.value(0, QStringLiteral("RecCount")).toInt();
}

int TTableEdit::CountRowsIn(const QString& tableName, const QString& field, const TIntValues& ids)
{
    int sum = 0;
    // Counts of separate batches are added up, which is right as long as no id falls into two of
    // them. A batch of one id is bound, larger ones go as text.
    for (const TIntValues& batch : SplitIDBatches(ids))
        sum += CountRows(tableName, IDsConditionBound(field, batch));
    return sum;
}

// False covers three cases: no connection, no matching row, and only nulls in the column, since
// Max then gives null. The value is cleared first, so nothing old survives in it.
bool TTableEdit::MaxValue(const QString& tableName, const QString& fieldName, const QString& condition, QVariant& value)
{
    value = QVariant();
    if (!IsConnected())
        return false;
    // The rows are held locally, so a read being walked through m_cursor keeps its place.
    const vt::Rows rows = m_connection->query(QStringLiteral("SELECT Max(") + bracket(fieldName)
        + QStringLiteral(") AS MaxValue FROM ") + bracket(tableName) + where(condition) + u';');
    const QVariant v = rows.value(0, QStringLiteral("MaxValue"));
    if (!VarIsEmptyOrNull(v))
        value = v;
    return value.isValid();
}

bool TTableEdit::GetMaxValue(const QString& fieldName, const QString& condition, QVariant& value)
{
    return MaxValue(TableName, fieldName, condition, value);
}

// Takes the first column of the first row. A stored null looks the same as no row: both return
// false. There is no ORDER BY, so if several rows match, the database decides which one comes
// first.
bool TTableEdit::SelectValue(
    const QString& tableName, const QString& fieldName, const QString& condition, QVariant& value)
{
    value = QVariant();
    if (!IsConnected())
        return false;
    const vt::Rows rows = m_connection->query(QStringLiteral("SELECT ") + bracket(fieldName) + QStringLiteral(" FROM ")
        + bracket(tableName) + where(condition) + u';');
    const QVariant v = rows.value(0, 0);
    if (!VarIsEmptyOrNull(v))
        value = v;
    return value.isValid();
}

bool TTableEdit::GetFieldValue(const QString& fieldName, int id, QVariant& value)
{
    return SelectValue(TableName, fieldName, KeyCondition(id), value);
}

bool TTableEdit::GetTableValue(
    const QString& tableName, const QString& fieldName, const QString& keyField, int id, QVariant& value)
{
    return SelectValue(tableName, fieldName, bracket(keyField) + u'=' + IntToSQL(id), value);
}

const vt::Rows* TTableEdit::SelectRows(const QString& tableName, const QString& columns, const QString& condition)
{
    return OpenSQL(
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + bracket(tableName) + where(condition) + u';');
}

// The pointer leads to a member, not a copy: the next read replaces or empties the rows behind it.
// Null means no open connection, while a query without rows still gives a pointer.
const vt::Rows* TTableEdit::OpenSQL(const QString& text)
{
    if (!IsConnected())
        return nullptr;
    RunRead(text);
    return &m_dataSet;
}

void TTableEdit::SelectDistinctIDs(
    const QString& tableName, const QString& field, const QString& condition, TIntValues& ids)
{
    ids.clear();
    if (!IsConnected())
        return;
    const vt::Rows rows = m_connection->query(QStringLiteral("SELECT DISTINCT ") + bracket(field)
        + QStringLiteral(" FROM ") + bracket(tableName) + where(condition) + u';');
    ids.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant v = rows.value(r, 0);
        // A null becomes 0 instead of being left out, so 5, null, 7 gives 5, 0, 7. Callers must be
        // ready for a 0 in the list.
        ids.append(VarIsEmptyOrNull(v) ? 0 : v.toInt());
    }
}

void TTableEdit::SelectIDs(const QString& condition, TIntValues& ids)
{
    SelectDistinctIDs(TableName, KeyField, condition, ids);
}

// The result must be a different list from ids, because it is cleared before ids is read.
void TTableEdit::SelectIDsIn(const QString& tableName, const QString& resultField, const QString& keyField,
    const TIntValues& ids, TIntValues& result)
{
    result.clear();
    // DISTINCT removes repeats only within one statement. With 3, 5 from one batch and 5, 8 from
    // the next, this set keeps the second 5 out and the result is 3, 5, 8 in order of first
    // finding.
    QSet<int> held;
    TIntValues batchResult;
    for (const TIntValues& batch : SplitIDBatches(ids)) {
        SelectDistinctIDs(tableName, resultField, IDListCondition(1, keyField, batch), batchResult);
        for (int id : batchResult)
            if (!held.contains(id)) {
                held.insert(id);
                result.append(id);
            }
    }
}

// ---------------------------------------------------------------- lookups

void TTableEdit::RefreshDisplayValue(const QString& fieldName)
{
    if (TTableEditField* f = FindField(fieldName))
        RefreshDisplayValue(f);
}

void TTableEdit::RefreshDisplayValue(TTableEditField* f)
{
    // Cleared first, so a lookup that finds nothing leaves an empty display and not the text of
    // the previous row.
    f->SetDisplayValue(QString());
    if (f->LookupType == teltSQL && !f->LookupValues.isEmpty()) {
        if (!IsConnected())
            return;
        // A run looks up row after row: the text is made again only when the lookup changed.
        const QString source = f->LookupValues[0].toString();
        // The texts live in the field itself. The field's name is compared too, since it is the
        // column in the condition.
        if (f->m_lookupSql.isEmpty() || source != f->m_lookupSource || f->Name != f->m_lookupName) {
            f->m_lookupSource = source;
            f->m_lookupName = f->Name;
            // The source must be a SELECT without a WHERE of its own, because one is added here.
            // The head ends at the equals sign so that either a marker or the written value can
            // follow.
            f->m_lookupHead = source + QStringLiteral(" WHERE ") + bracket(f->Name) + u'=';
            f->m_lookupSql = f->m_lookupHead + u'?';
        }
        const QString& sql = f->m_lookupSql;
        // A QString, not the builder: the value text is a temporary.
        const auto shown = [f]() -> QString { return f->m_lookupHead + f->ValueSQL(); };
        // Written out with its value only for a trace or a message: a run looks up row after row.
        // Its first row is read off the statement: no result is kept.
        const bool shownOnError = ShownOnlyOnError();
        QString text;
        try {
            const std::unique_ptr<vt::Cursor> row =
                m_connection->openCursor(vt::BoundStatement{sql, {f->ValueBound()}, shownOnError ? sql : shown()});
            if (!row->next())
                return;
            const int columns = int(row->columns().size());
            for (int c = 0; c < columns; ++c) {
                // Columns are joined by commas and a null leaves its place empty: A, null, C shows
                // as "A, , C".
                if (c > 0)
                    text += QStringLiteral(", ");
                if (!row->isNull(c))
                    text += row->value(c).toString();
            }
        } catch (const vt::DatabaseError& e) {
            throw vt::DatabaseError(e.text(), shown()); // also when stepping failed
        }
        f->SetDisplayValue(text);
    } else if (f->LookupType == teltList) {
        // The list holds pairs of value and text. For 1, One, 2, Two and a field value of 2, the
        // match is at i = 2 and the display is "Two". A last value without a text is never
        // reached.
        for (qsizetype i = 0; i + 1 < f->LookupValues.size(); i += 2)
            if (VarIsInteger(f->Value) && f->LookupValues[i].toInt() == f->Value.toInt()) {
                f->SetDisplayValue(f->LookupValues[i + 1].toString());
                return;
            }
    }
}

// Here textField is not bracketed, so it can be an SQL expression as well as a column name.
void TTableEdit::FillLookupStrings(const QString& fieldName, const QString& tableName, const QString& textField,
    const QString& condition, QStringList& strings)
{
    strings.clear();
    const TTableEditField* f = FindField(fieldName);
    // Added before the connection check, so the null text is offered even when no rows can be
    // read. It takes the first place, which moves the rows' texts down by one.
    if (f && f->FieldType == teftReference && !f->NullText.isEmpty())
        strings.append(f->NullText);
    if (!IsConnected())
        return;
    const vt::Rows rows = m_connection->query(QStringLiteral("SELECT ") + textField + QStringLiteral(" FROM ")
        + bracket(tableName) + where(condition) + u';');
    for (int r = 0; r < rows.rowCount(); ++r)
        strings.append(rows.value(r, 0).toString());
}

void TTableEdit::FillListStrings(const QString& fieldName, QStringList& strings)
{
    const TTableEditField* f = FindField(fieldName);
    // Returns before clearing, so for an unknown field or one without a list the caller's strings
    // stay as they were.
    if (!f || f->LookupType != teltList)
        return;
    strings.clear();
    if (!f->NullText.isEmpty())
        strings.append(f->NullText);
    // Starts at 1 and steps by 2 to take only the texts of the value and text pairs.
    for (qsizetype i = 1; i < f->LookupValues.size(); i += 2)
        strings.append(f->LookupValues[i].toString());
}

// ---------------------------------------------------------------- transactions

int TTableEdit::BeginTrans() { return IsConnected() ? m_connection->beginTrans() : 0; }

// Does nothing without an open connection, in step with BeginTrans, which then returns 0.
void TTableEdit::CommitTrans()
{
    if (IsConnected())
        m_connection->commitTrans();
}

void TTableEdit::RollbackTrans()
{
    if (IsConnected())
        m_connection->rollbackTrans();
}
