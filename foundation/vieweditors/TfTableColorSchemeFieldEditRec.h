#pragma once
// One rule of a colour scheme: an optional condition on one column and up to five colours,
// on the dialog's own copy.
#include "foundation/forms/RForms.h"
#include "foundation/vieweditors/RViewEditorBase.h"

#include <QColor>
#include <memory>

namespace Ui {
class TfTableColorSchemeFieldEditRec;
}
namespace vt {
class Database;
}
class QCheckBox;
class QLabel;
class QToolButton;

class TfTableColorSchemeFieldEditRec : public TRViewEditorDialog {
    Q_OBJECT
public:
    explicit TfTableColorSchemeFieldEditRec(QWidget* parent = nullptr);
    ~TfTableColorSchemeFieldEditRec() override;

    TRecordAction RecordAction = raAdd;
    TTableView* View = nullptr;
    vt::Database* Connection = nullptr;
    std::unique_ptr<TTableViewColorSchemeField> Rule;
    // The colour dialog (full open); tests answer it instead of a user. Invalid: cancelled.
    std::function<QColor(const QColor& initial)> ChooseColor;

    void SetField(const TTableViewColorSchemeField& rule);
    void PrepareAdd();
    void PrepareEdit();
    void PrepareCopy();
    bool ValidateInput();
    void ExecuteOk() override;
    // The colour row of a rule colour name ("TextColor", "FirstRowColor", ...).
    void ClickSwatch(const QString& name);
    TColor SwatchColor(const QString& name) const;

    std::unique_ptr<Ui::TfTableColorSchemeFieldEditRec> ui;

protected:
    void done(int result) override;

private:
    struct TColorRow {
        QString Name;
        QToolButton* Link;
        QLabel* Swatch;
        QCheckBox* Apply;
        TColor* Default;
    };
    void Prepare(TRecordAction action, const QString& caption, const QString& okCaption);
    void SetSwatch(const TColorRow& row, TColor color);
    void DefaultColors();
    void UpdateExample();
    void UseConditionChanged();
    const TColorRow* RowOf(const QString& name) const;
    QList<TColorRow> m_rows;
};

TfTableColorSchemeFieldEditRec* EnsureTableColorSchemeFieldEditRecForm();
