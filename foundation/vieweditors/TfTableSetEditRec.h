#pragma once
// One sort, filter or colour scheme: its name and its ordered fields, conditions or rules, on
// the editor's own copy. One form per kind; the frame also opens it on the view's current one.
#include "foundation/forms/RForms.h"
#include "foundation/vieweditors/RViewEditorBase.h"

#include <memory>

namespace vt {
class Database;
}
namespace Ui {
class TfTableSetEditRec;
}

enum TViewSetKind : quint8 { vskSort = 0, vskFilter = 1, vskColorScheme = 2 };

class TfTableSetEditRec : public TRViewEditorDialog {
    Q_OBJECT
public:
    explicit TfTableSetEditRec(TViewSetKind kind, QWidget* parent = nullptr);
    ~TfTableSetEditRec() override;

    const TViewSetKind Kind;
    TRecordAction RecordAction = raCurrent;
    TTableView* View = nullptr;
    vt::Database* Connection = nullptr; // feeds the pick lists of list columns
    std::unique_ptr<TTableViewSort> Sort;
    std::unique_ptr<TTableViewFilter> Filter;
    std::unique_ptr<TTableViewColorScheme> ColorScheme;

    void SetView(TTableView* view);
    void SetSort(const TTableViewSort* sort);
    void SetFilter(const TTableViewFilter* filter);
    void SetColorScheme(const TTableViewColorScheme* scheme);
    void PrepareCurrent();
    void PrepareAdd();
    void PrepareEdit();
    void PrepareCopy();
    bool IncludeInList() const;
    bool ValidateInput();
    void ExecuteOk() override;

    std::unique_ptr<Ui::TfTableSetEditRec> ui;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Prepare(TRecordAction action, const QString& suffix, const QString& okCaption);
    int ItemCount() const;
    QString ItemCaption() const;
    void SetItemCaption(const QString& caption);
    void FillLists(int selectItem = -1, const QString& selectField = QString());
    void UpdateButtons();
    void ItemSelected();
    void Include();
    void Exclude();
    void EditItem(TRecordAction action);
    void DeleteItem();
    void MoveItem(int delta);
    void ClearItems();
    void CalcCaption();
    void SetDirection(quint8 direction);
    void SetLink(TLinkType link);
    QString ConditionLine(int index) const;
    void ColorLines();

    bool m_filling = false;
};

TfTableSetEditRec* EnsureTableSortEditRecForm();
TfTableSetEditRec* EnsureTableFilterEditRecForm();
TfTableSetEditRec* EnsureTableColorSchemeEditRecForm();
