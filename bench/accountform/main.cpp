// Opening the account record form for editing on a generated large database (400,000 accounts):
// the form loads the account, its lists (resources, the resource's access levels, the employee's
// keys) and the texts of its references (the key's only when there is one); beside the same
// queries read with a bare query, one read transaction for each opening as the form takes; the two
// take turns for five rounds and the best of each counts.
// Exit code 1 when opening takes more than twice the bare queries.
//
//   bench_accountform [DATABASE]    (without one, a generated database in the temp folder is made or reused)

#include "bench/common/BenchCommon.h"
#include "data/tables/uTableData.h"
#include "platform/database/Database.h"
#include "shell/resources/TfAccountEditRec.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QTextStream out(stdout);
    const QString path = vt::bench::benchDatabase(
        argc, argv, QStringLiteral("vortelin-bench-accountform.db"), vt::GenerateSizes::large());
    vt::bench::warmFileCache(path);
    auto db = vt::Database::openFile(path);
    const int accounts = db->scalar(QStringLiteral("SELECT Count(*) FROM tAccount")).toInt();
    out << "database: " << path << ", accounts: " << accounts << Qt::endl;
    InitTables(db.get());

    QList<int> ids;
    QRandomGenerator random(7);
    const int maxID = db->scalar(QStringLiteral("SELECT Max(AccountID) FROM tAccount")).toInt();
    const int minID = db->scalar(QStringLiteral("SELECT Min(AccountID) FROM tAccount")).toInt();
    for (int i = 0; i < 200; ++i)
        ids << minID + int(random.bounded(quint32(maxID - minID + 1)));

    // The form's model keeps its last record open, and with it a read transaction that would
    // spare the bare reads below their locking: each round makes the form anew and lets it go
    // before its bare reads, so that each opening's bare reads take one read transaction, as an
    // opening of the form does.
    const auto makeForm = [&] {
        auto form = std::make_unique<TfAccountEditRec>();
        form->AssignTableEdit(*tAccount);
        form->PrepareEdit(ids.first()); // the one-time set-up of the form
        return form;
    };
    const QString load = makeForm()->TableEdit().LoadSQL(QStringLiteral("[AccountID]=%1"), QString());

    // The queries an opening runs, read bare.
    const QSqlDatabase sql = db->sqlDatabase();
    struct Row {
        int employer, resource, level, key;
    };
    QList<Row> rows;
    for (int id : ids) {
        const vt::Rows r = db->query(QStringLiteral("SELECT EmployerID, ResourceID, AccessLevelID, KeyID FROM tAccount "
                                                    "WHERE AccountID=%1")
                                         .arg(id));
        rows << Row{r.at(0, 0).toInt(), r.at(0, 1).toInt(), r.at(0, 2).toInt(), r.at(0, 3).toInt()};
    }
    const auto bareOpenings = [&] {
        for (int i = 0; i < ids.size(); ++i) {
            const Row& r = rows.at(i);
            vt::bench::bareRead(sql, QStringLiteral("BEGIN"));
            vt::bench::bareRead(sql, load.arg(ids.at(i)));
            vt::bench::bareRead(sql, QStringLiteral("SELECT ResourceID, Name FROM tResource ORDER BY Name"));
            vt::bench::bareRead(sql,
                QStringLiteral("SELECT AccessLevelID, Name FROM tAccessLevel WHERE ResourceID=%1 ORDER BY Name")
                    .arg(r.resource));
            vt::bench::bareRead(sql,
                QStringLiteral("SELECT KeyID, 'Тип: ' || KeyTypeName || ';' || '№: ' || SerialNumber FROM vKey WHERE "
                               "EmployerID=%1 ORDER BY KeyTypeName, SerialNumber")
                    .arg(r.employer));
            vt::bench::bareRead(
                sql, QStringLiteral("SELECT TabNum, FIO FROM tEmployer WHERE EmployerID=%1").arg(r.employer));
            vt::bench::bareRead(sql, QStringLiteral("SELECT Name FROM tResource WHERE ResourceID=%1").arg(r.resource));
            vt::bench::bareRead(
                sql, QStringLiteral("SELECT Name FROM tAccessLevel WHERE AccessLevelID=%1").arg(r.level));
            // The key's text is looked up only for an account that has a key.
            if (r.key > 0)
                vt::bench::bareRead(sql,
                    QStringLiteral("SELECT 'Тип: ' || KeyTypeName, '№: ' || SerialNumber FROM vKey WHERE KeyID=%1")
                        .arg(r.key));
            vt::bench::bareRead(sql, QStringLiteral("COMMIT"));
        }
    };
    // The form and the bare reads take turns, so that a busy spell of the machine weighs on both.
    double opened = 1e100;
    double bare = 1e100;
    for (int round = 0; round < 5; ++round) {
        auto form = makeForm();
        opened = std::min(opened, vt::bench::best(1, [&] {
            for (int id : ids)
                form->PrepareEdit(id);
        }));
        form.reset();
        bare = std::min(bare, vt::bench::best(1, bareOpenings));
    }
    const double ratio = opened / bare;
    out << QStringLiteral("open for editing, %1 accounts: form %2 ms   bare queries %3 ms   ratio %4 (limit 2.0)")
               .arg(ids.size())
               .arg(opened, 0, 'f', 2)
               .arg(bare, 0, 'f', 2)
               .arg(ratio, 0, 'f', 2)
        << Qt::endl;
    return ratio > 2.0 ? 1 : 0;
}
