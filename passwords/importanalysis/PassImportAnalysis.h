#pragma once
// The analysis of an import's loaded rows against the database: the account each row names, the
// message codes of what applying it would do, its counts of errors and warnings and its state;
// in synchronisation with deletion, a row for each account of the resource the file does not name.
//
//   TPassImportAnalysis a(db);
//   a.Options.Synchronize = true;
//   a.Analyze(importID);        // the rows of the import now hold their codes and states
//
// The rows' results are committed in batches (vt::WriteBatch). Database errors reach the caller
// (vt::DatabaseError); the rows analysed before the error are committed and stay.
#include "passwords/importanalysis/PassImportTypes.h"

#include <functional>

namespace vt {
class Database;
class WriteBatch;
}

class TPassImportAnalysis {
public:
    explicit TPassImportAnalysis(vt::Database* db) : m_db(db) { }

    TPassImportOptions Options;
    // The day the begin dates are held against; 0: today.
    double Today = 0;
    // Stamped into the rows the analysis makes.
    QString UserCode;
    // Percent and text for the progress window, each time the percent changes; unset, nothing
    // is shown.
    std::function<void(int percent, const QString& text)> OnProgress;

    // Analyses every row of the import below the final states; the information boxes of the
    // run (an import without rows, accounts with a blank user code) are shown through the
    // message box. Returns false when there was nothing to analyse.
    bool Analyze(int importID);

    // Results of the last run.
    int AnalysedCount = 0; // rows given codes and a state
    int DeletionRowCount = 0; // rows made for accounts missing from the file
    int BlankUserCodeCount = 0; // accounts of the resource left out for their blank user code

private:
    // In synchronisation with deletion: a row for each account of the resource (of the import's
    // access level, when it has one) that the file does not name.
    void AddDeletionRows(vt::WriteBatch& batch, int importID, int resourceID, const QString& resourceName,
        int importLevelID, const QSet<int>& found);

    vt::Database* m_db;
};
