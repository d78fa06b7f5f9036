#pragma once
// The saved sorts, filters or colour schemes of a view: add, edit, copy, delete, reorder and
// choose the ones in use, on copies. One form per kind.
#include "foundation/vieweditors/TfTableSetEditRec.h"

#include <memory>

namespace Ui {
class TfTableSavedListEdit;
}

class TSavedListItems;

class TfTableSavedListEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfTableSavedListEdit(TViewSetKind kind, QWidget* parent = nullptr);
    ~TfTableSavedListEdit() override;

    const TViewSetKind Kind;
    TTableView* View = nullptr;
    vt::Database* Connection = nullptr; // handed to the set editor
    bool Modified = false;

    void SetView(TTableView* view);
    TTableView* ApplyToView();
    int LineCount() const;

    std::unique_ptr<Ui::TfTableSavedListEdit> ui;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void RefreshLines(int select);
    void UpdateButtons();
    void ItemChanged(int row);
    void SetAllChecked(bool on);
    void Edit(TRecordAction action);
    void Delete();
    void Move(int delta);
    void Ok();

    std::unique_ptr<TSavedListItems> m_items;
    bool m_filling = false;
    bool m_marksChanged = false;
};

TfTableSavedListEdit* EnsureTableSortEditForm();
TfTableSavedListEdit* EnsureTableFilterEditForm();
TfTableSavedListEdit* EnsureTableColorSchemeEditForm();
