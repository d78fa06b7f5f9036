#pragma once
// The write of a planned row of an import: its account deleted, or written with its access level
// and history row, and the row marked with its final state.
#include "foundation/tablemodel/RDB.h"
#include "passwords/importanalysis/ImportRowPlan.h"

// What writing a row did.
struct TImportRowWrite {
    QString Line;
    bool Written = false;
    int AccountID = 0; // the account written, deleted or created
    int Created = 0, Changed = 0, Deleted = 0;
};

class TImportRowWriter {
public:
    TImportRowWriter(vt::Database* db, const TPassImportOptions& options, const QSet<int>& kinds,
        const QString& userCode, TImportSliceReads& reads);

    TImportRowWrite Write(const TImportRowPlan& plan, double now);

private:
    // A table model of its own for the run, bound to the run's connection, asking nothing.
    struct TModel {
        TTableEdit t;
        TModel(const TTableEdit* shared, vt::Database* db);
        void fresh();
        // Looked up once by the name's text: a run sets the same fields for every row.
        TTableEditField* field(const char* name);
        void set(const char* name, const QVariant& v) { field(name)->SetValue(v); }

    private:
        QHash<const char*, TTableEditField*> m_fields;
    };

    void Delete(TImportRowWrite& w);
    int Level(const TImportRowPlan& plan, double now, QString& line);
    void WriteAccount(const TImportRowPlan& plan, double now, TImportRowWrite& w);
    static int FinalState(const TImportPassRow& row);

    vt::Database* m_db;
    const TPassImportOptions& m_options;
    const bool m_hasLevel, m_hasDescription;
    const QString& m_userCode;
    TImportSliceReads& m_reads;
    TModel m_account;
    TModel m_history;
    TModel m_level;
};
