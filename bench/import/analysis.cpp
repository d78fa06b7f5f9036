// bench_import_analysis: the analysis of an import of 100,000 loaded rows against a resource of
// 100,000 accounts (half of the passwords changed, a tenth of the accounts new), each row's result
// written by its own statement, beside the bare statements of the same run sent straight to
// SQLite: the reads of the rows and the accounts and the same UPDATE of each row, each committed
// on its own as well.
//   bench_import_analysis [FOLDER] [--count N]      FOLDER defaults to a temporary folder
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "passwords/importanalysis/PassImportAnalysis.h"
#include "platform/database/Database.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cmath>

namespace {

constexpr double kToday = 45458;

// Straight on SQLite in one transaction: the generated rows need no model.
void fill(const QString& path, int count)
{
    vt::makeFixtureDatabase(vt::DatabaseKind::Shipped, path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || vt::registerSqliteExtension(db) != SQLITE_OK)
        qFatal("bench_import_analysis: cannot open %s", qPrintable(path));
    char* error = nullptr;
    const int begun = sqlite3_exec(db,
        "BEGIN;"
        "INSERT INTO tResource (ResourceID, Code, Name, PeriodTypeID, PeriodByEndMonth) VALUES (1, 'ABS', 'АБС', 20, "
        "0);"
        "INSERT INTO tAccessLevel (AccessLevelID, ResourceID, Name) VALUES (1, 1, 'Чтение');"
        "INSERT INTO tImport (ImportID, ImportTypeID, SchemeParams, Number, Name) "
        "VALUES (1, 10, '060708090A0B0C', 1, 'Импорт паролей по ресурсу АБС');",
        nullptr, nullptr, &error);
    if (begun != SQLITE_OK)
        qFatal("bench_import_analysis: %s", error);
    sqlite3_stmt* account = nullptr;
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tAccount (ResourceID, AccessLevelID, UserCode, Password) VALUES (1, 1, ?, ?)",
        -1, &account, nullptr);
    sqlite3_prepare_v2(db,
        "INSERT INTO tImportPass (ImportID, ImportStateID, ResourceID, AccessLevelID, Number, Resource, AccessLevel, "
        "UserCode, Password, PassDescription, BeginDate, EndDate) "
        "VALUES (1, 100, 1, 1, ?, 'АБС', 'Чтение', ?, ?, 'описание', ?, ?)",
        -1, &row, nullptr);
    for (int i = 1; i <= count; ++i) {
        const QByteArray user = QStringLiteral("user%1").arg(i).toUtf8();
        if (i % 10 != 0) { // every tenth account of the file is new
            const QByteArray stored = EncodePassword(QStringLiteral("p%1").arg(i)).toUtf8();
            sqlite3_bind_text(account, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(account, 2, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
            sqlite3_step(account);
            sqlite3_reset(account);
        }
        const QByteArray stored = EncodePassword(QStringLiteral("p%1").arg(i % 2 ? i : -i)).toUtf8();
        sqlite3_bind_int(row, 1, i);
        sqlite3_bind_text(row, 2, user.constData(), int(user.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 3, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(row, 4, kToday);
        sqlite3_bind_double(row, 5, kToday + 30);
        sqlite3_step(row);
        sqlite3_reset(row);
    }
    sqlite3_finalize(account);
    sqlite3_finalize(row);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    const vt::bench::FolderOptions options = vt::bench::folderOptions(app.arguments().mid(1), {QString(), 100000, 0, {}}, temp);
    const QString& folder = options.folder;
    const int count = options.count;
    const QString analysisDb = folder + QStringLiteral("/bench_import_analysis.db");
    const QString rawDb = folder + QStringLiteral("/bench_import_raw.db");
    QFile::remove(analysisDb);
    QFile::remove(rawDb);
    out << "filling " << count << " accounts and loaded rows...\n";
    out.flush();
    fill(analysisDb, count);
    QFile::copy(analysisDb, rawDb);

    // The bare run: the same reads, then each row's UPDATE (its results as the analysis gives
    // them) committed on its own.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(rawDb.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || vt::registerSqliteExtension(raw) != SQLITE_OK)
        return 1;
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    // The rows' keys in file order (the shipped database starts its keys above 10000).
    QList<qint64> keys;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT ImportPassID FROM tImportPass ORDER BY Number", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            keys << sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    QList<QByteArray> statements;
    statements.reserve(count);
    for (int i = 1; i <= count && i <= keys.size(); ++i) {
        const bool isNew = i % 10 == 0;
        const bool changed = !isNew && i % 2 == 0;
        const QList<int> codes = isNew ? QList<int>{61} : changed ? QList<int>{51} : QList<int>{};
        statements << (QStringLiteral("UPDATE [tImportPass] SET [MsgCodes]=") + QuotedSQL(ImportCodesToText(codes))
            + QStringLiteral(", [ImportStateID]=") + IntToSQL(isNew ? 120 : 110) + QStringLiteral(", [ErrorCount]=")
            + IntToSQL(isNew ? 1 : 0) + QStringLiteral(", [WarningCount]=") + IntToSQL(changed ? 1 : 0)
            + QStringLiteral(" WHERE [ImportPassID]=") + IntToSQL(keys[i - 1]) + u';')
                          .toUtf8();
    }
    const auto bareRead = [raw](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sqlite3_column_text(st, c);
            ++rows;
        }
        sqlite3_finalize(st);
        return rows;
    };
    // One run each: a second run would rewrite the same values, which SQLite commits at a
    // fraction of the cost of a first one.
    int failed = 0;
    const double rawMs = vt::bench::best(1, [&] {
        bareRead("SELECT AccountID, AccessLevelID, UserCode, Password FROM tAccount WHERE ResourceID=1");
        bareRead("SELECT ImportPassID, ImportStateID, Resource, AccessLevel, UserCode, Password, PassDescription, "
                 "BeginDate, EndDate FROM tImportPass WHERE ImportID=1");
        for (const QByteArray& s : statements)
            if (sqlite3_exec(raw, s.constData(), nullptr, nullptr, nullptr) != SQLITE_OK || sqlite3_changes(raw) != 1)
                ++failed;
    });

    auto db = vt::Database::openFile(analysisDb);
    InitTables(db.get());
    TMessageScript boxes; // nothing waits for a click
    TPassImportAnalysis analysis(db.get());
    analysis.Today = kToday;
    bool analysed = true;
    const double analysisMs = vt::bench::best(1, [&] { analysed = analysis.Analyze(1) && analysed; });
    const int ready = db->scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportStateID=110")).toInt();
    DoneTables();
    const QString rawError = QString::fromUtf8(sqlite3_errmsg(raw));
    sqlite3_close(raw);

    const double ratio = analysisMs / std::max(rawMs, 1e-9);
    out << "rows " << count << ", analysed " << analysis.AnalysedCount << ", ready " << ready << "\n";
    out << "analysis:   " << QString::number(analysisMs / 1000, 'f', 3) << " s ("
        << QString::number(analysisMs * 1000 / std::max(count, 1), 'f', 1) << " us/row)\n";
    out << "bare SQLite: " << QString::number(rawMs / 1000, 'f', 3) << " s ("
        << QString::number(rawMs * 1000 / std::max(count, 1), 'f', 1) << " us/row)\n";
    out << "ratio " << QString::number(ratio, 'f', 2) << " (limit 1.50)\n";
    if (failed > 0)
        out << "bare statements failed: " << failed << " (" << rawError << ")\n";
    const bool right = failed == 0 && analysed && analysis.AnalysedCount == count && ready == count - count / 10;
    if (!right)
        out << "the analysis did not give every row its state\n";
    return right && ratio <= 1.5 ? 0 : 1;
}
