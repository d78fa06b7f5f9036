#pragma once
// The application of the checked loaded rows of an import: accounts created or changed (with
// their access levels and history rows) or deleted, each row marked with its final state, the
// protocol written line for line and saved as a log file.
//
//   TPassImportApply run(db);
//   run.Options = ...; run.Dates = ...;
//   if (run.ImportPasswords(importID, checkedRowIDs) == TPassImportApply::Done) ... run.Protocol ...
//
// Each row is written in a transaction of its own: its account, access level, history row and
// state together or not at all.
#include "foundation/core/RTypes.h"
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

class TPassImportApply {
public:
    explicit TPassImportApply(vt::Database* db) : m_db(db) { }

    TPassImportOptions Options;
    TPassImportDates Dates;
    // "Создавать резервную копию БД": the database file copied under the backup pattern,
    // compressed when CompressBackup is on. An empty file name (an ODBC source) has no copy.
    bool Backup = false;
    bool CompressBackup = true;
    QString DatabaseFileName;
    QString BackupPattern;
    // The log file's name pattern without extension ("<folder>/IMPORT_<Дата/Время>").
    QString LogPattern;
    QString UserText; // "Пользователь: " line
    QString UserCode; // stamped into every written row
    std::function<void(int percent, const QString& text)> OnProgress;

    enum Result {
        NoRowsChecked, // nothing checked: the wizard shows the rows to check
        Stopped, // a check or the user stopped the run before anything was written
        Done,
    };
    Result ImportPasswords(int importID, const TIntValues& checkedRowIDs);

    // Of the last run.
    QStringList Protocol;
    QString LogFileName; // empty when no log was saved
    int ImportedCount = 0;
    int IgnoredCount = 0;
    int CreatedCount = 0;
    int ChangedCount = 0;
    int DeletedCount = 0;

private:
    bool Check(const QSet<int>& kinds, int checkedCount);
    bool MakeBackup(QStringList& lines);
    void SaveLog();

    vt::Database* m_db;
};
