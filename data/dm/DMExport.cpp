#include "data/dm/DM.h"

#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/Database.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringBuilder>

#include <algorithm>

namespace {

// The rows were once read in batches of 200, and the file keeps the order those reads gave.
constexpr int OrderBatchSize = 200;
// One statement reads this many accounts: its read lock is let go between slices, so that
// another administrator's write gets in during a long export.
constexpr int SliceSize = 10000;

// The value itself is never named: it may be the password.
QString exportValueWarning(const QString& caption, bool lineBreak)
{
    return QStringLiteral("    Внимание: значение поля \"") + caption
        + (lineBreak ? QStringLiteral("\" содержит перевод строки") : QStringLiteral("\" содержит символ-разделитель"));
}

// A field of the view the export reads, with its column in the rows.
struct TReadField {
    TTableEditField* field = nullptr;
    int column = -1;
};

// A field of the line. Its warnings are made once and shared by every protocol line that
// names them: with a blank as the separator nearly every account has one.
struct TLineField {
    TTableEditField* field = nullptr;
    bool password = false;
    QString separatorWarning;
    QString lineBreakWarning;
};

QStringList splitFieldList(const QString& fieldList)
{
    QStringList fields;
    for (const QString& name : fieldList.split(u';', Qt::SkipEmptyParts))
        fields << name.trimmed();
    return fields;
}

// The fields a protocol line names, looked up once.
struct TProtocolFields {
    explicit TProtocolFields(const TTableEdit& view)
        : id(view.FieldByName(QStringLiteral("AccountID"))), tabNum(view.FieldByName(QStringLiteral("EmployerTabNum"))),
          fio(view.FieldByName(QStringLiteral("EmployerFIO"))),
          resource(view.FieldByName(QStringLiteral("ResourceName")))
    {
    }
    QString Line() const
    {
        return QStringLiteral("ID: ") % id->Value.toString() % QStringLiteral(" - Пароль экспортирован (сотрудник: ")
            % tabNum->Value.toString() % QStringLiteral(", ") % fio->Value.toString() % QStringLiteral("; ресурс: ")
            % resource->Value.toString() % u')';
    }

    TTableEditField* id;
    TTableEditField* tabNum;
    TTableEditField* fio;
    TTableEditField* resource;
};

// The chosen fields and the protocol's, each once, as the view names them; an unknown name
// throws before the file is touched.
QList<TTableEditField*> readFields(const TTableEdit& view, const QStringList& fields)
{
    QList<TTableEditField*> read;
    const TProtocolFields named(view);
    for (const QString& name : fields)
        if (TTableEditField* f = view.FieldByName(name); !read.contains(f))
            read << f;
    for (TTableEditField* f : {named.id, named.tabNum, named.fio, named.resource})
        if (!read.contains(f))
            read << f;
    return read;
}

QList<TLineField> lineFields(const TTableEdit& view, const QStringList& fields)
{
    QList<TLineField> line;
    for (const QString& name : fields) {
        TTableEditField* f = view.FieldByName(name);
        const QString caption = f->Caption.isEmpty() ? f->Name : f->Caption;
        line.append({f, SameText1251(f->Name, QStringLiteral("Password")), exportValueWarning(caption, false),
            exportValueWarning(caption, true)});
    }
    return line;
}

// The accounts in the order of the batch reads: the batches in the given order, each by key,
// an account named twice in one batch once.
TIntValues readOrder(const TIntValues& ids)
{
    TIntValues order;
    order.reserve(ids.size());
    for (qsizetype from = 0; from < ids.size(); from += OrderBatchSize) {
        TIntValues batch = ids.mid(from, OrderBatchSize);
        std::sort(batch.begin(), batch.end());
        batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
        order += batch;
    }
    return order;
}

// The rows of a slice of the accounts in the slice's order. On SQLite (a file, or behind ODBC)
// the list is one value bound to one statement, and the cross join keeps the list as the outer
// loop, so the rows come in its order; elsewhere a slice is one batch, in the server's order.
vt::BoundStatement sliceSelect(
    const vt::Database& db, const TTableEdit& view, const QList<TTableEditField*>& fields, const TIntValues& slice)
{
    QStringList columns;
    for (const TTableEditField* f : fields)
        columns << QStringLiteral("[v].[") % f->Name % QStringLiteral("] AS [") % f->Name % u']';
    QStringList idTexts;
    idTexts.reserve(slice.size());
    for (int id : slice)
        idTexts << IntToSQL(id);
    const QString head = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ");
    const QString viewName = u'[' + view.TableName + QStringLiteral("] AS [v]");
    if (db.dialect().kind() == vt::SqlDialect::Kind::Sqlite) {
        const QString tail =
            QStringLiteral(") AS [c] CROSS JOIN ") + viewName + QStringLiteral(" ON [v].[AccountID] = [c].[value];");
        const QString list = u'[' + idTexts.join(u',') + u']';
        return {head + QStringLiteral("json_each(?") + tail, {list},
            head + QStringLiteral("json_each('") + list + u'\'' + tail};
    }
    const QString sql = head + viewName + QStringLiteral(" WHERE [v].[AccountID] IN (")
        + idTexts.join(QStringLiteral(", ")) + QStringLiteral(");");
    return {sql, {}, sql};
}

qsizetype sliceSize(const vt::Database& db)
{
    return db.dialect().kind() == vt::SqlDialect::Kind::Sqlite ? SliceSize : OrderBatchSize;
}

std::unique_ptr<vt::Cursor> openSlice(vt::Database& db, const vt::BoundStatement& select)
{
    return select.values.isEmpty() ? db.openCursor(select.sql) : db.openCursor(select);
}

// The fields read and their columns in the slice's rows, found by name.
QList<TReadField> readColumns(const vt::Cursor& rows, const QList<TTableEditField*>& fields)
{
    QList<TReadField> columns;
    for (TTableEditField* f : fields)
        columns.append({f, rows.columnIndex(f->Name)});
    return columns;
}

// The line of the current row (without its end) and the warnings it gives.
QString exportLine(const QList<TLineField>& fields, QChar separator, QStringList* warnings)
{
    QString line;
    for (qsizetype c = 0; c < fields.size(); ++c) {
        const TLineField& f = fields[c];
        const QString text = f.password ? DecodePassword(f.field->Value.toString()) : f.field->DisplayValue();
        if (c > 0)
            line += separator;
        line += text;
        if (!warnings)
            continue;
        // The format has no quoting: such a value splits its line when read back.
        if (text.contains(separator))
            warnings->append(f.separatorWarning);
        if (text.contains(u'\r') || text.contains(u'\n'))
            warnings->append(f.lineBreakWarning);
    }
    return line;
}

// The export file, readable by its owner only, and the lines it holds: on a disk that fills,
// lines taken into the file's buffer never reach the disk, and only the file's size tells how
// many did.
class TExportFile {
public:
    explicit TExportFile(const QString& name) : m_file(name) { }

