/*
 * Builds the table frame and keeps its grid in step with a view, a master table and a quick
 * filter. UpdateTable is the centre: it builds the main filter, asks the view for its SELECT,
 * starts the load and finally refreshes the visible child frames. RefreshTable forces the same
 * path when the SELECT is unchanged. Rows beyond the first screen are read in slices by a timer
 * until StopRows ends the load. UpdateActions derives the available actions from the view,
 * connection, selection and forms, and must follow changes in them.
 */
#include "foundation/frame/RFrameEditTable.h"

#include "foundation/core/RColors.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RMenus.h"
#include "foundation/forms/RSplitter.h"
#include "foundation/griddata/SqlGridDataSet.h"
#include "foundation/recordform/RFormEditRec.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>


namespace {
// Cuts the filter part out of a statement: "SELECT ID FROM T WHERE A = 1 ORDER BY A" gives "WHERE
// A = 1", and no WHERE gives an empty string. The search is case-sensitive and takes the first
// match, so the view has to write its keywords in capitals.
QString whereOf(const QString& sql)
{
    const qsizetype w = sql.indexOf(QLatin1String("WHERE"));
    if (w < 0)
        return {};
    const qsizetype o = sql.indexOf(QLatin1String("ORDER BY"), w);
    return (o < 0 ? sql.mid(w) : sql.mid(w, o - w)).trimmed();
}

// Compares the columns by position, so a changed order counts as a change. UpdateTable sets the
// columns again only when this returns false; a new column property that should reach the grid
// must be compared here too.
bool SameGridFields(const TGridFields& a, const TGridFields& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const TGridField& x = a[i];
        const TGridField& y = b[i];
        if (x.Kind != y.Kind || x.FieldName != y.FieldName || x.Caption != y.Caption || x.Width != y.Width
            || x.Alignment != y.Alignment || x.Sorted != y.Sorted || x.SortMark != y.SortMark
            || x.Filtered != y.Filtered || x.FontDefault != y.FontDefault || x.FontName != y.FontName
            || x.FontSize != y.FontSize || x.FontStyle != y.FontStyle)
            return false;
    }
    return true;
}

QString orderByOf(const QString& sql)
{
    const qsizetype o = sql.indexOf(QLatin1String("ORDER BY"));
    return o < 0 ? QString() : sql.mid(o).trimmed();
}

QWidget* divider(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setFixedWidth(8);
    return w;
}
}

namespace {
// Texts of one action in UTF-8: the button's tooltip and the menu caption. An empty string means
// there is no text for that place.
struct TActionText {
    const char* hint;
    const char* menu;
};
// With no artwork for the tool buttons, each shows a symbol of the fonts at hand.
const char* const kActionGlyphs[TableViewActionCount] = {
    "↻", "+", "✎", "❐", "✕", "☑", "☐", "⇩", "☰", "", "▦", "⇅", "▽", "◑", "▲", "▼"};
// Indexed by action number, like kActionGlyphs, so the rows must keep the order of the action
// constants.
const TActionText kActionTexts[TableViewActionCount] = {
    {"Обновить", "Обновить"},
    {"Добавить [Insert]", "Добавить ...[Insert]"},
    {"Изменить [Enter]", "Изменить ...[Enter]"},
    {"Копировать [F5]", "Копировать ...[F5]"},
    {"Удалить [Delete]", "Удалить ...[Delete]"},
    {"Отметить все [Ctrl+D]", "Отметить все[Ctrl+D]"},
    {"Снять все отметки [Ctrl+F]", "Снять все отметки[Ctrl+F]"},
    {"Сохранить таблицу [Ctrl+S]", "Сохранить таблицу[Ctrl+S]"},
    {"Подчиненные данные", ""},
    {"", ""},
    {"Настройка таблицы [F2]", "Настройка таблицы ...[Ctrl+F2]"},
    {"Текущая сортировка [F3]", "Настройка сортировок ...[Ctrl+F3]"},
    {"Текущий фильтр [F4]", "Настройка фильтров ...[Ctrl+F4]"},
    {"Текущая цветовая схема [F5]", "Настройка цветовых схем ...[Ctrl+F5]"},
    {"Переместить вверх [Num +]", ""},
    {"Переместить вниз [Num –]", ""},
};
}

// The number indexes the table directly and must lie between 0 and TableViewActionCount - 1.
QString TableViewActionHint(int action) { return QString::fromUtf8(kActionTexts[action].hint); }

QString TableViewActionMenuCaption(int action) { return QString::fromUtf8(kActionTexts[action].menu); }

TFrameEditorHooks& FrameEditorHooks()
{
    // One set of hooks serves all frames of the program and is created on first use. A hook left
    // empty is allowed: callers test it before running it, and UpdateActions offers tvacUnload
    // only when Export is set.
    static TFrameEditorHooks hooks;
    return hooks;
}

bool TFrameDataSource::Connected() const { return Connection && Connection->isOpen(); }

// ---- grid

TFrameGrid::TSelectionMark TFrameGrid::SelectionMark() const { return {CurrentID(), SelectionVersion()}; }

// Puts a cache in front of the widget-based measuring. The grid pointer is kept as well, because
// title heights depend on the grid's current title font.
TFrameGridMetrics::TFrameGridMetrics(TRDBDrawGrid* grid) : m_grid(grid), m_widget(grid) { }

namespace {
// Upper bound on cached measurements; on reaching it Cached empties the whole cache and starts
// again.
constexpr qsizetype kMeasureCacheLimit = 50000;
}

void TFrameGridMetrics::Reset()
{
    m_widget.Reset();
    m_cache.clear();
}

// Returns the height stored for the key, or measures and stores it. Whether the text fits is
// stored with the height, so a hit fills both results. The fits pointer is written on both paths
// and must not be null.
int TFrameGridMetrics::Cached(const TMeasureKey& key, const std::function<int(bool*)>& measure, bool* fits)
{
    const auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd()) {
        *fits = it->second;
        return it->first;
    }
    if (m_cache.size() >= kMeasureCacheLimit)
        m_cache.clear();
    if (m_cache.capacity() < kMeasureCacheLimit)
        m_cache.reserve(kMeasureCacheLimit); // no rehashing while a screen of new rows is measured
    // The measurement must come before the insert, which reads the value it leaves in *fits.
    const int h = measure(fits);
    m_cache.insert(key, {h, *fits});
    return h;
}

