#pragma once
// The bare side of the import benchmark: the same rows that loading, analysis and application
// write, written straight on SQLite with prepared statements in batched transactions, with the
// work each stage cannot leave out (the passwords encoded or compared) done the plainest way.
// Each stage goes a number of rows at a time, so that it can take turns with the run's own.

#include "bench/common/BareTurns.h"

#include <QString>

#include <memory>

struct sqlite3;

namespace importbench {

class TBareImport {
public:
    explicit TBareImport(const QString& dbPath);
    ~TBareImport();
    TBareImport(const TBareImport&) = delete;
    TBareImport& operator=(const TBareImport&) = delete;

    // Load makes the import the other two stages work on.
    std::unique_ptr<vt::bench::TBareStage> Load(const QString& filePath, const QString& schemeParams);
    std::unique_ptr<vt::bench::TBareStage> Analyse();
    std::unique_ptr<vt::bench::TBareStage> Apply();
    // Rows of the import in the state.
    int RowsInState(int state);

private:
    sqlite3* m_db = nullptr;
    qint64 m_importID = 0;
};

}
