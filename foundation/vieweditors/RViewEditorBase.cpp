/*
 * Draws list rows, turns keys and mouse events into editor actions, and moves font settings
 * between controls and a TTableViewFont. The delegate measures a row with the same helpers that
 * place its text and check box, so both must change together. The key and link behaviour lives in
 * event filters: the label and list filters are children of the widget they watch and die with it,
 * while the dialog filters its own child widgets. The font controls are filled by Setup, loaded by
 * Show and read back by Read, which also feeds the sample.
 */
#include "foundation/vieweditors/RViewEditorBase.h"

#include "foundation/core/RColors.h"
#include "foundation/forms/RForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

QString ViewEditorCaption(const TTableView* view, const QString& suffix)
{
    return QLatin1Char('"') + (view ? view->Caption : QString()) + QLatin1Char('"') + suffix;
}

namespace {

// An invalid value or a negative number gives the fallback; 0 counts as a real colour and is used.
QColor roleColor(const QModelIndex& index, int role, TColor fallback)
{
    const QVariant v = index.data(role);
    return ColorToQColor(v.isValid() && v.toLongLong() >= 0 ? TColor(v.toLongLong()) : fallback);
}

} // namespace

void TRViewListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    QColor back = selected ? ColorToQColor(GridSelectedColor) : QColor(Qt::white);
    QColor text = selected ? ColorToQColor(GridSelectedTextColor) : ColorToQColor(GridTextColor);
    if (OwnColors) {
        // An item without a colour of its own falls back to what a plain list would use: the
        // grid's selection colours when selected, white and the grid's text colour otherwise.
        back = selected ? roleColor(index, vlrSelectedColor, GridSelectedColor)
                        : (index.data(vlrBackColor).isValid() && index.data(vlrBackColor).toLongLong() >= 0
                                ? roleColor(index, vlrBackColor, 0xFFFFFF)
                                : QColor(Qt::white));
        text = roleColor(
            index, selected ? vlrSelectedTextColor : vlrTextColor, selected ? GridSelectedTextColor : GridTextColor);
    }
    QRect r = option.rect;
    // The pen and font set below would carry over into the painting of other rows, so each way out
    // of this method must pass restore().
    painter->save();
    painter->fillRect(r, back);
    painter->setPen(text);
    painter->setFont(option.font);
    // The check box of a check list stays where the style puts it.
    if (index.flags() & Qt::ItemIsUserCheckable) {
        QStyleOptionViewItem check(option);
        // Fills in the check state and features from the index; checkBoxRect and the On/Off choice
        // below read them.
        initStyleOption(&check, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect box = checkBoxRect(check);
        QStyleOptionViewItem boxOption(check);
        boxOption.rect = box;
        boxOption.state = boxOption.state & ~QStyle::State_HasFocus;
        // Only Checked draws as on; a partial state draws as off. The focus flag was removed above
        // so that it does not reach the drawing of the box.
        boxOption.state |= check.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &boxOption, painter, widget);
        // What follows starts after the box: with its right edge at 16, the link column or the
        // text counts from 17.
        r.setLeft(box.right() + 1);
    }
    if (LinkColumn) {
        const QRect link(r.left(), r.top(), LinkWidth, r.height());
        painter->drawText(link, Qt::AlignCenter, index.data(vlrLinkText).toString());
        painter->setPen(selected ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
        painter->drawLine(r.left() + LinkWidth, r.top(), r.left() + LinkWidth, r.bottom());
        painter->setPen(text);
    }
    // With a link column the text starts 43 pixels in: 40 for the column, then the separator line
    // at offset 40 and a gap of 2.
    r.setLeft(r.left() + textIndent());
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    painter->restore();
}

// The option must already have been through initStyleOption, and its rect must be set, because the
// style places the box inside that rect. An option without a widget uses the application's style.
QRect TRViewListDelegate::checkBoxRect(const QStyleOptionViewItem& check) const
{
    const QStyle* style = check.widget ? check.widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, check.widget);
}

int TRViewListDelegate::textIndent() const { return LinkColumn ? LinkWidth + 3 : 2; }