int TFrameGridMetrics::WrappedHeight(const QString& text, int width, const TGridField* field, bool* fits)
{
    // Columns with the default font share an empty font name and -1 for size and style, so equal
    // texts of equal width are measured once. Such a key does not name the real font, which is why
    // the cache has to be dropped when the grid's font changes. The final false keeps cells apart
    // from titles.
    TMeasureKey key{text, {}, -1, -1, width, false};
    if (field && !field->FontDefault) {
        key.FontName = field->FontName;
        key.FontSize = field->FontSize;
        key.FontStyle = field->FontStyle;
    }
    return Cached(
        key, [&](bool* f) { return m_widget.WrappedHeight(text, width, field, f); }, fits);
}

// The title font is part of the key, so changing it needs no reset; the final true keeps titles
// apart from cells with the same text and font.
int TFrameGridMetrics::TitleWrappedHeight(const QString& text, int width, bool* fits)
{
    const TGridTitle& title = m_grid->Title;
    return Cached(
        {text, title.FontName, title.FontSize, title.FontStyle, width, true},
        [&](bool* f) { return m_widget.TitleWrappedHeight(text, width, f); }, fits);
}

TFrameGrid::TFrameGrid(QWidget* parent) : TRDBDrawGrid(parent), m_metrics(this) { SetMetrics(&m_metrics); }

// The cached heights go before the base class reacts, so that a new layout made there does not use
// heights of the old font.
void TFrameGrid::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange)
        m_metrics.Reset();
    TRDBDrawGrid::changeEvent(e);
}

// Takes the present row and selection as already reported. UpdateTable calls it after a load, so
// that the load itself is not announced as a move by the user.
void TFrameGrid::ResetSelectionMark() { m_mark = SelectionMark(); }

// Turns general change notices into selection moves: the callback runs only when the current ID or
// the selection version differs from the last mark. Notices during a load are ignored, as the
// cursor passes through positions nobody chose.
void TFrameGrid::GridChanged()
{
    TRDBDrawGrid::GridChanged();
    if (Loading)
        return;
    const TSelectionMark mark = SelectionMark();
    if (mark == m_mark)
        return;
    // Stored before the callback, so that a change notice raised from inside it does not report
    // the same move twice.
    m_mark = mark;
    if (OnSelectionMoved)
        OnSelectionMoved();
}

void TFrameGrid::keyPressEvent(QKeyEvent* e)
{
    // The frame sees the key first and can keep it from the grid by returning true.
    if (OnKey && OnKey(e))
        return;
    TRDBDrawGrid::keyPressEvent(e);
}

void TFrameGrid::mousePressEvent(QMouseEvent* e)
{
    // The base class moves the cursor first, so the callback finds the pressed row in CurrentID().
    TRDBDrawGrid::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && OnLeftDown)
        OnLeftDown();
}

void TFrameGrid::mouseReleaseEvent(QMouseEvent* e)
{
    TRDBDrawGrid::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && OnLeftUp)
        OnLeftUp();
}

// ---- frame

TTableViewActions TRFrameEditTable::DefaultButtonActions()
{
    return {tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacField, tvacSort, tvacFilter,
        tvacColorScheme};
}

