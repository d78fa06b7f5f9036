#pragma once
// One condition of a filter: the operator and value for one column, on the dialog's own copy.
#include "foundation/forms/RForms.h"
#include "foundation/vieweditors/RViewEditorBase.h"

#include <memory>

namespace Ui {
class TfTableFilterFieldEditRec;
}
namespace vt {
class Database;
}

class TfTableFilterFieldEditRec : public TRViewEditorDialog {
    Q_OBJECT
public:
    explicit TfTableFilterFieldEditRec(QWidget* parent = nullptr);
    ~TfTableFilterFieldEditRec() override;

    TRecordAction RecordAction = raAdd;
    TTableView* View = nullptr;
    vt::Database* Connection = nullptr; // feeds the pick list of list columns
    std::unique_ptr<TTableViewFilterField> Condition;

    void SetField(const TTableViewFilterField& condition);
    void PrepareAdd();
    void PrepareEdit();
    void PrepareCopy();
    bool ValidateInput();
    void ExecuteOk() override;

    std::unique_ptr<Ui::TfTableFilterFieldEditRec> ui;

protected:
    void done(int result) override;

private:
    void Prepare(TRecordAction action, const QString& caption, const QString& okCaption);
};

TfTableFilterFieldEditRec* EnsureTableFilterFieldEditRecForm();
