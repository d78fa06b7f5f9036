#pragma once
// TTableEdit: the write model of one database table - its columns with values, defaults,
// display texts and lookups; its dependent tables (joins), value rules (checks) and
// uniqueness rules; the SQL it composes to insert, update, delete and read rows; and the
// decisions whether a write may go ahead, with the messages they show.
//
//   TTableEdit dep;
//   dep.CreateFor("tDep", "Отделы", "DepID");
//   dep.AddField("Name", "Наименование", teftString, 100);
//   dep.AddUnique("Name", "", tesError, "Отдел <Value> уже есть");
//   dep.SetConnection(db);                  // vt::Database*, not owned
//   dep.FieldByName("Name")->SetValue("Отдел");
//   if (dep.CheckValues() && dep.CheckUniques(0)) { dep.BeginTrans(); int id = dep.Insert(); dep.CommitTrans(); }
//
// Database errors are not caught here: vt::DatabaseError reaches the caller, which rolls back.
#include "foundation/core/RTypes.h"
#include "foundation/sql/RSql.h"
#include "foundation/sql/RVariant.h"
#include "platform/database/Database.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TTableEdit;

enum TTableEditLookupType : quint8 { teltNone = 0, teltSQL = 1, teltList = 3 };
enum TTableEditJoinKind : quint8 { tejkClearLinks = 0, tejkDeleteRows = 1, tejkBlocked = 2 };
enum TTableEditSeverity : quint8 {
    tesSilent = 0,
    tesInformation = 1,
    tesConfirmation = 2,
    tesWarningQuestion = 3,
    tesWarning = 4,
    tesError = 5,
};
enum TTableEditErrorCode : int {
    teecNone = 0,
    teecDependants = 10,
    teecCheck = 20,
    teecUnique = 30,
    teecLocked = 40,
};
// Compare types of a value rule; the field's value is the left operand.
enum TTableEditCompareType : quint8 {
    tectGreater = 0,
    tectLess = 1,
    tectEqual = 2,
    tectNotEqual = 3,
    tectGreaterOrEqual = 4,
    tectLessOrEqual = 5,
};

class TTableEditField {
public:
    TTableEdit* Table = nullptr;
    TTableEditFieldType FieldType = teftString;
    int Size = 0;
    QString Name;
    QString Caption;
    QVariant Value;
    QVariant DefaultValue;
    bool HasDefault = false;
    QImage Picture; // image fields only
    QString NullText;
    TTableEditLookupType LookupType = teltNone;
    TVariantValues LookupValues;
    bool Assigned = false;
    bool Editable = true;
    bool Service = false;
    // A text longer than Size is refused, never cut (stored passwords decode to another text).
    bool Whole = false;

    // True when a Whole field holds more than Size characters.
    bool TooLong() const;
    void SetValue(const QVariant& value);
    // The value as text (ValueToText when HasValue, else empty) as of the last SetValue, or the
    // lookup text that RefreshDisplayValue set; made when first asked for.
    const QString& DisplayValue() const;
    void SetDisplayValue(const QString& text);
    bool HasValue() const;
    void SetDefaultValue(const QVariant& value);
    void ClearDefaultValue();
    // The identifier at a position of a list lookup (NullText, when set, is position 0 = 0).
    QVariant LookupValue(int position) const;
    void SetImageFlag(bool present);
    void LoadImage(const QByteArray& data);
    // The picture as stored in its binary column (PNG); empty when there is none.
    QByteArray ImageData() const;

    QString ValueSQL() const { return ValueToSQL(Value, FieldType); }
    // ValueSQL as a value to bind in its place.
    QVariant ValueBound() const { return ValueToBound(Value, FieldType); }
    // A column of a row just read, converted as the field type reads it, marked Assigned.
    void ReadFrom(const vt::Cursor& row, int column);

private:
    QVariant Normalized(QVariant value) const;
    void Normalize(QVariant& value) const;

    mutable QString m_displayValue;
    mutable bool m_displayPending = false;

    friend class TTableEdit;
    // The lookup's statement made from LookupValues[0] and Name, kept while both stay the same.
    QString m_lookupSource;
    QString m_lookupName;
    QString m_lookupHead;
    QString m_lookupSql;
};

class TTableEditJoin {
public:
    TTableEditJoinKind Kind = tejkClearLinks;
    QString ChildTable;
    QString Caption;
    QString ChildField;
    QString ParentTable;
    QString ParentField;
    TTableEditSeverity Severity = tesSilent;
    int Count = 0;

    // One line of the dependants list: "Caption" (Count) and the kind text.
    QString DependencyText() const;
};

class TTableEditCheck {
public:
    quint8 CompareType = tectGreater;
    QString FieldName;
    QVariant Value;
    TTableEditSeverity Severity = tesError;
    QString Message;
};

class TTableEditUnique {
public:
    QString FirstField;
    QString FieldNames;
    QString Condition;
    TTableEditSeverity Severity = tesError;
    QString Message;
    QString LastMessage;
};

class TTableEdit {
public:
    QString TableName;
    QString Caption;
    QString KeyField;
    TTableEditErrorCode ErrorCode = teecNone;
    QString ErrorField;
    QString ErrorHeader;
    QString ErrorDetail;
    bool ShowMessages = true;
    QString MessageText;

