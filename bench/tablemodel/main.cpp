// Inserting, updating and selecting rows through the table write model, each beside the same
// work done the fastest correct way straight on SQLite, the two taking turns round by round.
// Prints the best times and the median ratio of the rounds; exit code 1 when one is over its limit.
//   bench_tablemodel [rows] [--rounds N]      (100000 rows, 9 rounds by default)
#include "foundation/tablemodel/RDB.h"
#include "platform/database/SqliteStatement.h"
#include "platform/dates/DayCount.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// The fastest correct way to the same rows: one prepared statement per phase, its values bound,
// the new key from sqlite3_last_insert_rowid().
struct Raw {
    sqlite3* db = nullptr;

    explicit Raw(const QString& file)
    {
        if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
            std::exit(1);
        vt::registerSqliteExtension(db);
    }
    ~Raw() { sqlite3_close(db); }

    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        return st;
    }
    void run(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
    }
    void step(sqlite3_stmt* st)
    {
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_reset(st);
    }
};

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
        sqlite3_stmt* st =
            raw.prepare("INSERT INTO [tBench] ([Name], [Num], [Amount], [Flag], [Stamp]) VALUES (?, ?, ?, ?, ?);");
        for (int i = 1; i <= rows; ++i) {
            const QByteArray name = nameOf(i).toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, i);
            sqlite3_bind_double(st, 3, i * 0.25);
            sqlite3_bind_int(st, 4, i % 2 == 1 ? 1 : 0);
            sqlite3_bind_double(st, 5, kStamp + i / 86400.0);
            raw.step(st);
            check += sqlite3_last_insert_rowid(raw.db);
        }
        sqlite3_finalize(st);
    } else if (phase == 1) {
        sqlite3_stmt* st = raw.prepare("UPDATE [tBench] SET [Num]=?, [Amount]=? WHERE [BenchID]=?;");
        for (int id = 1; id <= rows; ++id) {
            sqlite3_bind_int64(st, 1, id * 2);
            sqlite3_bind_double(st, 2, id * 0.5);
            sqlite3_bind_int64(st, 3, id);
            raw.step(st);
        }
        sqlite3_finalize(st);
    } else {
        sqlite3_stmt* st =
            raw.prepare("SELECT [BenchID], [Name], [Num], [Amount], [Flag], [Stamp] FROM [tBench];");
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

// What a table holds, summed up, so that both ways are seen to write the same rows.
QString contentOf(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT COUNT(*), SUM(BenchID), SUM(Num), SUM(Amount), SUM(Flag), SUM(Stamp), SUM(LENGTH(Name)), MAX(Name) "
        "FROM tBench;",
        -1, &st, nullptr);
    QStringList values;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    sqlite3_finalize(st);
    return values.join(u'|');
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int rows = 100000, rounds = 9;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else
            rows = std::max(1, args[i].toInt());
    }
    QTemporaryDir dir;
    Raw raw(dir.filePath("raw.db"));
    auto db = vt::Database::createFile(dir.filePath("model.db"));
    sqlite3* modelHandle = vt::sqliteHandle(db->sqlDatabase());

    const char* names[] = {"insert", "update", "select"};
    std::vector<double> ratios[3];
    double bestModel[3] = {1e18, 1e18, 1e18}, bestRaw[3] = {1e18, 1e18, 1e18};
    std::printf("%d rows, %d rounds, the model and SQLite taking turns; times in ms\n", rows, rounds);
    std::fflush(stdout);
    for (int round = 0; round < rounds; ++round) {
        // Each round on new tables, so that every insert does the same work.
        raw.run("DROP TABLE IF EXISTS tBench;");
        raw.run(kSchema);
        raw.run("DELETE FROM sqlite_sequence;");
        db->exec(QStringLiteral("DROP TABLE IF EXISTS tBench;"));
        db->exec(QString::fromLatin1(kSchema));
        db->exec(QStringLiteral("DELETE FROM sqlite_sequence;"));
        std::printf("  round %d:", round + 1);
        for (int phase = 0; phase < 3; ++phase) {
            qint64 checkRaw = 0, checkModel = 0;
            double r = 0, m = 0;
            // Each goes first every other round: a machine that slows down weighs on both alike.
            if (round % 2 == 0) {
                r = timeRaw(raw, rows, phase, checkRaw);
                m = timeModel(*db, rows, phase, checkModel);
            } else {
                m = timeModel(*db, rows, phase, checkModel);
                r = timeRaw(raw, rows, phase, checkRaw);
            }
            if (checkRaw != checkModel) {
                std::fprintf(
                    stderr, "%s: model and SQLite disagree (%lld, %lld)\n", names[phase], checkModel, checkRaw);
                return 2;
            }
            ratios[phase].push_back(m / r);
            bestModel[phase] = std::min(bestModel[phase], m);
            bestRaw[phase] = std::min(bestRaw[phase], r);
            std::printf(" %s %.0f/%.0f", names[phase], m, r);
        }
        std::printf("\n");
        std::fflush(stdout);
        if (const QString a = contentOf(modelHandle), b = contentOf(raw.db); a != b) {
            std::fprintf(stderr, "the tables differ: %s against %s\n", qPrintable(a), qPrintable(b));
            return 2;
        }
    }

    std::printf("%-8s %10s %10s %8s\n", "best", "model", "sqlite", "median ratio");
    bool within = true;
    for (int phase = 0; phase < 3; ++phase) {
        const double ratio = median(ratios[phase]);
        // An update binds its values, so its kept statement serves every row: its limit is lower.
        const double limit = phase == 1 ? 1.3 : 1.5;
        within = within && ratio <= limit;
        std::printf("%-8s %10.1f %10.1f %8.2f  (%+.0f%%, limit %.1f)%s\n", names[phase], bestModel[phase],
            bestRaw[phase], ratio, (ratio - 1) * 100, limit, ratio > limit ? "  OVER" : "");
    }
    std::printf(within ? "the model keeps within each limit\n" : "the model goes OVER a limit\n");
    return within ? 0 : 1;
}
