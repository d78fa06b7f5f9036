#pragma once
// The operator and the value of a condition on one column, with one value page per column
// type: shared by the filter condition dialog and the colour rule dialog.
#include "foundation/views/TableView.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TRViewConditionPanel;
}
namespace vt {
class Database;
}

// "Числовой", "Текст", "Логический", "Дата и время", "Дата", "Время" or "Строка".
QString FieldTypeText(TTableViewFieldType type);
// " [>] ", " [начало строки] " ...
QString CompareTypeText(TTableViewCompareType type);
// The operator and value of a condition line: " [=] 'Иванов'", " [<] текущая дата".
QString ConditionText(
    TTableViewFieldType type, TTableViewCompareType compare, TFilterValueKind kind, const QVariant& value);
// The caption of the view column of that name, else the name itself.
QString ViewFieldCaption(const TTableView* view, const QString& fieldName);

class TRViewConditionPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRViewConditionPanel(QWidget* parent = nullptr);
    ~TRViewConditionPanel() override;

    // The value page of the type, its default operator and empty values.
    void SetDefaults(TTableViewFieldType type);
    void ShowValue(TTableViewCompareType compare, TFilterValueKind kind, const QVariant& value);
    // The operator and value checks; a failure shows its warning and focuses the control.
    bool Validate();
    TTableViewCompareType CompareType() const;
    TFilterValueKind ValueKind() const;
    // The value of the type (unassigned for a "current" kind).
    QVariant Value() const;
    void SetConditionEnabled(bool on);
    // Fills the pick list with the distinct values of a list column; the query is read whole
    // and closed at once. Without a connection the list stays empty.
    void FillValueList(vt::Database* db, const TTableView* view, const QString& fieldName);
    void ClearValueList();
    void ChangeDecimals(int delta);

    TTableViewFieldType FieldType = tvftString;
    std::unique_ptr<Ui::TRViewConditionPanel> ui;
};
