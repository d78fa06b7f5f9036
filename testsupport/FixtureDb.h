#pragma once

#include "platform/database/Database.h"

#include <QFile>
#include <QStringList>
#include <QtTest>

#include <memory>

// Test databases made from script files of the source tree.
namespace fixture {

inline QString sourcePath(const QString& relative)
{
    return qEnvironmentVariable("VT_SOURCE_DIR") + QLatin1Char('/') + relative;
}

inline QString readScript(const QString& relative)
{
    QFile file(sourcePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return QString::fromUtf8(file.readAll());
}

// A new SQLite file at path made from the scripts, then the extra statements.
inline void make(const QString& path, const QStringList& scripts, const QString& extra = {})
{
    QFile::remove(path);
    auto db = vt::Database::createFile(path);
    for (const QString& s : scripts)
        db->execScript(readScript(s));
    if (!extra.isEmpty())
        db->execScript(extra);
}

inline const QStringList sourceScripts = {QStringLiteral("migrovan/transfer/tests/zandor_cases.sql")};
inline const QStringList destScripts = {
    QStringLiteral("data/schema/fixtures/scheme1.sql"), QStringLiteral("data/schema/fixtures/scheme1-version-1.0.sql")};
// Empties the seven tables the transfer writes.
inline const QString emptyDest =
    QStringLiteral("DELETE FROM tDivision; DELETE FROM tPost; DELETE FROM tEmployer; DELETE FROM tResource;"
                   "DELETE FROM tAccessLevel; DELETE FROM tAccessLevelName; DELETE FROM tAccount;");

}