// Creates the widgets in dependency order: the buttons, menu, grid and timers must exist before
// the closing calls to SetFrameEditTableType, ArrangeToolBar and UpdateActions, which use them.
TRFrameEditTable::TRFrameEditTable(QWidget* parent) : QFrame(parent), m_tableEdit(std::make_unique<TTableEdit>())
{
    resize(443, 275);
    setMinimumHeight(120);

    plTop = new QWidget(this);
    plTop->setObjectName(QStringLiteral("plTop"));
    plTop->setFixedHeight(56);
    plQFilter = new QWidget(plTop);
    plQFilter->setObjectName(QStringLiteral("plQFilter"));
    plQFilter->setFixedWidth(200);
    lbQFilter = new QLabel(QStringLiteral("Поле фильтра"), plQFilter);
    lbQFilter->setObjectName(QStringLiteral("lbQFilter"));
    sbtnQFilterMenu = new QToolButton(plQFilter);
    sbtnQFilterMenu->setObjectName(QStringLiteral("sbtnQFilterMenu"));
    sbtnQFilterMenu->setFixedSize(17, 17);
    sbtnQFilterMenu->setAutoRaise(true);
    sbtnQFilterMenu->setToolTip(QStringLiteral("Выбор поля фильтра"));
    // A flat button with nothing on it is not seen until hovered: it shows its drop-down arrow.
    sbtnQFilterMenu->setArrowType(Qt::DownArrow);
    edtQFilterString = new QLineEdit(plQFilter);
    edtQFilterString->setObjectName(QStringLiteral("edtQFilterString"));
    edtQFilterStringList = new QComboBox(plQFilter);
    edtQFilterStringList->setObjectName(QStringLiteral("edtQFilterStringList"));
    edtQFilterStringList->setEditable(true);
    edtQFilterStringList->hide();
    edtQFilterDate = new TRDateEdit(plQFilter);
    edtQFilterDate->setObjectName(QStringLiteral("edtQFilterDate"));
    edtQFilterDate->DialogTitle = QStringLiteral("Выбор даты");
    edtQFilterDate->hide();
    edtQFilterBoolean = new QComboBox(plQFilter);
    edtQFilterBoolean->setObjectName(QStringLiteral("edtQFilterBoolean"));
    edtQFilterBoolean->addItems({QStringLiteral("Да"), QStringLiteral("Нет")});
    edtQFilterBoolean->setCurrentIndex(-1);
    edtQFilterBoolean->hide();

    auto* qTop = new QHBoxLayout();
    qTop->setContentsMargins(0, 0, 0, 0);
    qTop->addWidget(lbQFilter, 1);
    qTop->addWidget(sbtnQFilterMenu);
    auto* qLayout = new QVBoxLayout(plQFilter);
    qLayout->setContentsMargins(2, 2, 2, 2);
    qLayout->addLayout(qTop);
    for (QWidget* input : {static_cast<QWidget*>(edtQFilterString), static_cast<QWidget*>(edtQFilterStringList),
             static_cast<QWidget*>(edtQFilterDate), static_cast<QWidget*>(edtQFilterBoolean)}) {
        // All four inputs share one place in the layout; SetupQFilterInputs shows the one that
        // suits the search field.
        qLayout->addWidget(input);
        input->installEventFilter(this);
    }
    // In an editable combo box the inner line edit receives the keys and the focus, so watching
    // the combo box alone would miss them.
    edtQFilterStringList->lineEdit()->installEventFilter(this);

    splQFilter = new TRSplitter(plTop);
    splQFilter->setObjectName(QStringLiteral("splQFilter"));
    splQFilter->setFixedWidth(7);
    splQFilter->Margin = 1;
    splQFilter->SetControl(plQFilter, QFilterMinWidth, QFilterMaxWidth);
    plToolsLeftBorder = new QWidget(plTop);
    plToolsLeftBorder->setObjectName(QStringLiteral("plToolsLeftBorder"));
    plToolsLeftBorder->setFixedWidth(6);

    ToolBar = new QWidget(plTop);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(36);
    auto* tools = new QHBoxLayout(ToolBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    btnDivRefresh = divider(ToolBar, "btnDivRefresh");
    btnDivEdit = divider(ToolBar, "btnDivEdit");
    btnDivChecked = divider(ToolBar, "btnDivChecked");
    btnDivUnload = divider(ToolBar, "btnDivUnload");
    btnDivExecute = divider(ToolBar, "btnDivExecute");
    pmMenu = new TRPopupMenu(this);
    pmMenu->setObjectName(QStringLiteral("pmMenu"));
    pmMenu->DefaultItemHeight = 26;
    pmMenu->Title.Height = 21;
    pmMenu->Title.Font = QFont(QStringLiteral("Tahoma"), 8, QFont::Bold);
    pmMenu->Title.FontColor = 0x808080;
    pmMenu->ApplyLook();
    for (int i = 0; i < TableViewActionCount; ++i) {
        auto* b = new QToolButton(ToolBar);
        b->setObjectName(QStringLiteral("btnAction%1").arg(i));
        // The tag, the object name and the index in Buttons are all the action number.
        SetComponentTag(b, i);
        b->setFixedSize(32, 32);
        b->setAutoRaise(true);
        const QString hint = TableViewActionHint(i);
        b->setToolTip(hint);
        b->setText(QString::fromUtf8(kActionGlyphs[i]));
        // This button shows the caption of its menu's first item instead of a symbol, so it keeps
        // the normal font size.
        if (i != tvacExecuteAction) {
            QFont glyphFont = b->font();
            glyphFont.setPointSize(glyphFont.pointSize() + 3);
            b->setFont(glyphFont);
        }
        Buttons[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { ClickButton(i); });
    }
    // Drop-down buttons share pmMenu; the kind follows the button.
    for (auto [action, kind] :
        {std::pair{tvacSubData, 7}, {tvacField, 3}, {tvacSort, 4}, {tvacFilter, 5}, {tvacColorScheme, 6}}) {
        QToolButton* b = Buttons[action];
        auto* proxy = new QMenu(b);
        b->setMenu(proxy);
        // The subordinate-data button has no action of its own and opens its menu on any click.
        // The others open it from the arrow, and a click beside it reaches ClickButton.
        b->setPopupMode(action == tvacSubData ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
        // The items are built just before the menu opens, so they reflect the current state. The
        // proxy only borrows pmMenu's actions: clearing it removes them without deleting them,
        // since pmMenu owns them.
        connect(proxy, &QMenu::aboutToShow, this, [this, proxy, k = kind] {
            BuildMenu(k);
            proxy->clear();
            proxy->addActions(pmMenu->actions());
        });
    }
    Buttons[tvacExecuteAction]->setPopupMode(QToolButton::MenuButtonPopup);

    auto* top = new QVBoxLayout(plTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_filterRow = new QHBoxLayout();
    m_filterRow->setSpacing(0);
    m_toolsRow = new QHBoxLayout();
    m_toolsRow->setSpacing(0);
    // A second row is no higher than the tool bar; the quick filter keeps the rest.
    top->addLayout(m_filterRow, 1);
    top->addLayout(m_toolsRow, 0);
    // Installed only once m_filterRow and m_toolsRow exist, because the filter calls ArrangeTop on
    // a resize.
    plQFilter->installEventFilter(this); // its splitter changes the room the tool bar needs

    plTableInfo = new QWidget(this);
    plTableInfo->setObjectName(QStringLiteral("plTableInfo"));
    lbTableName = new QLabel(QStringLiteral("Таблица   "), plTableInfo);
    lbTableName->setObjectName(QStringLiteral("lbTableName"));
    QFont bold = lbTableName->font();
    bold.setBold(true);
    lbTableName->setFont(bold);
    lbTableInfo = new QLabel(QStringLiteral("Записей: 0"), plTableInfo);
    lbTableInfo->setObjectName(QStringLiteral("lbTableInfo"));
    auto* info = new QHBoxLayout(plTableInfo);
    info->setContentsMargins(4, 0, 4, 0);
    info->addWidget(lbTableName);
    info->addWidget(lbTableInfo, 1);

    grdData = new TFrameGrid(this);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->DefaultRowHeight = 18;
    grdData->Title.Gradient = 50;
    grdData->Title.MinHeight = 24;
    grdData->SetStatusLabel(lbTableInfo);
    grdData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdData, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Kind 1 is the grid's context menu and kind 2 the choice of the filter field; the
        // drop-down buttons use 3 to 7.
        BuildMenu(1);
        pmMenu->Popup(grdData->mapToGlobal(p).x(), grdData->mapToGlobal(p).y());
    });
    grdData->OnSelectionMoved = [this] { OnSelectionMoved(); };
    grdData->OnKey = [this](QKeyEvent* e) { return OnGridKey(e); };
    // A press refreshes the child tables at once, without the timer's delay. The release does it
    // again only if the row changed in between: press on ID 5 and release on ID 8 gives two
    // refreshes, while a plain click on 5 gives one.
    grdData->OnLeftDown = [this] {
        m_mouseDownID = CurrentID();
        RefreshChildTables();
    };
    grdData->OnLeftUp = [this] {
        if (m_mouseDownID > 0 && CurrentID() != m_mouseDownID) {
            m_mouseDownID = -1;
            RefreshChildTables();
        }
    };
    grdData->OnChangeSort = [this](const TGridField& f) { OnHeaderSort(f); };
    grdData->OnColEndSizing = [this] { OnColumnsSized(); };
    grdData->OnChangeCheck = [this](const QVector<int>& ids) {
        if (OnChangeCheck)
            OnChangeCheck(this, ids);
    };
    connect(grdData, &TRDBDrawGrid::doubleClicked, this, &TRFrameEditTable::OnDoubleClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(plTop);
    layout->addWidget(plTableInfo);
    layout->addWidget(grdData, 1);

    TimerQFilter = new QTimer(this);
    TimerQFilter->setObjectName(QStringLiteral("TimerQFilter"));
    // Each edit starts the 700 ms again, so the table is loaded once typing pauses and not for
    // each character.
    TimerQFilter->setInterval(700);
    TimerQFilter->setSingleShot(true);
    connect(TimerQFilter, &QTimer::timeout, this, [this] { UpdateTable(0, 0); });
    TimerRefreshChildTables = new QTimer(this);
    TimerRefreshChildTables->setObjectName(QStringLiteral("TimerRefreshChildTables"));
    TimerRefreshChildTables->setInterval(200);
    TimerRefreshChildTables->setSingleShot(true);
    connect(TimerRefreshChildTables, &QTimer::timeout, this, &TRFrameEditTable::RefreshChildTables);
    // Holds these two timers while statements wait. m_rowTimer is not held this way, since
    // ContinueRows makes its own check.
    vt::holdWhileStatementsWait(TimerQFilter);
    vt::holdWhileStatementsWait(TimerRefreshChildTables);

    // textEdited comes from typing only, not from setText, so clearing the input in code starts no
    // load.
    connect(edtQFilterString, &QLineEdit::textEdited, TimerQFilter, qOverload<>(&QTimer::start));
    // editTextChanged also fires when code changes the text, so the focus check lets only changes
    // made while the user is in the input start the timer.
    connect(edtQFilterStringList, &QComboBox::editTextChanged, this, [this] {
        if (edtQFilterStringList->hasFocus() || edtQFilterStringList->lineEdit()->hasFocus())
            TimerQFilter->start();
    });
    connect(edtQFilterStringList, &QComboBox::activated, this, [this] {
        // Choosing an item also changes the text and may have started the timer; stopping it
        // avoids a second load.
        TimerQFilter->stop();
        UpdateTable(0, 0);
    });
    connect(edtQFilterDate, &TRDateEdit::changed, TimerQFilter, qOverload<>(&QTimer::start));
    connect(edtQFilterBoolean, &QComboBox::activated, this, [this] { UpdateTable(0, 0); });
    connect(sbtnQFilterMenu, &QToolButton::pressed, this, [this] {
        BuildMenu(2);
        const QPoint p = sbtnQFilterMenu->mapToGlobal(QPoint(0, sbtnQFilterMenu->height()));
        pmMenu->Popup(p.x(), p.y());
    });

    m_rowTimer = new QTimer(this);
    // A zero interval fires whenever the event loop has handled its waiting events, so rows are
    // read between them. The timer repeats until StopRows stops it.
    m_rowTimer->setInterval(0);
    connect(m_rowTimer, &QTimer::timeout, this, &TRFrameEditTable::ContinueRows);

    SetFrameEditTableType(frtEdit);
    ArrangeToolBar();
    UpdateActions();
}

// The reader registered with the connection captures this frame, so it has to be dropped before
// the frame goes.
TRFrameEditTable::~TRFrameEditTable() { StopRows(); }

// ---- settings

void TRFrameEditTable::SetEnabledActions(TTableViewActions a)
{
    m_enabledActions = a;
    ArrangeToolBar();
    UpdateActions();
}

// Decides only which buttons are shown. An action without a button stays available, and its key
// still works.
void TRFrameEditTable::SetButtonActions(TTableViewActions a)
{
    m_buttonActions = a;
    ArrangeToolBar();
}

void TRFrameEditTable::SetQFilterVisible(bool on)
{
    m_qFilterVisible = on;
    plQFilter->setVisible(on);
    splQFilter->setVisible(on);
    ArrangeToolBar();
}

bool TRFrameEditTable::CheckedTable() const { return grdData->CheckedTable(); }

void TRFrameEditTable::SetCheckedTable(bool on) { grdData->SetCheckedTable(on); }

// Several rows can be selected only in an edit frame; the other types work on a single row.
void TRFrameEditTable::SetFrameEditTableType(TFrameEditTableType type)
{
    m_type = type;
    grdData->MultiSelect = type == frtEdit;
}

// Makes the first item of the menu the button's own caption and click. Both are taken at the time
// of the call, so a menu whose first item is replaced must be set again. Passing null leaves a
// button without caption, menu or click.
void TRFrameEditTable::SetExecutePopupMenu(QMenu* menu)
{
    m_executeMenu = menu;
    QToolButton* b = Buttons[tvacExecuteAction];
    b->setMenu(menu);
    b->setText(QString());
    // Drops the click of an earlier menu's first item too.
    QObject::disconnect(b, &QToolButton::clicked, nullptr, nullptr);
    // The disconnect also removed the constructor's link to ClickButton; that method ignores
    // tvacExecuteAction, so nothing is lost.
    b->setToolTip(TableViewActionHint(tvacExecuteAction));
    if (menu && !menu->actions().isEmpty()) {
        QAction* first = menu->actions().first();
        b->setText(first->text());
        connect(b, &QToolButton::clicked, first, &QAction::trigger);
        // A first item that does nothing yet makes the button say so, not click into nothing.
        if (!first->isEnabled() && !first->toolTip().isEmpty() && first->toolTip() != first->text())
            b->setToolTip(first->toolTip());
    }
    UpdateActions();
    // The button carries its first item's caption: wide enough to read it, beside its menu arrow.
    b->setFixedWidth(std::max(32, b->fontMetrics().horizontalAdvance(b->text()) + 28));
    // A wider button moves the ones after it: the frame's minimum follows.
    ArrangeToolBar();
}

// Rebuilds the tool bar from m_buttonActions and adds up its width. The layout is emptied first,
// because adding widgets to the old items would keep the old order. ArrangeTop runs last, as it
// needs the new width.
void TRFrameEditTable::ArrangeToolBar()
{
    auto* layout = static_cast<QHBoxLayout*>(ToolBar->layout());
    // The items are the layout's to delete; their widgets stay.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    const auto shown = [this](int a) { return m_buttonActions.Has(a); };
    const auto anyFrom = [&](int from) {
        for (int a = from; a < TableViewActionCount; ++a)
            if (shown(a))
                return true;
        return false;
    };
    // dividerAfter[a] is the divider that follows button a. It is set only when its group has a
    // shown button and some later button is shown too, so no divider ends the bar. With
    // DefaultButtonActions dividers follow buttons 0, 4 and 7.
    QWidget* dividerAfter[TableViewActionCount] = {};
    dividerAfter[0] = shown(0) && anyFrom(1) ? btnDivRefresh : nullptr;
    dividerAfter[4] = (shown(1) || shown(2) || shown(3) || shown(4)) && anyFrom(5) ? btnDivEdit : nullptr;
    dividerAfter[6] = (shown(5) || shown(6)) && anyFrom(7) ? btnDivChecked : nullptr;
    dividerAfter[7] = shown(7) && anyFrom(8) ? btnDivUnload : nullptr;
    dividerAfter[9] = (shown(8) || shown(9)) && anyFrom(10) ? btnDivExecute : nullptr;
    for (QWidget* d : {btnDivRefresh, btnDivEdit, btnDivChecked, btnDivUnload, btnDivExecute})
        d->hide();
    // Ten default buttons of 32 and three dividers of 8 give 344, and with the border of 6 and the
    // 20 spare a minimum frame width of 370.
    int right = 0;
    for (int a = 0; a < TableViewActionCount; ++a) {
        Buttons[a]->setVisible(shown(a));
        if (shown(a)) {
            layout->addWidget(Buttons[a]);
            right += Buttons[a]->width();
        }
        if (dividerAfter[a]) {
            layout->addWidget(dividerAfter[a]);
            dividerAfter[a]->show();
            right += dividerAfter[a]->width();
        }
    }
    m_toolsRight = right;
    // Only the tool bar must fit: the quick filter goes above it when the two do not.
    setMinimumWidth(qMax(300, plToolsLeftBorder->width() + 20 + right));
    ArrangeTop();
}

// Width needed to keep the quick filter and the tool bar side by side. With a tool bar of 344, a
// filter of 200 and a splitter of 7 it is 6 + 20 + 344 + 207 = 577; a narrower frame uses two
// rows.
int TRFrameEditTable::OneRowWidth() const
{
    int width = plToolsLeftBorder->width() + 20 + m_toolsRight;
    if (m_qFilterVisible)
        width += plQFilter->width() + splQFilter->width();
    return qMax(300, width);
}

// Moves the panels between one row and two. It is called on each resize of the frame or the filter
// panel, so it returns early while the arrangement stays the same; the count check lets the very
// first call through.
void TRFrameEditTable::ArrangeTop()
{
    const bool twoRows = m_qFilterVisible && width() < OneRowWidth();
    if (twoRows == m_twoRows && m_filterRow->count() > 0)
        return;
    m_twoRows = twoRows;
    for (QHBoxLayout* row : {m_filterRow, m_toolsRow})
        while (row->count() > 0)
            delete row->takeAt(0); // the items only: the widgets stay
    // The filter is in the first row in both arrangements; only the tool bar changes rows.
    m_filterRow->addWidget(plQFilter);
    m_filterRow->addWidget(splQFilter);
    if (twoRows)
        m_filterRow->addStretch();
    QHBoxLayout* tools = twoRows ? m_toolsRow : m_filterRow;
    tools->addWidget(plToolsLeftBorder);
    tools->addWidget(ToolBar);
    tools->addStretch();
    // Two rows take 56 + 36 = 92 pixels, one row 56.
    plTop->setFixedHeight(twoRows ? 56 + ToolBar->height() : 56);
}

void TRFrameEditTable::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    ArrangeTop();
}

// ---- wiring

void TRFrameEditTable::SetTableEdit(const TTableEdit& model) { m_tableEdit->Assign(model); }

// One form can serve several of the actions from tvacAdd to tvacDelete; others in the set are
// ignored. A null form withdraws its actions, because UpdateActions removes those without a form.
void TRFrameEditTable::SetEditForms(TRFormEditRec* form, TTableViewActions actions)
{
    for (int a = tvacAdd; a <= tvacDelete; ++a)
        if (actions.Has(a))
            m_forms[a] = form;
    UpdateActions();
}

// Links both ways: the master reloads the child through m_children, and the child filters by the
// master's current record through m_master. Nothing is loaded here, and the result is the child's
// index.
int TRFrameEditTable::AddChildTable(TRFrameEditTable* child)
{
    if (!child)
        return 0;
    m_children.append(child);
    child->m_master = this;
    return int(m_children.size()) - 1;
}

void TRFrameEditTable::SetTableView(TTableView* view)
{
    m_view = view;
    // The grid needs the key field before the load below, because CurrentID and LocateID work
    // through it.
    if (view) {
        lbTableName->setText(u'"' + view->Caption + QStringLiteral("\"  "));
        grdData->IDFieldName = view->KeyField;
        view->SetOnGetFilterSQL(OnFilterFieldGetSQL);
    } else {
        lbTableName->setText(QStringLiteral("<нет>  "));
    }
    // A statement left from the previous view must not count as already loaded.
    m_lastSQL.clear();
    SetupQFilterInputs();
    RefreshTable(0, 0);
}

// ---- loading

int TRFrameEditTable::CurrentID() const { return grdData->CurrentID(); }

void TRFrameEditTable::LocateID(int id)
{
    // A find frame reloads first, so that a record added since the last load can be found.
    if (m_type == frtFind)
        RefreshTable(0, 0);
    grdData->LocateID(id);
}

// Compares the filter of the statement about to run with that of the last completed load. Within
// UpdateTable it is meaningful only until m_loadedWherePart is overwritten.
bool TRFrameEditTable::FilterChanged() const
{
    return m_wherePart.compare(m_loadedWherePart, Qt::CaseInsensitive) != 0;
}

void TRFrameEditTable::ApplyGridColors()
{
    grdData->FirstRowColor = int(GridFirstRowColor);
    grdData->SecondRowColor = int(GridSecondRowColor);
    grdData->FontColor = int(GridTextColor);
    grdData->SelectedColor = int(GridSelectedColor);
    grdData->SelectedTextColor = int(GridSelectedTextColor);
    const QColor background = ColorToQColor(GridBackgroundColor);
    // The palette is replaced only when the colour differs, since setting it sends change events
    // through the widget.
    if (grdData->viewport()->palette().color(QPalette::Base) != background) {
        QPalette p = grdData->viewport()->palette();
        p.setColor(QPalette::Base, background);
        grdData->viewport()->setPalette(p);
    }
    grdData->viewport()->update();
}

void TRFrameEditTable::RefreshColorSchemes()
{
    // A rule on a column the grid does not show needs that column read: the SELECT then changes
    // and the rows are loaded again; else nothing is read.
    UpdateTable(0, 0);
    UpdateActions();
    // Set again here because UpdateTable returns before this step when the SELECT is unchanged.
    if (m_view)
        grdData->SetColorSets(m_view->GetGridColorSets());
    grdData->RefreshColors();
    grdData->viewport()->update();
}

void TRFrameEditTable::RefreshChildTables()
{
    // A direct call makes a pending timed refresh needless.
    TimerRefreshChildTables->stop();
    // Hidden children are skipped, so a frame that is shown later has to be refreshed by whoever
    // shows it. Each child's load ends in this method too, which carries the refresh down to its
    // own children.
    for (const auto& child : m_children)
        if (child && child != this && child->isVisible())
            child->RefreshTable(1, 0);
}

// Fills the view's main filter anew for each load: the master's current key, then the quick
// filter, then whatever OnFillMainFilter adds to them. Needs m_view to be set. Clearing first
// keeps conditions of the last load from piling up.
void TRFrameEditTable::BuildMainFilter()
{
    TTableViewFilter& filter = *m_view->MainFilter();
    filter.Clear();
    if (m_master && m_master != this && m_master->TableView())
        filter.Add(m_master->TableView()->KeyField, tvftInteger, m_master->CurrentID(), tvctEqual);
    if (m_qFilterVisible && m_view->SearchField())
        AddQuickFilter(filter);
    if (OnFillMainFilter)
        OnFillMainFilter(filter);
}

// Adds the condition that suits the type of the search field, read from the input of that type. An
// empty input adds nothing. The caller has checked that a search field exists.
void TRFrameEditTable::AddQuickFilter(TTableViewFilter& filter)
{
    const TTableViewField* field = m_view->SearchField();
    switch (field->FieldType) {
    case tvftString:
    case tvftMemo: {
        const QString text = edtQFilterString->text().trimmed();
        // Text is matched by its beginning and passed as a value list, which is what the "; " put
        // in by the keypad's plus key separates.
        if (!text.isEmpty())
            filter.AddValueListForField(field, text, tvctBeginStr);
        break;
    }
    case tvftList: {
        const QString text = edtQFilterStringList->currentText().trimmed();
        if (!text.isEmpty())
            filter.AddValueListForField(field, text, tvctBeginStr);
        break;
    }
    case tvftBoolean:
        // Index -1 means no choice and gives no condition; index 0 is the "yes" entry added in the
        // constructor.
        if (edtQFilterBoolean->currentIndex() >= 0)
            filter.AddForField(field, edtQFilterBoolean->currentIndex() == 0, tvctEqual);
        break;
    case tvftDate:
    case tvftDateTime: {
        // The day is taken as a half-open range, so records with a time of day are found as well:
        // 45000 gives >= 45000 and < 45001. A date of 0 or less counts as empty.
        const double date = std::floor(edtQFilterDate->Date());
        if (date > 0) {
            filter.AddForField(field, date, tvctGreaterOrEqual);
            filter.AddForField(field, date + 1, tvctLess);
        }
        break;
    }
    default: {
        const QString text = edtQFilterString->text();
        if (!text.trimmed().isEmpty())
            filter.AddForField(field, text, tvctSubStr);
        break;
    }
    }
}

// Loads the table if its SELECT differs from the last one, or always when called through
// RefreshTable. A positive id is the record to stand on afterwards. Without a view only the
// colours and actions are updated; without a connection the columns are still shown.
void TRFrameEditTable::UpdateTable(quint8 /*kind*/, int id)
{
    sbtnQFilterMenu->setEnabled(isEnabled());
    ApplyGridColors();
    if (!m_view) {
        UpdateActions();
        return;
    }
    if (!DataSource || !DataSource->Connected()) {
        grdData->SetFields(m_view->GetGridFields());
        grdData->viewport()->update();
        UpdateActions();
        RefreshChildTables();
        return;
    }
    grdData->setEnabled(isEnabled());
    BuildMainFilter();
    m_currentSQL = m_view->GetSelectSQL();
    // Returning here leaves a load of the same statement that is still under way untouched.
    if (m_skipUnchangedSQL && m_currentSQL == m_lastSQL)
        return;
    m_lastSQL = m_currentSQL;
    m_wherePart = whereOf(m_currentSQL);
    m_orderByPart = orderByOf(m_currentSQL);

    // The latest request wins: rows of an earlier load still to come are not read.
    StopRows();
    // The frame owns the data set and the grid gets a plain pointer to it, so it must live until
    // the last row is read; StopRows detaches the grid before freeing it.
    m_rowSource = std::make_unique<TSqlGridDataSet>(DataSource->Connection->sqlDatabase(), m_currentSQL);
    TSqlGridDataSet& dataSet = *m_rowSource;
    // Run with its whole numbers bound, the statement of a child frame serves every master row.
    QVariantList bound;
    // m_currentSQL keeps its numbers in the text, so it still differs from m_lastSQL when the
    // master row changes, even though the bound statement is the same.
    const QString boundSQL = m_view->GetSelectSQL(bound);
    if (!bound.isEmpty())
        dataSet.SetBoundSQL(DataSource->Connection, boundSQL, bound);
    m_view->AttachFields(dataSet);
    // Columns are set again only when they changed: setting them lays the grid out anew.
    const TGridFields fields = m_view->GetGridFields();
    if (!SameGridFields(fields, grdData->Fields()))
        grdData->SetFields(fields);
    grdData->SetColorSets(m_view->GetGridColorSets());
    const TTableViewFont& font = m_view->Font;
    QFont gridFont(font.Name, font.Size);
    gridFont.setBold(font.Bold);
    gridFont.setItalic(font.Italic);
    gridFont.setUnderline(font.Underline);
    // Setting the font empties the cached row heights through changeEvent, so an equal font is not
    // set again.
    if (grdData->font() != gridFont)
        grdData->setFont(gridFont);

    // Checks survive a reload of the same rows only.
    if (CheckedTable() && FilterChanged())
        grdData->UncheckAll();
    // Keeps the grid from reporting selection moves until the load has settled on a row. It has to
    // be cleared on each way out, also after an exception.
    grdData->Loading = true;
    grdData->DataSource = &dataSet;
    // The first screen is shown once its rows are read; the rest follow between events. Until
    // the first rows come (a sorted list is sorted whole first) the cursor says so.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        grdData->BeginLoad(0, FirstScreenMs);
    } catch (...) {
        // Override cursors are stacked, so the one set above must be taken off before the error
        // goes on. The grid is detached from the data set before that is freed.
        QApplication::restoreOverrideCursor();
        grdData->DataSource = nullptr;
        grdData->Loading = false;
        m_rowSource.reset();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (grdData->RowsPending()) {
        m_rowTimer->start();
        m_rowConnection = DataSource->Connection;
        // The callback reads all remaining rows at once and ends the load. The returned handle is
        // kept, since StopRows needs it to drop the reader.
        m_rowReader = m_rowConnection->addPendingReader([this] {
            grdData->FinishLoad();
            StopRows();
        });
    } else {
        StopRows();
    }
    ++m_loads;
    if (OnRefresh)
        OnRefresh();
    // Recorded only after the rows were opened without error, so a failed load does not count for
    // FilterChanged.
    m_loadedWherePart = m_wherePart;
    m_loadedOrderByPart = m_orderByPart;
    // Moves the cursor while Loading is still set, so no selection event arises. The mark is then
    // reset to this row, and the child tables are refreshed explicitly below instead.
    if (id > 0)
        grdData->LocateID(id);
    grdData->Loading = false;
    grdData->ResetSelectionMark();
    grdData->UpdateStatus();
    UpdateActions();
    RefreshChildTables();
}

// Reads the next slice of rows on each tick of m_rowTimer, for about RowSliceMs, so the window
// stays responsive. When the rows are complete or reading fails, the load is ended and the actions
// are updated; an error is passed on.
void TRFrameEditTable::ContinueRows()
{
    // The rows' connection is inside a statement and lets events through: they wait for it. The
    // timer is not held for every connection's wait, as the others' are: another connection may
    // be waiting for the lock these rows hold.
    if (m_rowConnection && m_rowConnection->lettingEventsThrough())
        return;
    bool complete = true;
    try {
        // ContinueLoad is called only while rows are pending and returns true once the last one is
        // read.
        complete = !grdData->RowsPending() || grdData->ContinueLoad(RowSliceMs);
    } catch (...) {
        StopRows();
        UpdateActions();
        throw;
    }
    if (complete) {
        StopRows();
        UpdateActions();
    }
}

// Ends a load, finished or not, and can be called when none is running. The order matters: the
// reader and timer go first so that nothing starts another read, then the grid lets go of the data
// set, and only then is it freed. Rows already read stay in the grid.
void TRFrameEditTable::StopRows()
{
    if (m_rowConnection)
        m_rowConnection->dropPendingReader(m_rowReader);
    m_rowConnection = nullptr;
    m_rowTimer->stop();
    grdData->CancelLoad();
    grdData->DataSource = nullptr;
    m_rowSource.reset();
}

// Reloads even when the SELECT is unchanged, which is needed after records were edited. The flag
// belongs to this frame and is restored after an error as well, otherwise later calls of
// UpdateTable would reload needlessly.
void TRFrameEditTable::RefreshTable(quint8 kind, int id)
{
    sbtnQFilterMenu->setEnabled(isEnabled());
    m_skipUnchangedSQL = false;
    try {
        UpdateTable(kind, id);
    } catch (...) {
        m_skipUnchangedSQL = true;
        throw;
    }
    m_skipUnchangedSQL = true;
}

// Works out m_available from nothing each time and enables the buttons to match. Without a view,
// or with the frame disabled, the set stays empty; without a connection only the settings remain.
// The result is finally cut to m_enabledActions.
void TRFrameEditTable::UpdateActions()
{
    TTableViewActions a;
    if (isEnabled() && m_view) {
        a = {tvacField, tvacSort, tvacFilter, tvacColorScheme};
        if (DataSource && DataSource->Connected()) {
            a.Add(tvacRefresh);
            a.Add(tvacExecuteAction);
            // A child table takes new records only while its master has a selected row to attach
            // them to.
            if (!m_master || m_master->grdData->SelectedCount() > 0)
                a.Add(tvacAdd);
            if (grdData->RecordCount() > 0) {
                if (FrameEditorHooks().Export)
                    a.Add(tvacUnload);
                if (CheckedTable()) {
                    a.Add(tvacCheckedAll);
                    a.Add(tvacCheckedClear);
                }
            }
            // Two selected rows allow Edit and Delete but not Copy, which works on a single
            // record.
            const int selected = grdData->SelectedCount();
            if (selected > 0) {
                a.Add(tvacEdit);
                a.Add(tvacDelete);
            }
            if (selected == 1)
                a.Add(tvacCopy);
        }
        // A record action also needs a form that is not already open, which prevents a second
        // modal run of the same form.
        for (int act = tvacAdd; act <= tvacDelete; ++act)
            if (!m_forms[act] || m_forms[act]->isVisible())
                a.Remove(act);
    }
    // The execute button runs its menu's first item: with that one disabled it has nothing to do.
    if (m_executeMenu && !m_executeMenu->actions().isEmpty() && !m_executeMenu->actions().first()->isEnabled())
        a.Remove(tvacExecuteAction);
    m_available = a & m_enabledActions;
    for (int i = 0; i < TableViewActionCount; ++i)
        Buttons[i]->setEnabled(m_available.Has(i));
}

void TRFrameEditTable::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    // Being disabled through a parent arrives here too, so the buttons follow the state of the
    // whole window.
    if (e->type() == QEvent::EnabledChange)
        UpdateActions();
}

