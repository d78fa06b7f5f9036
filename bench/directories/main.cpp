// Directory benchmark on a generated large database: the employee pick form opened on an
// employee until its first screen is shown, beside the bare read of the same rows; and the save
// of an employee moved to another division with ten keys taken along, beside the same reads and
// writes made bare, the two taking turns.
//
//   bench_directories [DATABASE]    (without one, a generated database in the temp folder is made or reused)

#include "bench/common/BenchCommon.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryFind.h"
#include "shell/employees/EmployeeDirectory.h"
#include "shell/employees/TfEmployerEditRec.h"
#include "shell/organisation/OrganisationDirectories.h"
#include "testsupport/ConnectDM.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/database/SqliteStatement.h"

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

QTextStream out(stdout);
bool overLimit = false;

void Report(const QString& what, double form, double bare, double limit)
{
    const double ratio = form / bare;
    out << QStringLiteral("%1: form %2 ms   bare %3 ms   ratio %4 (limit %5)")
               .arg(what, -40)
               .arg(form, 0, 'f', 2)
               .arg(bare, 0, 'f', 2)
               .arg(ratio, 0, 'f', 2)
               .arg(limit, 0, 'f', 1)
        << Qt::endl;
    if (ratio > limit)
        overLimit = true;
}

} // namespace

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    const QString path = vt::bench::benchDatabase(
        argc, argv, QStringLiteral("vortelin-bench-directories.db"), vt::GenerateSizes::large());

    TMessageScript boxes;
    SetDefaultParam(Param);
    TDM dm;
    if (!vttest::connectDataModule(dm, path)) {
        QTextStream(stderr) << "bench_directories: the database did not connect\n";
        return 1;
    }
    DM = &dm;
    vt::Database& db = *dm.Connection();
    InitTables(&db);
    TFrameDataSource source;
    source.Connection = &db;
    SetDirectoryDataSource(&source);
    RegisterOrganisationDirectories();
    RegisterEmployeeDirectory();
    out << "database: " << path
        << ", employees: " << db.scalar(QStringLiteral("SELECT Count(*) FROM tEmployer")).toInt() << Qt::endl;

    // ---- the pick form: positioned on an employee, shown, first screen painted
    const int target = db.scalar(QStringLiteral("SELECT EmployerID FROM tEmployer ORDER BY EmployerID LIMIT 1 "
                                                "OFFSET (SELECT Count(*) FROM tEmployer) / 2"))
                           .toInt();
    TfDirectoryFind* find = EnsureDirectoryFindForm(QStringLiteral("Employer"));
    find->resize(1000, 700);
    auto openPick = [&] {
        find->DivisionID = 0;
        find->LocateID(target);
        find->show();
        find->frFind->grdData->repaint();
        QCoreApplication::processEvents();
        find->hide();
    };
    openPick(); // the first opening makes the form and measures its texts
    const QString pickSQL = find->frFind->LastSQL();
    vt::bench::warmFileCache(path);
    // The opening and its bare read take turns: a busy spell of the machine weighs on both.
    const vt::bench::TBestTimes picked =
        vt::bench::bestInTurns(5, openPick, [&] { vt::bench::bareRead(db.sqlDatabase(), pickSQL); });
    const double pick = picked.run;
    const double pickBare = picked.bare;
    const double locate = vt::bench::best(5, [&] { find->LocateID(target); });
    out << QStringLiteral("  of which the load and positioning: %1 ms").arg(locate, 0, 'f', 2) << Qt::endl;
    Report(
        QStringLiteral("employee pick form, %1 rows").arg(find->frFind->grdData->RecordCount()), pick, pickBare, 1.5);

    // ---- an employee with ten keys moved between two divisions, keys taken along
    const vt::Rows divisions = db.query(
        QStringLiteral("SELECT DivisionID FROM tDivision WHERE DivisionTypeID=10 ORDER BY DivisionID LIMIT 2"));
    const int from = divisions.value(0, 0).toInt();
    const int to = divisions.value(1, 0).toInt();
    db.exec(QStringLiteral("UPDATE tEmployer SET DivisionID=%1 WHERE EmployerID=%2").arg(from).arg(target));
    db.exec(QStringLiteral("UPDATE tKey SET EmployerID=0 WHERE EmployerID=%1").arg(target));
    db.exec(QStringLiteral("UPDATE tKey SET EmployerID=%1, DivisionID=%2 WHERE KeyID IN (SELECT KeyID FROM tKey "
                           "ORDER BY KeyID LIMIT 10)")
                .arg(target)
                .arg(from));
    // The save's two questions (the transfer, then the keys) are answered by the script without a
    // dialog being drawn: on screen each waits for the user, and building the two boxes took more
    // time than the statements of the save.
    SetMessageDialog({});
    auto* form = EnsureForm<TfEmployerEditRec>();
    int current = from;
    auto save = [&] {
        const int next = current == from ? to : from;
        form->AssignTableEdit(*tEmployer);
        form->PrepareEdit(target);
        form->TableEdit().FieldByName(QStringLiteral("DivisionID"))->SetValue(next);
        boxes.answer({mrYes, mrYes}); // the transfer, then the keys
        QElapsedTimer t;
        t.start();
        form->Execute();
        const double ms = t.nsecsElapsed() / 1e6;
        current = next;
        return ms;
    };

    // The bare save does what the form's save must: it counts the employee's keys and those of
    // another division (one read), reads the division's name that the key question shows, and in
    // one transaction writes the row (its change count telling that the row is still there),
    // clears a department of another division and moves the keys. Each statement is prepared once
    // on the program's own connection (its collations) and runs with bound values.
    sqlite3* handle = vt::sqliteHandle(db.sqlDatabase());
    const auto prepare = [handle](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            qFatal("bench_directories: %s", sqlite3_errmsg(handle));
        return st;
    };
    sqlite3_stmt* countKeys = prepare("SELECT Count(*), COALESCE(SUM(COALESCE(DivisionID, 0)<>?1), 0) FROM tKey "
                                      "WHERE EmployerID=?2");
    sqlite3_stmt* divisionName = prepare("SELECT ShortName FROM vDivision WHERE DivisionID=?1");
    sqlite3_stmt* begin = prepare("BEGIN IMMEDIATE");
    sqlite3_stmt* writeRow =
        prepare("UPDATE tEmployer SET DivisionID=?1, _UserCode=?2, _UserDateTime=?3 WHERE EmployerID=?4");
    sqlite3_stmt* clearDep = prepare("UPDATE tEmployer SET DepID=0 WHERE EmployerID=?1 AND COALESCE(DepID, 0)<>0 AND "
                                     "NOT EXISTS (SELECT 1 FROM tDep WHERE tDep.DepID=tEmployer.DepID AND "
                                     "tDep.DivisionID=tEmployer.DivisionID)");
    sqlite3_stmt* moveKeys = prepare("UPDATE tKey SET DivisionID=?1 WHERE EmployerID=?2");
    sqlite3_stmt* commit = prepare("COMMIT");
    const auto run = [handle](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            qFatal("bench_directories: %s", sqlite3_errmsg(handle));
        const bool row = rc == SQLITE_ROW;
        if (row)
            sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        return row;
    };
    const QByteArray user = Param.User.Code.toUtf8();
    auto bareSave = [&] {
        const int next = current == from ? to : from;
        QElapsedTimer t;
        t.start();
        sqlite3_bind_int(countKeys, 1, next);
        sqlite3_bind_int(countKeys, 2, target);
        run(countKeys);
        sqlite3_bind_int(divisionName, 1, next);
        run(divisionName);
        run(begin);
        sqlite3_bind_int(writeRow, 1, next);
        sqlite3_bind_text(writeRow, 2, user.constData(), int(user.size()), SQLITE_STATIC);
        sqlite3_bind_double(writeRow, 3, 46000.5);
        sqlite3_bind_int(writeRow, 4, target);
        run(writeRow);
        if (sqlite3_changes(handle) != 1)
            qFatal("bench_directories: the bare save found no row");
        sqlite3_bind_int(clearDep, 1, target);
        run(clearDep);
        sqlite3_bind_int(moveKeys, 1, next);
        sqlite3_bind_int(moveKeys, 2, target);
        run(moveKeys);
        run(commit);
        const double ms = t.nsecsElapsed() / 1e6;
        current = next;
        return ms;
    };

    // The form and the bare save take turns, so that a busy spell of the machine or the disk
    // weighs on both alike; the best of each counts.
    save();
    bareSave();
    constexpr int Rounds = 40;
    double saveBest = 1e100;
    double saveBare = 1e100;
    for (int round = 0; round < Rounds; ++round) {
        saveBest = std::min(saveBest, save());
        saveBare = std::min(saveBare, bareSave());
    }
    for (sqlite3_stmt* st : {countKeys, divisionName, begin, writeRow, clearDep, moveKeys, commit})
        sqlite3_finalize(st);
    if (db.scalar(QStringLiteral("SELECT Count(*) FROM tKey WHERE EmployerID=%1 AND DivisionID=%2")
                      .arg(target)
                      .arg(current))
            .toInt()
        != 10) {
        QTextStream(stderr) << "bench_directories: the keys did not follow the employee\n";
        return 1;
    }
    Report(QStringLiteral("save of a moved employee with ten keys"), saveBest, saveBare, 2.0);
    FreeForms();
    DoneTables();
    DM = nullptr;
    return overLimit ? 1 : 0;
}
