/*
 * Builds a scrolling column of collapsible filter panels and turns their ticks and values into the
 * main filter of a bound table frame. User edits and setter calls end in RefreshData, which
 * updates the frame's table and emits filterChanged; the frame calls back into FillMainFilter,
 * which takes a fresh snapshot through Filter. Two shared guards limit refreshes: the
 * m_refreshEnabled flag, and the m_hold counter that TRefreshHold raises for a group of changes.
 * The lookup combos count only after their lists have been opened, and the department and access
 * level lists must be reloaded after the division or resource they depend on. The Preset methods
 * carry out that whole sequence with refreshing off and refresh once at the end.
 */
#include "passwords/filtercolumn/TFilterColumn.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "foundation/controls/CaptionHover.h"
#include "foundation/controls/CheckList.h"
#include "foundation/core/RColors.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RForms.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/sql/RSql.h"
#include "foundation/views/TableViewParts.h"
#include "platform/database/BusyWait.h"
#include "platform/database/Database.h"
#include "shell/organisation/TfDivisionTree.h"
#include "shell/resources/TfResourceTree.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ClosedHeight = 30;
// ArrangeFilters starts at FirstPanelTop - Spacer and adds a spacer before each panel, so the
// first visible panel lands at 24 + 4 = 28.
constexpr int FirstPanelTop = 28;
constexpr int Spacer = 4;

// Captions are looked up by position in Kinds(), so both lists must keep that order. Index 6, for
// example, is fkDate there and the date caption here.
const QStringList GeneratorMenu = {"Все записи", "Сотрудник", "Подразделение", "Отдел", "Ресурс", "Уровень доступа",
    "Дата последнего изменения", "Список подразделений", "Список ресурсов"};
const QStringList ExportMenu = {"Все учетные записи", "Сотрудник", "Подразделение", "Отдел", "Ресурс",
    "Уровень доступа", "Дата генерации пароля", "Список подразделений", "Список ресурсов"};

// DM is tested when a filter is built, not here, so a definition can be made before the data
// module exists. Without DM the tree conditions come back as empty strings.
TAccountFilterFields programFields()
{
    TAccountFilterFields f;
    f.DivisionTree = [](int id) { return DM ? DM->GetDivisionTreeFilter(id) : QString(); };
    f.ResourceTree = [](int id) { return DM ? DM->GetResourceTreeFilter(id) : QString(); };
    return f;
}

// Returns null while there is no data module. Callers test for that: the lists are then left empty
// and the presets skip their query.
vt::Database* database() { return DM ? DM->Connection() : nullptr; }

// An empty or non-numeric key gives 0, which the rest of the column uses as "nothing chosen".
int keyOf(const TRLookupCombo* combo) { return combo->KeyValue().toInt(); }

// Refills a lookup keeping its choice when the chosen row is still listed, without notifying.
void refill(TRLookupCombo* combo, const QString& sql)
{
    // The key must be read before Clear. Since signals are blocked throughout, the caller has to
    // refresh the grid or any dependent list itself.
    const QString key = combo->KeyValue();
    const QSignalBlocker block(combo);
    combo->Clear();
    if (vt::Database* db = database())
        combo->FillFromSQL(*db, sql);
    combo->SetKeyValue(key);
}

