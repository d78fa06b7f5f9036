// Directory benchmark on a generated large database: the employee pick form opened on an
// employee until its first screen is shown, beside the bare read of the same rows; and the save
// of an employee moved to another division with ten keys taken along, beside the bare
// statements that save writes.
//
//   bench_directories [DATABASE]    (without one, a generated database in the temp folder is made or reused)

#include "bench/common/BenchCommon.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryFind.h"
#include "shell/employees/EmployeeDirectory.h"
#include "shell/employees/TfEmployerEditRec.h"
#include "shell/organisation/OrganisationDirectories.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"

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
    TParamMSAccess connection;
    connection.ConnectionType = 2;
    connection.DatabasePath = path;
    dm.Connect(connection);
    if (!dm.IsConnected()) {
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
    const double pick = vt::bench::best(5, openPick);
    const QString pickSQL = find->frFind->LastSQL();
    const double locate = vt::bench::best(5, [&] { find->LocateID(target); });
    out << QStringLiteral("  of which the load and positioning: %1 ms").arg(locate, 0, 'f', 2) << Qt::endl;
    vt::bench::warmFileCache(path);
    const double pickBare = vt::bench::best(5, [&] { vt::bench::bareRead(db.sqlDatabase(), pickSQL); });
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
    save();
    double saveBest = 1e100;
    for (int run = 0; run < 5; ++run)
        saveBest = std::min(saveBest, save());
    if (db.scalar(QStringLiteral("SELECT Count(*) FROM tKey WHERE EmployerID=%1 AND DivisionID=%2")
                      .arg(target)
                      .arg(current))
            .toInt()
        != 10) {
        QTextStream(stderr) << "bench_directories: the keys did not follow the employee\n";
        return 1;
    }
    auto bareSave = [&] {
        const int next = current == from ? to : from;
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral("UPDATE tEmployer SET DivisionID=%1, _UserCode='bench', _UserDateTime=46000 WHERE "
                               "EmployerID=%2")
                    .arg(next)
                    .arg(target));
        db.exec(QStringLiteral("UPDATE tKey SET DivisionID=%1 WHERE (EmployerID=%2)").arg(next).arg(target));
        db.exec(QStringLiteral("COMMIT"));
        current = next;
    };
    const double saveBare = vt::bench::best(5, bareSave);
    Report(QStringLiteral("save of a moved employee with ten keys"), saveBest, saveBare, 2.0);
    FreeForms();
    DoneTables();
    DM = nullptr;
    return overLimit ? 1 : 0;
}
