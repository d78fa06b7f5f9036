/*
 * Builds SQLite database files from lists of SQL scripts. A table maps each database kind to its
 * name and its scripts; the texts are read from the program's Qt resources and run in one
 * transaction on a temporary file beside the target. Renaming that file is the last step, so a
 * failure on the way leaves nothing at the target path. Database errors on this path reach the
 * caller as SchemaError.
 */
#include "data/schema/SchemaBuilder.h"

#include "platform/database/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>


namespace vt {

SchemaError::SchemaError(const QString& message) : std::runtime_error(message.toStdString()) { }

namespace {

struct KindInfo {
    DatabaseKind kind;
    const char* name;
    // Run from first to last. A script may use the tables and rows of those before it, so the
    // order is part of the definition.
    QStringList scripts;
};

const QList<KindInfo>& kinds()
{
    // A kind can extend another: Scheme2V20 runs the four scripts of Sample and then one more that
    // gives it its version. A change to a shared script therefore reaches several kinds. The list
    // is built on first use and lives until the program ends, which keeps the references from
    // infoOf valid.
    static const QList<KindInfo> list{
        {DatabaseKind::Shipped, "shipped", {"schema.sql", "views.sql", "seed.sql"}},
        {DatabaseKind::Sample, "sample", {"schema.sql", "views.sql", "seed.sql", "fixtures/sample.sql"}},
        {DatabaseKind::Scheme1V10, "scheme1-1.0", {"fixtures/scheme1.sql", "fixtures/scheme1-version-1.0.sql"}},
        {DatabaseKind::Scheme1V11, "scheme1-1.1", {"fixtures/scheme1.sql", "fixtures/scheme1-version-1.1.sql"}},
        {DatabaseKind::Scheme1NoVersion, "scheme1-noversion", {"fixtures/scheme1.sql"}},
        {DatabaseKind::Scheme2V20, "scheme2-2.0",
            {"schema.sql", "views.sql", "seed.sql", "fixtures/sample.sql", "fixtures/scheme2-version-2.0.sql"}},
        {DatabaseKind::Scheme2V21, "scheme2-2.1",
            {"schema.sql", "views.sql", "seed.sql", "fixtures/sample.sql", "fixtures/scheme2-version-2.1.sql"}},
        {DatabaseKind::Scheme2NoVersion, "scheme2-noversion",
            {"schema.sql", "views.sql", "seed.sql", "fixtures/sample.sql", "fixtures/scheme2-noversion.sql"}},
        {DatabaseKind::Zandor, "zandor", {"fixtures/zandor.sql"}},
    };
    return list;
}

const KindInfo& infoOf(DatabaseKind kind)
{
    for (const auto& k : kinds())
        if (k.kind == kind)
            return k;
    // Reached by a value without a row in the table, such as a number cast to DatabaseKind or a
    // new enumerator not yet listed above.
    throw SchemaError(QStringLiteral("Unknown database kind"));
}

// Loads all texts before the caller creates a file, so an absent script fails with the disk
// untouched.
QStringList scriptsOf(DatabaseKind kind)
{
    QStringList texts;
    for (const QString& name : infoOf(kind).scripts)
        texts << schemaScript(name);
    return texts;
}

}

QString databaseKindName(DatabaseKind kind) { return QString::fromLatin1(infoOf(kind).name); }

// Ignores case, so "SAMPLE" gives Sample. An unknown name gives an empty optional and does not
// throw, which leaves the answer to the caller.
std::optional<DatabaseKind> databaseKindFromName(const QString& name)
{
    for (const auto& k : kinds())
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.kind;
    return std::nullopt;
}

QStringList databaseKindNames()
{
    QStringList names;
    for (const auto& k : kinds())
        names << QString::fromLatin1(k.name);
    return names;
}

QString schemaScript(const QString& name)
{
    QFile file(QStringLiteral(":/vortelin/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw SchemaError(QStringLiteral("No embedded script ") + name);
    return QString::fromUtf8(file.readAll());
}

void makeDatabaseFromScripts(const QString& path, const QStringList& scriptTexts)
{
    const QFileInfo target(path);
    // An early answer that saves the work of building. The rename at the end decides again, since
    // a file may appear in between.
    if (target.exists())
        throw SchemaError(QStringLiteral("The file already exists and is left as it is: ") + path);
    if (!QDir().mkpath(target.absolutePath()))
        throw SchemaError(QStringLiteral("Cannot create the folder of ") + path);

    // Built beside the target under a name of its own, then renamed: the target appears whole or not at all.
    const QString partial =
        target.absoluteFilePath() + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        // The connection is local to this block, so it goes out of scope before the handlers
        // remove the file or the rename moves it. Windows refuses both while a file is open.
        auto db = Database::createFile(partial);
        db->beginTrans();
        for (int i = 0; i < scriptTexts.size(); ++i) {
            try {
                db->execScript(scriptTexts.at(i));
            } catch (const DatabaseError& e) {
                // Scripts are counted from 1, so a failure in the second reads "Script 2: ...".
                // The database's text goes in last, so a percent sign in it is not taken for a
                // placeholder.
                throw SchemaError(QStringLiteral("Script %1: %2").arg(i + 1).arg(QString::fromUtf8(e.what())));
            }
        }
        db->commitTrans();
    } catch (const DatabaseError& e) {
        QFile::remove(partial);
        throw SchemaError(QString::fromUtf8(e.what()));
    } catch (...) {
        // Takes the SchemaError of the script loop, which is no DatabaseError, and anything else
        // thrown, and passes it on unchanged once the partial file is gone.
        QFile::remove(partial);
        throw;
    }
    // QFile::rename never replaces an existing file, so a database that appeared meanwhile stays.
    if (!QFile::rename(partial, target.absoluteFilePath())) {
        QFile::remove(partial);
        throw SchemaError(QStringLiteral("The file already exists and is left as it is: ") + path);
    }
}

void makeFixtureDatabase(DatabaseKind kind, const QString& path) { makeDatabaseFromScripts(path, scriptsOf(kind)); }

bool makeDatabaseIfMissing(DatabaseKind kind, const QString& path)
{
    // A folder at path counts as existing too. If a file appears after this check, the call below
    // throws instead of returning false.
    if (QFileInfo::exists(path))
        return false;
    makeFixtureDatabase(kind, path);
    return true;
}

}
