#pragma once
// Builders of the table definitions, one per table, and the shared pieces they use.
#include "data/constants/CodeTables.h"
#include "foundation/tablemodel/RDB.h"

#include <memory>

// "10;Text;20;Text" from a code table, the form of a list lookup.
QString CodeList(const TCodeTexts& table);

// The audit columns: all three on the six main tables, the last two on history and document tables.
void AddAuditColumns(TTableEdit& t, const QString& dateTimeCaption = QStringLiteral("Дата/время"));
void AddUserAuditColumns(TTableEdit& t, const QString& dateTimeCaption = QStringLiteral("Дата/время"));

// A reference column with its lookup and empty-choice text.
void AddReference(TTableEdit& t, const QString& name, const QString& caption, TTableEditLookupType lookup,
    const QString& lookupText, const QString& nullText);

// Plain columns in definition order: name, caption, type, size.
struct TColumnSpec {
    const char* name;
    const char* caption;
    TTableEditFieldType type;
    int size;
};
void AddColumns(TTableEdit& t, std::initializer_list<TColumnSpec> columns);

// A name that must not be blank (a stopping warning) and must be unique (with the given severity).
void AddRequiredName(TTableEdit& t, const QString& field, TTableEditSeverity uniqueSeverity, const QString& message);

std::unique_ptr<TTableEdit> MakeTable(const QString& table, const QString& caption, const QString& key);

// Organisation and employees.
std::unique_ptr<TTableEdit> CreateDivisionTable();
std::unique_ptr<TTableEdit> CreateDepTable();
std::unique_ptr<TTableEdit> CreateDepNameTable();
std::unique_ptr<TTableEdit> CreatePostTable();
std::unique_ptr<TTableEdit> CreateEmployerStatusTable();
std::unique_ptr<TTableEdit> CreateEmployerTable();
std::unique_ptr<TTableEdit> CreateEmployerHistoryTable();
std::unique_ptr<TTableEdit> CreatePersonTable();
// Resources, accounts, keys and password generators.
std::unique_ptr<TTableEdit> CreateResourceTable();
std::unique_ptr<TTableEdit> CreateAccessLevelTable();
std::unique_ptr<TTableEdit> CreateAccessLevelNameTable();
std::unique_ptr<TTableEdit> CreateAccountTable();
std::unique_ptr<TTableEdit> CreateAccountHistoryTable();
std::unique_ptr<TTableEdit> CreateKeyTable();
std::unique_ptr<TTableEdit> CreateKeyHistoryTable();
std::unique_ptr<TTableEdit> CreateKeyTypeTable();
std::unique_ptr<TTableEdit> CreatePassGeneratorTable();
// Documents, import, parameters, program users and saved queries.
std::unique_ptr<TTableEdit> CreateDocTemplateTable();
std::unique_ptr<TTableEdit> CreateDocTable();
std::unique_ptr<TTableEdit> CreateDocDataSortTable();
std::unique_ptr<TTableEdit> CreateImportTable();
std::unique_ptr<TTableEdit> CreateImportStateTable();
std::unique_ptr<TTableEdit> CreateImportPassTable();
std::unique_ptr<TTableEdit> CreateImportSchemePassTable();
std::unique_ptr<TTableEdit> CreateParamTable();
std::unique_ptr<TTableEdit> CreateUserTable();
std::unique_ptr<TTableEdit> CreateAccountView();
std::unique_ptr<TTableEdit> CreateAccountExportView();
std::unique_ptr<TTableEdit> CreateEmployerView();
