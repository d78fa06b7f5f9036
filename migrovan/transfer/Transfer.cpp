#include "Transfer.h"

#include "TransferRecord.h"
#include "TransferTables.h"

#include "platform/database/DatabaseError.h"
#include "platform/dates/DayCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    for (const QString& s : Steps)
        text += s + QStringLiteral("; ");
    return text + (trailingSpace ? QStringLiteral("#0; ") : QStringLiteral("#0;"));
}

TTransfer::TTransfer(TTransferDb& source, TTransferDb& dest) : Source(source), Dest(dest) { }

void TTransfer::add(const QString& line)
{
    Lines << line;
    if (OnLine)
        OnLine(line);
}

QString TTransfer::prepared(const QVariant& v) const { return PrepareText(v.toString(), Options.Prepare); }

QString TTransfer::tabNum(qint64 n) const { return TabNumText(n, Options.TabNumMaxLength); }

QString TTransfer::nowSQL() const { return DateTimeToSQL(vt::nowDayCount()); }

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

    try {
        clearDestTables();
        copyStage(
            2, QStringLiteral("SELECT * FROM Deps ORDER BY [Dep]"), false, [this](Record& r) { copyDivision(r); });
        copyStage(3, QStringLiteral("SELECT * FROM Posts ORDER BY [Post]"), false, [this](Record& r) { copyPost(r); });
        copyStage(
            4, QStringLiteral("SELECT * FROM Users ORDER BY [TabNum]"), false, [this](Record& r) { copyEmployer(r); });
        copyStage(
            5, QStringLiteral("SELECT * FROM Resurses ORDER BY Resurs"), false, [this](Record& r) { copyResource(r); });
        copyStage(6,
            QStringLiteral(
                "SELECT DISTINCT [Resurs], [AccessLevel] FROM UserResurses ORDER BY [Resurs], [AccessLevel]"),
            true, [this](Record& r) { copyAccessLevel(r); });
        copyStage(7, QStringLiteral("SELECT * FROM AccessLevels ORDER BY [AccessLevel]"), true,
            [this](Record& r) { copyAccessLevelName(r); });
        copyStage(8, QStringLiteral("SELECT * FROM UserResurses ORDER BY [TabNum], [Resurs], [AccessLevel]"), true,
            [this](Record& r) { copyAccount(r); });
    } catch (const std::exception& e) {
        add(QStringLiteral(">>> Ошибка : [ ") + ErrorText(e) + QStringLiteral(" ]"));
        ErrorFlag = true;
    }

    add(QString());
    add(QString());
    if (Stopped) {
        add(QStringLiteral("Процесс переноса остановлен"));
    } else if (ErrorFlag) {
        add(QStringLiteral("Процесс переноса завершился с ошибками"));
    } else {
        add(QStringLiteral("Процесс переноса успешно завершен"));
        for (int stage = 2; stage <= 8; ++stage) {
            const int i = TotalsLine[stage];
            if (i >= 0 && i + 1 < Lines.size())
                add(QStringLiteral(">>> ") + Lines.at(i) + QStringLiteral(". ") + Lines.at(i + 1) + QLatin1Char('.'));
        }
    }
    add(QString());
    add(QStringLiteral("Время выполнения операции: ") + QString::asprintf("%0.2f", double(Elapsed.elapsed()) / 1000.0));
    add(QString());
    add(QString());
}

void TTransfer::clearDestTables()
{
    add(QString());
    add(QString());
    add(QStringLiteral("===== Этап 1. Очистка таблиц получателя ====="));
    add(QString());
    try {
        for (int kind = 0; kind < tkCount; ++kind) {
            const TTransferTable& t = TransferTable(kind);
            const QString table = QString::fromUtf8(t.Table);
            const int count = Dest.recCount(table);
            const QString prefix = QStringLiteral("Таблица \"") + QString::fromUtf8(t.Caption) + QStringLiteral("\". ");
            if (Options.Mode == tmReplace) {
                Dest.exec(QStringLiteral("DELETE FROM ") + table);
                add(prefix + QStringLiteral("Удалено записей: ") + QString::number(count));
            } else {
                add(prefix + QStringLiteral("Имеется записей: ") + QString::number(count));
            }
        }
        if (Options.Mode == tmAppend) {
            add(QString());
            add(QStringLiteral("Для режима \"Добавление данных\" очистка таблиц не выполняется"));
        }
    } catch (const std::exception& e) {
        add(QStringLiteral("Ошибка!!! ") + ErrorText(e));
        ErrorFlag = true;
    }
}

