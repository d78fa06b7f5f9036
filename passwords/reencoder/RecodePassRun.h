#pragma once
// One run of the stored-password re-encoding: every stored password of the chosen groups is read,
// decoded whatever its form and written again in the current form. The rows are committed in
// batches (vt::WriteBatch), an account's value and its history row always together: rows already
// rewritten stay so when the run is stopped or fails, a kill loses at most the open batch, and the
// protocol names only committed rows.
// Program users' passwords are written in the login hash form instead.
//
// A value that re-encoding would change (blanks around a plain password that the encoder trims, a
// plain value whose first character reads as a version marker, a result too long for its column)
// is left as it is and named in the protocol, so that no password is lost.
//
//   TRecodePassRun run(*DM);
//   run.Connection = Param.MSAccess; run.PathDatabase = ...; run.PathLog = ...;
//   run.Run(protocol, stop, progress);     // the backup and the rows told on the progress, a few
//                                          // times a second; the stop flag read before each row
#include "data/params/Params.h"
#include "foundation/core/RTypes.h"
#include "foundation/tablemodel/TableEditCopies.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace vt {
class Rows;
}

class TDM;
class TProtocol;
class TRunProgress;
class TStopFlag;
class TTableEdit;

// The groups in their order of processing.
enum TRecodePassGroup : int { rpgAccount = 0, rpgKey = 1, rpgImport = 2, rpgUser = 3 };
constexpr int RecodePassGroupCount = 4;

class TRecodePassRun {
public:
    enum class TResult {
        NoGroup, // nothing chosen: the warning was shown, nothing changed
        BackupDeclined, // the backup was stopped, or failed and the user chose not to go on
        Done,
        Stopped,
        Failed, // a database error ended the run; Error says which
    };

    explicit TRecodePassRun(TDM& dm);
    ~TRecodePassRun();

    // ---- options, set before Run
    std::array<bool, RecodePassGroupCount> Groups{{true, true, true, true}};
    bool BackupDatabase = true;
    bool CompressBackup = false;
    TParamMSAccess Connection; // the database the backup copies
    QString PathDatabase; // the archive folder of the backup
    QString PathLog; // the folder of the log
    QString UserCode; // the history rows' _UserCode

    // After every row (the benchmark's clock).
    std::function<void()> OnRow;

    // Runs the whole pass into the protocol (emptied first) and saves the log (an error box
    // when none can be written). The stop flag is read before each row and while the backup is
    // compressed; a stop once seen holds for the groups after it.
    TResult Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress);

    // ---- results
    int Rewritten(int group) const { return m_rewritten[group]; }
    int Total(int group) const { return m_total[group]; }
    QString Error() const { return m_error; }
    // The log file written by the run, empty when none could be written.
    QString SavedLog() const { return m_savedLog; }

    static QString GroupCaption(int group);

private:
    struct TColumn {
        const char* name;
        const char* caption; // as the protocol names a value left alone
    };
    struct TGroup {
        TTableEdit* shared;
        QList<TColumn> columns;
    };

    // False: the backup was stopped, or failed and the user chose not to go on.
    bool Backup(QStringList& lines, const TStopFlag& stop, TRunProgress& progress);
    TGroup GroupOf(int group) const;
    // The run's own copy of a table definition, on the data module's connection.
    TTableEdit& Model(const TTableEdit* shared);
    // What a row tells once it is committed: its protocol line, and whether it counts as rewritten.
    struct TRowOutcome {
        QString Line;
        bool Counted = false;
    };
    void RunGroup(int group, TRunProgress& progress);
    // The row of id, as read into rows (row -1: no such row).
    TRowOutcome RecodeRow(int group, const TGroup& g, TTableEdit& table, int id, const vt::Rows& rows, int row);
    void AddHistory(int id, int accountState, int changeNumber);

    TDM& m_dm;
    TProtocol* m_protocol = nullptr;
    const TStopFlag* m_stop = nullptr;
    bool m_stopped = false;
    TTableEditCopies m_models;
    std::array<int, RecodePassGroupCount> m_rewritten{};
    std::array<int, RecodePassGroupCount> m_total{};
    QString m_error;
    QString m_savedLog;
    double m_now = 0;
};

// What re-encoding makes of one stored value. Ok false: the value is left as it is and Problem says why.
struct TRecodedValue {
    QString Value;
    bool Ok = true;
    bool Unchanged = false; // already in its final form (a login hash)
    QString Problem;
};
// forUser: a program user's login password, written in the hash form. maxSize 0: no limit.
TRecodedValue RecodeStoredValue(const QString& stored, bool forUser, int maxSize);
// True when a value that starts with a version marker really is an encoded password.
bool IsWellFormedEncodedPassword(const QString& stored);
