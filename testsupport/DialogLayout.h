#pragma once
// What a shown window looks like on a small screen, checked as the user would see it: for the
// tests that open windows. The window is brought within the screen first (as the window manager
// would), then every visible part of it is held against its text.
//
//   const QStringList faults = vt::test::dialogLayoutFaults(window);
//   QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
#include "foundation/grid/RDBDrawGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStringList>
#include <QStyle>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace vt::test {

// The smallest screen the windows are made for.
inline constexpr QSize SmallScreen{1024, 768};

// A slider shorter than this cannot be dragged to a value.
inline constexpr int SliderLength = 60;

inline QString nameOf(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QStringLiteral("<без имени>");
}

inline QString describe(const QWidget* w, const QString& text)
{
    return nameOf(w) + QStringLiteral(" (") + QLatin1String(w->metaObject()->className()) + QStringLiteral(") \"")
        + text + u'"';
}

// The text as drawn: rich text as the text it shows, the mnemonic mark dropped.
inline QString shownText(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    QString plain = text;
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        plain = doc.toPlainText();
    }
    plain.replace(QLatin1String("&&"), QLatin1String("\x01"));
    plain.remove(u'&');
    plain.replace(u'\x01', u'&');
    return plain;
}

// The room a text needs, line by line.
inline QSize textSize(const QFontMetrics& fm, const QString& text)
{
    int width = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        width = qMax(width, fm.horizontalAdvance(line));
    return {width, int(lines.size()) * fm.height()};
}

// Whether a parent lets its children lie beyond its edges on purpose: what a scroll area or a
// list scrolls, the pages of a splitter or a tab bar's buttons.
inline bool scrollsItsChildren(const QWidget* parent)
{
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
        if (area->viewport() == parent)
            return true;
    return qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QTabBar*>(parent)
        || qobject_cast<const QSplitter*>(parent);
}

inline void labelFaults(const QLabel* l, QStringList& faults)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return;
    const QString text = shownText(l->text(), l->textFormat());
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int indent = l->indent() > 0 ? l->indent() : 0;
    if (l->wordWrap()) {
        if (l->heightForWidth(l->width()) > l->height() + 1)
            faults << describe(l, text) + QStringLiteral(" is cut at the bottom");
        return;
    }
    const QSize need = textSize(l->fontMetrics(), text);
    if (need.width() + indent > room.width())
        faults << describe(l, text)
                + QStringLiteral(" needs %1 px, has %2").arg(need.width() + indent).arg(room.width());
    else if (need.height() > room.height() + 1)
        faults << describe(l, text) + QStringLiteral(" needs %1 px high, has %2").arg(need.height()).arg(room.height());
}

inline void buttonFaults(const QAbstractButton* b, QStringList& faults)
{
    if (b->text().isEmpty())
        return;
    const QString text = shownText(b->text(), Qt::PlainText);
    int need = textSize(b->fontMetrics(), text).width();
    if (const auto* tool = qobject_cast<const QToolButton*>(b)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return;
        need += 4;
        // An arrow or icon beside the text takes its room too.
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon
            && (!tool->icon().isNull() || tool->arrowType() != Qt::NoArrow))
            need += tool->iconSize().width() + 4;
    } else if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        need = b->sizeHint().width();
    } else {
        // The style's margin and the frame on both sides, as the button measures its own text.
        need += b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
            + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
    }
    if (need > b->width())
        faults << describe(b, text) + QStringLiteral(" needs %1 px, has %2").arg(need).arg(b->width());
}

inline void groupBoxFaults(const QGroupBox* g, QStringList& faults)
{
    if (g->title().isEmpty())
        return;
    const QString text = shownText(g->title(), Qt::PlainText);
    int need = g->fontMetrics().horizontalAdvance(text) + 16;
    if (g->isCheckable())
        need += g->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) + 4;
    if (need > g->width())
        faults << describe(g, text) + QStringLiteral(" needs %1 px, has %2").arg(need).arg(g->width());
}

inline void tabBarFaults(const QTabBar* bar, QStringList& faults)
{
    // The bar's own scroll arrows show only when its tabs do not fit.
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (arrow->isVisibleTo(bar)) {
            faults << describe(bar, bar->tabText(0)) + QStringLiteral(": the tabs do not fit, scroll arrows shown");
            return;
        }
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QString text = shownText(bar->tabText(i), Qt::PlainText);
        const int need = bar->fontMetrics().horizontalAdvance(text);
        const QRect r = bar->tabRect(i);
        if (r.width() < need || r.right() > bar->width())
            faults << describe(bar, text) + QStringLiteral(" tab is cut");
    }
}

