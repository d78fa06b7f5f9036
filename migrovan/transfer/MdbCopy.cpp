/*
 * Copies an Access database into a new SQLite file by running the mdbtools programs and parsing
 * what they print. CopyMdbToSqlite lists the tables, keeps the wanted ones and, for each, passes
 * the CSV from mdb-export through ParseMdbCsv into a CREATE TABLE and one INSERT per row. Whether
 * a field was quoted decides its type, and that type then decides the SQL literal written. A
 * failing program raises vt::DatabaseError, which leaves the copy before its commit.
 */
#include "MdbCopy.h"

#include "platform/database/Database.h"
#include "foundation/sql/RSql.h"

#include <QProcess>

namespace {

QVariant unquotedValue(const QString& text)
{
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = text.toDouble(&ok);
    if (ok)
        return real;
    return text;
}

// Returns the program's whole standard output; a failed start, a run past 120 seconds, a crash or
// a nonzero exit code throws instead.
QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // An Access 97 file keeps its text in the code page of the Windows that wrote it, which mdbtools
    // take for CP1252 unless told; a Zandor database was written on a Russian Windows. The output
    // is read as UTF-8.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A charset already in the environment wins, while MDBICONV is always overwritten because
    // ParseMdbCsv decodes UTF-8 only.
    if (!environment.contains(QStringLiteral("MDB_JET3_CHARSET")))
        environment.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP1251"));
    environment.insert(QStringLiteral("MDBICONV"), QStringLiteral("UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(10000))
        throw vt::DatabaseError(QStringLiteral("Не удалось запустить %1").arg(program));
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Gives the killed process a moment to end before its QProcess is destroyed.
        process.waitForFinished(1000);
        throw vt::DatabaseError(QStringLiteral("%1 не завершил работу").arg(program));
    }
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw vt::DatabaseError(QStringLiteral("Файл не прочитан программой %1: %2")
                                    .arg(program, QString::fromUtf8(process.readAllStandardError()).trimmed()));
    return out;
}

QString valueLiteral(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QString)
        return QuotedSQL(v.toString());
    // Seventeen significant digits let a double read back as the same value; fewer could change
    // it.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

// Drops ] since a bracketed name cannot escape it: a]b becomes [ab].
QString identifier(const QString& name)
{
    return QLatin1Char('[') + QString(name).remove(QLatin1Char(']')) + QLatin1Char(']');
}

} // namespace

TMdbTable ParseMdbCsv(const QByteArray& csv)
{
    const QString text = QString::fromUtf8(csv);
    TMdbTable table;
    QVariantList row;
    QString field;
    bool quoted = false;
    bool any = false; // the current line has content
    auto endField = [&] {
        row << (quoted ? QVariant(field) : unquotedValue(field));
        field.clear();
        quoted = false;
    };
    auto endRow = [&] {
        // Blank lines add no row, nor does the end of the text after a final newline.
        if (!any)
            return;
        endField();
        if (table.Columns.isEmpty()) {
            for (const QVariant& v : row)
                table.Columns << v.toString();
        } else {
            // Short rows are filled with Null so that the INSERT has a value for every column.
            while (row.size() < table.Columns.size())
                row << QVariant();
            table.Rows << row;
        }
        row.clear();
        any = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A quote opens quoted text only at the start of a field; later in the field it is an
        // ordinary character.
        if (c == QLatin1Char('"') && field.isEmpty() && !quoted) {
            quoted = true;
            any = true;
            // Inside quotes everything up to the closing quote belongs to the field; "" is one quote.
            for (++i; i < text.size(); ++i) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    field += text.at(i);
                }
            }
        } else if (c == QLatin1Char(',')) {
            any = true;
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else if (c != QLatin1Char('\r')) {
            any = true;
            field += c;
        }
    }
    // Takes in a last line that has no newline.
    endRow();
    return table;
}

void CopyMdbToSqlite(const QString& mdbFile, const QString& target)
{
    static const char* const Wanted[] = {"Deps", "Posts", "Users", "Resurses", "AccessLevels", "UserResurses"};
    const QStringList names = QString::fromUtf8(runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), mdbFile}))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const std::unique_ptr<vt::Database> db = vt::Database::createFile(target);
    // All tables are written in one transaction, committed only after the last row.
    db->beginTrans();
    for (const QString& rawName : names) {
        const QString name = rawName.trimmed();
        bool wanted = false;
        for (const char* w : Wanted)
            wanted = wanted || name.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
        // Other tables are passed over, and a wanted table absent from the list raises no error.
        if (!wanted)
            continue;
        const TMdbTable table = ParseMdbCsv(runTool(
            QStringLiteral("mdb-export"), {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"), mdbFile, name}));
        QStringList columns;
        // Any connection that later sorts or compares these columns needs the RUSSIAN collation
        // registered.
        for (const QString& c : table.Columns)
            columns << identifier(c) + QStringLiteral(" COLLATE RUSSIAN");
        // Untyped columns keep each value as mdb-export wrote it: quoted text stays text.
        db->exec(QStringLiteral("CREATE TABLE ") + identifier(name) + QStringLiteral(" (")
            + columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
        for (const QVariantList& row : table.Rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << valueLiteral(v);
            db->exec(QStringLiteral("INSERT INTO ") + identifier(name) + QStringLiteral(" VALUES (")
                + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
    }
    db->commitTrans();
}