// ---- quick filter

void TRFrameEditTable::SetQFilterCaption(const QString& caption)
{
    // Kept in full, because eventFilter shortens it anew whenever the panel is resized.
    m_qFilterCaption = caption;
    const QFontMetrics fm(lbQFilter->font());
    // At the default panel width this is 200 - 17 - 8 = 175 pixels. A longer caption loses
    // characters from the end until it fits with its dots, and the full text moves to the tooltip.
    const int room = qMax(20, plQFilter->width() - sbtnQFilterMenu->width() - 8);
    QString text = caption;
    if (fm.horizontalAdvance(text) > room) {
        while (!text.isEmpty() && fm.horizontalAdvance(text + QStringLiteral("...")) > room)
            text.chop(1);
        text += QStringLiteral("...");
        lbQFilter->setToolTip(caption);
    } else {
        lbQFilter->setToolTip(QString());
    }
    lbQFilter->setText(text);
}

void TRFrameEditTable::SetupQFilterInputs()
{
    // Without a view or search field the plain text input is shown with a general caption.
    const TTableViewField* field = m_view ? m_view->SearchField() : nullptr;
    const TTableViewFieldType type = field ? field->FieldType : tvftString;
    edtQFilterStringList->setVisible(type == tvftList);
    edtQFilterBoolean->setVisible(type == tvftBoolean);
    edtQFilterDate->setVisible(type == tvftDate || type == tvftDateTime);
    // isVisibleTo asks whether an input would be shown if the panel were. isVisible would be false
    // for all of them while the frame is hidden, and the text input would appear beside another
    // one.
    edtQFilterString->setVisible(!edtQFilterStringList->isVisibleTo(plQFilter)
        && !edtQFilterBoolean->isVisibleTo(plQFilter) && !edtQFilterDate->isVisibleTo(plQFilter));
    SetQFilterCaption(field ? field->Caption : QStringLiteral("Поле фильтра"));
    // The list's values are read when the user first reaches the input, not with every load:
    // over a large view that read costs more than the load itself.
    m_qFilterListStale = type == tvftList;
}