namespace {
struct StageText {
    const char* Table;
    const char* Noun;
};
const StageText Stages[9] = {
    {},
    {},
    {"Подразделения", "подразделений"},
    {"Должности", "должностей"},
    {"Сотрудники", "сотрудников"},
    {"Ресурсы", "ресурсов"},
    {"Уровни доступа", "уровней доступа"},
    {"Наименования уровней доступа", "наименований уровней доступа"},
    {"Учетные записи", "учетных записей"},
};
}

void TTransfer::copyStage(int stage, const QString& sql, bool trailingSpace, const Step& step)
{
    if (Stopped)
        return;
    const QString table = QString::fromUtf8(Stages[stage].Table);
    add(QString());
    add(QString());
    add(QStringLiteral("===== Этап %1. Перенос таблицы \"%2\" =====").arg(stage).arg(table));
    add(QString());
    TotalsLine[stage] = -1;

    Record r;
    int inserted = 0;
    int critical = 0;
    int data = 0;
    try {
        const vt::Rows rows = Source.query(sql);
        for (int i = 0; i < rows.rowCount() && !Stopped; ++i) {
            r = Record();
            r.Rows = &rows;
            r.Row = i;
            r.N = i + 1;
            step(r);
            if (Options.LogDetails)
                add(r.detail(trailingSpace));
            add(r.markText() + r.Text + r.Messages);
            if (r.Mark == 'E')
                ++critical;
            else if (r.DataError)
                ++data;
            if (r.Mark == '>')
                ++inserted;
            r.Rows = nullptr;
            if (OnRecord)
                OnRecord();
        }
        add(QString());
        TotalsLine[stage] = Lines.size();
        add(QStringLiteral("Всего перенесено ") + QString::fromUtf8(Stages[stage].Noun) + QStringLiteral(": ")
            + QString::number(inserted) + QStringLiteral(" из ") + QString::number(rows.rowCount()));
        add(QStringLiteral("Ошибок переноса данных: %1 (критических: %2; ошибок данных: %3)")
                .arg(critical + data)
                .arg(critical)
                .arg(data));
    } catch (const std::exception& e) {
        if (Options.LogDetails && r.Rows)
            add(r.detail(trailingSpace));
        add(QStringLiteral(">>> Ошибка переноса таблицы \"") + table + QStringLiteral("\": ") + ErrorText(e));
        ErrorFlag = true;
    }
}

bool TTransfer::insert(Record& r, const QString& table, const TSQLParams& params)
{
    try {
        Dest.exec(InsertSQL(table, params));
    } catch (const std::exception& e) {
        r.critical(QStringLiteral(" Ошибка добавления записи: ") + ErrorText(e) + QLatin1Char('.'));
        return false;
    }
    r.Mark = '>';
    r.Messages.prepend(QStringLiteral(" Перенос выполнен."));
    return true;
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = Lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    if (file.write(text) != text.size())
        return {};
    return path;
}

QVector<int> TTransfer::sourceCounts(TTransferDb& source)
{
    QVector<int> counts;
    for (int kind = 0; kind < tkCount; ++kind) {
        const vt::Rows rows = source.query(QString::fromUtf8(TransferTable(kind).SourceSQL));
        counts << (kind == tkAccessLevel ? rows.rowCount() : rows.value(0, QStringLiteral("RecCount")).toInt());
    }
    return counts;
}

QVector<int> TTransfer::destCounts(TTransferDb& dest)
{
    QVector<int> counts;
    for (int kind = 0; kind < tkCount; ++kind)
        counts << dest.recCount(QString::fromUtf8(TransferTable(kind).Table));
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
