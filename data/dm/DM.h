#pragma once
// TDM: the main program's data module. It owns the program's one database connection and the
// results the whole program shares, and runs the domain operations on them:
//   - connection with its version check, small SQL helpers, the two control trees and their
//     filters, normalisation of tab numbers (DM.cpp, DMTrees.cpp, DMTabNums.cpp);
//   - password generation, modification and export (DMPasswords.cpp);
//   - organisation requisites, user codes and the four conversions (DMOrg.cpp, DMConvert.cpp).
//
//   DM = new TDM;
//   DM->Connect(Param.MSAccess);          // reports its failures itself and never throws
//   if (DM->IsConnected()) InitTables(DM->Connection());
//
// Operations other than Connect let vt::DatabaseError reach their callers.
#include "data/dm/PassReadMemo.h"
#include "data/params/Params.h"
#include "data/passgen/PassGenerator.h"
#include "foundation/core/RTypes.h"
#include "foundation/tablemodel/TableEditCopies.h"
#include "platform/database/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class QTreeWidget;
class TTableEdit;
class TTableEditField;

class TDM {
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // ---- connection
    void Connect(const TParamMSAccess& settings);
    // Connects with the settings only when they open a database of the right version; else
    // reports why (as Connect does) and keeps the connection there is.
    bool ConnectIfWorks(const TParamMSAccess& settings);
    bool IsConnected() const;
    // The connection every table model, view and lookup uses: one object for the module's
    // life, opened again by each Connect.
    vt::Database* Connection() const { return m_connection.get(); }
    void Disconnect();

    // ---- SQL helpers
    // Not connected: does nothing. Without noResult the rows go to DS().
    void ExecSQL(const QString& sql, bool noResult);
    const vt::Rows& DS() const { return m_ds; }
    int RecCount(const QString& table);
    int RecCountWhere(const QString& table, const QString& condition);
    // The value of the first row; NULL or no row gives an empty (invalid) variant.
    QVariant SelectValue(const QString& table, const QString& field, const QString& condition);
    // valueText is an SQL literal made by the literal helpers.
    void SetFieldValue(const QString& table, const QString& field, const QString& valueText, const QString& condition);
    void SelectByID(const QString& table, const QString& keyField, int id);
    void SelectWhere(const QString& table, const QString& condition);
    bool TableExists(const QString& name) const;
    // The shared query through which the table frames read their rows.
    vt::Rows qTable(const QString& sql);
    // The user list of the login: "SELECT * FROM tUser ORDER BY Code".
    vt::Rows qUserList();

    // ---- control trees
    // The two fillers are defined with the tree widgets (shell/controltree): this library has none.
    void FillDivisionTree(QTreeWidget* tree, bool withDeps, bool filterCounts);
    void FillResourceTree(QTreeWidget* tree, bool withAccessLevels, bool filterCounts);
    QString GetDivisionTreeFilter(int divisionID);
    QString GetResourceTreeFilter(int resourceID);
    // Returns the report ("main$$detail") for the message box.
    QString ReformatTabNums();

    // ---- passwords
    bool GenerateAccountPassword(int accountID, double beginDate, double endDate, QString& logLine);
    bool ModifyAccountPassword(
        int accountID, const QString& passTemplate, double beginDate, double endDate, QString& logLine);
    // The same operations over many accounts, committed a batch at a time (vt::WriteBatch): an
    // account is written whole or not at all, one whose write fails is taken back alone and its
    // line says why, and the run goes on. Stop is read before each account; Told(i, written, line)
    // runs for the i-th account, in order, once its write is committed (or known to have failed),
    // so that nothing is told of a write that a failure or a kill took back. Accounts after a stop
    // are never told.
    struct TPassRunHooks {
        std::function<bool()> Stop;
        std::function<void(qsizetype done)> Progress; // after each account's work, inside its batch
        std::function<void(qsizetype i, bool written, const QString& logLine)> Told;
    };
    void GenerateAccountPasswords(const TIntValues& accountIDs, double beginDate, double endDate, const TPassRunHooks& hooks);
    void ModifyAccountPasswords(const TIntValues& accountIDs, const QString& passTemplate, double beginDate,
        double endDate, const TPassRunHooks& hooks);
    TPassData LoadPassGenerator(int passGeneratorID);
    // fieldList: ";"-separated vAccountExport columns in output order; protocol may be nullptr.
    // Each account that has a value holding the separator or a line break gets a warning line
    // after its own. linesWritten, when given, receives the lines the file holds, also after a failure.
    bool ExportPasswords(const QString& fieldList, const TIntValues& accountIDs, const QString& fileName,
        QChar separator, QStringList* protocol, int* linesWritten = nullptr);