QSize TRViewListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // As wide as the row is drawn: the check box, the link column and the whole text.
    const QFontMetrics fm(option.font);
    // The 3 pixels at the end are free space on the right: a text 100 pixels wide without a link
    // column needs 2 + 100 + 3 = 105.
    int width = textIndent() + fm.horizontalAdvance(index.data().toString()) + 3;
    if (index.flags() & Qt::ItemIsUserCheckable) {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        // The trial rect starts at 0, so the box's right edge plus 1 is the width the box takes. A
        // box ending at 16 adds 17, and 105 becomes 122.
        item.rect = QRect(0, 0, width, fm.height() + 4);
        width += checkBoxRect(item).right() + 1;
    }
    return {width, fm.height() + 4};
}

// The list does not take ownership of a delegate set on it, so the delegate is made its child. The
// caller uses the returned pointer to turn on LinkColumn or OwnColors, both off at first.
TRViewListDelegate* SetupViewList(QListWidget* list)
{
    auto* d = new TRViewListDelegate(list);
    list->setItemDelegate(d);
    return d;
}

namespace {

class TLinkLabelFilter : public QObject {
public:
    TLinkLabelFilter(QLabel* label, std::function<void()> onClick) : QObject(label), m_onClick(std::move(onClick))
    {
        // Gives the idle look at once; otherwise the label would keep its form colours until the
        // mouse first entered and left it.
        SetHover(label, false);
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because MakeLinkLabel installs this filter on a QLabel only.
        auto* label = static_cast<QLabel*>(watched);
        switch (event->type()) {
        case QEvent::Enter:
            SetHover(label, true);
            break;
        case QEvent::Leave:
            SetHover(label, false);
            break;
        case QEvent::MouseButtonRelease:
            // Only the left button on an enabled label runs the callback, but the release of any
            // button ends here and does not reach the label.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_onClick && label->isEnabled())
                m_onClick();
            return true;
        default:
            break;
        }
        return false;
    }

private:
    static void SetHover(QLabel* label, bool on)
    {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ColorToQColor(on ? 0xB46464 : 0xA05050));
        label->setPalette(p);
        QFont f = label->font();
        f.setUnderline(on);
        label->setFont(f);
    }
    std::function<void()> m_onClick;
};

// Turns key presses in a list into clicks on the editor's buttons, so a key runs the same code as
// the mouse. The struct is copied and may be a temporary, but the buttons it points to must live
// as long as the filter receives keys.
class TListKeysFilter : public QObject {
public:
    TListKeysFilter(QListWidget* list, const TViewListKeys& keys) : QObject(list), m_keys(keys) { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QAbstractButton* button = nullptr;
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl+Enter is passed on, because in a TRViewEditorDialog it means OK and not edit.
            if (key->modifiers() & Qt::ControlModifier)
                return false;
            button = m_keys.Edit;
            break;
        case Qt::Key_Insert:
            button = m_keys.Add;
            break;
        case Qt::Key_Delete:
            button = m_keys.Delete;
            break;
        case Qt::Key_F5:
            button = m_keys.Copy;
            break;
        case Qt::Key_Plus:
            // Plus and minus from the main keyboard leave the button null, so they go on to the
            // list as ordinary typing.
            button = keypad ? m_keys.MoveUp : nullptr;
            break;
        case Qt::Key_Minus:
            button = keypad ? m_keys.MoveDown : nullptr;
            break;
        default:
            return false;
        }
        if (!button)
            return false;
        // A disabled button still uses up its key, so the list does not react to it in its own
        // way; only a null button lets the key through.
        if (button->isEnabled())
            button->click();
        return true;
    }

private:
    TViewListKeys m_keys;
};

} // namespace

void MakeLinkLabel(QLabel* label, std::function<void()> onClick)
{
    label->installEventFilter(new TLinkLabelFilter(label, std::move(onClick)));
}

// Qt calls the filter installed last first. Where a list also has the dialog's filter from
// InstallKeys, the order of the two calls decides which one sees Enter first.
void InstallViewListKeys(QListWidget* list, const TViewListKeys& keys)
{
    list->installEventFilter(new TListKeysFilter(list, keys));
}