    TTableEdit();
    ~TTableEdit();
    TTableEdit(const TTableEdit&) = delete;
    TTableEdit& operator=(const TTableEdit&) = delete;

    // --- building a definition
    void CreateFor(const QString& tableName, const QString& caption, const QString& keyField);
    int AddKeyField();
    int AddField(const QString& name, const QString& caption, TTableEditFieldType type, int size);
    int AddJoin(const QString& spec, const QString& caption, quint8 kind, quint8 severity);
    int AddCheck(
        const QString& fieldName, const QVariant& value, quint8 compareType, quint8 severity, const QString& message);
    int AddUnique(const QString& fieldNames, const QString& condition, quint8 severity, const QString& message);
    void DeleteUnique(const QString& fieldName);
    void SetLookup(const QString& fieldName, TTableEditLookupType lookupType, const QString& text);
    void Assign(const TTableEdit& other);
    void Clear();

    int FieldCount() const { return int(m_fields.size()); }
    int JoinCount() const { return int(m_joins.size()); }
    int CheckCount() const { return int(m_checks.size()); }
    int UniqueCount() const { return int(m_uniques.size()); }
    TTableEditField* FieldByName(const QString& name) const; // ERIndexNotFound
    TTableEditField* GetField(int index) const; // ERIndexOutOfBounds
    TTableEditJoin* GetJoin(int index) const;
    TTableEditCheck* GetCheck(int index) const;
    TTableEditUnique* GetUnique(int index) const;
    int IndexOfField(const QString& name) const;
    bool FieldExists(const QString& name) const;
    TTableEditField* FindField(const QString& name) const; // nullptr when unknown

    // --- values
    void SetAssigned(bool flag);
    void ClearValues();
    void SetDefaults();
    bool HasChanges(bool ignoreService) const;
    bool IsModified() const { return HasChanges(false); }

    // --- statements (nothing runs without an open connection)
    void SetConnection(vt::Database* connection);
    vt::Database* Connection() const { return m_connection; }
    bool IsConnected() const;
    bool ExecSQL(const QString& text, bool execOnly);
    int Insert();
    void Update(int id);
    // Insert and Update for runs that write row after row: the same columns and values, but on a
    // SQLite file no row's text is written out with its values (a trace or a message shows the
    // "?" marks), and InsertRow reads no new key back and writes no pictures.
    void InsertRow();
    void UpdateRow(int id);
    void UpdateWhere(const QString& condition);
    void ExecUpdate(const QString& tableName, const QString& condition, const QString& setText);
    void ExecUpdateIn(const QString& tableName, const QString& keyField, const TIntValues& ids, const QString& setText);
    void ExecDelete(const QString& tableName, const QString& condition);
    void ExecDelete(const QString& tableName, const vt::BoundStatement& condition);
    void ExecDeleteByID(const QString& tableName, const QString& keyField, int id);
    void ExecDeleteIn(const QString& tableName, const QString& keyField, const TIntValues& ids);
    void Delete(int id);
    void DeleteWhere(const QString& condition);
    bool SaveImages(int id);
    bool SaveImagesWhere(const QString& condition);

    // --- reads
    bool LoadByID(int id);
    bool LoadWhere(const QString& condition, const QString& orderBy = {});
    bool LoadFieldsByID(const QString& columns, int id);
    // Only the given columns (bracketed names joined by ", ") of the rows the condition picks;
    // the other fields keep their values.
    bool LoadFieldsWhere(const QString& columns, const QString& condition);
    bool NextRecord();
    // Lets go of the last read's rows once the caller has what it needs: a later write then
    // has no statement to read ahead (Eof() from here on).
    void EndRead();
    bool Eof() const;
    int RowCount() const;
    void ReadRecord();
    int CountRows(const QString& tableName, const QString& condition);
    int CountRows(const QString& tableName, const vt::BoundStatement& condition);
    int CountWhere(const QString& condition) { return CountRows(TableName, condition); }
    int CountRowsIn(const QString& tableName, const QString& field, const TIntValues& ids);
    bool MaxValue(const QString& tableName, const QString& fieldName, const QString& condition, QVariant& value);
    bool GetMaxValue(const QString& fieldName, const QString& condition, QVariant& value);
    bool SelectValue(const QString& tableName, const QString& fieldName, const QString& condition, QVariant& value);
    bool GetFieldValue(const QString& fieldName, int id, QVariant& value);
    bool GetTableValue(
        const QString& tableName, const QString& fieldName, const QString& keyField, int id, QVariant& value);
    // The definition's own result, valid until its next statement; nullptr when not connected.
    // Its rows are also the current result that ReadRecord and NextRecord walk.
    const vt::Rows* SelectRows(const QString& tableName, const QString& columns, const QString& condition);
    const vt::Rows* OpenSQL(const QString& text);
    void SelectDistinctIDs(const QString& tableName, const QString& field, const QString& condition, TIntValues& ids);
    void SelectIDs(const QString& condition, TIntValues& ids);
    void SelectIDsIn(const QString& tableName, const QString& resultField, const QString& keyField,
        const TIntValues& ids, TIntValues& result);

