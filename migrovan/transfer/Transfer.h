#pragma once

#include "SourceAhead.h"
#include "SourceRows.h"
#include "TransferDb.h"
#include "TransferTables.h"
#include "TransferText.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

// The message of an error met while reading or writing.
QString ErrorText(const std::exception& e);

// The distinct resource and access-level pairs of the source accounts.
QString AccessLevelSQL(const TTransferDb& source);

struct TNamedStage;
class TInsert;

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

    // Saves the protocol as "Transfer_<time>_<source name>.log" in folder; returns the path,
    // or an empty text when the file cannot be written.
    QString saveProtocol(const QString& folder) const;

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
    using Step = std::function<void(Record&)>;

    void add(const QString& line);
    bool clearDestTables();
    // ahead: the stage's read of Ahead, when there is one.
    void copyStage(int stage, const TSourceQuery& query, const QStringList& columns, bool trailingSpace,
        const Step& step, const std::function<void(int rows)>& prepare = {}, int ahead = -1);
    void prepareAccounts(int accounts);
    // The reads of Ahead, in its order.
    enum { AheadEmployers, AheadLevels, AheadAccounts, AheadUsers };
    // The source employees' tab numbers and divisions, as the account stage looks them up.
    static TSourceAhead::Read usersRead();
    void dropRunIndexes();
    // What an account's tab number finds, looked up once for all the employee's accounts.
    struct TAccountEmployee {
        QString TabNum;
        int DivisionID = 0;
        int EmployerID = 0;
        int Matches = 0; // employees of the division whose TabNum ends in the number
    };
    TAccountEmployee accountEmployee(qint64 number);
    // Dest.getID of a table the current stage does not write, read once per stage for each key (the
    // values that make the condition); the condition's text is made only when the key is new.
    template <class Condition>
    int stageLookup(const char* table, const char* field, const QString& key, const Condition& condition);
    bool insert(Record& r, const TInsert& insert, QVariantList values);
    // prepared() of a column's value, kept for the stage by the value's number.
    QString preparedValue(const Record& r, int column);
    // A key the stage found for numbered source values (slot tells what it is), kept by their
    // numbers; found when any number is -1 or the key is not kept yet.
    template <class Find> int keptID(int slot, int a, int b, const Find& find);
    // The current time as the inserts bind it: the value of its day count literal.
    QVariant nowValue();

    // The source columns a stage reads, in the order its copy routine counts them.
    static QStringList columnsOf(TTransferKind kind);
    void copyNamed(Record& r, const TNamedStage& stage);
    void copyDivision(Record& r);
    void copyPost(Record& r);
    void copyEmployer(Record& r);
    void copyResource(Record& r);
    void copyAccessLevel(Record& r);
    void copyAccessLevelName(Record& r);
    void copyAccount(Record& r);

    QString prepared(const QVariant& v) const;
    QString tabNum(qint64 n) const;

    TTransferDb& Source;
    TTransferDb& Dest;
    TTransferOptions Options;
    QStringList Lines;
    bool Stopped = true;
    bool ErrorFlag = false;
    int TotalsLine[9] = {};
    int Critical = 0; // critical record errors of all stages

    // Lookups of the account stage, read once: the first source Dep of each tab number, and for
    // each division and number its employees whose TabNum ends in the number: how many, and the
    // last of them in TabNum order.
    struct TSourceDep {
        QVariant Value;
        int Number = -1; // TSourceRows::number of the text
    };
    QHash<qint64, TSourceDep> SourceDeps;
    struct TEmployerMatch {
        QString TabNum;
        int EmployerID = 0;
        int Matches = 0;
    };
    QHash<QPair<int, qint64>, TEmployerMatch> Employers;
    // The user codes of each resource's accounts by their collation keys: equal keys are the texts
    // the database's collation takes as equal, found by hashing instead of comparing decoded texts.
    QSet<QPair<int, QByteArray>> AccountCodes;
    std::unique_ptr<TSourceAhead> Ahead; // for the run's stages, while they run
    QStringList RunIndexes;
    QHash<QString, int> StageLookups;
    // Kept for a stage's records by the numbers of their source values (TSourceRows::number).
    QHash<quint64, QString> PreparedTexts;
    QHash<quint64, int> FoundIDs;
    QHash<qint64, TAccountEmployee> AccountEmployees;
    QVector<QByteArray> InsertTexts; // the UTF-8 of a record's texts as its insert binds them
    double NowDays = 0; // the clock value Now was made of
    QVariant Now;
    QDateTime StartTime;
    QElapsedTimer Elapsed;
};
