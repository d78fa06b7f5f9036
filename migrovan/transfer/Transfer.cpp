#include "Transfer.h"

#include "TransferRecord.h"

#include "foundation/protocol/Protocol.h"
#include "foundation/sql/FloatLiteralValue.h"
#include "foundation/sql/RSql.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqliteStatement.h"
#include "platform/database/WriteBatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>

#include <sqlite3.h>

QString AccessLevelSQL(const TTransferDb& source)
{
    // DISTINCT compares with the collation of the selected expression.
    const QString distinct = QStringLiteral("SELECT DISTINCT ") + source.collated(QStringLiteral("[Resurs]"))
        + QStringLiteral(" AS [Resurs], ") + source.collated(QStringLiteral("[AccessLevel]"))
        + QStringLiteral(" AS [AccessLevel] FROM ");
    if (!source.keepsStatements())
        return distinct + QStringLiteral("[UserResurses]");
    // SQLite groups by sorting, and of the rows equal in the collation it gives the first in the
    // table's order. Sorting every account row for a few pairs costs most of the stage; the pairs
    // distinct byte for byte, each from its first row and in the table's order, are a few, and
    // grouping those gives the same rows.
    return distinct
        + QStringLiteral("(SELECT DISTINCT [Resurs] COLLATE BINARY AS [Resurs], [AccessLevel] COLLATE BINARY AS "
                         "[AccessLevel] FROM [UserResurses])");
}

QString TTransfer::SourceSQL(int kind, const TTransferDb& source)
{
    const TStage& stage = Stages[kind];
    QString sql = stage.From ? QString::fromUtf8(stage.From) : AccessLevelSQL(source);
    QStringList order;
    for (const char* column : stage.Order) {
        if (!column)
            break;
        order << (*column == '*' ? source.collated(QString::fromUtf8(column + 1)) : QString::fromUtf8(column));
    }
    // Rows of equal keys in the table's order, as a SQLite file numbers them.
    if (stage.From && source.keepsStatements())
        order << QStringLiteral("rowid");
    return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

QString ErrorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const vt::DatabaseError*>(&e))
        return db->text();
    return QString::fromUtf8(e.what());
}

QString TTransfer::Record::markText() const
{
    if (Mark == 'E')
        return QStringLiteral("[ E ]");
    if (DataError)
        return QStringLiteral("[ e ]");
    return Mark == '=' ? QStringLiteral("[ = ]") : QStringLiteral("[ > ]");
}

QString TTransfer::Record::detail(bool trailingSpace) const
{
    QString text;
    for (const auto& [number, name] : Steps)
        text += QStringLiteral("#%1-%2; ").arg(number).arg(QString::fromUtf8(name));
    return text + (trailingSpace ? QStringLiteral("#0; ") : QStringLiteral("#0;"));
}

TTransfer::TTransfer(TTransferDb& source, TTransferDb& dest) : Source(source), Dest(dest) { }

void TTransfer::add(const QString& line)
{
    Lines << line;
    if (OnLine)
        OnLine(line);
}

QString TTransfer::prepared(const QString& text) const { return PrepareText(text, Options.Prepare); }

QString TTransfer::tabNum(qint64 n) const { return TabNumText(n, Options.TabNumMaxLength); }

void TTransfer::run(const TTransferOptions& options)
{
    Options = options;
    Stopped = false;
    ErrorFlag = false;
    Lines.clear();
    for (int& i : TotalsLine)
        i = -1;
    StartTime = QDateTime::currentDateTime();
    // A monotonic clock: a run over midnight must not come out negative.
    Elapsed.start();

    add(QString());
    add(QStringLiteral("Режим переноса данных: ") + Options.ModeText);
    add(QStringLiteral("Источник: ") + Options.SourceFile);
    add(QStringLiteral("Получатель: ") + Options.DestFile);
    add(QString());
    add(QStringLiteral("Дата: ") + StartTime.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  Время: ")
        + StartTime.time().toString(QStringLiteral("hh:mm:ss")));

    Critical = 0;
    try {
        // Copying over a destination that could not be cleared would mix old and new data.
        if (clearDestTables())
            for (int kind = 0; kind < tkCount; ++kind)
                copyStage(kind);
    } catch (const std::exception& e) {
        add(QStringLiteral(">>> Ошибка : [ ") + ErrorText(e) + QStringLiteral(" ]"));
        ErrorFlag = true;
    }
    dropRunIndexes();
    SourceDeps.clear();
    Employers.clear();
    AccountCodes.clear();

    add(QString());
    add(QString());
    if (Stopped) {
        add(QStringLiteral("Процесс переноса остановлен"));
    } else {
        // Records refused as critical errors make a transfer with errors; their totals follow.
        add(ErrorFlag || Critical > 0 ? QStringLiteral("Процесс переноса завершился с ошибками")
                                      : QStringLiteral("Процесс переноса успешно завершен"));
        for (int kind = 0; kind < tkCount && !ErrorFlag; ++kind) {
            const int i = TotalsLine[kind];
            if (i >= 0 && i + 1 < Lines.size())
                add(QStringLiteral(">>> ") + Lines.at(i) + QStringLiteral(". ") + Lines.at(i + 1) + QLatin1Char('.'));
        }
    }
    add(QString());
    add(QStringLiteral("Время выполнения операции: ") + QString::asprintf("%0.2f", double(Elapsed.elapsed()) / 1000.0));
    add(QString());
    add(QString());
}