    // --- lookups
    void RefreshDisplayValue(const QString& fieldName);
    void RefreshDisplayValue(TTableEditField* f);
    void FillLookupStrings(const QString& fieldName, const QString& tableName, const QString& textField,
        const QString& condition, QStringList& strings);
    void FillListStrings(const QString& fieldName, QStringList& strings);

    // --- transactions on the shared connection
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // --- SQL texts as the statements send them
    QString InsertSQL() const; // empty when nothing would be inserted
    QString SetListSQL() const; // empty when no field would be written
    QString LoadSQL(const QString& condition, const QString& orderBy) const;

    // --- rules (checks, uniqueness, locked fields) and their messages
    void ClearError();
    bool ShowError(int severity);
    bool ReportError(const QString& fieldName, const QString& header, const QString& detail, int severity);
    QString ExpandPlaceholders(const QString& text, const QString& fieldName) const;
    bool CheckValues();
    bool CompareValue(const QString& fieldName, const QVariant& value, int compareType) const;
    bool CheckUniques(int recordID);
    bool CheckUnique(int index, int recordID);
    bool CheckDelete(int recordID);
    bool CheckLocked(int recordID);

    // --- dependants: counting and the cascade on delete
    void ResetJoinCounts();
    // One join for a list of parent values (its ParentField), with the joins nested under it.
    void CountDependants(TTableEditJoin* join, const TIntValues& ids);
    void DeleteDependants(TTableEditJoin* join, const TIntValues& ids);
    void CountDependantsByID(int id);
    void CountDependantsWhere(const QString& condition);
    void DeleteDependantsByID(int id);
    void DeleteDependantsWhere(const QString& condition);

private:
    enum class Walk { Count, Delete };
    struct WalkState;
    void WalkJoin(TTableEditJoin* join, const TIntValues& parents, Walk walk, WalkState& state);
    void WalkDirectJoins(const QString& condition, const TIntValues* ids, Walk walk);

    // A run writes the same fields row after row: the text of its bound UPDATE or INSERT is
    // kept with the fields, table and key it was made of, and made again only when they differ.
    struct KeptText {
        std::vector<const TTableEditField*> fields; // of a write, as of the revision
        int revision = -1;
        QString columns; // of a load
        QString table;
        QString key;
        QString sql;
        qsizetype headSize = 0; // of an insert: its text up to the value list
    };
    static bool Writes(const TTableEditField& f, bool insert);
    // The kept text for the fields that take part now (in m_writing); empty when no field
    // takes part.
    const QString& BoundText(KeptText& kept, bool insert);
    // The values of the fields BoundText found, written out ("[Name]=value" pairs when named).
    QString WritingValuesSQL(bool named) const;
    // True when a statement's text with its values written out is needed only for an error's
    // message: on a SQLite file without a trace (ODBC runs the written-out text itself).
    bool ShownOnlyOnError() const;
    // Runs a kept text with the values of m_writing and, for an update, the key; shown gives it
    // written out, for a trace or a message.
    void ExecKept(const QString& sql, const int* key, const std::function<QString()>& shown);

    QString KeyCondition(int id) const;
    // The statements bind the values they write and the key they pick, so that one kept
    // statement serves a whole run; traces and messages show them written out.
    vt::BoundStatement KeyConditionBound(int id) const;
    // IDListCondition(1, field, ids) with a single id bound: a run over records one at a time
    // then keeps one statement instead of preparing one per record.
    static vt::BoundStatement IDsConditionBound(const QString& field, const TIntValues& ids);
    vt::BoundStatement InsertStatement() const;
    vt::BoundStatement SetList() const;
    void WriteSet(const QString& tableName, const vt::BoundStatement& condition);
    bool StartRead(const vt::BoundStatement& statement);
    void RunRead(const QString& sql);
    bool StartRead(const QString& sql);
    void SetCursor(std::unique_ptr<vt::Cursor> cursor);

    std::vector<std::unique_ptr<TTableEditField>> m_fields;
    std::vector<std::unique_ptr<TTableEditJoin>> m_joins;
    std::vector<std::unique_ptr<TTableEditCheck>> m_checks;
    std::vector<std::unique_ptr<TTableEditUnique>> m_uniques;
    vt::Database* m_connection = nullptr;
    vt::Rows m_dataSet; // the rows of OpenSQL, SelectRows and ExecSQL
    std::unique_ptr<vt::Cursor> m_cursor; // the result of the last read, at its current row
    // Made one more at every change of m_fields: a field object, and its name, stays the same
    // while it holds.
    int m_fieldsRevision = 0;
    QVector<int> m_columnOfField; // per field: its column in the result, or -1
    QStringList m_mappedColumns; // the result columns and the fields' revision m_columnOfField is for
    int m_mappedRevision = -1;
    KeptText m_keptUpdate;
    KeptText m_keptInsert;
    KeptText m_keptLoad; // of LoadFieldsByID: its columns, its text up to the key's name as head
    std::vector<const TTableEditField*> m_writing; // the fields BoundText found taking part
};
