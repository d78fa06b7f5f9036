#pragma once
// The password import wizard "Мастер импорта паролей": step 1 loads a file by an import scheme
// into a new import, step 2 analyses its rows, shows their messages and lets the rows to apply
// be checked, step 3 applies them and writes the protocol. The work itself is done headless
// (passwords/importreader, passwords/importanalysis); this form gathers the options and shows
// the results.
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/wizard/TfWizard.h"
#include "passwords/importanalysis/PassImportTypes.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TRDateEdit;
class TRLookupCombo;

namespace vt {
class Database;
}

class TfPassImportMaster : public TfWizard {
    Q_OBJECT
public:
    explicit TfPassImportMaster(vt::Database* db, QWidget* parent = nullptr);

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

    // ---- step 1
    TRLookupCombo* edtResource;
    QPushButton* sbtnResource;
    TRLookupCombo* edtAccessLevel;
    TRLookupCombo* edtImportSchemePass;
    QPushButton* sbtnImportSchemePass;
    QLineEdit* edtFileName;
    QPushButton* sbtnFileName;
    QPushButton* btnLoadFromFile;
    TRFrameEditTable* frImport;
    QAction* actDeleteAllImports;
    // ---- step 2
    QLabel* lbImportInfo;
    TRFrameEditTable* frImportPass;
    QAction* actDeleteSelectedRows;
    QAction* actDeleteImport;
    QCheckBox* chbxCreateAccessLevel;
    QCheckBox* chbxCreateAccount;
    QCheckBox* chbxChangeAccessLevel;
    QCheckBox* chbxDeleteAccount;
    QPushButton* btnImportAnaliz;
    QRadioButton* rbtnImportData;
    QRadioButton* rbtnSynchronize;
    QToolButton* btnErrors;
    QToolButton* btnWarnings;
    QToolButton* btnInformation;
    QPlainTextEdit* mErrors;
    QPlainTextEdit* mWarnings;
    QPlainTextEdit* mInformation;
    QListWidget* lbxImportStateList;
    QCheckBox* chbxCheckTable;
    // ---- step 3
    QCheckBox* chbxCreateAccessLevel3;
    QCheckBox* chbxCreateAccount3;
    QCheckBox* chbxChangeAccessLevel3;
    QCheckBox* chbxDeleteAccount3;
    QCheckBox* chbxBeginDate;
    TRDateEdit* edtBeginDate;
    QCheckBox* chbxEndDate;
    QRadioButton* rbtnEndDateByResource;
    QRadioButton* rbtnEndDateByValue;
    TRDateEdit* edtEndDate;
    QCheckBox* chbxBackupDatabase;
    QPushButton* btnImportPasswords;

protected:
    void showEvent(QShowEvent* event) override;
    void PageChanged(int index) override;

private:
    QWidget* MakeLoadPage();
    QWidget* MakeAnalysisPage();
    QWidget* MakeImportPage();
    QWidget* MakeMessagePanel(const QString& name, QToolButton*& caption, QPlainTextEdit*& memo);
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
