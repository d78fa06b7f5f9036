#pragma once
// A picker over a tree of records (divisions, resources): the tree, "OK" and "Закрыть". On entry
// SelectedID is the record to preselect; on exit with OK the chosen record and its name. Double
// click and Enter close with OK, Esc with "Закрыть"; OK with no node chosen is refused.
#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

struct TTreePickerDef {
    QString FormName; // object name of the form
    int Tag = 4;
    QString Caption;
    QString NoSelectionText; // the refusal of OK with no node chosen
    std::function<void(QTreeWidget*)> Fill; // fills the tree anew
    std::function<bool(const QTreeWidgetItem*)> Selectable; // empty: every node
    std::function<QString(const QTreeWidgetItem*)> NameOf;
};

class TfTreePicker : public QDialog {
    Q_OBJECT
public:
    explicit TfTreePicker(TTreePickerDef def, QWidget* parent = nullptr);

    int SelectedID = 0;
    QString SelectedName;

    QTreeWidget* trvTree;
    QPushButton* btnOK;
    QPushButton* btnClose;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTreePickerDef m_def;
};
