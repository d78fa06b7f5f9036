#pragma once

#include "TransferDb.h"
#include "TransferTables.h"
#include "TransferText.h"

#include "foundation/sql/SQLParams.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

// The message of an error met while reading or writing.
QString ErrorText(const std::exception& e);

// The distinct resource and access-level pairs of the source accounts.
QString AccessLevelSQL(const TTransferDb& source);

struct TNamedStage;

struct TTransferOptions {
    TTransferMode Mode = tmReplace;
    QString ModeText;
    int TabNumMaxLength = 4;
    TPrepareOptions Prepare;
    bool LogDetails = false;
    QString SourceFile;
    QString DestFile;
};

// Copies the Zandor tables into the destination and keeps the protocol of the run.
class TTransfer {
public:
    TTransfer(TTransferDb& source, TTransferDb& dest);

    // Called after each protocol line is added.
    std::function<void(const QString&)> OnLine;
    // Called after every record, so the window can serve its stop button and close request.
    std::function<void()> OnRecord;

    void run(const TTransferOptions& options);
    void requestStop() { Stopped = true; }
    bool stopped() const { return Stopped; }
    bool errorFlag() const { return ErrorFlag; }
    const QStringList& protocol() const { return Lines; }
    // Adds a line of the window's to the protocol shown, after the run's own (OnLine is called).
    void addLine(const QString& line) { add(line); }

    // Saves the protocol as "Transfer_<time>_<source name>.log" in folder; returns the path,
    // or an empty text when the file cannot be written.
    QString saveProtocol(const QString& folder) const;

    // The source query of a stage's records, in their order (kind: TTransferKind).
    static QString SourceSQL(int kind, const TTransferDb& source);

    // Source and destination figures used by the checks before a run.
    static QVector<int> sourceCounts(TTransferDb& source);
    static QVector<int> destCounts(TTransferDb& dest);
    static int sourceTabNumDigits(TTransferDb& source);
    static int destTabNumDigits(TTransferDb& dest);
    // The destination's version where the database keeps it: tInfo of the older scheme, else the
    // "Version" row of tParam. Accepted are "1.0" and a tInfo without one (no row, Null, empty);
    // a tParam without one belongs to a newer scheme. Throws vt::DatabaseError for a database
    // that keeps it in neither.
    struct TDestVersion {
        QString Text;
        bool Accepted = false;
    };
    static TDestVersion destVersion(TTransferDb& dest);

private:
    struct Record;
    // One copy stage: what it reads, where it writes and how the protocol names it.
    struct TStage {
        const char* Table; // destination table
        const char* Caption; // "Подразделения", as the protocol names the table
        const char* Noun; // "подразделений", in the stage's totals
        const char* CountSQL; // the source count; none: the rows of the source query are counted
        const char* From; // the source query without its ORDER BY; none: AccessLevelSQL
        // The ORDER BY's columns, "*" before a name taking it in the transfer's collation.
        const char* Order[3];
        const char* Columns[6]; // read by name, in the order the copy step counts them
        bool TrailingSpace; // the detail line ends in "#0; "
        void (TTransfer::*Copy)(Record&);
    };
    static const TStage Stages[tkCount];

    void add(const QString& line);
    bool clearDestTables();
    void copyStage(int kind);
    // accounts: the stage's source rows.
    void prepareAccounts(int accounts);
    void dropRunIndexes();
    // Dest.getID of a table the current stage does not write, read once per stage for each key (the
    // values that make the condition: a text, and an ID within which it is looked up); the
    // condition's text is made only when the key is new.
    template <class Condition>
    int stageLookup(
        const char* table, const char* field, const QString& key, const Condition& condition, int within = 0);
    bool insert(Record& r, const char* table, const TSQLParams& params);
    void insertAgain(const char* table, const TSQLParams& params);

    void copyNamed(Record& r, const TNamedStage& stage);
    void copyDivision(Record& r);
    void copyPost(Record& r);
    void copyEmployer(Record& r);
    void copyResource(Record& r);
    void copyAccessLevel(Record& r);
    void copyAccessLevelName(Record& r);
    void copyAccount(Record& r);

    QString prepared(const QString& text) const;
    QString tabNum(qint64 n) const;

    TTransferDb& Source;
    TTransferDb& Dest;
    TTransferOptions Options;
    QStringList Lines;
    bool Stopped = true;
    bool ErrorFlag = false;
    int TotalsLine[tkCount] = {};
    int Critical = 0; // critical record errors of all stages

    // Lookups of the account stage, read once: the first source Dep of each tab number, and for
    // each division and number its employees whose TabNum ends in the number: how many, and the
    // last of them in TabNum order.
    QHash<qint64, QVariant> SourceDeps;
    struct TEmployerMatch {
        QString TabNum;
        int EmployerID = 0;
        int Matches = 0;
    };
    QHash<QPair<int, qint64>, TEmployerMatch> Employers;
    // The user codes of each resource's accounts by their collation keys: equal keys are the texts
    // the database's collation takes as equal, found by hashing instead of comparing decoded texts.
    QSet<QPair<int, QByteArray>> AccountCodes;
    QStringList RunIndexes;
    QHash<std::pair<std::pair<const char*, int>, QString>, int> StageLookups; // by table, ID within and text
    // The current stage's insert: its text made for the first row, its values set for each row.
    vt::BoundStatement Insert;
    const char* InsertTable = nullptr; // the table Insert's text serves; none: made anew
    QStringList InsertLiterals; // the literal each of Insert's values was bound from
    sqlite3_stmt* InsertStatement = nullptr; // the kept statement that holds them; none: bind all
    int InsertRuns = 0; // its count of runs once they were run
    QDateTime StartTime;
    QElapsedTimer Elapsed;
};
