#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The two table schemes Groundwell knows and the rows it writes into a freshly emptied database.

enum class TTableScheme { None, V1, V2 };

// Scheme chosen by the version read from the database; None for every other version.
TTableScheme SchemeOfVersion(const QString& version);

struct TTableInfo {
    QString Table;
    QString KeyField;
    QString Caption; // caption of the clearing and seeding lines
    QString CountCaption; // caption of the table-count line
    int Seed;
};

// Tables in the order of clearing, seeding and counting.
const QVector<TTableInfo>& SchemeTables(TTableScheme scheme);

// Every table a run of the scheme clears, seeds or updates.
QStringList SchemeRequiredTables(TTableScheme scheme);

struct TDocTemplateRow {
    QString Code;
    int Priority;
    QString Name;
    QString NameDescription;
    bool IncludeInList;
    bool IsMain;
    bool IncludeInPassGenerateList;
    QString FileTemplate;
    QString FileNameFormat;
    QString DocNumberFormat;
    int MainDataType, FileDataType, DocDataType, GroupDataType, SubGroupDataType, TableDataType;
    int DocColumnCount;
    bool DocBreak;
};

// The seven standard document templates of scheme 2, in the order they are inserted.
const QVector<TDocTemplateRow>& InitialDocTemplates();

struct TPersonRow {
    QString DataTemplate;
    QString Description;
};

// The three responsible persons of the organisation (scheme 2), in the order they are inserted.
const QVector<TPersonRow>& InitialPersons();

extern const QString AdminUserCode; // "Администратор"
