/*
 * Keeps edits away from the view's columns until ApplyToView is called, so a caller runs SetView,
 * shows the dialog and applies the result after it is accepted.
 */
#pragma once
// The columns of a view: visibility, order and a default font, on copies of the columns.
#include "foundation/vieweditors/RViewEditorBase.h"

#include <memory>
#include <vector>

namespace Ui {
class TfTableFieldEdit;
}

class TfTableFieldEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfTableFieldEdit(QWidget* parent = nullptr);
    ~TfTableFieldEdit() override;

    TTableView* View = nullptr;
    bool Modified = false;

    void SetView(TTableView* view);
    TTableView* ApplyToView();
    int LineCount() const { return int(m_fields.size()); }
    // The index isn't checked, and Move or SetView changes which column it means.
    TTableViewField& Line(int index) { return *m_fields[index]; }

    std::unique_ptr<Ui::TfTableFieldEdit> ui;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void RefreshLines();
    void UpdateButtons();
    void ItemChanged(int row);
    void SetAllVisible(bool on);
    void Move(int delta);
    void EditField();
    void FontChanged();
    void FontForAll();
    void Ok();

    std::vector<std::unique_ptr<TTableViewField>> m_fields;
    TViewFontControls m_font;
    // True while RefreshLines fills the list, so that ItemChanged ignores the signals this causes.
    bool m_filling = false;
};

TfTableFieldEdit* EnsureTableFieldEditForm();
