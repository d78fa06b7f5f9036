/*
 * Edits one filter condition on the copy Condition, leaving the operator, the value and their
 * checks to the shared condition panel. The caller sets View and Connection, calls SetField and
 * then a Prepare method; ExecuteOk writes the operator, value kind and value to the copy once the
 * panel accepts them.
 */
#include "foundation/vieweditors/TfTableFilterFieldEditRec.h"

#include "foundation/vieweditors/TRViewConditionPanel.h"
#include "ui_TRViewConditionPanel.h"
#include "ui_TfTableFilterFieldEditRec.h"

TfTableFilterFieldEditRec::TfTableFilterFieldEditRec(QWidget* parent)
    : TRViewEditorDialog(parent), Condition(std::make_unique<TTableViewFilterField>()),
      ui(new Ui::TfTableFilterFieldEditRec)
{
    ui->setupUi(this);
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { ExecuteOk(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallKeys();
}

TfTableFilterFieldEditRec::~TfTableFilterFieldEditRec() = default;

void TfTableFilterFieldEditRec::SetField(const TTableViewFilterField& condition) { Condition->Assign(condition); }

void TfTableFilterFieldEditRec::Prepare(TRecordAction action, const QString& caption, const QString& okCaption)
{
    RecordAction = action;
    setWindowTitle(caption);
    SetOkButton(ui->btnOK, okCaption, action);
    TRViewConditionPanel* p = ui->pnlCondition;
    p->FieldType = Condition->FieldType;
    p->FillValueList(Connection, View, Condition->FieldName);
    ui->lbCaption->setText(ViewFieldCaption(View, Condition->FieldName));
    ui->lbFieldType->setText(FieldTypeText(Condition->FieldType));
    // Resets operator and value, so it precedes ShowValue; a new condition keeps these defaults.
    p->SetDefaults(Condition->FieldType);
    if (action != raAdd)
        p->ShowValue(Condition->CompareType, Condition->ValueKind, Condition->FirstValue());
    ui->pcMain->setCurrentIndex(0);
    // The operator control belongs to the panel's own form, hence the path through p->ui.
    p->ui->edtCompareType->setFocus();
}

void TfTableFilterFieldEditRec::PrepareAdd()
{
    Prepare(raAdd, QStringLiteral("Добавление поля"), QStringLiteral("Добавить"));
}
void TfTableFilterFieldEditRec::PrepareEdit()
{
    Prepare(raEdit, QStringLiteral("Редактирование поля"), QStringLiteral("Изменить"));
}
// Loads the same values as PrepareEdit; only the captions and the action differ.
void TfTableFilterFieldEditRec::PrepareCopy()
{
    Prepare(raCopy, QStringLiteral("Копирование поля"), QStringLiteral("Копировать"));
}

bool TfTableFilterFieldEditRec::ValidateInput() { return ui->pnlCondition->Validate(); }

void TfTableFilterFieldEditRec::ExecuteOk()
{
    if (!ValidateInput())
        return;
    const TRViewConditionPanel* p = ui->pnlCondition;
    // Read before accept, since done clears the pick list on the way out.
    Condition->CompareType = p->CompareType();
    Condition->ValueKind = p->ValueKind();
    Condition->SetValue(p->Value());
    accept();
}

// Runs after both OK and Cancel, so the values read from the database aren't kept while the dialog
// is closed.
void TfTableFilterFieldEditRec::done(int result)
{
    ui->pnlCondition->ClearValueList();
    TRViewEditorDialog::done(result);
}

TfTableFilterFieldEditRec* EnsureTableFilterFieldEditRecForm()
{
    return EnsureViewEditorForm<TfTableFilterFieldEditRec>();
}