inline void headerFaults(const QHeaderView* h, QStringList& faults)
{
    if (h->orientation() != Qt::Horizontal || !h->model())
        return;
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
            continue;
        const QString text = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const int need = textSize(h->fontMetrics(), text).width() + margin;
        if (need > h->sectionSize(i))
            faults << describe(h, text)
                    + QStringLiteral(" column needs %1 px, has %2").arg(need).arg(h->sectionSize(i));
    }
}

// A date is read whole or not at all: the date columns of the first rows are wide enough for them.
inline void dateCellFaults(const QAbstractItemView* view, QStringList& faults)
{
    const QAbstractItemModel* m = view->model();
    if (!m)
        return;
    const QHeaderView* header = nullptr;
    for (const QHeaderView* h : view->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
        if (h->orientation() == Qt::Horizontal)
            header = h;
    if (!header)
        return;
    const int margin = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 2;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        for (int r = 0; r < qMin(m->rowCount(), 5); ++r) {
            const QModelIndex i = m->index(r, c);
            const QVariant v = m->data(i, Qt::EditRole);
            if (v.metaType().id() != QMetaType::QDate && v.metaType().id() != QMetaType::QDateTime)
                continue;
            const QString text = m->data(i, Qt::DisplayRole).toString();
            const int need = view->fontMetrics().horizontalAdvance(text) + margin;
            if (need > header->sectionSize(c)) {
                faults << describe(view, text)
                        + QStringLiteral(" date in column %1 needs %2 px, has %3")
                              .arg(c)
                              .arg(need)
                              .arg(header->sectionSize(c));
                break;
            }
        }
    }
}

// The same for the painted data grid of the table frames: a cell's text has two pixels of room on
// its left and three on its right.
inline void gridDateFaults(const TRDBDrawGrid* grid, QStringList& faults)
{
    for (int i = 0; i < grid->FieldCount(); ++i) {
        const TGridField& f = grid->Fields()[i];
        if (f.Kind != gfkDate && f.Kind != gfkDateTime && f.Kind != gfkTime)
            continue;
        const int room = grid->ColWidth(grid->FixedCols() + i) - 5;
        const QFontMetrics fm(grid->ColumnFont(&f));
        for (int r = 0; r < qMin(grid->RecordCount(), 5); ++r) {
            const QString text = grid->GetCellText(r, f.FieldName);
            if (fm.horizontalAdvance(text) > room) {
                faults << describe(grid, text)
                        + QStringLiteral(" date in column %1 needs %2 px, has %3")
                              .arg(f.Caption)
                              .arg(fm.horizontalAdvance(text))
                              .arg(room);
                break;
            }
        }
    }
}

// The painted grid's captions: a caption wraps at its blanks, but a word wider than its column
// is cut with "…".
inline void gridCaptionFaults(TRDBDrawGrid* grid, QStringList& faults)
{
    for (int i = 0; i < grid->FieldCount(); ++i) {
        const int col = grid->FixedCols() + i;
        const QString& caption = grid->Fields()[i].Caption;
        if (caption.isEmpty() || grid->ColWidth(col) <= 0)
            continue;
        // The room the grid leaves the caption: two pixels left, three right, the marker's nine.
        const int room = grid->ColWidth(col) - 5 - (grid->HeaderShowsMarker(col) ? 9 : 0);
        bool fits = true;
        grid->Metrics()->TitleWrappedHeight(caption, room, &fits);
        if (!fits)
            faults << describe(grid, caption)
                    + QStringLiteral(" column caption is cut, the column is %1 px").arg(grid->ColWidth(col));
    }
}

// A box or button the layout makes lower than it can be drawn shows a sliver of itself.
inline void heightFaults(const QWidget* w, const QString& text, QStringList& faults)
{
    const int need = w->minimumSizeHint().height();
    if (w->height() < need)
        faults << describe(w, text) + QStringLiteral(" is %1 px high, needs %2").arg(w->height()).arg(need);
}

// An edit box the layout gives less room than it asks for shows only a part of its value; one
// made narrow on purpose, or holding only a few characters, asks for less.
inline void editFaults(const QLineEdit* e, QStringList& faults)
{
    if (qobject_cast<const QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<const QComboBox*>(e->parentWidget()))
        return;
    const int x = e->fontMetrics().horizontalAdvance(u'x');
    const int chars = qMin(17, e->maxLength());
    const int need = qMin(e->sizeHint().width() - (17 - chars) * x, e->maximumWidth());
    if (e->width() < need)
        faults << describe(e, e->text()) + QStringLiteral(" edit box needs %1 px, has %2").arg(need).arg(e->width());
    heightFaults(e, e->text(), faults);
}

