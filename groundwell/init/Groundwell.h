#pragma once

#include "GroundwellDatabase.h"
#include "GroundwellSchemes.h"
#include "SQLParams.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// What the window shows of the run; every call has a do-nothing default.
class TGroundwellView {
public:
    virtual ~TGroundwellView() = default;
    virtual void protocolCleared() { }
    virtual void protocolLineAdded(const QString& line) { Q_UNUSED(line); }
    virtual void runningChanged(bool running) { Q_UNUSED(running); }
    virtual void connectionChanged(bool connected) { Q_UNUSED(connected); }
    virtual void tableCountsChanged(const QStringList& lines) { Q_UNUSED(lines); }
    virtual void fileNameFocusRequested() { }
};

// The logic of the window: connection, version, table counts and the initialisation run.
class TGroundwell {
public:
    explicit TGroundwell(TGroundwellView* view = nullptr);

    // The folder the protocol is saved in; the program's folder unless set.
    QString ProgramFolder() const;
    void SetProgramFolder(const QString& folder);
    // Source of the current time, which names the protocol file.
    void SetClock(std::function<QDateTime()> clock);

    bool ConnectDatabase(const QString& fileName, const QString& password);
    void DisconnectDatabase();
    bool IsConnected() const;
    void ShowTableCounts();
    void RunInitialisation();

    // Statement operations; errors propagate to the caller.
    void ExecSQL(const QString& sql);
    QVariant GetValue(const QString& table, const QString& field, const QString& condition);
    void ClearTable(const QString& table);
    void SeedCounter(const QString& table, const QString& keyField, int n);
    void UpdateTable(const QString& table, const TSQLParams& params);
    void UpdateTableWhere(const QString& table, const QString& condition, const TSQLParams& params);
    int GetRecCount(const QString& table);
    void LoadTableNames();
    bool TableExists(const QString& name) const;

    QString FileName() const { return m_fileName; }
    QString DatabaseVersion() const { return m_version; }
    QString DatabaseVersionDate() const { return m_versionDate; }
    bool HasErrors() const { return m_hasErrors; }
    QStringList TableNames() const { return m_tableNames; }
    QStringList TableCounts() const { return m_tableCounts; }
    // The protocol as saved in the file, and the file of the last run (empty when none was written).
    QStringList Protocol() const { return m_protocol; }
    QString ProtocolFileName() const { return m_protocolFile; }

private:
    void Add(const QString& line = QString());
    void AddEmpty(int count);
    void AddError(const std::exception& e);
    void InitSchema(TTableScheme scheme);
    bool CompactDatabase();
    void ResetDocNumbers();
    void ResetParamsV1();
    void ResetParamsV2();
    void FillDocTemplates();
    void CreateAdminUserV1();
    void CreateAdminUserV2();
    void SaveProtocol();
    QDateTime Now() const;

    TGroundwellView* m_view;
    TGroundwellView m_noView;
    TGroundwellDatabase m_db;
    QString m_fileName;
    QString m_password;
    QString m_version;
    QString m_versionDate;
    QStringList m_tableNames;
    QStringList m_tableCounts;
    QStringList m_protocol;
    QString m_protocolFile;
    QString m_programFolder;
    std::function<QDateTime()> m_clock;
    bool m_hasErrors = false;
};
