#pragma once
// The column of collapsible filter panels beside the grid of a wizard (accounts of the
// generation and export wizards, the source records of the document wizard): the switched-on
// panels make up the grid's main filter (TAccountFilter).
//
//   frFilter = new TFilterColumn(FilterColumnForExport(), page);
//   frFilter->Bind(frData, [this] { return CurrentPage() == 1; });   // the step that shows the grid
//   frFilter->InitFilters();                                        // once, when the form is made
//   // a preset:
//   frFilter->SetRefreshEnabled(false);
//   frFilter->EnableFilter(fkDivision, true); frFilter->OpenFilter(fkDivision);
//   frFilter->OpenDivisionList(); frFilter->SetDivision(id); frFilter->RefreshDepList(); ...
//   frFilter->SetRefreshEnabled(true);                              // refreshes the grid
//
// After every re-query whose WHERE part changed, every row of the grid is checked; a re-query
// with the same WHERE part keeps the user's check marks.
#include "passwords/accountfilter/TAccountFilter.h"

#include <QHash>
#include <QScrollArea>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;
class QToolButton;
class TRDateEdit;
class TRFrameEditTable;
class TRLookupCombo;
class TTableViewFilter;

struct TFilterColumnDef {
    // The popup menu's items, one per kind in the order 10, 30, 40 ... 100.
    QStringList MenuCaptions;
    QString AllCaption; // the check box of kind 10
    QString DateCaption; // the panel caption of kind 80
    // The stored set of visible panels (a parameter set); nullptr keeps it in the column only.
    TFilterKinds* VisibleSet = nullptr;
    TAccountFilterFields Fields;
};

// The columns of the three wizards, over the program's parameters and data module.
TFilterColumnDef FilterColumnForGenerator();
TFilterColumnDef FilterColumnForExport();
TFilterColumnDef FilterColumnForDocuments();

// The colours of the column's check lists (the grid's text and selection colours), for other
// lists that are to look the same.
void SetFilterListColors(QListWidget* list);

class TFilterColumn : public QScrollArea {
    Q_OBJECT
public:
    explicit TFilterColumn(TFilterColumnDef def, QWidget* parent = nullptr);

    // The kinds of the column: 10, 30, 40 ... 100.
    static const QList<int>& Kinds();
    static int OpenHeight(int kind);

    // ---- wiring
    // Fills the frame's main filter, pads its tab numbers and checks all rows after a changed
    // WHERE part. gridShown says whether the step holding the grid is shown (for the timer).
    void Bind(TRFrameEditTable* frame, std::function<bool()> gridShown = {});
    TRFrameEditTable* Frame() const { return m_frame; }
    // What the frame's OnFillMainFilter runs (a wizard with a filter of its own calls it).
    bool FillMainFilter(TTableViewFilter& mainFilter) const;
    TAccountFilter Filter() const;
    // What the frame's OnRefresh runs: checks every row when the WHERE part changed (a wizard
    // that sets OnRefresh itself calls it).
    void FrameRefreshed();
    TAccountFilterFields& Fields() { return m_def.Fields; }

    // The refresh switch: the grid re-queries only while it is on; switching on refreshes.
    bool RefreshEnabled() const { return m_refreshEnabled; }
    void SetRefreshEnabled(bool on);
    void RefreshData();

    // ---- panel operations
    void InitFilters();
    void ShowFilter(int kind, bool visible);
    void OpenFilter(int kind);
    void CloseFilter(int kind);
    void ClearFilter(int kind);
    void EnableFilter(int kind, bool on);
    void SetFilterAvailable(int kind, bool on);
    void ArrangeFilters();

    bool IsFilterVisible(int kind) const;
    bool IsFilterOpen(int kind) const;
    bool IsFilterOn(int kind) const;

    // ---- lookup lists
    void OpenDivisionList();
    void OpenResourceList();
    void RefreshDepList();
    void RefreshAccessLevelList();
    void FillDivisionList();
    void FillResourceList();
    // Closes the four lookup lists (the wizard's FormClose); their filters then count for nothing.
    void CloseLookups();

