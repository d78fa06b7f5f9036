/*
 * Builds popup menus whose items are described by a single caption string and gives them their
 * look through a style sheet. AddItem parses the caption, creates the action and stores the raw
 * caption on it as a property; IsTitle and the measuring methods later parse that property again.
 * Colours, fonts and sizes are public fields read when an item is added or ApplyLook runs, so a
 * later change does not reach title labels that already exist.
 */
#include "foundation/forms/RMenus.h"

#include "foundation/core/RColors.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidgetAction>

namespace {
const char* kCaptionProperty = "menuCaption";

QString cssColor(TColor c) { return ColorToQColor(c).name(); }
}

TMenuCaption ParseMenuCaption(const QString& caption)
{
    TMenuCaption out;
    if (caption.startsWith(u'_')) {
        out.Title = true;
        out.Text = caption.mid(1);
        return out;
    }
    const qsizetype open = caption.lastIndexOf(u'[');
    if (open < 0) {
        out.Text = caption.trimmed();
        return out;
    }
    // For "Поле [1] фильтра [Ctrl+F4]" the search starts at the last "[", so the text keeps "[1]"
    // and the shortcut is "Ctrl+F4". Without a closing bracket the rest of the caption is the
    // shortcut; what follows a closing one is dropped.
    qsizetype close = caption.indexOf(u']', open + 1);
    if (close < 0)
        close = caption.size();
    out.Text = caption.left(open).trimmed();
    out.ShortcutText = caption.mid(open + 1, close - open - 1).trimmed();
    return out;
}

TRPopupMenu::TRPopupMenu(QWidget* parent) : QMenu(parent), Font(QStringLiteral("Tahoma"))
{
    // The size is set before the copy, so titles get it too; ApplyLook comes last because it reads
    // Font.
    Font.setPointSize(8);
    Title.Font = Font;
    Title.Font.setBold(true);
    ApplyLook();
}

QString TRPopupMenu::ItemCaption(const QAction* item)
{
    return item ? item->property(kCaptionProperty).toString() : QString();
}

bool TRPopupMenu::IsTitle(const QAction* item)
{
    return ParseMenuCaption(ItemCaption(item)).Title && !ItemCaption(item).isEmpty();
}

QAction* TRPopupMenu::AddItem(const QString& caption, std::function<void()> onClick)
{
    const TMenuCaption parts = ParseMenuCaption(caption);
    QAction* item = nullptr;
    if (parts.Title) {
        // The menu owns the action and the action owns its label. onClick is not connected for a
        // title.
        auto* widgetAction = new QWidgetAction(this);
        auto* label = new QLabel(parts.Text);
        label->setFont(Title.Font);
        label->setAlignment((Title.Alignment == 0          ? Qt::AlignLeft
                                    : Title.Alignment == 1 ? Qt::AlignRight
                                                           : Qt::AlignHCenter)
            | Qt::AlignBottom);
        label->setContentsMargins(TextInset, 0, TextInset, 2);
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background:%1; border-bottom: 2px solid %2; color:%3;")
                                 .arg(cssColor(Title.Color), cssColor(DisabledBorderColor), cssColor(Title.FontColor)));
        // The same formula as in ItemHeight; both must change together or the measured height is
        // wrong.
        label->setFixedHeight(Title.Height > 0 ? Title.Height : QFontMetrics(Title.Font).height() + 6);
        widgetAction->setDefaultWidget(label);
        widgetAction->setText(parts.Text);
        widgetAction->setEnabled(false);
        item = widgetAction;
        addAction(item);
    } else {
        // Texts are shown as they are: an "&" (in a saved filter's name, say) is no mnemonic.
        QString text = parts.Text;
        text.replace(u'&', QStringLiteral("&&"));
        // Qt draws what follows the tab in the shortcut column; this only shows the key and binds
        // nothing to it.
        item = addAction(parts.ShortcutText.isEmpty() ? text : text + u'\t' + parts.ShortcutText);
        if (onClick)
            connect(item, &QAction::triggered, this, [onClick] { onClick(); });
    }
    item->setProperty(kCaptionProperty, caption);
    return item;
}