// Expects the ID in column 0 and the caption in column 1. Every item starts unticked, so earlier
// ticks are lost on a refill.
void fillList(QListWidget* list, const QString& sql)
{
    // Each item is already in the list when its check state is set, which would emit itemChanged
    // and refresh the grid once per row.
    const QSignalBlocker block(list);
    list->clear();
    vt::Database* db = database();
    if (!db)
        return;
    const vt::Rows rows = db->query(sql);
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto* item = new QListWidgetItem(rows.value(r, 1).toString(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        SetListID(item, rows.value(r, 0).toInt());
    }
}

QToolButton* toolButton(const QString& name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Holds the grid's refresh back while a group of changes is made; refreshes once at the end.
class TRefreshHold {
public:
    // Holds nest through the counter: a method with its own hold can call another that has one,
    // and only the outermost release refreshes.
    explicit TRefreshHold(TFilterColumn* c) : m_c(c) { ++m_c->m_hold; }
    ~TRefreshHold()
    {
        // The counter is already 0 and the pending mark cleared before RefreshData runs, so the
        // call goes through instead of marking itself pending again. If refreshing is switched off
        // at that moment, the request is dropped; SetRefreshEnabled(true) refreshes in any case.
        if (--m_c->m_hold == 0 && m_c->m_pending) {
            m_c->m_pending = false;
            m_c->RefreshData();
        }
    }

private:
    // Not owned; the column must outlive the hold, which is why holds are made as local variables
    // inside its methods and handlers.
    TFilterColumn* m_c;
};

void SetFilterListColors(QListWidget* list)
{
    // Items in the grid's colours, one line of text high.
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, ColorToQColor(GridBackgroundColor, pal));
    pal.setColor(QPalette::Text, ColorToQColor(GridTextColor, pal));
    pal.setColor(QPalette::Highlight, ColorToQColor(GridSelectedColor, pal));
    pal.setColor(QPalette::HighlightedText, ColorToQColor(GridSelectedTextColor, pal));
    list->setPalette(pal);
    list->setUniformItemSizes(true);
}

// The definition carries a pointer to the visible set in Param, not a copy, so showing or hiding a
// panel writes straight back there. Each of the three definitions points at its own set.
TFilterColumnDef FilterColumnForGenerator()
{
    return {GeneratorMenu, "Все учетные записи", "Дата генерации пароля", &Param.PassGeneratorMasterFilters,
        programFields()};
}

TFilterColumnDef FilterColumnForExport()
{
    return {ExportMenu, "Все учетные записи", "Дата генерации пароля", &Param.PassExportMasterFilters, programFields()};
}

TFilterColumnDef FilterColumnForDocuments()
{
    TFilterColumnDef d{
        GeneratorMenu, "Все записи", "Дата последнего изменения", &Param.BuiltDocMasterFilters, programFields()};
    // Documents are filtered by another date column, so the default field name is replaced after
    // the definition is built.
    d.Fields.Date = QStringLiteral("_UserDateTime");
    return d;
}

// The order fixes three things at once: the order of the panels from top to bottom, the order of
// the menu items, and the index into MenuCaptions. A new kind needs a panel in BuildPanels, a
// caption at the same index and, if it opens, a height in OpenHeight.
const QList<int>& TFilterColumn::Kinds()
{
    static const QList<int> kinds = {
        fkAll, fkEmployer, fkDivision, fkDep, fkResource, fkAccessLevel, fkDate, fkDivisionList, fkResourceList};
    return kinds;
}

// Both OpenFilter and ArrangeFilters take the height from here, so the frame's fixed height and
// the space reserved for it agree. A kind without a case gets 30, the closed height, which leaves
// no room for its body.
int TFilterColumn::OpenHeight(int kind)
{
    switch (kind) {
    case fkEmployer:
        return 122;
    case fkDivision:
    case fkResource:
        return 86;
    case fkDep:
    case fkAccessLevel:
    case fkDate:
        return 70;
    case fkDivisionList:
    case fkResourceList:
        return 140;
    default:
        return ClosedHeight;
    }
}

TFilterColumn::TFilterColumn(TFilterColumnDef def, QWidget* parent) : QScrollArea(parent), m_def(std::move(def))
{
    setObjectName(QStringLiteral("sbxFilter"));
    // The scroll area does not size its content, so ArrangeFilters has to set the size of plFilter
    // itself.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plFilter = new QWidget;
    plFilter->setObjectName(QStringLiteral("plFilter"));
    setWidget(plFilter);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] {
        // Typing refreshes only while the grid is on show; without a gridShown callback it always
        // does. A skipped refresh loses no text, because Filter reads the edits afresh each time.
        if (!m_gridShown || m_gridShown())
            RefreshData();
    });
    vt::holdWhileStatementsWait(Timer);

    BuildPanels();
    // A stored set wins, so the column opens with the panels left visible last time; without one,
    // all kinds are shown.
    if (m_def.VisibleSet)
        m_visible = *m_def.VisibleSet;
    else
        m_visible = AllFilterKinds();
    for (int kind : Kinds())
        InitFilterComponents(this, kind);
    // As wide as the widest panel needs, so that no caption is cut, with room for the scroll bar.
    int widest = 0;
    for (const TPanel& p : std::as_const(m_panels))
        widest = qMax(widest, p.Frame->minimumSizeHint().width());
    // Never narrower than 230. If the widest panel needs 250, the scroll bar 16 and the frame 1 on
    // each side, the minimum becomes 250 + 16 + 2 = 268.
    setMinimumWidth(qMax(230, widest + verticalScrollBar()->sizeHint().width() + 2 * frameWidth()));
    ArrangeFilters();
}

