// Inserting, updating and selecting rows through the table write model, each beside the same
// work done the fastest correct way straight on SQLite, the two taking turns a hundredth of the
// rows at a time, so that a busy spell of the machine weighs on both alike. Prints the best
// times and the median ratio of the rounds; exit code 1 when one is over its limit.
//   bench_tablemodel [rows] [--rounds N]      (100000 rows, 9 rounds by default)
#include "bench/common/BareTurns.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/SqliteStatement.h"
#include "platform/dates/DayCount.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QCoreApplication>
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

// One phase's rows done straight on SQLite, a block at a time as the model's run reaches it:
// one prepared statement, its values bound, the new key from sqlite3_last_insert_rowid(), the
// whole phase in one transaction.
class RawPhase : public vt::bench::TBareStage {
public:
    RawPhase(Raw& raw, int rows, int phase, qint64& check) : m_raw(raw), m_total(rows), m_phase(phase), m_check(check)
    {
    }

    bool Step(int rows) override
    {
        if (m_done)
            return false;
        if (!m_st) {
            m_raw.run("BEGIN;");
            m_st = m_raw.prepare(m_phase == 0
                    ? "INSERT INTO [tBench] ([Name], [Num], [Amount], [Flag], [Stamp]) VALUES (?, ?, ?, ?, ?);"
                    : m_phase == 1 ? "UPDATE [tBench] SET [Num]=?, [Amount]=? WHERE [BenchID]=?;"
                                   : "SELECT [BenchID], [Name], [Num], [Amount], [Flag], [Stamp] FROM [tBench];");
        }
        bool more = true;
        for (int k = 0; k < rows && more; ++k)
            more = Row();
        if (more)
            return true;
        sqlite3_finalize(m_st);
        m_raw.run("COMMIT;");
        m_done = true;
        return false;
    }

private:
    // One row more; false once there is none.
    bool Row()
    {
        if (m_phase == 2) {
            if (sqlite3_step(m_st) != SQLITE_ROW)
                return false;
            m_values.id = sqlite3_column_int64(m_st, 0);
            m_values.name = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(m_st, 1)), sqlite3_column_bytes(m_st, 1));
            m_values.num = sqlite3_column_int64(m_st, 2);
            m_values.amount = sqlite3_column_double(m_st, 3);
            m_values.flag = sqlite3_column_int(m_st, 4) != 0;
            m_values.stamp = sqlite3_column_double(m_st, 5);
            m_check += m_values.num + m_values.name.size();
            ++m_rows;
            return true;
        }
        if (m_next > m_total)
            return false;
        const int i = m_next++;
        if (m_phase == 0) {
            const QByteArray name = nameOf(i).toUtf8();
            sqlite3_bind_text(m_st, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_int64(m_st, 2, i);
            sqlite3_bind_double(m_st, 3, i * 0.25);
            sqlite3_bind_int(m_st, 4, i % 2 == 1 ? 1 : 0);
            sqlite3_bind_double(m_st, 5, kStamp + i / 86400.0);
            m_raw.step(m_st);
            m_check += sqlite3_last_insert_rowid(m_raw.db);
        } else {
            sqlite3_bind_int64(m_st, 1, i * 2);
            sqlite3_bind_double(m_st, 2, i * 0.5);
            sqlite3_bind_int64(m_st, 3, i);
            m_raw.step(m_st);
        }
        ++m_rows;
        return true;
    }

    Raw& m_raw;
    const int m_total;
    const int m_phase;
    qint64& m_check;
    sqlite3_stmt* m_st = nullptr;
    int m_next = 1;
    bool m_done = false;
    RowValues m_values;
};

// ------------------------------------------------------------------ through the model

// The phase through the model, the bare phase taking its turn after every block of rows.
void timeModel(vt::Database& db, vt::bench::TTurns& turns, int rows, int phase, qint64& check)
{
    TTableEdit t;
    defineModel(t);
    t.SetConnection(&db);
    turns.Start();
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
            turns.At(i);
        }
    } else if (phase == 1) {
        TTableEditField* num = t.FieldByName("Num");
        TTableEditField* amount = t.FieldByName("Amount");
        for (int id = 1; id <= rows; ++id) {
            t.SetAssigned(false);
            num->SetValue(id * 2);
            amount->SetValue(id * 0.5);
            t.Update(id);
            turns.At(id);
        }
    } else {
        TTableEditField* name = t.FieldByName("Name");
        TTableEditField* num = t.FieldByName("Num");
        int read = 0;
        for (bool more = t.LoadWhere(QString(), QString()); more; more = t.NextRecord()) {
            check += num->Value.toLongLong() + name->Value.toString().size();
            turns.At(++read);
        }
    }
    t.CommitTrans();
    turns.Finish();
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
    std::printf(
        "%d rows, %d rounds, the model and SQLite taking turns a hundredth of the rows at a time; times in ms\n", rows,
        rounds);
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
            RawPhase bare(raw, rows, phase, checkRaw);
            vt::bench::TTurns turns(bare, std::max(1, rows / 100));
            timeModel(*db, turns, rows, phase, checkModel);
            const double m = turns.RunSeconds() * 1e3, r = turns.BareSeconds() * 1e3;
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
