#pragma once
// The password import wizard "Мастер импорта паролей": step 1 loads a file by an import scheme
// into a new import, step 2 analyses its rows, shows their messages and lets the rows to apply
// be checked, step 3 applies them and writes the protocol. The work itself is done headless
// (passwords/importreader, passwords/importanalysis); this form gathers the options and shows
// the results.
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/wizard/TfWizard.h"
#include "passwords/importanalysis/PassImportTypes.h"

#include "ui_TfPassImportMaster.h"

namespace vt {
class Database;
}

class TfPassImportMaster : public TfWizard, public Ui::TfPassImportMasterPages {
    Q_OBJECT
public:
    explicit TfPassImportMaster(vt::Database* db, QWidget* parent = nullptr);

    // The page's memo is the wizard's protocol memo once set up; one name for both.
    using TfWizard::mProtocol;

    // Opens the resource list, the access levels of the chosen resource and the scheme list.
    void PresetAll();
    void LoadFromFile();
    void AnalyzeImport();
    void ImportPasswords();
    void ShowMessages();
    void UpdateImportCounts(int importID);
    // The actions of the frames' menus.
    void DeleteSelectedRows();
    void DeleteCurrentImport();
    void DeleteAllImports();

    int CurrentImportID() const;
    TPassImportOptions AnalysisOptions() const;
    TPassImportOptions ImportOptions() const;

protected:
    void showEvent(QShowEvent* event) override;
    void PageChanged(int index) override;

private:
    // A message panel: its caption opens and closes it.
    void SetupMessagePanel(QWidget* panel, QToolButton* caption, QPlainTextEdit* memo);
    void ReloadAccessLevels();
    void UpdateModeControls();
    void UpdateDateControls();
    void UpdateImportInfo();
    void MarkByStates();
    // Rows of the current import checked in the grid, in grid order.
    TIntValues CheckedRowIDs() const;

    vt::Database* m_db;
    TFrameDataSource m_source;
    bool m_activated = false;
};