void TRFrameEditTable::FillQFilterList()
{
    // Cleared before the query, so events arriving while it runs do not start a second fill.
    m_qFilterListStale = false;
    const QString typed = edtQFilterStringList->currentText();
    // Clearing and filling change the edit text; without the block this would start the filter
    // timer, as the input has the focus at this moment.
    const QSignalBlocker block(edtQFilterStringList);
    edtQFilterStringList->clear();
    const TTableViewField* field = m_view ? m_view->SearchField() : nullptr;
    if (field && field->FieldType == tvftList && DataSource && DataSource->Connected()) {
        const vt::Rows rows = DataSource->Connection->query(QStringLiteral("SELECT DISTINCT ") + field->FieldName
            + QStringLiteral(" FROM ") + m_view->Source + QStringLiteral(" ORDER BY ") + field->FieldName);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString v = rows.value(r, 0).toString();
            if (!v.isEmpty())
                edtQFilterStringList->addItem(v);
        }
    }
    // Adding items to an empty combo box selects the first one. The selection is removed here, and
    // the user's text is put back as the last step.
    edtQFilterStringList->setCurrentIndex(-1);
    const int n = edtQFilterStringList->count();
    // Up to 7 values give a list of 8 lines, 15 values give 15, and 100 values are limited to 24.
    edtQFilterStringList->setMaxVisibleItems(n <= 7 ? 8 : qMin(n, 24));
    edtQFilterStringList->setEditText(typed);
}