    // ---- organisation requisites, user codes, conversions
    TParamOrg LoadParamOrg();
    void SaveParamOrg(const TParamOrg& org);
    QString GenerateUserCode(int employerID, int resourceID, int accessLevelID, int accountID);
    int ConvertDivisionToDep(int divisionID);
    int ConvertDepToDivision(int depID, const QString& newShortName);
    int ConvertResourceToAccessLevel(int resourceID, const QString& newName);
    int ConvertAccessLevelToResource(int accessLevelID, const QString& newName);

    // Progress of the long operations (tab-number normalisation, export): percent and text.
    // The shell points it at the progress window; unset, nothing is shown.
    std::function<void(int percent, const QString& text)> OnProgress;

private:
    void Progress(int percent, const QString& text);
    // The module's own copy of a table definition of InitTables, made on first use, so that
    // loading rows and switching messages off never touch the shared definitions.
    TTableEdit& Model(const TTableEdit* shared);
    void RequireConnection() const;
    // Both password operations: load, make the password, write in one transaction, log line.
    enum class PassAction { Generate, Modify };
    struct TPassRequest {
        PassAction Action = PassAction::Generate;
        QString PassTemplate;
        double BeginDate = 0;
        double EndDate = 0;
        // The end dates a resource's period gives from BeginDate, by the period's kind: the same
        // for every account of a run.
        mutable QHash<int, double> PeriodEnds;
    };
    // What became of one account, for its status.
    struct TPassOutcome {
        bool AccountLocked = false;
        bool ResourceLocked = false;
        bool Blank = false;
        bool TooLong = false;
        bool Written = false;
        QString Failure;
    };
    bool ChangeAccountPassword(const TPassRequest& request, int accountID, QString& logLine);
    void ChangeAccountPasswords(const TPassRequest& request, const TIntValues& accountIDs, const TPassRunHooks& hooks);
    // The steps of one account, inside the caller's transaction; a database error goes on.
    TPassOutcome WritePassword(const TPassRequest& request, int accountID);
    bool LoadPassAccount(int accountID);
    TPassResource PassResource(int resourceID);
    const TPassData& PassGenerator(int passGeneratorID);
    // The account row's log line, with the status the outcome gives.
    QString PassLogLine(PassAction action, int accountID, const TPassOutcome& outcome);
    // The account fields the password operations read and set, found by name once for each
    // operation rather than at every account.
    struct TPassFields {
        TTableEditField* EmployerID = nullptr;
        TTableEditField* ResourceID = nullptr;
        TTableEditField* AccessLevelID = nullptr;
        TTableEditField* Password = nullptr;
        TTableEditField* PassVersion = nullptr;
        TTableEditField* PassDescription = nullptr;
        TTableEditField* BeginDate = nullptr;
        TTableEditField* EndDate = nullptr;
        TTableEditField* ChangeNumber = nullptr;
        TTableEditField* LockGen = nullptr;
        TTableEditField* UserCode = nullptr;
        TTableEditField* UserDateTime = nullptr;
    };
    void FindPassFields();

    std::unique_ptr<vt::Database> m_connection;
    TTableEditCopies m_models;
    vt::Rows m_ds;
    QStringList m_tableNames;
    TPassReadMemo m_passReads; // what consecutive password operations share
    TPassFields m_passFields;
};

// The program's one data module (created by the program body).
extern TDM* DM;
