#pragma once
// The application of the checked loaded rows of an import: accounts created or changed (with
// their access levels and history rows) or deleted, each row marked with its final state, the
// protocol written line for line and saved as a log file.
//
//   TPassImportApply run(db);
//   run.Options = ...; run.Dates = ...;
//   if (run.Prepare(importID, checkedRowIDs) == TPassImportApply::Ready)   // checks and backup
//       wizard.Execute(run, {"Импорт паролей", 100, {}, Param.Common.PathLog, TPassImportApply::LogNameTemplate});
//   // or headless: run.ImportPasswords(importID, checkedRowIDs) does both and saves the log.
//
// The rows are committed in batches (vt::WriteBatch::runRows): a row's account, access level,
// history row and state together or not at all. An account is read under the write
// lock of the batch that writes it, so two imports at once both count their change. The protocol
// tells only of committed rows.
#include "data/params/Params.h"
#include "foundation/core/RTypes.h"
#include "foundation/protocol/WizardRun.h"
#include "passwords/importanalysis/PassImportTypes.h"

#include <QStringList>

#include <functional>

namespace vt {
class Database;
}

// The dates of step 3.
struct TPassImportDates {
    bool SetBeginDate = false; // "Установить дату" of the begin date
    double BeginDate = 0;
    bool SetEndDate = false; // "Установить дату" of the end date
    bool EndDateByValue = false; // "Задать значение"; off: "Установить по параметрам ресурса"
    double EndDate = 0;
};

class TPassImportApply : public TWizardRun {
public:
    explicit TPassImportApply(vt::Database* db) : m_db(db) { }

    static const QString LogNameTemplate; // "IMPORT_<Дата/Время>"

    TPassImportOptions Options;
    TPassImportDates Dates;
    // "Создавать резервную копию БД": the database the connection names is copied under the
    // backup pattern (folder and name template), compressed when CompressBackup is on.
    bool Backup = false;
    bool CompressBackup = true;
    TParamMSAccess Connection;
    QString BackupPattern;
    QString LogFolder; // where ImportPasswords saves the log
    QString UserCode; // stamped into every written row

    enum Result {
        NoRowsChecked, // nothing checked: the wizard shows the rows to check
        Stopped, // a check or the user stopped the run before anything was written
        Ready, // Prepare passed: Run may go
        Done,
    };
    // The checks of the run in their order; each refusal shows its box.
    Result Prepare(int importID, const TIntValues& checkedRowIDs);
    // The backup, when asked for, as the first step under the progress window: false when it was
    // stopped, or failed and the user chose not to go on (nothing written then).
    bool MakeBackup(const TStopFlag& stop, TRunProgress& progress);
    // Applies the rows Prepare was given; there is no stop. The import's counts are updated.
    void Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress) override;
    // Prepare, MakeBackup, Run and the log saved in LogFolder ("Ошибка создания лог-файла" when it cannot be).
    Result ImportPasswords(int importID, const TIntValues& checkedRowIDs);

    // Of the last run.
    QStringList Protocol;
    QString LogFileName; // empty when no log was saved by ImportPasswords
    int ImportedCount = 0;
    int IgnoredCount = 0;
    int CreatedCount = 0;
    int ChangedCount = 0;
    int DeletedCount = 0;

private:
    bool Check(const QSet<int>& kinds, int checkedCount);

    vt::Database* m_db;
    int m_importID = 0;
    TIntValues m_rowIDs;
    QSet<int> m_kinds;
    QStringList m_backupLines;
};