// A drop-down's rows read as the user's words: columns joined with a bare ";" (a lookup's field
// list shown as it is written) are not.
inline void comboFaults(const QComboBox* c, QStringList& faults)
{
    heightFaults(c, c->currentText(), faults);
    static const QRegularExpression bareSeparator(QStringLiteral("\\S;\\S"));
    for (int i = 0; i < c->count(); ++i)
        if (bareSeparator.match(c->itemText(i)).hasMatch()) {
            faults << describe(c, c->itemText(i)) + QStringLiteral(" joins its columns with a bare \";\"");
            return;
        }
}

// A list's row gets the room its delegate asks for, scrolled to if need be.
inline void listFaults(const QListView* v, QStringList& faults)
{
    const QAbstractItemModel* m = v->model();
    if (!m || v->viewMode() != QListView::ListMode || v->isWrapping())
        return;
    const QScrollBar* bar = v->horizontalScrollBar();
    const int room = v->viewport()->width()
        + (v->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : bar->maximum() - bar->minimum());
    QStyleOptionViewItem option;
    option.initFrom(v);
    option.font = v->font();
    for (int r = 0; r < qMin(m->rowCount(v->rootIndex()), 200); ++r) {
        const QModelIndex i = m->index(r, v->modelColumn(), v->rootIndex());
        if (v->isRowHidden(r))
            continue;
        const int need = v->itemDelegateForIndex(i)->sizeHint(option, i).width();
        if (need > room) {
            faults << describe(v, i.data().toString()) + QStringLiteral(" row needs %1 px, has %2").arg(need).arg(room);
            return;
        }
    }
}

// A scroll area that does not scroll sideways shows all of its content's width.
inline void scrollAreaFaults(const QScrollArea* a, QStringList& faults)
{
    const QWidget* content = a->widget();
    if (!content || a->horizontalScrollBar()->isVisible())
        return;
    if (content->width() > a->viewport()->width())
        faults << describe(a, QString())
                + QStringLiteral(": %1 px of its content lie under its edge or scroll bar")
                      .arg(content->width() - a->viewport()->width());
}

// The widgets a layout places, its nested layouts' included.
inline void laidOutWidgets(const QLayout* layout, QList<const QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            out << item->widget();
        else if (item->layout())
            laidOutWidgets(item->layout(), out);
    }
}

// Parts of one layout never lie over one another: one given less room than it needs is drawn
// over its neighbour.
inline void overlapFaults(const QWidget* parent, const QWidget* window, QStringList& faults)
{
    if (!parent->layout())
        return;
    QList<const QWidget*> all, shown;
    laidOutWidgets(parent->layout(), all);
    for (const QWidget* w : std::as_const(all))
        if (w->isVisibleTo(window) && !w->isWindow())
            shown << w;
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << describe(shown[i], QString()) + QStringLiteral(" lies over ") + nameOf(shown[j]);
}

// In a grid of captions and boxes the boxes behind the captions of the first column line up.
inline void alignmentFaults(const QWidget* parent, const QWidget* window, QStringList& faults)
{
    const auto* grid = qobject_cast<const QGridLayout*>(parent->layout());
    if (!grid)
        return;
    const QWidget* first = nullptr;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QLayoutItem* caption = grid->itemAtPosition(r, 0);
        if (!caption || !qobject_cast<const QLabel*>(caption->widget()) || !caption->widget()->isVisibleTo(window))
            continue;
        for (int c = 1; c < grid->columnCount(); ++c) {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            const QWidget* box = item ? item->widget() : nullptr;
            if (!box || item == caption || !box->isVisibleTo(window))
                continue;
            if (!qobject_cast<const QLineEdit*>(box) && !qobject_cast<const QComboBox*>(box)
                && !qobject_cast<const QAbstractSpinBox*>(box))
                break;
            if (!first)
                first = box;
            else if (box->x() != first->x())
                faults << describe(box, QString())
                        + QStringLiteral(" starts at %1 px, %2 at %3").arg(box->x()).arg(nameOf(first)).arg(first->x());
            break;
        }
    }
}

// Whether a child lies outside its parent: its whole rectangle, where the parent does not scroll it.
inline void placeFaults(const QWidget* w, QStringList& faults)
{
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow() || scrollsItsChildren(parent))
        return;
    if (!parent->rect().contains(w->geometry()))
        faults << describe(w, QString()) + QStringLiteral(" lies outside ") + nameOf(parent)
                + QStringLiteral(" (%1,%2 %3×%4 in %5×%6)")
                      .arg(w->x())
                      .arg(w->y())
                      .arg(w->width())
                      .arg(w->height())
                      .arg(parent->width())
                      .arg(parent->height());
}

