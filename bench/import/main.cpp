// bench_import: loading a password file of N accounts (default 100,000) into a new import through
// the loader, beside the bare work: the same file read line by line, each line cut at its
// semicolons, the password encoded and the row inserted by one prepared SQLite statement. Both
// commit each row on its own, as the loading does. Exit code 1 when the loader takes more than
// 1.5 times the bare work.
//   bench_import [FOLDER] [--count N]      FOLDER defaults to a temporary folder
#include "bench/common/BenchOptions.h"
#include "data/importscheme/ImportScheme.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "passwords/importreader/PassImportLoader.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cmath>

namespace {

constexpr int kResource = 101;
constexpr int kLevel = 101;

void writeFile(const QString& path, int count)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    for (int i = 1; i <= count; ++i) {
        chunk += vt::toCp1251(QStringLiteral("user%1;Пароль%1;учетная запись %1;31.12.2011\r\n").arg(i));
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

// User code, password, description and end date, each by offset 0 up to ";".
int insertScheme(vt::Database& db)
{
    TImportSchemePass pass;
    pass.AccountRowCount = 1;
    const TImportSchemePassTexts texts = EncodeImportSchemePass(pass);
    const auto value = [](quint8 position, quint8 kind) {
        TImportSchemePassValue v;
        v.Position = position;
        v.Kind = kind;
        v.FindMode = 1;
        v.FixedSep = QStringLiteral(";");
        return EncodeImportSchemePassValue(v);
    };
    db.exec(QStringLiteral("INSERT INTO tImportSchemePass (Name, DataBeginValue, AccountValue, UserCodeValue, "
                           "PasswordValue, PassDescriptionValue, EndDateValue, DateFormat) VALUES (?,?,?,?,?,?,?,?)"),
        {QStringLiteral("Тест"), texts.DataBeginValue, texts.AccountValue, value(1, 8), value(2, 9), value(3, 10),
            value(4, 12), QStringLiteral("дд.мм.гггг")});
    return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

// The bare work, done a block of lines at a time so that it can alternate with the loader's.
class TBareLoad {
public:
    TBareLoad(const QString& dbPath, const QString& filePath) : m_file(filePath)
    {
        if (sqlite3_open_v2(dbPath.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(dbPath));
        if (!m_file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(filePath));
        sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
        const QByteArray import = QStringLiteral("INSERT INTO tImport (ImportTypeID, Number, Date, Name, DataFilePath) "
                                                 "VALUES (10, 1, %1, 'x', 'x');")
                                      .arg(std::floor(vt::nowDayCount()))
                                      .toUtf8();
        sqlite3_exec(m_db, import.constData(), nullptr, nullptr, nullptr);
        m_importID = sqlite3_last_insert_rowid(m_db);
        sqlite3_prepare_v2(m_db,
            "INSERT INTO tImportPass (ImportID, ImportStateID, ResourceID, AccessLevelID, Number, UserCode, Password, "
            "PassDescription, EndDate, _UserCode, _UserDateTime) VALUES (?, 100, ?, ?, ?, ?, ?, ?, ?, '', ?)",
            -1, &m_insert, nullptr);
    }
    ~TBareLoad()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }

    // Loads up to lines more lines; false at the end of the file.
    bool Step(int lines)
    {
        for (int i = 0; i < lines; ++i) {
            const QString line = m_file.atEnd() ? QString() : vt::fromCp1251(m_file.readLine()).trimmed();
            if (line.isEmpty()) {
                finish();
                return false;
            }
            const QStringList parts = line.split(QLatin1Char(';'));
            const QByteArray user = parts.value(0).toUtf8();
            const QByteArray password = EncodePassword(parts.value(1)).toUtf8();
            const QByteArray description = parts.value(2).toUtf8();
            const QDate end = QDate::fromString(parts.value(3), QStringLiteral("dd.MM.yyyy"));
            sqlite3_bind_int64(m_insert, 1, m_importID);
            sqlite3_bind_int(m_insert, 2, kResource);
            sqlite3_bind_int(m_insert, 3, kLevel);
            sqlite3_bind_int(m_insert, 4, ++m_rows);
            sqlite3_bind_text(m_insert, 5, user.constData(), int(user.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 6, password.constData(), int(password.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 7, description.constData(), int(description.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(m_insert, 8, vt::toDayCount(end));
            sqlite3_bind_double(m_insert, 9, vt::nowDayCount());
            if (sqlite3_step(m_insert) != SQLITE_DONE)
                qFatal("bare insert failed: %s", sqlite3_errmsg(m_db));
            sqlite3_reset(m_insert);
        }
        return true;
    }
    int Rows() const { return m_rows; }

private:
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        const QByteArray update =
            QStringLiteral("UPDATE tImport SET TotalCount=%1 WHERE ImportID=%2;").arg(m_rows).arg(m_importID).toUtf8();
        sqlite3_exec(m_db, update.constData(), nullptr, nullptr, nullptr);
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    QFile m_file;
    sqlite3_int64 m_importID = 0;
    int m_rows = 0;
    bool m_finished = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    const vt::bench::FolderOptions options = vt::bench::folderOptions(app.arguments().mid(1), {QString(), 100000, 0, {}}, temp);
    const QString& folder = options.folder;
    const int count = options.count;
    const QString loaderDb = folder + QStringLiteral("/bench_import_loader.db");
    const QString bareDb = folder + QStringLiteral("/bench_import_bare.db");
    const QString file = folder + QStringLiteral("/bench_import_accounts.txt");
    QFile::remove(loaderDb);
    QFile::remove(bareDb);
    vt::makeFixtureDatabase(vt::DatabaseKind::Sample, loaderDb);
    QFile::copy(loaderDb, bareDb);
    writeFile(file, count);

    // The two alternate in blocks, so that a disk that slows down or speeds up meanwhile weighs
    // on both alike.
    constexpr int Block = 250;
    auto db = vt::Database::openFile(loaderDb);
    TPassImportLoadParams params{kResource, kLevel, insertScheme(*db), file, QStringLiteral("bench")};
    TBareLoad bare(bareDb, file);
    double bareSeconds = 0;
    qint64 loaderNanos = 0;
    QElapsedTimer timer;
    TPassImportLoader loader;
    loader.OnProgress = [&](int rows, qint64, qint64) {
        if (rows % Block == 0) {
            const qint64 loaderPart = timer.nsecsElapsed();
            QElapsedTimer bareTimer;
            bareTimer.start();
            bare.Step(Block);
            bareSeconds += bareTimer.nsecsElapsed() / 1e9;
            timer.restart();
            loaderNanos += loaderPart;
        }
        return true;
    };
    timer.start();
    const TPassImportLoadResult result = loader.Load(*db, params);
    loaderNanos += timer.nsecsElapsed();
    QElapsedTimer bareTimer;
    bareTimer.start();
    while (bare.Step(Block)) { }
    bareSeconds += bareTimer.nsecsElapsed() / 1e9;
    const int bareRows = bare.Rows();
    const double loaderSeconds = loaderNanos / 1e9;

    const double ratio = loaderSeconds / std::max(bareSeconds, 1e-9);
    out << "accounts " << count << ", loaded " << result.TotalCount << ", bare " << bareRows << "\n";
    out << "loader:      " << QString::number(loaderSeconds, 'f', 3) << " s ("
        << QString::number(loaderSeconds * 1e6 / std::max(count, 1), 'f', 1) << " us/account)\n";
    out << "bare SQLite: " << QString::number(bareSeconds, 'f', 3) << " s ("
        << QString::number(bareSeconds * 1e6 / std::max(count, 1), 'f', 1) << " us/account)\n";
    out << "ratio " << QString::number(ratio, 'f', 2) << " (limit 1.50)\n";
    return result.TotalCount == count && bareRows == count && result.Error.isEmpty() && ratio <= 1.5 ? 0 : 1;
}