void TRFrameEditTable::ClearQFilter()
{
    edtQFilterString->clear();
    edtQFilterStringList->setEditText(QString());
    edtQFilterDate->Clear();
    edtQFilterBoolean->setCurrentIndex(-1);
    // The calls above can start the timer; it is stopped so that the single update below does the
    // work.
    TimerQFilter->stop();
    // Also marks the value list as stale, so it is read again when next used.
    SetupQFilterInputs();
    UpdateTable(0, 0);
}

// Watches the quick filter's panel for resizes and its inputs for keys. Returning true uses the
// key up; other events go on to the input.
bool TRFrameEditTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == plQFilter) {
        if (event->type() == QEvent::Resize) {
            SetQFilterCaption(m_qFilterCaption); // elided anew for the panel's width
            ArrangeTop();
        }
        return QFrame::eventFilter(watched, event);
    }
    // Focus, a mouse press or a key fills a stale list first, and the event then continues, so the
    // list is ready when it drops down.
    if (m_qFilterListStale && (watched == edtQFilterStringList || watched == edtQFilterStringList->lineEdit())
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::KeyPress))
        FillQFilterList();
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter applies the filter at once instead of waiting for the timer, and is used up here so
    // that it does not also press a dialog's default button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        TimerQFilter->stop();
        UpdateTable(0, 0);
        return true;
    }
    // The keypad's plus separates values; the main keyboard's "+" is typed as usual.
    if (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier)) {
        // Applies to the text and list inputs; in the date and boolean inputs the key is passed
        // on.
        QLineEdit* edit = watched == edtQFilterString ? edtQFilterString
            : (watched == edtQFilterStringList || watched == edtQFilterStringList->lineEdit())
            ? edtQFilterStringList->lineEdit()
            : nullptr;
        if (edit) {
            // "12" becomes "12; " with the cursor at the end, ready for the next value. setText
            // does not emit textEdited, so the timer is started by hand.
            edit->setText(edit->text() + QStringLiteral("; "));
            edit->setCursorPosition(int(edit->text().size()));
            TimerQFilter->start();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