    // Also when the file existed.
    bool Open()
    {
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) && m_file.setPermissions(ownerOnly);
    }
    // The line in Windows-1251 with a CR LF end.
    bool Write(const QString& line)
    {
        const QByteArray bytes = vt::toCp1251(line) + "\r\n";
        if (m_file.write(bytes) != bytes.size())
            return false;
        m_lineEnds.append((m_lineEnds.isEmpty() ? 0 : m_lineEnds.last()) + bytes.size());
        return true;
    }
    // True when every line reached the disk.
    bool Close()
    {
        m_file.close();
        m_complete = m_file.error() == QFileDevice::NoError;
        return m_complete;
    }
    // After Close, or after a failure (the file is closed then).
    int LinesHeld()
    {
        if (m_complete || m_lineEnds.isEmpty())
            return int(m_lineEnds.size());
        m_file.close();
        const qint64 size = QFileInfo(m_file.fileName()).size();
        return int(std::upper_bound(m_lineEnds.cbegin(), m_lineEnds.cend(), size) - m_lineEnds.cbegin());
    }

private:
    QFile m_file;
    QList<qint64> m_lineEnds;
    bool m_complete = false;
};

} // namespace

bool TDM::ExportPasswords(const QString& fieldList, const TIntValues& accountIDs, const QString& fileName,
    QChar separator, QStringList* protocol, int* linesWritten)
{
    TExportFile file(fileName);
    bool complete = false;
    try {
        RequireConnection();
        const QStringList fields = splitFieldList(fieldList);
        TTableEdit& view = Model(vAccountExport);
        const QList<TTableEditField*> read = readFields(view, fields);
        const QList<TLineField> line = lineFields(view, fields);
        const TProtocolFields named(view);
        if (file.Open()) {
            const TIntValues order = readOrder(accountIDs);
            const qsizetype slice = sliceSize(*m_connection);
            int done = 0;
            int shownPercent = -1;
            QStringList warnings;
            bool written = true;
            for (qsizetype from = 0; written && from < order.size(); from += slice) {
                const std::unique_ptr<vt::Cursor> rows =
                    openSlice(*m_connection, sliceSelect(*m_connection, view, read, order.mid(from, slice)));
                const QList<TReadField> columns = readColumns(*rows, read);
                while (written && rows->next()) {
                    for (const TReadField& c : columns)
                        c.field->ReadFrom(*rows, c.column);
                    const int percent = int(qint64(++done) * 100 / accountIDs.size());
                    if (percent != shownPercent)
                        Progress(shownPercent = percent, QString());
                    warnings.clear();
                    written = file.Write(exportLine(line, separator, protocol ? &warnings : nullptr));
                    if (written && protocol) {
                        protocol->append(named.Line());
                        protocol->append(warnings);
                    }
                }
            }
            complete = written && file.Close();
        }
    } catch (const std::exception&) {
        // What was written stays; the file closes with the object.
    }
    if (linesWritten)
        *linesWritten = file.LinesHeld();
    return complete;
}
