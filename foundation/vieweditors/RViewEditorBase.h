#pragma once
// What the view-setting editors share: window captions, the drawing of their lists, link
// labels, the keys of list editors and of item and set editors, and their create-once forms.
#include "foundation/forms/RFormControl.h"
#include "foundation/views/TableView.h"

#include <QDialog>
#include <QSpinBox>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

// '"' + the view's caption + '"' + suffix.
QString ViewEditorCaption(const TTableView* view, const QString& suffix);

// Item data roles read by the list delegate.
enum TViewListRole {
    vlrLinkText = Qt::UserRole + 100, // text of the link column ("<И>", "<ИЛИ>", empty)
    vlrTextColor, // TColor or invalid: the item's own colours when the list is coloured
    vlrBackColor,
    vlrSelectedTextColor,
    vlrSelectedColor,
};

// Draws list items in the program's list colours, one line, 2 pixels from the left edge,
// font height + 4 pixels high; optionally with a link column 40 pixels wide and in the
// items' own colours.
class TRViewListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool LinkColumn = false;
    bool OwnColors = false;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static constexpr int LinkWidth = 40;
    QRect checkBoxRect(const QStyleOptionViewItem& check) const;
    // Where the text begins, right of the check box.
    int textIndent() const;
};

// Installs the delegate on a list and returns it.
TRViewListDelegate* SetupViewList(QListWidget* list);

// A label that acts as a link: drawn in 0xA05050, 0xB46464 and underlined under the mouse.
void MakeLinkLabel(QLabel* label, std::function<void()> onClick);

// Keys of a list editor's list: Enter edits, Insert adds, Delete deletes, F5 copies, keypad
// plus and minus move; each only while its button is enabled. Null buttons are left out.
struct TViewListKeys {
    QAbstractButton* Edit = nullptr;
    QAbstractButton* Add = nullptr;
    QAbstractButton* Delete = nullptr;
    QAbstractButton* Copy = nullptr;
    QAbstractButton* MoveUp = nullptr;
    QAbstractButton* MoveDown = nullptr;
};
void InstallViewListKeys(QListWidget* list, const TViewListKeys& keys);

// Base of the item and set editors: Ctrl+Enter runs OK, Enter on a control whose tag is 1 or
// more moves on as Tab does, Esc cancels; neither while a drop-down list of the form is open.
class TRViewEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit TRViewEditorDialog(QWidget* parent = nullptr);
    // Runs the checks and closes with OK when they pass.
    virtual void ExecuteOk() = 0;

protected:
    void InstallKeys(); // after setupUi
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool AnyListDropped() const;
};

// A form made once, placed by the form-placement store and kept for the program run.
template <typename Form> Form* EnsureViewEditorForm()
{
    static Form* form = nullptr;
    if (!form) {
        form = new Form();
        FormControl().PlaceForm(form);
    }
    return form;
}

// Sets the OK button's caption and glyph by action.
void SetOkButton(QAbstractButton* button, const QString& caption, int action);

// Column width: a step changes the width by 1, then from 10 on snaps up to the next multiple
// of 10 above it or down to the multiple of 10 at or below it.
class TRWidthSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override;
};

// The font controls of the column editors: a sorted list of five names, sizes 8 to 20, three
// style toggles and a sample label.
struct TViewFontControls {
    QComboBox* Name = nullptr;
    QComboBox* Size = nullptr;
    QAbstractButton* Bold = nullptr;
    QAbstractButton* Italic = nullptr;
    QAbstractButton* Underline = nullptr;
    QLabel* Sample = nullptr;

    void Setup() const; // fills the lists; "MS Sans Serif", 8
    // A name or size not in the lists shows "MS Sans Serif" or "8".
    void Show(const TTableViewFont& font) const;
    TTableViewFont Read() const;
    void UpdateSample() const;
    void SetEnabled(bool on) const;
};