bool TRPopupMenu::HasSubmenus() const
{
    for (const QAction* a : actions())
        if (a->menu())
            return true;
    return false;
}

int TRPopupMenu::EffectiveImageMargin() const
{
    if (ImageMargin > 0)
        return ImageMargin;
    // Without an image list there is no margin; the program's menus carry 24-pixel images.
    return property("hasImages").toBool() ? 24 + 2 : 0;
}

int TRPopupMenu::ItemHeight(const QAction* item) const
{
    if (item->isSeparator())
        return DefaultLineHeight;
    if (IsTitle(item))
        return Title.Height > 0 ? Title.Height : QFontMetrics(Title.Font).height() + 6;
    return DefaultItemHeight;
}

int TRPopupMenu::ItemWidth(const QAction* item) const
{
    if (item->isSeparator())
        return TextInset + TextInset;
    // Submenus and plain actions carry no caption property, so their text is parsed instead.
    const TMenuCaption parts = ParseMenuCaption(ItemCaption(item).isEmpty() ? item->text() : ItemCaption(item));
    if (parts.Title)
        return QFontMetrics(Title.Font).horizontalAdvance(parts.Text) + TextInset + TextInset;
    QFont font = Font;
    if (defaultAction() == item)
        font.setBold(true);
    const QFontMetrics fm(font);
    int width = fm.horizontalAdvance(parts.Text) + fm.horizontalAdvance(parts.ShortcutText) + TextInset;
    if (!parts.ShortcutText.isEmpty())
        width += ShortcutGap;
    // One submenu changes the measure of the ordinary items: the 18-pixel arrow column replaces
    // the 5-pixel inset at the right.
    width += HasSubmenus() ? ArrowWidth : TextInset;
    return width + EffectiveImageMargin();
}

void TRPopupMenu::Popup(int x, int y)
{
    // The handler runs before the menu is shown, so it can still add or change items. popup()
    // returns at once, without waiting for a choice.
    if (OnPopup)
        OnPopup();
    popup(QPoint(x, y));
}

void TRPopupMenu::ApplyLook()
{
    setFont(Font);
    // A style sheet drops the native frame: the border keeps the menu apart from a white grid.
    QString css = QStringLiteral("QMenu { background:%1; border:1px solid #808080; }"
                                 "QMenu::item { min-height:%2px; padding:0 %3px 0 %4px; }")
                      .arg(cssColor(MenuColor))
                      .arg(DefaultItemHeight)
                      .arg(TextInset)
                      .arg(TextInset + EffectiveImageMargin());
    // The call with six strings fills %1 to %6 in one pass; %7 is then the lowest marker left and
    // takes the inset.
    css += QStringLiteral("QMenu::item:selected { background:%1; color:%2; border:1px solid %3; }"
                          "QMenu::item:disabled { color:%4; }"
                          "QMenu::item:disabled:selected { background:%5; border:1px solid %6; }"
                          "QMenu::separator { height:1px; background:%6; margin:2px 2px 2px %7px; }")
               .arg(cssColor(SelectedColor), cssColor(SelectedFontColor), cssColor(SelectedBorderColor),
                   cssColor(DisabledFontColor), cssColor(DisabledColor), cssColor(DisabledBorderColor))
               .arg(TextInset);
    setStyleSheet(css);
}

const QString NotAvailableText = QStringLiteral("Окно пока не входит в программу");

void MarkNotAvailable(QAction* action)
{
    if (!action)
        return;
    action->setEnabled(false);
    // With the mark and dots removed, "Генерация паролей ..." gives "Генерация паролей: " plus the
    // notice, and a caption of dots alone gives the notice by itself.
    const QString caption = action->text().remove(u'&').remove(QStringLiteral("...")).trimmed();
    action->setToolTip(caption.isEmpty() ? NotAvailableText : caption + QStringLiteral(": ") + NotAvailableText);
    action->setStatusTip(action->toolTip());
}
