#pragma once
// Makes Vortelin database files: the shipped empty database of version 2.2 and the fixture
// databases of the older schemes and of the Zandor program that tests work on.
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace vt {

class SchemaError : public std::runtime_error {
public:
    explicit SchemaError(const QString& message);
};

enum class DatabaseKind {
    Shipped, // version 2.2, empty: what the build places beside the program
    Sample, // version 2.2 with a small set of consistent rows in every table
    Scheme1V10, // scheme 1, version "1.0" in tInfo, with rows
    Scheme1V11, // scheme 1, version "1.1"
    Scheme1NoVersion, // scheme 1 whose tInfo holds no row
    Scheme2V20, // scheme 2, version "2.0" in tParam, with rows
    Scheme2V21, // scheme 2, version "2.1"
    Scheme2NoVersion, // scheme 2 whose tParam has no Version row
    Zandor // the source database of the older Zandor program
};

QString databaseKindName(DatabaseKind kind);
std::optional<DatabaseKind> databaseKindFromName(const QString& name);
QStringList databaseKindNames();

// Text of one of the embedded scripts ("schema.sql", "views.sql", "seed.sql", "fixtures/…").
QString schemaScript(const QString& name);

// Creates a new database file at path from script texts, run in one transaction with our SQLite
// extension registered. The file appears only when complete; an existing file is never touched
// (SchemaError).
void makeDatabaseFromScripts(const QString& path, const QStringList& scriptTexts);

// Creates a new database of the kind at path (SchemaError when path exists or a script fails).
void makeFixtureDatabase(DatabaseKind kind, const QString& path);

// Makes the database only when no file is at path; returns whether it made one.
bool makeDatabaseIfMissing(DatabaseKind kind, const QString& path);

}
