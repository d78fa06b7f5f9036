#pragma once
// How the control tree and the trees picked from draw their items: the hot-tracked item
// underlined, the selected one in the selection colours of the settings, the others on white in
// the tree's text colour, all text grey while the tree is disabled.
#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

class QTreeWidget;

struct TControlTreeItemLook {
    QFont Font;
    QColor Text;
    QColor Back; // behind the caption
};

class TControlTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The look of index drawn with option (its state: hovered, selected, enabled).
    TControlTreeItemLook LookOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A caption cut to fit shows whole in its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
};

// Gives tree the control tree's drawing: the delegate, hot-tracking, a white background and no
// highlight of the branch area beside a selected item.
void ApplyControlTreeLook(QTreeWidget* tree);
