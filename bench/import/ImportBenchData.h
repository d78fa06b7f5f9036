#pragma once
// The import benchmark's data: a resource of its own, added to a generated database, with count
// accounts "bench1" ... (every tenth of them missing, so its row is an error), and a file of count
// lines naming them: user code, password (every second one changed), description, begin and end
// date, each up to ";".

#include <QString>

namespace vt {
class Database;
}

namespace importbench {

constexpr int kResource = 9001;
constexpr int kLevel = 9001;
constexpr int kPeriodType = 20; // one month, not to the month's end

inline bool isMissing(int i) { return i % 10 == 0; }
inline bool isChanged(int i) { return i % 2 == 0; }

// Adds the resource, its level and its accounts, in one transaction.
void addResource(const QString& dbPath, int count);
// The file of count lines dated today, in Windows-1251.
void writeFile(const QString& path, int count);
// The scheme that reads the file; returns its id.
int insertScheme(vt::Database& db);

}