// Makes the frame, tick box, menu item, caption and buttons of one kind and returns the empty body
// for the caller to fill. The panel is stored by value, so it goes into m_panels only once its
// pointers are set. Needs plFilter and pmFilter to exist already.
QWidget* TFilterColumn::AddPanel(int kind, const QString& caption)
{
    const QString name = FilterKindName(kind);
    TPanel p;
    p.Frame = new QFrame(plFilter);
    p.Frame->setObjectName(QStringLiteral("plF") + name);
    p.Frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(p.Frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto* head = new QHBoxLayout;
    layout->addLayout(head);
    p.Check = new QCheckBox(p.Frame);
    p.Check->setObjectName(QStringLiteral("chbxF") + name);
    head->addWidget(p.Check);
    const int index = int(Kinds().indexOf(kind));
    p.MenuItem = pmFilter->addAction(m_def.MenuCaptions.value(index, caption));
    p.MenuItem->setObjectName(QStringLiteral("NF") + name);
    p.MenuItem->setCheckable(true);
    // Listens to triggered, which setChecked does not emit. ShowFilter can therefore set the menu
    // item's tick without calling itself again.
    connect(p.MenuItem, &QAction::triggered, this, [this, kind](bool on) { ShowFilter(kind, on); });
    // Unlike the menu item, the tick box reports changes made by code too, so methods that set it
    // along with other values take a TRefreshHold first.
    connect(p.Check, &QCheckBox::toggled, this, [this] { FilterChange(); });

    // The "all" panel is only a tick box: its Caption, Body and buttons stay unset, and null is
    // returned since there is nothing to fill. This is why other methods test for fkAll or for a
    // null caption.
    if (kind == fkAll) {
        p.Check->setText(caption);
        p.Frame->setFixedHeight(ClosedHeight);
        m_panels.insert(kind, p);
        return nullptr;
    }
    p.Caption = new QLabel(caption, p.Frame);
    p.Caption->setObjectName(QStringLiteral("lbF") + name);
    QFont bold = p.Caption->font();
    bold.setBold(true);
    p.Caption->setFont(bold);
    p.Caption->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so presses and hovering reach the column through eventFilter.
    p.Caption->installEventFilter(this);
    head->addWidget(p.Caption, 1);
    p.Open = toolButton(QStringLiteral("sbtnF") + name + QStringLiteral("Open"), QStringLiteral("▼"),
        QStringLiteral("Открыть фильтр"), p.Frame);
    p.Close = toolButton(QStringLiteral("sbtnF") + name + QStringLiteral("Close"), QStringLiteral("▲"),
        QStringLiteral("Закрыть фильтр"), p.Frame);
    p.Clear = toolButton(QStringLiteral("sbtnF") + name + QStringLiteral("Clear"), QStringLiteral("✕"),
        QStringLiteral("Очистить фильтр"), p.Frame);
    head->addWidget(p.Open);
    head->addWidget(p.Close);
    head->addWidget(p.Clear);
    // The handlers capture the kind and look the panel up again, because p is a local that is
    // copied into the map.
    connect(p.Open, &QToolButton::clicked, this, [this, kind] { OpenFilter(kind); });
    connect(p.Close, &QToolButton::clicked, this, [this, kind] { CloseFilter(kind); });
    connect(p.Clear, &QToolButton::clicked, this, [this, kind] { ClearFilter(kind); });
    p.Body = new QWidget(p.Frame);
    p.Body->setObjectName(QStringLiteral("plF") + name + QStringLiteral("Body"));
    layout->addWidget(p.Body, 1);
    m_panels.insert(kind, p);
    return p.Body;
}

void TFilterColumn::BuildPanels()
{
    lbFilterCaption = new QLabel(QStringLiteral("Фильтры таблицы"), plFilter);
    lbFilterCaption->setObjectName(QStringLiteral("lbFilterCaption"));
    QFont bold = lbFilterCaption->font();
    bold.setBold(true);
    lbFilterCaption->setFont(bold);
    // Must come before the first AddPanel, which adds its action to this menu.
    pmFilter = new QMenu(this);
    pmFilter->setObjectName(QStringLiteral("pmFilter"));
    sbtnFilterMenu = toolButton(QStringLiteral("sbtnFilterMenu"), QStringLiteral("▼"), QString(), plFilter);
    sbtnFilterMenu->setMenu(pmFilter);
    sbtnFilterMenu->setPopupMode(QToolButton::InstantPopup);

    AddPanel(fkAll, m_def.AllCaption);
    chbxFAll = m_panels[fkAll].Check;

    const auto lookup = [](const QString& name, QWidget* parent) {
        auto* c = new TRLookupCombo(parent);
        c->setObjectName(name);
        c->setMaxVisibleItems(10);
        return c;
    };

    {
        QWidget* body = AddPanel(fkEmployer, QStringLiteral("Сотрудник"));
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Табельный номер"), body));
        edtFEmployerTabNum = new QLineEdit(body);
        edtFEmployerTabNum->setObjectName(QStringLiteral("edtFEmployerTabNum"));
        l->addWidget(edtFEmployerTabNum);
        l->addWidget(new QLabel(QStringLiteral("Ф.И.О."), body));
        edtFEmployerFIO = new QLineEdit(body);
        edtFEmployerFIO->setObjectName(QStringLiteral("edtFEmployerFIO"));
        l->addWidget(edtFEmployerFIO);
        for (QLineEdit* e : {edtFEmployerTabNum, edtFEmployerFIO}) {
            e->installEventFilter(this);
            // textEdited fires for the user's typing only. Text set by code goes through
            // SetEmployer or ClearFilter, which refresh at once instead of waiting for the timer.
            connect(e, &QLineEdit::textEdited, this, [this] { TakeEmployerTyping(); });
        }
    }
    {
        QWidget* body = AddPanel(fkDivision, QStringLiteral("Подразделение"));
        auto* l = new QGridLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        edtFDivision = lookup(QStringLiteral("edtFDivision"), body);
        sbtnFDivisionTree = toolButton(
            QStringLiteral("sbtnFDivisionTree"), QStringLiteral("…"), QStringLiteral("Выбор подразделения"), body);
        chbxFDivisionChild = new QCheckBox(QStringLiteral("С учетом дочерних подразделений"), body);
        chbxFDivisionChild->setObjectName(QStringLiteral("chbxFDivisionChild"));
        l->addWidget(edtFDivision, 0, 0);
        l->addWidget(sbtnFDivisionTree, 0, 1);
        l->addWidget(chbxFDivisionChild, 1, 0, 1, 2);
        // The department list hangs on the division and is reloaded first, so the refresh that
        // follows works with the new list. The reload is silent, hence the explicit FilterChange.
        connect(edtFDivision, &TRLookupCombo::keyValueChanged, this, [this] {
            TRefreshHold hold(this);
            RefreshDepList();
            FilterChange();
        });
        connect(sbtnFDivisionTree, &QToolButton::clicked, this, [this] { PickFromTree(true); });
        connect(chbxFDivisionChild, &QCheckBox::toggled, this, [this] { FilterChange(); });
    }
    {
        QWidget* body = AddPanel(fkDep, QStringLiteral("Отдел"));
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        edtFDep = lookup(QStringLiteral("edtFDep"), body);
        l->addWidget(edtFDep);
        connect(edtFDep, &TRLookupCombo::keyValueChanged, this, [this] { FilterChange(); });
    }
    {
        QWidget* body = AddPanel(fkResource, QStringLiteral("Ресурс"));
        auto* l = new QGridLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        edtFResource = lookup(QStringLiteral("edtFResource"), body);
        sbtnFResourceTree =
            toolButton(QStringLiteral("sbtnFResourceTree"), QStringLiteral("…"), QStringLiteral("Выбор ресурса"), body);
        chbxFResourceChild = new QCheckBox(QStringLiteral("С учетом дочерних ресурсов"), body);
        chbxFResourceChild->setObjectName(QStringLiteral("chbxFResourceChild"));
        l->addWidget(edtFResource, 0, 0);
        l->addWidget(sbtnFResourceTree, 0, 1);
        l->addWidget(chbxFResourceChild, 1, 0, 1, 2);
        // Same pattern as for the division: access levels belong to a resource, so their list is
        // reloaded before the grid is refreshed.
        connect(edtFResource, &TRLookupCombo::keyValueChanged, this, [this] {
            TRefreshHold hold(this);
            RefreshAccessLevelList();
            FilterChange();
        });
        connect(sbtnFResourceTree, &QToolButton::clicked, this, [this] { PickFromTree(false); });
        connect(chbxFResourceChild, &QCheckBox::toggled, this, [this] { FilterChange(); });
    }
    {
        QWidget* body = AddPanel(fkAccessLevel, QStringLiteral("Уровень доступа"));
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        edtFAccessLevel = lookup(QStringLiteral("edtFAccessLevel"), body);
        l->addWidget(edtFAccessLevel);
        connect(edtFAccessLevel, &TRLookupCombo::keyValueChanged, this, [this] { FilterChange(); });
    }
    {
        QWidget* body = AddPanel(fkDate, m_def.DateCaption);
        auto* l = new QHBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        edtFDateBegin = new TRDateEdit(body);
        edtFDateBegin->setObjectName(QStringLiteral("edtFDateBegin"));
        edtFDateEnd = new TRDateEdit(body);
        edtFDateEnd->setObjectName(QStringLiteral("edtFDateEnd"));
        l->addWidget(new QLabel(QStringLiteral("с"), body));
        l->addWidget(edtFDateBegin, 1);
        l->addWidget(new QLabel(QStringLiteral("по"), body));
        l->addWidget(edtFDateEnd, 1);
        for (TRDateEdit* e : {edtFDateBegin, edtFDateEnd})
            connect(e, &TRDateEdit::changed, this, [this] { FilterChange(); });
    }
    // Builds a panel with a tick list and hands the new list and button back through the reference
    // parameters, which are the column's own members.
    const auto listPanel = [&](int kind, const QString& caption, const QString& listName, const QString& refreshName,
                               const QString& hint, QListWidget*& list, QToolButton*& refresh) {
        QWidget* body = AddPanel(kind, caption);
        auto* l = new QHBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        list = new QListWidget(body);
        list->setObjectName(listName);
        SetFilterListColors(list);
        refresh = toolButton(refreshName, QStringLiteral("↻"), hint, body);
        l->addWidget(list, 1);
        l->addWidget(refresh, 0, Qt::AlignTop);
        // itemChanged also fires when code ticks an item, so SetAllChecked on a long list would
        // refresh again and again without the hold in ClearFilter.
        connect(list, &QListWidget::itemChanged, this, [this] { FilterChange(); });
    };
    listPanel(fkDivisionList, QStringLiteral("Список подразделений"), QStringLiteral("edtFDivisionList"),
        QStringLiteral("sbtnFDivisionListRefresh"), QStringLiteral("Обновить список подразделений"), edtFDivisionList,
        sbtnFDivisionListRefresh);
    listPanel(fkResourceList, QStringLiteral("Список ресурсов"), QStringLiteral("edtFResourceList"),
        QStringLiteral("sbtnFResourceListRefresh"), QStringLiteral("Обновить список ресурсов"), edtFResourceList,
        sbtnFResourceListRefresh);
    // Refilling drops the ticks with signals blocked, so the grid would keep filtering by the old
    // choice without the FilterChange here.
    connect(sbtnFDivisionListRefresh, &QToolButton::clicked, this, [this] {
        TRefreshHold hold(this);
        FillDivisionList();
        FilterChange();
    });
    connect(sbtnFResourceListRefresh, &QToolButton::clicked, this, [this] {
        TRefreshHold hold(this);
        FillResourceList();
        FilterChange();
    });
}

// ---------------------------------------------------------------- wiring

void TFilterColumn::Bind(TRFrameEditTable* frame, std::function<bool()> gridShown)
{
    m_frame = frame;
    m_gridShown = std::move(gridShown);
    frame->OnFillMainFilter = [this](TTableViewFilter& mainFilter) { FillMainFilter(mainFilter); };
    frame->OnRefresh = [this] { FrameRefreshed(); };
    frame->OnFilterFieldGetSQL = [this](const QString& name, TTableViewFieldType& type, QVariant& value,
                                     TTableViewCompareType& op) {
        PadTabNumValue(m_def.Fields.TabNum, name, type, value, op);
    };
}

void TFilterColumn::FrameRefreshed()
{
    // A new set of rows is all taken; the same rows again keep the user's choice.
    if (m_frame && m_frame->FilterChanged())
        m_frame->grdData->CheckAllAsTheyCome();
}

bool TFilterColumn::FillMainFilter(TTableViewFilter& mainFilter) const
{
    return Filter().Fill(mainFilter, m_def.Fields);
}

// Takes a snapshot of the column. On holds the kinds that count, while the values are copied
// whether or not their kind is on, so a reader has to check On before using a value.
TAccountFilter TFilterColumn::Filter() const
{
    TAccountFilter f;
    for (int kind : Kinds()) {
        // A panel made unavailable counts for nothing; a wizard locked for a run still filters.
        const QCheckBox* c = FilterCheck(kind);
        // isEnabledTo(this) looks only at widgets below the column, so disabling the column or its
        // parents leaves the filter as it was, while SetFilterAvailable(kind, false) takes that
        // kind out.
        if (c->isEnabledTo(this) && c->isChecked())
            f.On.include(kind);
    }
    f.TabNum = edtFEmployerTabNum->text();
    f.FIO = edtFEmployerFIO->text();
    // A lookup whose list is not open counts as nothing chosen, even if the combo still holds a
    // key. With key 12, DivisionID is 12 after OpenDivisionList and 0 after CloseLookups.
    f.DivisionID = m_divisionOpen ? keyOf(edtFDivision) : 0;
    f.DivisionChild = chbxFDivisionChild->isChecked();
    f.DepID = m_depOpen ? keyOf(edtFDep) : 0;
    f.ResourceID = m_resourceOpen ? keyOf(edtFResource) : 0;
    f.ResourceChild = chbxFResourceChild->isChecked();
    f.AccessLevelID = m_accessLevelOpen ? keyOf(edtFAccessLevel) : 0;
    f.DateBegin = edtFDateBegin->Date();
    f.DateEnd = edtFDateEnd->Date();
    f.DivisionList = GetCheckedIDs(edtFDivisionList);
    f.ResourceList = GetCheckedIDs(edtFResourceList);
    return f;
}

// A plain flag, not a counter: an inner off/on pair would switch refreshing back on for the outer
// one. Switching on always refreshes, even if nothing has changed.
void TFilterColumn::SetRefreshEnabled(bool on)
{
    m_refreshEnabled = on;
    if (on)
        RefreshData();
}

// The single gate to the grid. The hold is tested before the flag, so a request made under a hold
// is remembered and the flag is judged when the hold ends.
void TFilterColumn::RefreshData()
{
    if (m_hold > 0) {
        m_pending = true;
        return;
    }
    if (!m_refreshEnabled)
        return;
    if (m_frame && m_frame->TableView())
        m_frame->UpdateTable(0, 0);
    emit filterChanged();
}

void TFilterColumn::FilterChange() { RefreshData(); }

// The refresh picks up whatever text is there when the timer ends. Keys at 0, 300 and 900 ms give
// one refresh at 1000 ms; a key at 1200 ms starts the next wait, ending at 2200 ms.
void TFilterColumn::TakeEmployerTyping()
{
    // A change while the timer runs does not restart it: the grid follows typing once a second.
    if (!Timer->isActive())
        Timer->start();
}

// ---------------------------------------------------------------- panels

void TFilterColumn::InitFilters()
{
    m_refreshEnabled = false;
    for (int kind : Kinds())
        InitFilterComponents(this, kind);
    if (m_def.VisibleSet)
        m_visible = *m_def.VisibleSet;
    for (int kind : Kinds()) {
        TPanel& p = m_panels[kind];
        p.Frame->setVisible(m_visible.contains(kind));
        p.MenuItem->setChecked(m_visible.contains(kind));
        CloseFilter(kind);
        ClearFilter(kind);
    }
    ArrangeFilters();
}

// Hiding also clears, unticks and closes the panel, so a filter that can't be seen never narrows
// the grid. Showing does not tick it; EnableFilter does that.
void TFilterColumn::ShowFilter(int kind, bool visible)
{
    if (!m_panels.contains(kind))
        return;
    TRefreshHold hold(this);
    TPanel& p = m_panels[kind];
    if (!visible) {
        ClearFilter(kind);
        p.Check->setChecked(false);
        CloseFilter(kind);
        m_visible.exclude(kind);
    } else {
        m_visible.include(kind);
    }
    // Written through to the shared set, so the next column made from the same definition starts
    // with these panels.
    if (m_def.VisibleSet)
        *m_def.VisibleSet = m_visible;
    p.MenuItem->setChecked(visible);
    p.Frame->setVisible(visible);
    ArrangeFilters();
}

// Affects only the look: opening or closing a panel neither ticks it nor refreshes the grid.
void TFilterColumn::OpenFilter(int kind)
{
    if (!m_panels.contains(kind))
        return;
    TPanel& p = m_panels[kind];
    if (kind != fkAll) {
        p.Opened = true;
        p.Frame->setFixedHeight(OpenHeight(kind));
        p.Body->show();
        p.Open->hide();
        p.Close->show();
    }
    ArrangeFilters();
}

void TFilterColumn::CloseFilter(int kind)
{
    if (!m_panels.contains(kind))
        return;
    TPanel& p = m_panels[kind];
    if (kind != fkAll) {
        p.Opened = false;
        p.Frame->setFixedHeight(ClosedHeight);
        p.Body->hide();
        p.Open->show();
        p.Close->hide();
    }
    ArrangeFilters();
}

// Empties the values but leaves the tick alone. For the division and the resource, the combo's
// change handler may reload the dependent list too; the hold turns all this into one refresh.
void TFilterColumn::ClearFilter(int kind)
{
    TRefreshHold hold(this);
    switch (kind) {
    case fkEmployer:
        edtFEmployerTabNum->clear();
        edtFEmployerFIO->clear();
        break;
    case fkDivision:
        edtFDivision->SetKeyValue(QString());
        chbxFDivisionChild->setChecked(false);
        break;
    case fkDep:
        edtFDep->SetKeyValue(QString());
        break;
    case fkResource:
        edtFResource->SetKeyValue(QString());
        chbxFResourceChild->setChecked(false);
        break;
    case fkAccessLevel:
        edtFAccessLevel->SetKeyValue(QString());
        break;
    case fkDate:
        edtFDateBegin->Clear();
        edtFDateEnd->Clear();
        break;
    case fkDivisionList:
        SetAllChecked(edtFDivisionList, false);
        break;
    case fkResourceList:
        SetAllChecked(edtFResourceList, false);
        break;
    default:
        break;
    }
    ArrangeFilters();
    // Clearing the employee edits sends no textEdited, so the refresh has to be asked for here.
    RefreshData();
}

// Switching on also makes a hidden panel visible. Switching off only unticks: the panel stays in
// place with its values, ready to be ticked again.
void TFilterColumn::EnableFilter(int kind, bool on)
{
    if (!m_panels.contains(kind))
        return;
    TRefreshHold hold(this);
    if (on)
        ShowFilter(kind, true);
    m_panels[kind].Check->setChecked(on);
    ArrangeFilters();
    RefreshData();
}

// Making a kind unavailable clears and unticks it before disabling the frame. Making it available
// again restores neither the values nor the tick.
void TFilterColumn::SetFilterAvailable(int kind, bool on)
{
    if (!m_panels.contains(kind))
        return;
    TRefreshHold hold(this);
    TPanel& p = m_panels[kind];
    if (!on) {
        ClearFilter(kind);
        p.Check->setChecked(false);
    }
    p.Frame->setEnabled(on);
    if (p.Caption)
        SetCaptionHover(kind, false);
    RefreshData();
}

void TFilterColumn::ArrangeFilters()
{
    // As wide as the part left beside the scroll bar, so that the bar covers no panel's buttons.
    const int width = viewport()->width();
    lbFilterCaption->setGeometry(4, 0, width - 32, FirstPanelTop - Spacer);
    sbtnFilterMenu->setGeometry(width - 26, 1, 22, FirstPanelTop - Spacer - 2);
    // Each visible panel lies below the one of the next smaller kind, a spacer above it.
    int top = FirstPanelTop - Spacer;
    for (int kind : Kinds()) {
        const TPanel& p = m_panels[kind];
        if (!m_visible.contains(kind))
            continue;
        top += Spacer;
        const int height = p.Opened ? OpenHeight(kind) : ClosedHeight;
        p.Frame->setGeometry(0, top, width, height);
        top += height;
    }
    // This resize can show or hide the scroll bar, which resizes the viewport and brings
    // viewportEvent back here. The height does not depend on the width, so the second pass gets
    // the same height and the layout settles.
    plFilter->resize(width, top + Spacer);
}

bool TFilterColumn::IsFilterVisible(int kind) const { return m_visible.contains(kind); }

bool TFilterColumn::IsFilterOpen(int kind) const { return m_panels.value(kind).Opened; }

// Uses the same test as Filter, so it tells whether the kind counts in the grid's filter, not just
// whether its box is ticked.
bool TFilterColumn::IsFilterOn(int kind) const
{
    const QCheckBox* c = FilterCheck(kind);
    return c && c->isEnabledTo(this) && c->isChecked();
}

// Toggles open and ticked together. The values survive switching off, so clicking twice returns to
// the same filter.
void TFilterColumn::CaptionClicked(int kind)
{
    TRefreshHold hold(this);
    if (IsFilterOn(kind)) {
        CloseFilter(kind);
        EnableFilter(kind, false);
    } else {
        OpenFilter(kind);
        EnableFilter(kind, true);
    }
}

void TFilterColumn::SetCaptionHover(int kind, bool hover)
{
    QLabel* caption = FilterCaption(kind);
    if (!caption)
        return;
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    SetCaptionHoverLook(caption, hover);
}

// Serves both the employee edits and the panel captions. A handled key or click returns true and
// goes no further; hover events are still passed on to the base class.
bool TFilterColumn::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == edtFEmployerTabNum || watched == edtFEmployerFIO) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad "+" separates values, so that several can be given.
        if (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier)) {
            auto* edit = static_cast<QLineEdit*>(watched);
            // With "101" in the edit, the key gives "101; " with the cursor at the end, ready for
            // the next number. setText sends no textEdited, so the timer is started by hand.
            edit->setText(edit->text() + QStringLiteral("; "));
            edit->setCursorPosition(int(edit->text().size()));
            TakeEmployerTyping();
            return true;
        }
    }
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        if (watched != it->Caption)
            continue;
        // A press on the caption of an unavailable panel is ignored, so it can't be switched back
        // on by a click.
        if (event->type() == QEvent::MouseButtonPress && it->Caption->isEnabled()) {
            CaptionClicked(it.key());
            return true;
        }
        if (event->type() == QEvent::Enter)
            SetCaptionHover(it.key(), true);
        else if (event->type() == QEvent::Leave)
            SetCaptionHover(it.key(), false);
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void TFilterColumn::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    ArrangeFilters();
}

