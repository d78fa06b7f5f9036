/*
 * Shows a list of protocol lines that belongs to someone else and spreads the cost of showing new
 * ones over time. SetLines hands the list to the model; after that LinesChanged either shows added
 * lines at once or arms a one-shot timer, and both ways end in ShowPending, which syncs the model,
 * scrolls to the end and works out the next interval. toPlainText reads the list itself while
 * SelectedText reads the model's rows, so the two can differ until the next showing.
 */
#include "foundation/wizard/ProtocolView.h"

#include "foundation/wizard/ProtocolModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Every row as wide as the longest line: the view asks one row for the size of all of them.
class TLongestLineDelegate : public QStyledItemDelegate {
public:
    TLongestLineDelegate(TProtocolModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) { }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A negative row stands for no longest line; the index asked about is then measured
        // itself.
        const int longest = m_model->LongestRow();
        return QStyledItemDelegate::sizeHint(option, longest < 0 ? index : m_model->index(longest));
    }

private:
    TProtocolModel* m_model;
};

// The texts of the memo's own menu, as Qt's translation gives them.
QString editText(const char* source) { return QCoreApplication::translate("QWidgetTextControl", source); }

} // namespace

TProtocolView::TProtocolView(QWidget* parent) : QListView(parent), m_model(new TProtocolModel(this))
{
    setModel(m_model);
    setItemDelegate(new TLongestLineDelegate(m_model, this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);

    auto* copy = new QAction(editText("&Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    // Works only while the list has the focus, so Ctrl+C in another field of the window does not
    // land here.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TProtocolView::CopySelection);
    auto* all = new QAction(editText("Select All"), this);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetShortcut);
    connect(all, &QAction::triggered, this, &QAbstractItemView::selectAll);
    addActions({copy, all});
    setContextMenuPolicy(Qt::ActionsContextMenu);

    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &TProtocolView::ShowPending);
}

TProtocolView::~TProtocolView() = default;

void TProtocolView::SetLines(const QStringList* lines)
{
    m_showTimer.stop();
    m_lines = lines;
    m_model->SetLines(lines);
    // The interval measured on the former list says nothing about this one.
    m_intervalMs = ShowIntervalMs;
    m_lastShown.start();
    scrollToBottom();
}

void TProtocolView::LinesChanged()
{
    if (m_model->Shrank()) {
        ShowPending();
        return;
    }
    // A timer already running covers lines added meanwhile: its showing takes all that are pending
    // by then.
    if (!m_model->Pending() || m_showTimer.isActive())
        return;
    // With an interval of 250 and 100 ms gone, the timer gets 150; with 250 or more gone the lines
    // are shown now.
    const qint64 since = m_lastShown.isValid() ? m_lastShown.elapsed() : m_intervalMs;
    if (since >= m_intervalMs)
        ShowPending();
    else
        m_showTimer.start(int(m_intervalMs - since));
}

void TProtocolView::ShowPending()
{
    // A direct call may come while the timer is still armed.
    m_showTimer.stop();
    if (!m_model->Pending()) {
        m_lastShown.start();
        return;
    }
    QElapsedTimer cost;
    cost.start();
    // The list lays its rows out anew at every showing: its cost grows with the protocol.
    m_model->Sync();
    scrollToBottom();
    // A showing of 8 ms gives 80, so the floor of 250 holds; one of 60 ms puts the next 600 ms
    // away.
    m_intervalMs = std::max<qint64>(ShowIntervalMs, ShowCostShare * cost.elapsed());
    m_lastShown.start();
}

QString TProtocolView::toPlainText() const { return m_lines ? m_lines->join(u'\n') : QString(); }

QString TProtocolView::SelectedText() const
{
    // Rows, not ranges: ranges picked with Ctrl may overlap and come in any order.
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    // unique drops only neighbours, hence the sort: ranges 1-3 and 2-4 end as 1, 2, 3, 4.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList lines;
    lines.reserve(rows.size());
    for (int row : rows)
        lines << m_model->index(row).data().toString();
    return lines.join(u'\n');
}

void TProtocolView::CopySelection() const
{
    // With nothing selected the clipboard keeps what it holds.
    if (selectionModel()->hasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

void TProtocolView::keyPressEvent(QKeyEvent* event)
{
    // The item view would copy the current line alone.
    if (event == QKeySequence::Copy) {
        CopySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
