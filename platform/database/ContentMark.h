#pragma once
// A mark of what a SQLite file holds. Two equal marks, each taken inside a transaction or
// right after a commit of the connection, mean that no commit changed the file in between:
// of this connection or of any other. Writes of a transaction still open do not move it.
#include "platform/database/Database.h"

#include <QString>

#include <optional>

namespace vt {

struct ContentMark {
    QString connection; // which opening of the file
    unsigned version = 0;
    bool operator==(const ContentMark&) const = default;
};

// None for an ODBC source: there nothing is known to stay.
std::optional<ContentMark> contentMark(const Database& db);

}