    // ---- the presets the wizards share; each runs with the refresh switch off and switches it on
    // at its end. PresetAll opens the lookup lists and fills the check lists, filters keep their state.
    void PresetAll();
    // Division on and open, department on and open only for depID > 0, all others off.
    void PresetDivision(int divisionID, int depID);
    // Resource on and open, access level on and open only for accessLevelID > 0, all others off.
    void PresetResource(int resourceID, int accessLevelID);
    // Employee on and open with the employee's tab number and name; all others off.
    void PresetEmployer(int employerID);
    // Employee, resource and access level on and open, filled from the account; all others off.
    void PresetAccount(int accountID);

    // ---- values, for the presets (0 chooses nothing)
    void SetEmployer(const QString& tabNum, const QString& fio);
    void SetDivision(int divisionID);
    void SetDep(int depID);
    void SetResource(int resourceID);
    void SetAccessLevel(int accessLevelID);

    // ---- controls (named as the panels' components; each carries its kind as "tag")
    QWidget* plFilter;
    QLabel* lbFilterCaption;
    QToolButton* sbtnFilterMenu;
    QMenu* pmFilter;
    QCheckBox* chbxFAll;
    QLineEdit* edtFEmployerTabNum;
    QLineEdit* edtFEmployerFIO;
    TRLookupCombo* edtFDivision;
    QToolButton* sbtnFDivisionTree;
    QCheckBox* chbxFDivisionChild;
    TRLookupCombo* edtFDep;
    TRLookupCombo* edtFResource;
    QToolButton* sbtnFResourceTree;
    QCheckBox* chbxFResourceChild;
    TRLookupCombo* edtFAccessLevel;
    TRDateEdit* edtFDateBegin;
    TRDateEdit* edtFDateEnd;
    QListWidget* edtFDivisionList;
    QToolButton* sbtnFDivisionListRefresh;
    QListWidget* edtFResourceList;
    QToolButton* sbtnFResourceListRefresh;
    QTimer* Timer;

    QFrame* Panel(int kind) const { return m_panels.value(kind).Frame; }
    QCheckBox* FilterCheck(int kind) const { return m_panels.value(kind).Check; }
    QLabel* FilterCaption(int kind) const { return m_panels.value(kind).Caption; }
    QAction* MenuItem(int kind) const { return m_panels.value(kind).MenuItem; }
    QToolButton* OpenButton(int kind) const { return m_panels.value(kind).Open; }
    QToolButton* CloseButton(int kind) const { return m_panels.value(kind).Close; }
    QToolButton* ClearButton(int kind) const { return m_panels.value(kind).Clear; }

signals:
    // After every change that affects the records, whether or not the grid re-queried.
    void filterChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct TPanel {
        QFrame* Frame = nullptr;
        QWidget* Body = nullptr;
        QCheckBox* Check = nullptr;
        QLabel* Caption = nullptr;
        QToolButton* Open = nullptr;
        QToolButton* Close = nullptr;
        QToolButton* Clear = nullptr;
        QAction* MenuItem = nullptr;
        bool Opened = false;
    };
    void BuildPanels();
    QWidget* AddPanel(int kind, const QString& caption);
    void FilterChange();
    void CaptionClicked(int kind);
    void SetCaptionHover(int kind, bool hover);
    void PickFromTree(bool division);
    // Switches the listed kinds on and open, every other kind off.
    void OnlyFilters(std::initializer_list<int> on);
    void TakeEmployerTyping();

    TFilterColumnDef m_def;
    QHash<int, TPanel> m_panels;
    TFilterKinds m_visible;
    TRFrameEditTable* m_frame = nullptr;
    std::function<bool()> m_gridShown;
    bool m_refreshEnabled = true;
    int m_hold = 0;
    bool m_pending = false;
    bool m_divisionOpen = false, m_depOpen = false, m_resourceOpen = false, m_accessLevelOpen = false;
    friend class TRefreshHold;
};
