// bench_dm: password generation for 10,000 accounts through the data module, each account in
// its own transaction, beside the same UPDATE statements sent straight to SQLite, each in a
// transaction of its own too.
//   bench_dm [FOLDER] [--scale F] [--count N]      FOLDER defaults to a temporary folder
#include "bench/common/BenchCommon.h"
#include "testsupport/Generator.h"
#include "data/dm/DM.h"
#include "data/passgen/PassGenerator.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/dates/DayCount.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QString folder;
    double scale = 0.1; // 40,000 accounts, of which enough can be generated
    int count = 10000;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = args[++i].toDouble();
        else if (args[i] == QLatin1String("--count") && i + 1 < args.size())
            count = args[++i].toInt();
        else
            folder = args[i];
    }
    QTemporaryDir temp;
    folder = QFileInfo(folder.isEmpty() ? temp.path() : folder).absoluteFilePath();
    const QString moduleDb = folder + QStringLiteral("/bench_dm_module.db");
    const QString rawDb = folder + QStringLiteral("/bench_dm_raw.db");
    QFile::remove(moduleDb);
    QFile::remove(rawDb);
    vt::generateDatabase(moduleDb, vt::GenerateSizes::scaled(scale));
    QFile::copy(moduleDb, rawDb);

    TMessageScript boxes; // a failure is printed, never waits for a click
    TDM dm;
    TParamMSAccess settings;
    settings.DatabasePath = moduleDb;
    dm.Connect(settings);
    if (!dm.IsConnected()) {
        QTextStream(stderr) << "bench_dm: the generated database did not connect: "
                            << (boxes.count() ? boxes.last().text : QString()) << "\n";
        return 1;
    }
    InitTables(dm.Connection());
    const TIntValues ids = vt::bench::generatableAccounts(*dm.Connection(), count);
    const double begin = vt::nowDayCount();

    // Bare SQLite on a copy: the UPDATE of each account with a password made beforehand.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(rawDb.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    QList<QByteArray> statements;
    TPassData generator;
    generator.PassGeneratorTypeID = 20;
    generator.PasswordLengthFrom = generator.PasswordLengthTo = 8;
    generator.RandomLetters = 100;
    generator.RandomLatin = 100;
    for (int id : ids)
        statements << (QStringLiteral("UPDATE [tAccount] SET [Password]=")
            + QuotedSQL(EncodePassword(GeneratePassword(generator))) + QStringLiteral(", [PassVersion]=1, [BeginDate]=")
            + FloatToSQL(std::floor(begin)) + QStringLiteral(", [EndDate]=") + FloatToSQL(std::floor(begin) + 90)
            + QStringLiteral(", [ChangeNumber]=ChangeNumber+1, [_UserCode]='', [_UserDateTime]=") + FloatToSQL(begin)
            + QStringLiteral(" WHERE [AccountID]=") + IntToSQL(id) + QStringLiteral(";"))
                          .toUtf8();

    // The two runs alternate in blocks, so that a disk that slows down or speeds up meanwhile
    // weighs on both alike.
    constexpr int Block = 250;
    double moduleSeconds = 0;
    double rawSeconds = 0;
    int written = 0;
    QString log;
    QString firstFailure;
    QElapsedTimer timer;
    for (qsizetype from = 0; from < ids.size(); from += Block) {
        const qsizetype to = std::min<qsizetype>(from + Block, ids.size());
        timer.start();
        for (qsizetype k = from; k < to; ++k) { // load, generate, write in its own transaction, log line
            if (dm.GenerateAccountPassword(ids[k], begin, 0, log))
                ++written;
            else if (firstFailure.isEmpty())
                firstFailure = log;
        }
        moduleSeconds += timer.nsecsElapsed() / 1e9;
        timer.start();
        for (qsizetype k = from; k < to; ++k) {
            sqlite3_exec(raw, "BEGIN;", nullptr, nullptr, nullptr);
            sqlite3_exec(raw, statements[k].constData(), nullptr, nullptr, nullptr);
            sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
        }
        rawSeconds += timer.nsecsElapsed() / 1e9;
    }
    sqlite3_close(raw);
    DoneTables();
    dm.Disconnect();

    out << "accounts " << ids.size() << ", written " << written << "\n";
    if (!firstFailure.isEmpty())
        out << "first not written: " << firstFailure << "\n";
    out << "data module: " << QString::number(moduleSeconds, 'f', 3) << " s ("
        << QString::number(moduleSeconds * 1e6 / std::max<qsizetype>(ids.size(), 1), 'f', 1) << " us/account)\n";
    out << "bare SQLite: " << QString::number(rawSeconds, 'f', 3) << " s ("
        << QString::number(rawSeconds * 1e6 / std::max<qsizetype>(ids.size(), 1), 'f', 1) << " us/account)\n";
    out << "ratio " << QString::number(moduleSeconds / std::max(rawSeconds, 1e-9), 'f', 2) << " (limit 2.00)\n";
    return written == ids.size() ? 0 : 1;
}
