#pragma once
// What the password operations read about an account besides its own row: its resource, the
// resource's generator and the names of its log line. A run over many accounts meets the same
// ones again and again; they are kept while the database holds what it held when they were
// read, and read again after any write other than the operations' own account rows.
#include "data/passgen/PassGenerator.h"
#include "platform/database/ContentMark.h"

#include <QHash>
#include <QString>

#include <optional>

// The columns of a resource that an operation on its accounts reads.
struct TPassResource {
    bool found = false;
    int passGeneratorID = 0;
    int periodTypeID = 0;
    bool periodByEndMonth = false;
    bool locked = false;
};

class TPassReadMemo {
public:
    // At the start of an operation, inside its transaction: forgets everything unless nothing
    // was written since settle().
    void check(const vt::Database& db);
    // After the operation's commit: what it wrote is no part of what is kept.
    void settle(const vt::Database& db);
    void forget();

    QHash<int, TPassResource> resources;
    QHash<int, TPassData> generators;
    // A lookup field's display texts by its integer value. Each field keeps a bounded number:
    // the employees of a long run are many, and mostly met once or a few times in a row.
    const QString* display(const QString& field, qlonglong value) const;
    void keepDisplay(const QString& field, qlonglong value, const QString& text);

private:
    static constexpr qsizetype DisplaysPerField = 4096;
    QHash<QString, QHash<qlonglong, QString>> m_displays;
    std::optional<vt::ContentMark> m_mark;
};
