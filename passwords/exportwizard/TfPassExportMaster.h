#pragma once
// The password export wizard: step 1 the fields and the separator, step 2 the accounts, step 3
// the prefix of the file name and the export with its protocol. The export itself is
// TPassExport; the file is opened by the desktop afterwards when asked for.
//
//   TfPassExportMaster* w = EnsurePassExportMasterForm();
//   w->PresetAll();
//   w->exec();
#include "foundation/wizard/TfWizard.h"
#include "passwords/export/PassExport.h"

#include "ui_TfPassExportMaster.h"

class QListWidgetItem;
class TFilterColumn;
class TRFrameEditTable;

class TfPassExportMaster : public TfWizard, public Ui::TfPassExportMasterPages {
    Q_OBJECT
public:
    using TListField = TPassExport::TListField;
    using TListFields = TPassExport::TListFields;

    explicit TfPassExportMaster(QWidget* parent = nullptr);

    // The page's memo is the wizard's protocol memo once set up; one name for both.
    using TfWizard::mProtocol;

    // The filter column's panels as stored, both dates of the date filter today.
    void InitFilters();
    // Opens the lookup lists, fills the two check lists and switches the grid's refresh on.
    void PresetAll();
    // "Имеющиеся поля": the offered fields not in "Экспортируемые поля", in the view's order.
    void FillTableFields(const QString& selectName = {});
    void UpdateFieldButtons();
    void IncludeField();
    void ExcludeField();
    void MoveField(int delta);
    void ClearFields();
    void RefreshData();
    // The button "Экспортировать пароли".
    void ExportPasswords();

    TListFields ExportFields() const;
    // The file and the count of the last export.
    QString LastExportFileName() const { return m_lastFile; }
    int LastExported() const { return m_lastExported; }

    // Step 2: the filter column takes its definition when made, so both stay out of the page file.
    TFilterColumn* frFilter;
    TRFrameEditTable* frData;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void PageChanged(int index) override;

private:
    QListWidgetItem* MakeItem(const TListField& field) const;

    bool m_activated = false;
    QString m_lastFile;
    int m_lastExported = 0;
};

// Makes the one form on first use: places it, arranges the frame's tool bar, binds the view.
TfPassExportMaster* EnsurePassExportMasterForm();
// Registers the command "PassExportMaster" (the main window's menu item).
void RegisterPassExportMaster();
