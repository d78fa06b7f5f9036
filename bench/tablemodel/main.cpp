// Inserting, updating and selecting rows through the table write model, each beside the
// same statements sent straight to SQLite. Prints both times and their ratio.
//   bench_tablemodel [rows]      (100000 by default)
#include "foundation/tablemodel/RDB.h"
#include "platform/dates/DayCount.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* kSchema = "CREATE TABLE tBench (BenchID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE RUSSIAN, "
                      "Num INTEGER, Amount REAL, Flag INTEGER, Stamp REAL);";

const double kStamp = vt::toDayCount(QDateTime(QDate(2024, 5, 17), QTime(9, 30)));

QString nameOf(int i) { return QStringLiteral("Сотрудник №%1 O'Brien").arg(i); }

void defineModel(TTableEdit& t)
{
    t.CreateFor("tBench", "Проба", "BenchID");
    t.AddField("Name", "Имя", teftString, 50);
    t.AddField("Num", "Номер", teftInteger, 0);
    t.AddField("Amount", "Сумма", teftFloat, 0);
    t.AddField("Flag", "Признак", teftBoolean, 0);
    t.AddField("Stamp", "Время", teftDateTime, 0);
}

// ------------------------------------------------------------------ raw SQLite

struct Raw {
    sqlite3* db = nullptr;

    explicit Raw(const QString& file)
    {
        if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
            std::exit(1);
        vt::registerSqliteExtension(db);
        run(kSchema);
    }
    ~Raw() { sqlite3_close(db); }

    void run(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        while (sqlite3_step(st) == SQLITE_ROW) { }
        sqlite3_finalize(st);
    }

    qint64 newId()
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT last_insert_rowid() AS NewID;", -1, &st, nullptr);
        sqlite3_step(st);
        const qint64 id = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return id;
    }
};

// The statements the model sends, composed by hand with the same literal helpers.
QString rawInsert(int i)
{
    return QStringLiteral("INSERT INTO [tBench] ([Name], [Num], [Amount], [Flag], [Stamp]) VALUES (")
        + QuotedSQL(nameOf(i)) + QStringLiteral(", ") + IntToSQL(i) + QStringLiteral(", ") + FloatToSQL(i * 0.25)
        + QStringLiteral(", ") + BoolToSQL(i % 2 == 1) + QStringLiteral(", ") + FloatToSQL(kStamp + i / 86400.0)
        + QStringLiteral(");");
}

QString rawUpdate(int id)
{
    return QStringLiteral("UPDATE [tBench] SET [Num]=") + IntToSQL(id * 2) + QStringLiteral(", [Amount]=")
        + FloatToSQL(id * 0.5) + QStringLiteral(" WHERE [BenchID]=") + IntToSQL(id) + QStringLiteral(";");
}

struct RowValues {
    qint64 id, num;
    double amount, stamp;
    bool flag;
    QString name;
};

double timeRaw(Raw& raw, int rows, int phase, qint64& check)
{
    QElapsedTimer timer;
    timer.start();
    raw.run("BEGIN;");
    if (phase == 0) {
        for (int i = 1; i <= rows; ++i) {
            raw.run(rawInsert(i));
            check += raw.newId();
        }
    } else if (phase == 1) {
        for (int id = 1; id <= rows; ++id)
            raw.run(rawUpdate(id));
    } else {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            raw.db, "SELECT [BenchID], [Name], [Num], [Amount], [Flag], [Stamp] FROM [tBench];", -1, &st, nullptr);
        RowValues v;
        while (sqlite3_step(st) == SQLITE_ROW) {
            v.id = sqlite3_column_int64(st, 0);
            v.name = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
            v.num = sqlite3_column_int64(st, 2);
            v.amount = sqlite3_column_double(st, 3);
            v.flag = sqlite3_column_int(st, 4) != 0;
            v.stamp = sqlite3_column_double(st, 5);
            check += v.num + v.name.size();
        }
        sqlite3_finalize(st);
    }
    raw.run("COMMIT;");
    return timer.nsecsElapsed() / 1e6;
}

// ------------------------------------------------------------------ through the model

double timeModel(vt::Database& db, int rows, int phase, qint64& check)
{
    TTableEdit t;
    defineModel(t);
    t.SetConnection(&db);
    QElapsedTimer timer;
    timer.start();
    t.BeginTrans();
    if (phase == 0) {
        TTableEditField* name = t.FieldByName("Name");
        TTableEditField* num = t.FieldByName("Num");
        TTableEditField* amount = t.FieldByName("Amount");
        TTableEditField* flag = t.FieldByName("Flag");
        TTableEditField* stamp = t.FieldByName("Stamp");
        for (int i = 1; i <= rows; ++i) {
            name->SetValue(nameOf(i));
            num->SetValue(i);
            amount->SetValue(i * 0.25);
            flag->SetValue(i % 2 == 1);
            stamp->SetValue(kStamp + i / 86400.0);
            check += t.Insert();
        }
    } else if (phase == 1) {
        TTableEditField* num = t.FieldByName("Num");
        TTableEditField* amount = t.FieldByName("Amount");
        for (int id = 1; id <= rows; ++id) {
            t.SetAssigned(false);
            num->SetValue(id * 2);
            amount->SetValue(id * 0.5);
            t.Update(id);
        }
    } else {
        TTableEditField* name = t.FieldByName("Name");
        TTableEditField* num = t.FieldByName("Num");
        for (bool more = t.LoadWhere(QString(), QString()); more; more = t.NextRecord())
            check += num->Value.toLongLong() + name->Value.toString().size();
    }
    t.CommitTrans();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    Raw raw(dir.filePath("raw.db"));
    auto db = vt::Database::createFile(dir.filePath("model.db"));
    db->exec(QString::fromLatin1(kSchema));

    const char* names[] = {"insert", "update", "select"};
    std::printf("%d rows; times in ms\n%-8s %10s %10s %8s\n", rows, "", "model", "sqlite", "ratio");
    bool within = true;
    for (int phase = 0; phase < 3; ++phase) {
        qint64 checkRaw = 0, checkModel = 0;
        const double r = timeRaw(raw, rows, phase, checkRaw);
        const double m = timeModel(*db, rows, phase, checkModel);
        if (checkRaw != checkModel) {
            std::fprintf(stderr, "%s: model and SQLite disagree (%lld, %lld)\n", names[phase], checkModel, checkRaw);
            return 2;
        }
        const double ratio = m / r;
        // An update binds its values, so its kept statement serves every row: its limit is lower.
        const double limit = phase == 1 ? 1.3 : 1.5;
        within = within && ratio <= limit;
        std::printf("%-8s %10.1f %10.1f %8.2f  (%+.0f%%, limit %.1f)\n", names[phase], m, r, ratio, (ratio - 1) * 100,
            limit);
    }
    std::printf(within ? "the model keeps within each limit\n" : "the model goes OVER a limit\n");
    return within ? 0 : 1;
}