bool TTransfer::clearDestTables()
{
    add(QString());
    add(QString());
    add(QStringLiteral("===== Этап 1. Очистка таблиц получателя ====="));
    add(QString());
    // All seven tables are emptied or none: the lines are added once the deletion is committed.
    QStringList lines;
    bool inTransaction = false;
    try {
        if (Options.Mode == tmReplace) {
            Dest.beginTrans();
            inTransaction = true;
        }
        for (int kind = 0; kind < tkCount; ++kind) {
            const TStage& t = Stages[kind];
            const QString table = QString::fromUtf8(t.Table);
            const int count = Dest.recCount(table);
            const QString prefix = QStringLiteral("Таблица \"") + QString::fromUtf8(t.Caption) + QStringLiteral("\". ");
            if (Options.Mode == tmReplace) {
                Dest.exec(QStringLiteral("DELETE FROM ") + table);
                lines << prefix + QStringLiteral("Удалено записей: ") + QString::number(count);
            } else {
                lines << prefix + QStringLiteral("Имеется записей: ") + QString::number(count);
            }
        }
        if (inTransaction) {
            Dest.commitTrans();
            inTransaction = false;
        }
        for (const QString& line : std::as_const(lines))
            add(line);
        if (Options.Mode == tmAppend) {
            add(QString());
            add(QStringLiteral("Для режима \"Добавление данных\" очистка таблиц не выполняется"));
        }
        return true;
    } catch (const std::exception& e) {
        if (inTransaction) {
            try {
                Dest.rollbackTrans();
            } catch (const std::exception&) {
            }
        }
        add(QStringLiteral("Ошибка!!! ") + ErrorText(e));
        ErrorFlag = true;
        return false;
    }
}

namespace {
// What a record tells once its batch is committed: its lines and its kind for the totals.
struct TRecordTold {
    QString Detail;
    QString Line;
    char Mark = 0;
    bool DataError = false;
};
}

