/*
 * Runs the document wizard over up to 500 employees with the template coded Д10 and measures how
 * long its progress window goes unpainted meanwhile. The global paths, the printer check and the
 * database are changed for the run and put back after it, even when the run throws a
 * std::exception. The verdict joins three conditions: no exception, one document for each
 * employee, and an office gap within the limit.
 */
#include "ProgressGap.h"

#include "data/params/Params.h"
#include "documents/builtdoc/TBuiltDocRun.h"
#include "documents/generator/DocBuild.h"
#include "documents/wizard/TfBuiltDocMaster.h"
#include "foundation/progress/RProgress.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "testsupport/RepaintGap.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <exception>

bool ReportProgressGap(QTextStream& out, vt::Database& db, TfBuiltDocMaster& wizard)
{
    constexpr qint64 limitMs = 250;
    QTemporaryDir folder;
    // The paths are global, so both are kept for the end; the temporary folder they point to
    // meanwhile is deleted on return.
    const QString savedDoc = Param.Common.PathDoc, savedLog = Param.Common.PathLog;
    Param.Common.PathDoc = folder.filePath(QStringLiteral("Документы")) + QLatin1Char('/');
    Param.Common.PathLog = folder.filePath(QStringLiteral("Логи")) + QLatin1Char('/');
    SetPrinterCheck([] { return true; });

    TBuiltDocRun run;
    run.Templates = {DocTemplateFromRow(db.query(QStringLiteral("SELECT * FROM tDocTemplate WHERE Code='Д10'")), 0)};
    const vt::Rows ids = db.query(QStringLiteral("SELECT EmployerID FROM tEmployer ORDER BY EmployerID LIMIT 500"));
    for (int r = 0; r < ids.rowCount(); ++r)
        run.IDs << ids.value(r, 0).toInt();
    run.DocDate = vt::todayDayCount();

    // The database is left as it was: the run's own transactions nest in this one.
    db.beginTrans();
    bool ok = true;
    vttest::RepaintGap gap([] { return fProgress()->isVisible(); }, [] { return fProgress()->InfoText(); });
    QElapsedTimer clock;
    clock.start();
    try {
        wizard.Execute(run,
            {QStringLiteral("Формирование документов"), 100, {}, Param.Common.PathLog, TBuiltDocRun::LogNameTemplate});
    } catch (const std::exception& e) {
        out << "the document run failed: " << e.what() << Qt::endl;
        ok = false;
    }
    const qint64 elapsed = clock.elapsed();
    // Counted before the rollback, which takes the new rows away again. Both ends belong to the
    // range: 11 to 510 gives 500.
    const int made = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tDoc WHERE DocID>=%1 AND DocID<=%2")
                                   .arg(run.FirstDocID)
                                   .arg(run.LastDocID))
                         .toInt();
    out << QStringLiteral("%1 password cards through the progress window in %2 s: largest unpainted gap while "
                          "the office works %3 ms (limit %4 ms)%5; of all %6 ms, ending in \"%7\"")
               .arg(made)
               .arg(elapsed / 1000.0, 0, 'f', 1)
               .arg(gap.LargestOffice())
               .arg(limitMs)
               .arg(gap.LargestOffice() > limitMs ? QStringLiteral("  OVER") : QString())
               .arg(gap.Largest())
               .arg(gap.Where())
        << Qt::endl;

    db.rollbackTrans();
    SetPrinterCheck({});
    Param.Common.PathDoc = savedDoc;
    Param.Common.PathLog = savedLog;
    // The count is held against the ids really read, so a database with fewer than 500 employees
    // can still pass; a gap of exactly 250 ms passes too.
    return ok && made == int(run.IDs.size()) && gap.LargestOffice() <= limitMs;
}
