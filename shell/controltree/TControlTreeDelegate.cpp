/*
 * Draws tree items in the colours of the settings and shows cut captions as tooltips. LookOf turns
 * an item's state into font and colours, which paint then uses. ApplyControlTreeLook installs the
 * delegate and sets up the tree so that hover states arrive and the view's own highlight stays
 * invisible.
 */
#include "shell/controltree/TControlTreeDelegate.h"

#include "data/params/Params.h"
#include "foundation/core/RColors.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QTreeWidget>

namespace {
constexpr TColor DisabledTextColor = 0x808080;
}

TControlTreeItemLook TControlTreeDelegate::LookOf(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const TParamColors& c = Param.Colors;
    const bool selected = opt.state & QStyle::State_Selected;
    TControlTreeItemLook look;
    look.Font = opt.font;
    look.Font.setUnderline(bool(opt.state & QStyle::State_MouseOver));
    // Being disabled wins over being selected for the text only: a selected item of a disabled
    // tree has grey text on the selection colour.
    look.Text = (opt.state & QStyle::State_Enabled)
        ? ColorToQColor(selected ? c.ControlTreeSelectedText : c.ControlTreeText, opt.palette)
        : ColorToQColor(DisabledTextColor);
    look.Back = selected ? ColorToQColor(c.ControlTreeSelected, opt.palette) : QColor(Qt::white);
    return look;
}

void TControlTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const TControlTreeItemLook look = LookOf(option, index);
    const bool enabled = opt.state & QStyle::State_Enabled;
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, opt.widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    // The whole row is cleared to white first, so the selection colour lies behind the caption
    // alone and the icon stays on white.
    painter->fillRect(opt.rect, Qt::white);
    painter->fillRect(textRect, look.Back);
    if (!opt.icon.isNull())
        opt.icon.paint(painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    painter->setFont(look.Font);
    painter->setPen(look.Text);
    // Two pixels stay free on each side of the caption; helpEvent subtracts the same 4 in all, and
    // the two must change together.
    const QRect room = textRect.adjusted(2, 0, -2, 0);
    painter->drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(look.Font).elidedText(opt.text, Qt::ElideRight, room.width()));
    painter->restore();
}

bool TControlTreeDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    // The width paint has for the caption: a text rectangle of 100 leaves 96, so a caption of 97
    // is cut and gets a tooltip, while one of 96 does not.
    const int room = textRect.width() - 4;
    if (QFontMetrics(opt.font).horizontalAdvance(opt.text) > room) {
        QToolTip::showText(event->globalPos(), opt.text, view, textRect);
    } else {
        QToolTip::hideText();
    }
    return true;
}

void ApplyControlTreeLook(QTreeWidget* tree)
{
    tree->setMouseTracking(true);
    tree->setAttribute(Qt::WA_Hover);
    // The view does not take ownership of a delegate; the tree as its parent deletes it.
    tree->setItemDelegate(new TControlTreeDelegate(tree));
    tree->setStyleSheet(QStringLiteral("QTreeView { background: white; }"));
    QPalette pal = tree->palette();
    // Set for every colour group, so that the highlight stays white when the tree loses focus or
    // is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Highlight, Qt::white);
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    tree->setPalette(pal);
}