void TTransfer::copyStage(int kind)
{
    if (Stopped)
        return;
    const TStage& stage = Stages[kind];
    const bool trailingSpace = stage.TrailingSpace;
    const QString table = QString::fromUtf8(stage.Caption);
    add(QString());
    add(QString());
    add(QStringLiteral("===== Этап %1. Перенос таблицы \"%2\" =====").arg(kind + 2).arg(table));
    add(QString());
    TotalsLine[kind] = -1;
    StageLookups.clear();
    InsertTable = nullptr;

    Record r;
    int inserted = 0;
    int critical = 0;
    int data = 0;
    // The stage's records in their order; each is told by its index, which keeps what the batch
    // holds for it small.
    QVector<TRecordTold> records;
    const auto tell = [&](qsizetype i) {
        TRecordTold& told = records[i];
        if (!told.Detail.isNull())
            add(told.Detail);
        add(told.Line);
        told.Line.clear();
        if (told.Mark == 'E')
            ++critical;
        else if (told.DataError)
            ++data;
        if (told.Mark == '>')
            ++inserted;
    };
    // Records are written in batches; what a record tells (its lines, its counts) is done once its
    // batch is committed, so the protocol and the totals name only what the database holds.
    vt::WriteBatch batch(Dest.database());
    try {
        const QString sql = SourceSQL(kind, Source);
        // Read as they are copied: the rows are not held as values all at once.
        const std::unique_ptr<vt::Cursor> rows = Source.openCursor(sql);
        // A reader on the destination's own file would keep its commits waiting.
        if (!Source.sqliteFile().isEmpty() && Source.sqliteFile() == Dest.sqliteFile())
            rows->buffer();
        // A column the source lacks would read as empty values on every record.
        int columns[std::size(stage.Columns)] = {};
        for (size_t c = 0; c < std::size(stage.Columns) && stage.Columns[c]; ++c) {
            const QString name = QString::fromUtf8(stage.Columns[c]);
            if ((columns[c] = rows->columnIndex(name)) < 0)
                throw vt::DatabaseError(QStringLiteral("Поле [%1] не найдено в таблице источника").arg(name), sql);
        }
        if (kind == tkAccount)
            prepareAccounts(Source.query(QString::fromUtf8(stage.CountSQL)).value(0, 0).toInt());
        for (int i = 0; !Stopped && rows->next(); ++i) {
            r = Record();
            r.KeepsSteps = Options.LogDetails;
            r.Rows = rows.get();
            r.Columns = columns;
            r.N = i + 1;
            batch.beginRow(vt::WriteBatch::Writes::One);
            (this->*stage.Copy)(r);
            TRecordTold told;
            if (Options.LogDetails)
                told.Detail = r.detail(trailingSpace);
            told.Line = r.markText() % r.Text % r.Messages;
            told.Mark = r.Mark;
            told.DataError = r.DataError;
            records.append(std::move(told));
            const auto tellLater = [&tell, n = records.size() - 1] { tell(n); };
            if (r.WriteFailed)
                batch.failRow(tellLater);
            else
                batch.endRow(tellLater);
            r.Rows = nullptr;
            if (OnRecord)
                OnRecord();
        }
        batch.commit();
        add(QString());
        TotalsLine[kind] = Lines.size();
        add(QStringLiteral("Всего перенесено ") + QString::fromUtf8(stage.Noun) + QStringLiteral(": ")
            + QString::number(inserted) + QStringLiteral(" из ") + QString::number(rows->rowCount()));
        Critical += critical;
        add(QStringLiteral("Ошибок переноса данных: %1 (критических: %2; ошибок данных: %3)")
                .arg(critical + data)
                .arg(critical)
                .arg(data));
    } catch (const std::exception& e) {
        // The records before the one that failed stay written, and are told before the error.
        QString lost;
        try {
            if (batch.isOpen()) {
                batch.failRow();
                batch.commit();
            }
        } catch (const std::exception& c) {
            lost = ErrorText(c);
        }
        if (Options.LogDetails && r.Rows)
            add(r.detail(trailingSpace));
        add(QStringLiteral(">>> Ошибка переноса таблицы \"") + table + QStringLiteral("\": ") + ErrorText(e));
        if (!lost.isEmpty() && lost != ErrorText(e))
            add(QStringLiteral(">>> Ошибка переноса таблицы \"") + table + QStringLiteral("\": ") + lost);
        ErrorFlag = true;
    }
}

bool TTransfer::insert(Record& r, const char* table, const TSQLParams& params)
{
    try {
        // A trace and ODBC see the statement with its literals.
        const bool withText = !Dest.keepsStatements() || Dest.traced();
        // Every row of a table names the same columns: while none of its values is left out, the
        // text made for the first row serves the rest and only the values change.
        const bool sameText = !withText && table == InsertTable && Insert.values.size() == params.size()
            && std::all_of(params.cbegin(), params.cend(), [](const TSQLParam& p) { return !p.Value.isEmpty(); });
        if (sameText) {
            insertAgain(table, params);
        } else {
            Insert = BoundInsert(QString::fromLatin1(table), params, withText);
            InsertTable = withText ? nullptr : table;
            InsertStatement = nullptr;
            InsertLiterals.clear();
            for (const TSQLParam& p : params)
                InsertLiterals << p.Value;
            Dest.exec(Insert);
        }
    } catch (const std::exception& e) {
        r.critical(QStringLiteral(" Ошибка добавления записи: ") + ErrorText(e) + QLatin1Char('.'));
        r.WriteFailed = true;
        return false;
    }
    r.Mark = '>';
    // Mostly the record's only message: taken as it stands, without a copy.
    if (r.Messages.isEmpty())
        r.Messages = QStringLiteral(" Перенос выполнен.");
    else
        r.Messages.prepend(QStringLiteral(" Перенос выполнен."));
    return true;
}

