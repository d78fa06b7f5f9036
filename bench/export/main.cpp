// bench_export: the password export of 200,000 accounts as the export wizard runs it (its
// protocol view shown, the file, the protocol lines, the log), beside the bare work: one
// statement over the same accounts read straight from SQLite, the passwords decoded and the
// lines written in Windows-1251. Two runs: with ";", which gives no warning lines, and with
// the wizard's default blank, which gives one per account (every name holds a blank); the
// memory the protocol of the second adds is checked against 200 MB for 400,000 lines.
//   bench_export [DATABASE] [--count N] [--rounds N]
//   DATABASE defaults to a generated one in the temp folder
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "data/dm/DM.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"
#include "foundation/wizard/TfWizard.h"
#include "passwords/export/PassExport.h"
#include "platform/sqlite/SqliteExtension.h"
#include "platform/text/Cp1251.h"
#include "testsupport/PeakMemory.h"
#include "testsupport/ConnectDM.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

constexpr double Limit = 2.0;
// The protocol of 400,000 lines adds at most this much.
constexpr double MemoryLimitMbPer400kLines = 200;
const char* const Fields[] = {"ResourceCode", "UserCode", "Password", "EmployerTabNum", "EmployerFIO"};

QString text(sqlite3_stmt* st, int column)
{
    const auto* p = reinterpret_cast<const char16_t*>(sqlite3_column_text16(st, column));
    return p ? QString::fromUtf16(p, sqlite3_column_bytes16(st, column) / 2) : QString();
}

// The same rows in the same order with the bare driver: one prepared statement with the
// accounts bound as one list, the lines written through one buffer. Returns the lines written.
qsizetype bareExport(sqlite3* db, const TIntValues& ids, QChar separator, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QByteArray list = "[";
    for (qsizetype k = 0; k < ids.size(); ++k)
        list += (k > 0 ? "," : "") + QByteArray::number(ids[k]);
    list += "]";
    const char* sql = "SELECT v.ResourceCode, v.UserCode, v.Password, v.EmployerTabNum, v.EmployerFIO "
                      "FROM json_each(?) AS c CROSS JOIN vAccountExport AS v ON v.AccountID = c.value";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_bind_text(st, 1, list.constData(), int(list.size()), SQLITE_STATIC);
    qsizetype lines = 0;
    QString line;
    while (sqlite3_step(st) == SQLITE_ROW) {
        line = text(st, 0) + separator + text(st, 1) + separator + DecodePassword(text(st, 2)) + separator + text(st, 3)
            + separator + text(st, 4) + QLatin1String("\r\n");
        file.write(vt::toCp1251(line));
        ++lines;
    }
    sqlite3_finalize(st);
    return lines;
}