TRViewEditorDialog::TRViewEditorDialog(QWidget* parent) : QDialog(parent) { }

void TRViewEditorDialog::InstallKeys()
{
    // Searches at all depths but finds only widgets that exist now; a control created later does
    // not get the dialog's keys.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TRViewEditorDialog::AnyListDropped() const
{
    for (const QComboBox* c : findChildren<QComboBox*>())
        if (c->view() && c->view()->isVisible())
            return true;
    return false;
}

bool TRViewEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Tested before the open-list check, so Ctrl+Enter runs OK even with a list dropped down.
    if (enter && (key->modifiers() & Qt::ControlModifier)) {
        ExecuteOk();
        return true;
    }
    // An open list needs Enter to choose and Esc to close itself, so both go through untouched.
    if (AnyListDropped())
        return false;
    // On a control with a tag below 1, Enter is not taken here and the control handles it itself.
    if (enter && ComponentTag(watched) >= 1) {
        focusNextChild();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void SetOkButton(QAbstractButton* button, const QString& caption, int action)
{
    button->setText(caption);
    button->setProperty("glyph", EditActionGlyphIndex(action));
}

// Takes the steps one at a time, since each one depends on where the last ended. Two steps up from
// 12 go 13, snapped to 20, then 21, snapped to 30. Down, 25 becomes 24 and snaps to 20, 20 becomes
// 19 and snaps to 10, and 10 becomes 9, below which nothing snaps.
void TRWidthSpinEdit::stepBy(int steps)
{
    int v = value();
    for (int i = 0; i < qAbs(steps); ++i) {
        if (steps > 0) {
            ++v;
            if (v >= 10)
                v = v / 10 * 10 + 10;
        } else {
            --v;
            if (v >= 10)
                v = v / 10 * 10;
        }
    }
    // The limits are applied once, after the last step, so a snap that overshoots the maximum ends
    // on it.
    setValue(qBound(minimum(), v, maximum()));
}

// Must run before Show, which looks names and sizes up in these lists. The sample is not refreshed
// here.
void TViewFontControls::Setup() const
{
    Name->clear();
    Name->addItems({"Arial", "Courier New", "MS Sans Serif", "Tahoma", "Times New Roman"});
    Name->setCurrentText("MS Sans Serif");
    Size->clear();
    Size->addItems({"8", "10", "12", "14", "16", "18", "20"});
    Size->setCurrentIndex(0);
    for (QAbstractButton* b : {Bold, Italic, Underline})
        b->setCheckable(true);
}

// A replaced name or size is what Read returns afterwards: a font of size 9 shows as 8 and is read
// back as 8.
void TViewFontControls::Show(const TTableViewFont& font) const
{
    const int name = Name->findText(font.Name);
    Name->setCurrentIndex(name >= 0 ? name : Name->findText("MS Sans Serif"));
    const int size = Size->findText(QString::number(font.Size));
    Size->setCurrentIndex(size >= 0 ? size : 0);
    Bold->setChecked(font.Bold);
    Italic->setChecked(font.Italic);
    Underline->setChecked(font.Underline);
    UpdateSample();
}

TTableViewFont TViewFontControls::Read() const
{
    TTableViewFont f;
    f.Name = Name->currentText();
    // Text that is not a number gives 0, which UpdateSample raises to 1 because QFont does not
    // accept a point size of 0.
    f.Size = Size->currentText().toInt();
    f.Bold = Bold->isChecked();
    f.Italic = Italic->isChecked();
    f.Underline = Underline->isChecked();
    return f;
}

void TViewFontControls::UpdateSample() const
{
    const TTableViewFont f = Read();
    QFont q(f.Name);
    q.setPointSize(qMax(1, f.Size));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    Sample->setFont(q);
}

void TViewFontControls::SetEnabled(bool on) const
{
    // The list type is spelled out because the pointers have different classes and the compiler
    // could not deduce a common one. The sample is left out and keeps its look.
    for (QWidget* w : std::initializer_list<QWidget*>{Name, Size, Bold, Italic, Underline})
        w->setEnabled(on);
}
