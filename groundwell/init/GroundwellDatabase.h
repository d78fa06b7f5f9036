#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace vt {
class Database;
}

// A failure of Groundwell's own making (no connection, a compaction step); database failures
// arrive as vt::DatabaseError. Both are std::exception, which is what the run catches.
class TGroundwellError : public std::runtime_error {
public:
    explicit TGroundwellError(const QString& message);
};

// The text of any caught exception, for the protocol and the boxes.
QString ErrorText(const std::exception& e);

// The one connection of the window: an existing database file, never created.
class TGroundwellDatabase {
public:
    TGroundwellDatabase();
    ~TGroundwellDatabase();

    void open(const QString& fileName, const QString& password);
    void close();
    bool isOpen() const;

    void exec(const QString& sql);
    // First field of the first row; an invalid QVariant for Null or no row.
    QVariant value(const QString& sql);
    QStringList tableNames();
    void beginTrans();
    void commitTrans();
    void rollbackTrans();

private:
    vt::Database& db();
    std::unique_ptr<vt::Database> m_db;
};

// Rewrites the database file compactly and lets its emptied tables restart their counters.
// On failure the file is left as it was and the exception says why.
void CompactDatabaseFile(const QString& fileName);