void TTransfer::insertAgain(const char* table, const TSQLParams& params)
{
    // Most columns repeat the last row's literal (its constants, its employee, its moment): only
    // the others are bound again, onto the statement that still holds the rest. It holds them
    // while it is the one bound last and nothing ran it since: a statement prepared anew has not
    // run yet.
    sqlite3_stmt* const last = InsertStatement;
    sqlite3_stmt* bound = nullptr;
    const auto bind = [&](sqlite3_stmt* st) -> vt::SqliteBinding {
        const bool holds = st == last && sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0) == InsertRuns;
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QString& literal = params.at(i).Value;
            if (holds && literal == InsertLiterals.at(i))
                continue;
            if (const int rc = BindSQLLiteral(st, int(i + 1), literal); rc != SQLITE_OK)
                return {rc, true};
            InsertLiterals[i] = literal;
        }
        bound = st;
        return {SQLITE_OK, false};
    };
    // A run that failed leaves nothing to build on.
    InsertStatement = nullptr;
    Dest.execBinding(Insert.sql, bind, [&] { return InsertSQL(QString::fromLatin1(table), params); });
    InsertStatement = bound;
    InsertRuns = sqlite3_stmt_status(bound, SQLITE_STMTSTATUS_RUN, 0);
}

QString TTransfer::saveProtocol(const QString& folder) const
{
    QString name = QFileInfo(Options.SourceFile).completeBaseName();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|;=]")), QStringLiteral("_"));
    const QString stem = QDir(folder).filePath(QStringLiteral("Transfer_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + QLatin1Char('_') + name);
    // Never overwrite an earlier protocol of the same second.
    QString path = stem + QStringLiteral(".log");
    for (int i = 1; QFileInfo::exists(path); ++i)
        path = stem + QStringLiteral("_%1.log").arg(i);
    QFile file(path);
    // The protocol names accounts: owner-only from the moment the file exists.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::NewOnly,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    if (!WriteProtocolLines(file, Lines))
        return {};
    return path;
}

QVector<int> TTransfer::sourceCounts(TTransferDb& source)
{
    QVector<int> counts;
    for (int kind = 0; kind < tkCount; ++kind) {
        const char* count = Stages[kind].CountSQL;
        const vt::Rows rows = source.query(count ? QString::fromUtf8(count) : AccessLevelSQL(source));
        counts << (count ? rows.value(0, QStringLiteral("RecCount")).toInt() : rows.rowCount());
    }
    return counts;
}

QVector<int> TTransfer::destCounts(TTransferDb& dest)
{
    QVector<int> counts;
    for (int kind = 0; kind < tkCount; ++kind)
        counts << dest.recCount(QString::fromUtf8(Stages[kind].Table));
    return counts;
}

int TTransfer::sourceTabNumDigits(TTransferDb& source)
{
    const QVariant v = source.query(QStringLiteral("SELECT MAX([TabNum]) AS MaxTabNum FROM [Users]"))
                           .value(0, QStringLiteral("MaxTabNum"));
    return v.isNull() ? 0 : QString::number(v.toLongLong()).size();
}

int TTransfer::destTabNumDigits(TTransferDb& dest)
{
    return dest.query(QStringLiteral("SELECT MAX(Len([TabNum])) AS MaxTabNum FROM tEmployer"))
        .value(0, QStringLiteral("MaxTabNum"))
        .toInt();
}

TTransfer::TDestVersion TTransfer::destVersion(TTransferDb& dest)
{
    const QString required = QStringLiteral("1.0");
    if (dest.hasTable(QStringLiteral("tInfo"))) {
        const QString text =
            dest.getValue(QStringLiteral("tInfo"), QStringLiteral("Version"), QStringLiteral("ID=0")).toString();
        return {text, text.isEmpty() || text == required};
    }
    if (dest.hasTable(QStringLiteral("tParam"))) {
        const QString text = dest.getValue(QStringLiteral("tParam"), QStringLiteral("ParamValue"),
                                     QStringLiteral("ParamID=") + QuotedSQL(QStringLiteral("Version")))
                                 .toString();
        return {text, text == required};
    }
    throw vt::DatabaseError(QStringLiteral("В базе данных нет таблиц tInfo и tParam"));
}
