#pragma once
// One column of a view: caption, width, alignment, font and flags, on a copy of the column.
#include "foundation/forms/RForms.h"
#include "foundation/vieweditors/RViewEditorBase.h"

#include <memory>

namespace Ui {
class TfTableFieldEditRec;
}

class TfTableFieldEditRec : public TRViewEditorDialog {
    Q_OBJECT
public:
    explicit TfTableFieldEditRec(QWidget* parent = nullptr);
    ~TfTableFieldEditRec() override;

    TRecordAction RecordAction = raEdit;
    TTableView* View = nullptr;
    std::unique_ptr<TTableViewField> Field;

    void SetField(const TTableViewField& field);
    void PrepareEdit();
    bool ValidateInput();
    void ExecuteOk() override;

    std::unique_ptr<Ui::TfTableFieldEditRec> ui;

private:
    void FontDefaultChanged();
    TViewFontControls m_font;
};

TfTableFieldEditRec* EnsureTableFieldEditRecForm();
