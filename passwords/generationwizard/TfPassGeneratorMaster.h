#pragma once
// TfPassGeneratorMaster: the password-generation wizard. Step 1 selects accounts (checked rows
// of the grid), step 2 the templates of the documents to build afterwards, step 3 generates or
// sets the passwords and shows the protocol. The work itself is TPassGenerationRun.
//
//   TfPassGeneratorMaster* form = EnsurePassGeneratorMasterForm();
//   form->PresetAll();
//   form->exec();
#include "foundation/wizard/TfWizard.h"
#include "passwords/issuance/TPassGenerationRun.h"

#include "ui_TfPassGeneratorMaster.h"

#include <memory>

class QToolButton;
class TDocList;
class TFilterColumn;
class TRFrameEditTable;

class TfPassGeneratorMaster : public TfWizard, public Ui::TfPassGeneratorMasterPages {
    Q_OBJECT
public:
    explicit TfPassGeneratorMaster(QWidget* parent = nullptr);
    ~TfPassGeneratorMaster() override;

    TFilterColumn* frFilter;
    TRFrameEditTable* frData;
    std::unique_ptr<TDocList> DocList;
    // The template buttons of step 3, in the order of their captions.
    QList<QToolButton*> TemplateButtons;
    static const QStringList& TemplateCaptions();

    // ---- presets: the filters the callers open the wizard with
    void InitFilters();
    void PresetAll();
    // A division node (division, 0) or a department node (its division, the department).
    void PresetDivision(int divisionID, int depID);
    // A resource node (resource, 0) or an access-level node (its resource, the level).
    void PresetResource(int resourceID, int accessLevelID);
    void PresetEmployer(int employerID);
    void PresetAccount(int accountID);

    // ---- the runs
    void GeneratePasswords();
    void BuildDocuments();
    void OpenDocumentFiles(const TIntValues& docIDs);
    // Numbers of the first and last document built by the last run (0 when none).
    int FirstDocID() const { return m_firstDoc; }
    int LastDocID() const { return m_lastDoc; }
    // The run of the window's controls: checked accounts, templates, dates, mode and options.
    TPassGenerationRun MakeRun() const;
    // The resource filter as set mode and the calculate button need it.
    bool ResourceFilterOn() const;
    int FilterResourceID() const;

    // ---- events
    void rbtnPassClick();
    void sbtnCalcPassClick();
    void chbxEndDateClick();
    void sbtnRefreshDocListClick();
    void sbtnDocTemplateClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    // Shows and focuses the control where a run that did not start stopped.
    void FocusStop(TPassRunStop stop);
    void RunAndOpen(TPassGenerationRun& run);

    int m_firstDoc = 0, m_lastDoc = 0;
};

// The one form, made on first use.
TfPassGeneratorMaster* EnsurePassGeneratorMasterForm();
// The wizard's commands ("PassGeneratorMaster", ...).
void RegisterPassGeneratorMaster();