// What is wrong with the parts of the window within `part` that are shown now.
inline void partFaults(QWidget* window, QWidget* part, QStringList& faults)
{
    overlapFaults(part, window, faults);
    alignmentFaults(part, window, faults);
    for (QWidget* w : part->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        placeFaults(w, faults);
        overlapFaults(w, window, faults);
        alignmentFaults(w, window, faults);
        if (const auto* l = qobject_cast<const QLabel*>(w))
            labelFaults(l, faults);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            buttonFaults(b, faults);
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            groupBoxFaults(g, faults);
        else if (const auto* t = qobject_cast<const QTabBar*>(w))
            tabBarFaults(t, faults);
        else if (const auto* h = qobject_cast<const QHeaderView*>(w))
            headerFaults(h, faults);
        else if (const auto* e = qobject_cast<const QLineEdit*>(w))
            editFaults(e, faults);
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            comboFaults(c, faults);
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            // A date or number box narrower than its least size cuts the value it shows.
            if (spin->width() < spin->minimumSizeHint().width())
                faults << describe(spin, spin->text())
                        + QStringLiteral(" needs %1 px, has %2")
                              .arg(spin->minimumSizeHint().width())
                              .arg(spin->width());
            heightFaults(spin, spin->text(), faults);
        } else if (const auto* s = qobject_cast<const QSlider*>(w)) {
            const int length = s->orientation() == Qt::Horizontal ? s->width() : s->height();
            if (length < SliderLength)
                faults << describe(s, QString()) + QStringLiteral(" is %1 px long").arg(length);
        }
        if (const auto* b = qobject_cast<const QPushButton*>(w))
            heightFaults(b, b->text(), faults);
        if (const auto* list = qobject_cast<const QListView*>(w))
            listFaults(list, faults);
        if (const auto* area = qobject_cast<const QScrollArea*>(w))
            scrollAreaFaults(area, faults);
        if (const auto* v = qobject_cast<const QAbstractItemView*>(w))
            dateCellFaults(v, faults);
        else if (auto* g = qobject_cast<TRDBDrawGrid*>(w)) {
            gridDateFaults(g, faults);
            gridCaptionFaults(g, faults);
        }
    }
}

// Chooses the tabs that hold the widget, as far as the user can choose them.
inline void showTabOf(QWidget* w)
{
    for (QWidget* page = w; page; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        const int i = tabs ? tabs->indexOf(page) : -1;
        if (i >= 0 && tabs->tabBar()->isVisible() && tabs->isTabVisible(i) && tabs->isTabEnabled(i))
            tabs->setCurrentIndex(i);
    }
}

// Brings a shown window within the screen as the window manager would, and returns what is wrong
// with it there: a window too large for the screen, texts cut, columns too narrow for their
// captions or dates, date, number and edit boxes too narrow for their value, boxes and buttons
// too low, drop-downs showing a bare ";" between columns, list rows and scrolled content cut,
// sliders too short to use, parts lying outside the part that holds them or over one another in
// one layout, and boxes out of line behind their captions. Every tab the user can choose is looked
// at in turn.
inline QStringList dialogLayoutFaults(QWidget* window, QSize screen = SmallScreen)
{
    QStringList faults;
    const QString title = nameOf(window) + QStringLiteral(": ");
    if (QLayout* l = window->layout())
        l->activate();
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (least.width() > screen.width() || least.height() > screen.height())
        faults << QStringLiteral("the window needs at least %1×%2, the screen is %3×%4")
                      .arg(least.width())
                      .arg(least.height())
                      .arg(screen.width())
                      .arg(screen.height());
    if (window->width() > screen.width() || window->height() > screen.height()) {
        faults << QStringLiteral("the window is %1×%2, the screen is %3×%4")
                      .arg(window->width())
                      .arg(window->height())
                      .arg(screen.width())
                      .arg(screen.height());
        window->resize(window->size().boundedTo(screen));
        if (QLayout* l = window->layout())
            l->activate();
    }
    partFaults(window, window, faults);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(window) || !tabs->tabBar()->isVisibleTo(window))
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i)
            if (i != shown && tabs->isTabEnabled(i) && tabs->isTabVisible(i)) {
                tabs->setCurrentIndex(i);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                partFaults(window, tabs->widget(i), faults);
            }
        tabs->setCurrentIndex(shown);
    }
    faults.removeDuplicates();
    for (QString& f : faults)
        f.prepend(title);
    return faults;
}

} // namespace vt::test