bool TFilterColumn::viewportEvent(QEvent* event)
{
    // The scroll bar shown or hidden narrows or widens the viewport, not the column.
    if (event->type() == QEvent::Resize)
        ArrangeFilters();
    return QScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------- lookups

void TFilterColumn::OpenDivisionList()
{
    refill(edtFDivision, QStringLiteral("SELECT DivisionID, ShortName FROM vDivision ORDER BY ShortName"));
    m_divisionOpen = true;
}

void TFilterColumn::OpenResourceList()
{
    refill(edtFResource, QStringLiteral("SELECT ResourceID, Name FROM tResource ORDER BY Name"));
    m_resourceOpen = true;
}

// Reads the division from its combo, so the division must be set first. With division 7 the
// condition is DivisionID=7; with none chosen it is DivisionID=0.
void TFilterColumn::RefreshDepList()
{
    refill(edtFDep,
        QStringLiteral("SELECT DepID, ShortName FROM vDep WHERE DivisionID=") + QString::number(keyOf(edtFDivision))
            + QStringLiteral(" ORDER BY ShortName"));
    m_depOpen = true;
}

void TFilterColumn::RefreshAccessLevelList()
{
    refill(edtFAccessLevel,
        QStringLiteral("SELECT AccessLevelID, Name FROM tAccessLevel WHERE ResourceID=")
            + QString::number(keyOf(edtFResource)) + QStringLiteral(" ORDER BY Name"));
    m_accessLevelOpen = true;
}

void TFilterColumn::FillDivisionList()
{
    fillList(edtFDivisionList, QStringLiteral("SELECT DivisionID, ShortName FROM vDivision ORDER BY ShortName"));
}

void TFilterColumn::FillResourceList()
{
    fillList(edtFResourceList, QStringLiteral("SELECT ResourceID, Name FROM vResource ORDER BY Name"));
}

// Only lowers the flags; the combos keep their rows and keys. Filter then reports 0 for all four,
// and PickFromTree does nothing until the lists are opened again.
void TFilterColumn::CloseLookups() { m_divisionOpen = m_depOpen = m_resourceOpen = m_accessLevelOpen = false; }

void TFilterColumn::PickFromTree(bool division)
{
    // Only over an open list: a choice must be one the lookup can show.
    if (division ? !m_divisionOpen : !m_resourceOpen)
        return;
    TRLookupCombo* combo = division ? edtFDivision : edtFResource;
    TfTreePicker* picker = division ? static_cast<TfTreePicker*>(EnsureDivisionTreeForm())
                                    : static_cast<TfTreePicker*>(EnsureResourceTreeForm());
    // The dialog starts at the current choice and returns the new one in the same field.
    // Cancelling, or accepting with an ID of 0 or less, leaves the combo untouched.
    picker->SelectedID = keyOf(combo);
    if (ExecModal(picker) != QDialog::Accepted || picker->SelectedID <= 0)
        return;
    // The lookup's own change notification reloads the dependent list and refreshes the grid.
    combo->SetKeyValue(QString::number(picker->SelectedID));
}

// ---------------------------------------------------------------- values

void TFilterColumn::SetEmployer(const QString& tabNum, const QString& fio)
{
    TRefreshHold hold(this);
    edtFEmployerTabNum->setText(tabNum);
    edtFEmployerFIO->setText(fio);
    RefreshData();
}

// An ID of 0 or less clears the choice. The combo's change handler does the rest, reloading the
// departments and asking for a refresh.
void TFilterColumn::SetDivision(int divisionID)
{
    edtFDivision->SetKeyValue(divisionID > 0 ? QString::number(divisionID) : QString());
}

void TFilterColumn::SetDep(int depID) { edtFDep->SetKeyValue(depID > 0 ? QString::number(depID) : QString()); }

void TFilterColumn::SetResource(int resourceID)
{
    edtFResource->SetKeyValue(resourceID > 0 ? QString::number(resourceID) : QString());
}

void TFilterColumn::SetAccessLevel(int accessLevelID)
{
    edtFAccessLevel->SetKeyValue(accessLevelID > 0 ? QString::number(accessLevelID) : QString());
}

// ---------------------------------------------------------------- presets

void TFilterColumn::OnlyFilters(std::initializer_list<int> on)
{
    for (int kind : Kinds()) {
        const bool wanted = std::find(on.begin(), on.end(), kind) != on.end();
        EnableFilter(kind, wanted);
        if (wanted)
            OpenFilter(kind);
    }
}

// Opens and fills every list, each parent before the list that depends on it, but leaves the ticks
// of the panels as they are.
void TFilterColumn::PresetAll()
{
    SetRefreshEnabled(false);
    OpenDivisionList();
    RefreshDepList();
    OpenResourceList();
    RefreshAccessLevelList();
    FillDivisionList();
    FillResourceList();
    SetRefreshEnabled(true);
}

// With divisionID 5 and depID 0, only the division panel is ticked and the department is cleared;
// with depID 3 both are ticked.
void TFilterColumn::PresetDivision(int divisionID, int depID)
{
    SetRefreshEnabled(false);
    if (depID > 0)
        OnlyFilters({fkDivision, fkDep});
    else
        OnlyFilters({fkDivision});
    OpenDivisionList();
    SetDivision(divisionID);
    // Must stand between SetDivision and SetDep: it loads the departments of the division just
    // set, among which SetDep then chooses.
    RefreshDepList();
    SetDep(depID);
    OpenResourceList();
    RefreshAccessLevelList();
    SetRefreshEnabled(true);
}

void TFilterColumn::PresetResource(int resourceID, int accessLevelID)
{
    SetRefreshEnabled(false);
    if (accessLevelID > 0)
        OnlyFilters({fkResource, fkAccessLevel});
    else
        OnlyFilters({fkResource});
    OpenResourceList();
    SetResource(resourceID);
    // The levels listed are those of the resource just set, so this has to come before
    // SetAccessLevel.
    RefreshAccessLevelList();
    SetAccessLevel(accessLevelID);
    OpenDivisionList();
    RefreshDepList();
    SetRefreshEnabled(true);
}

void TFilterColumn::PresetEmployer(int employerID)
{
    SetRefreshEnabled(false);
    OnlyFilters({fkEmployer});
    if (vt::Database* db = database()) {
        const vt::Rows row =
            db->query(QStringLiteral("SELECT TabNum, FIO FROM tEmployer WHERE EmployerID=") + IntToSQL(employerID));
        // If no such employee is found, or there is no database, the panel is still ticked and
        // keeps the text it had.
        if (row.rowCount() > 0)
            SetEmployer(row.value(0, 0).toString(), row.value(0, 1).toString());
    }
    OpenDivisionList();
    RefreshDepList();
    OpenResourceList();
    RefreshAccessLevelList();
    SetRefreshEnabled(true);
}

// Fills the employee, resource and access level from one account. The division and department
// lists are opened too, but their panels are not ticked.
void TFilterColumn::PresetAccount(int accountID)
{
    SetRefreshEnabled(false);
    OnlyFilters({fkEmployer, fkResource, fkAccessLevel});
    OpenDivisionList();
    RefreshDepList();
    OpenResourceList();
    if (vt::Database* db = database()) {
        const vt::Rows row = db->query(
            QStringLiteral(
                "SELECT EmployerTabNum, EmployerFIO, ResourceID, AccessLevelID FROM vAccount WHERE AccountID=")
            + IntToSQL(accountID));
        if (row.rowCount() > 0) {
            SetEmployer(row.value(0, 0).toString(), row.value(0, 1).toString());
            SetResource(row.value(0, 2).toInt());
            // Loads the levels of the account's resource before one of them is chosen.
            RefreshAccessLevelList();
            SetAccessLevel(row.value(0, 3).toInt());
        }
    }
    // Needed when no account row was found, since the level list would otherwise stay unopened.
    // After a found row it only reloads the same list, and refill keeps the level just set.
    RefreshAccessLevelList();
    SetRefreshEnabled(true);
}