QByteArray contents(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The export wizard's run on its protocol view, its log saved.
class TExportWizard {
public:
    explicit TExportWizard(const QString& logFolder) : m_logFolder(logFolder)
    {
        m_wizard.AddPage(m_wizard.MakeProtocolPanel(QStringLiteral("Протокол экспорта паролей")),
            QStringLiteral("  Шаг 3: экспорт паролей"));
        m_wizard.show();
    }
    void Run(TPassExport& run)
    {
        TWizardRunSettings settings;
        settings.ProgressCaption = QStringLiteral("Экспорт паролей");
        settings.LogFolder = m_logFolder;
        settings.LogName = TPassExport::LogNameTemplate;
        m_wizard.Execute(run, settings);
        QFile::remove(m_wizard.LastLogFileName());
    }
    qsizetype Lines() { return m_wizard.Protocol().Lines().size(); }
    qsizetype LogLines() const { return m_logLines; }
    // Saves once more, to count the lines the log holds.
    void CountLog()
    {
        const QString name = m_wizard.SaveLog(m_logFolder, QStringLiteral("COUNT_<Дата/Время>"));
        m_logLines = contents(name).count('\n');
        QFile::remove(name);
    }

private:
    TfWizard m_wizard{QStringLiteral("Мастер экспорта паролей")};
    QString m_logFolder;
    qsizetype m_logLines = 0;
};

struct TFigures {
    double run = 1e300;
    double bare = 1e300;
    bool same = true;
    int exported = 0;
    qsizetype bareLines = 0;
    double ratio() const { return run / std::max(bare, 1e-9); }
};

// The two alternate, round by round, so that a machine that slows down or speeds up meanwhile
// weighs on both alike; the best of each counts.
TFigures measure(TExportWizard& wizard, TPassExport& run, sqlite3* raw, const QString& bareFile, int rounds)
{
    TFigures f;
    QTextStream out(stdout);
    for (int round = 0; round < rounds; ++round) {
        f.run = std::min(f.run, vt::bench::best(1, [&] { wizard.Run(run); }));
        f.exported = run.Exported;
        const QChar separator = TPassExport::SeparatorChar(run.SeparatorIndex);
        f.bare = std::min(
            f.bare, vt::bench::best(1, [&] { f.bareLines = bareExport(raw, run.AccountIDs, separator, bareFile); }));
        f.same = f.same && contents(run.FileName) == contents(bareFile);
        QFile::remove(run.FileName);
        out << "  round " << round + 1 << " of " << rounds << Qt::endl;
    }
    return f;
}

}

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    const int count = vt::bench::countOption(args, QStringLiteral("--count"), 200000);
    const int rounds = vt::bench::countOption(args, QStringLiteral("--rounds"), 7);
    for (const QString& option : {QStringLiteral("--count"), QStringLiteral("--rounds")})
        if (const qsizetype at = args.indexOf(option); at >= 0)
            args.remove(at, std::min<qsizetype>(2, args.size() - at));
    QByteArray dbArg = args.isEmpty() ? QByteArray() : args.first().toLocal8Bit();
    char* fakeArgv[] = {argv[0], dbArg.data()};
    // Scale 0.5: 200,000 accounts, whose protocol with warnings has 400,000 lines.
    const QString dbPath = vt::bench::benchDatabase(args.isEmpty() ? 1 : 2, fakeArgv,
        QStringLiteral("vortelin_bench_export_200k.db"), vt::GenerateSizes::scaled(0.5));
    vt::bench::warmFileCache(dbPath);

    TMessageScript boxes;
    TDM dm;
    if (!vttest::connectDataModule(dm, dbPath)) {
        QTextStream(stderr) << "bench_export: the database did not connect\n";
        return 1;
    }
    InitTables(dm.Connection());
    TIntValues ids;
    const vt::Rows rows = dm.Connection()->query(
        QStringLiteral("SELECT AccountID FROM tAccount ORDER BY AccountID LIMIT ") + QString::number(count));
    for (int r = 0; r < rows.rowCount(); ++r)
        ids << rows.value(r, 0).toInt();

    QTemporaryDir folder;
    TPassExport run(dm);
    const TPassExport::TListFields offered = TPassExport::TableFields(*vAccountExport);
    for (const char* name : Fields)
        for (const TPassExport::TListField& f : offered)
            if (f.Name == QLatin1String(name))
                run.ExportFields << f;
    run.AccountIDs = ids;
    run.Prefix = QStringLiteral("EXPORT_");
    run.ExportFolder = folder.path();

    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    // The views sort and compare with the program's collation: the bare connection needs it too.
    if (vt::registerSqliteExtension(raw) != SQLITE_OK)
        return 1;
    const QString bareFile = folder.filePath(QStringLiteral("bare.txt"));

    TExportWizard wizard(folder.filePath(QStringLiteral("Логи")));
    // The memory first, while nothing of a run before it is held.
    run.SeparatorIndex = 0;
    out << "export with the blank separator: the memory its protocol adds ..." << Qt::endl;
    qint64 addedKb = -1;
    {
        const vt::TPeakMemory peak;
        wizard.Run(run);
        addedKb = peak.AddedKb();
    }
    QFile::remove(run.FileName);
    const qsizetype protocolLines = wizard.Lines();
    wizard.CountLog();

    out << "export with the blank separator (warning lines) ..." << Qt::endl;
    const TFigures blank = measure(wizard, run, raw, bareFile, rounds);
    run.SeparatorIndex = 1;
    out << "export with \";\" (no warning lines) ..." << Qt::endl;
    const TFigures semicolon = measure(wizard, run, raw, bareFile, rounds);
    sqlite3_close(raw);
    fProgress()->hide();
    DoneTables();
    dm.Disconnect();

    bool ok = true;
    out << "accounts " << ids.size() << "\n";
    for (const auto& [name, f] : {std::pair{"blank", blank}, {"\";\"  ", semicolon}}) {
        const bool within = f.ratio() <= Limit;
        const bool whole = f.exported == ids.size() && f.bareLines == ids.size() && f.same;
        ok = ok && within && whole;
        out << name << ": export run " << QString::number(f.run / 1000, 'f', 3) << " s, bare export "
            << QString::number(f.bare / 1000, 'f', 3) << " s, ratio " << QString::number(f.ratio(), 'f', 2)
            << " (limit " << QString::number(Limit, 'f', 2) << ")" << (within ? "" : "  OVER THE LIMIT")
            << (whole ? "" : "  FILES DIFFER OR LINES MISSING") << "\n";
    }
    const double addedMb = double(addedKb) / 1024;
    const double boundMb = MemoryLimitMbPer400kLines * std::max<double>(double(protocolLines), 400000) / 400000;
    const bool memoryWithin = addedKb >= 0 && addedMb <= boundMb;
    const bool logWhole = wizard.LogLines() == protocolLines;
    ok = ok && memoryWithin && logWhole;
    out << "protocol with warning lines: " << protocolLines << " lines, the log " << wizard.LogLines()
        << " lines, peak memory added " << QString::number(addedMb, 'f', 1) << " MB (limit "
        << QString::number(boundMb, 'f', 0) << " MB)" << (memoryWithin ? "" : "  OVER THE LIMIT")
        << (logWhole ? "" : "  LOG INCOMPLETE") << "\n";
    return ok ? 0 : 1;
}
