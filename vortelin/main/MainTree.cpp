// The control tree of the main window: rebuilding, menus, sorting and captions, and the
// employee table's filter from the selection.
#include "shell/directory/Commands.h"
#include "vortelin/main/TfMain.h"

#include "shell/controltree/EmployerFilter.h"
#include "shell/controltree/TreeMenuState.h"
#include "shell/directory/Commands.h"
#include "vortelin/main/TreeImages.h"

#include "data/constants/CodeTables.h"
#include "shell/controltree/ControlTreeWidget.h"
#include "data/dm/DM.h"
#include "data/params/ParamHelpers.h"
#include "data/params/Params.h"
#include "foundation/forms/RMenus.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

namespace {

const char* const TreeItemProperty = "treeMenuItem";
// Indexed by ControlTree.DataType, so the order must match the tags 0 to 2 that buildTreeMenus
// gives its type actions.
const char* const DataTypeCaptions[] = {"Структура организации", "Защищаемые ресурсы", "Все сотрудники"};

// The tree items this build can carry out: the record operations once their forms are
// registered; the others are shown disabled.
constexpr TTreeMenuItems AlwaysAvailableTreeItems = tmiRefresh | tmiConvertDown | tmiConvertUp;

// Connected to triggered, which Qt emits for a user's choice but not for setChecked.
// RestoreTreeMenus can therefore set the marks without running the handlers.
QAction* radio(QMenu* menu, QActionGroup* group, const QString& caption, std::function<void()> onClick)
{
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    group->addAction(a);
    QObject::connect(a, &QAction::triggered, menu, [onClick] { onClick(); });
    return a;
}

// Qt flips the mark by itself before the handler flips the setting. The two stay in step as long
// as they started equal, which RestoreTreeMenus sees to.
QAction* check(QMenu* menu, const QString& caption, std::function<void()> onClick)
{
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    QObject::connect(a, &QAction::triggered, menu, [onClick] { onClick(); });
    return a;
}

} // namespace

// Builds the data type menu and one context menu each for the division and the resource tree.
// Captions serve as keys here: RestoreTreeMenus looks up the sort and view actions by their text,
// so a caption changed in one place must be changed in the other.
void TfMain::buildTreeMenus()
{
    pmControlTreeDataType = new QMenu(this);
    pmControlTreeDataType->setObjectName(QStringLiteral("pmControlTreeDataType"));
    auto* types = new QActionGroup(pmControlTreeDataType);
    const char* names[] = {"NControlTreeDivision", "NControlTreeResource", "NControlTreeAllEmployers"};
    // The tag is the caption's index, the action's data and the DataType that dataTypeClick
    // stores.
    for (int tag = 0; tag < 3; ++tag) {
        QAction* a = radio(pmControlTreeDataType, types, QString::fromUtf8(DataTypeCaptions[tag]),
            [this, tag] { dataTypeClick(tag); });
        a->setObjectName(QLatin1String(names[tag]));
        a->setData(tag);
    }
    sbtnControlTreeDataType->setMenu(pmControlTreeDataType);
    sbtnControlTreeDataType->setPopupMode(QToolButton::InstantPopup);

    auto build = [this](bool resources) {
        auto* menu = new TRPopupMenu(this);
        menu->setObjectName(
            resources ? QStringLiteral("pmControlTreeResource") : QStringLiteral("pmControlTreeDivision"));
        // The item's bit is kept as a property of the action, where updateTreeMenu tests it
        // against the allowed mask. An action added without this helper would have no bit and end
        // up disabled.
        auto add = [menu](const QString& caption, int item, std::function<void()> onClick = {}) {
            QAction* a = menu->AddItem(caption, std::move(onClick));
            a->setProperty(TreeItemProperty, item);
            return a;
        };
        add(QStringLiteral("Обновить"), tmiRefresh, [this] { RefreshControlTree(1, 0); });
        menu->AddSeparator();
        QMenu* sort = menu->addMenu(QStringLiteral("Сортировка"));
        auto* sorts = new QActionGroup(sort);
        const QList<QPair<QString, int>> order = resources
            ? QList<QPair<QString, int>>{{QStringLiteral("По коду"), cstByCode},
                {QStringLiteral("По наименованию"), cstByName},
                {QStringLiteral("По количеству сотрудников"), cstByEmployerCount}}
            : QList<QPair<QString, int>>{{QStringLiteral("По наименованию"), cstByName},
                {QStringLiteral("По коду"), cstByCode},
                {QStringLiteral("По количеству сотрудников"), cstByEmployerCount}};
        // The data holds the sort type, not the position: the two menus list the types in
        // different orders, and RestoreTreeMenus compares by value.
        for (const auto& [caption, type] : order)
            radio(sort, sorts, caption, [this, resources, type = type] { sortClick(resources, type); })->setData(type);
        QMenu* view = menu->addMenu(QStringLiteral("Вид"));
        auto* names = new QActionGroup(view);
        // Refers into Param rather than to a local, so the handlers can go on using it after this
        // function has returned.
        TParamControlTree& t = Param.ControlTree;
        if (resources) {
            radio(view, names, QStringLiteral("Код ресурса"), [this, &t] {
                t.ResourceViewCode = true;
                RefreshNodeTexts();
            });
            radio(view, names, QStringLiteral("Наименование ресурса"), [this, &t] {
                t.ResourceViewCode = false;
                RefreshNodeTexts();
            });
            view->addSeparator();
            check(view, QStringLiteral("Отображать количество сотрудников"), [this, &t] {
                t.ResourceShowEmployerCount = !t.ResourceShowEmployerCount;
                RefreshNodeTexts();
            });
        } else {
            radio(view, names, QStringLiteral("Сокращенные наименования"), [this, &t] {
                t.DivisionViewShortName = true;
                RefreshNodeTexts();
            });
            radio(view, names, QStringLiteral("Полные наименования"), [this, &t] {
                t.DivisionViewShortName = false;
                RefreshNodeTexts();
            });
            view->addSeparator();
            check(view, QStringLiteral("Отображать код"), [this, &t] {
                t.DivisionShowDivisionCode = !t.DivisionShowDivisionCode;
                RefreshNodeTexts();
            });
            check(view, QStringLiteral("Отображать количество сотрудников"), [this, &t] {
                t.DivisionShowEmployerCount = !t.DivisionShowEmployerCount;
                RefreshNodeTexts();
            });
        }
        menu->AddSeparator();
        // The wizard opens preset to the node: a division, a department of its division, a
        // resource, an access level of its resource.
        add(QStringLiteral("Генерация паролей ..."), tmiGenerate, [this] {
            // Read at the click, not when the menu is built. For department 7 of division 3 the
            // wizard gets {3, 7}; for division 3 itself it gets {3, 0}, the zero standing for no
            // department.
            const int id = SelectedNodeID(), parent = SelectedParentID();
            switch (SelectedNodeKind()) {
            case nkDivision:
                RunCommand(QStringLiteral("PassGeneratorMasterDivision"), {id, 0});
                break;
            case nkDep:
                RunCommand(QStringLiteral("PassGeneratorMasterDivision"), {parent, id});
                break;
            case nkResource:
                RunCommand(QStringLiteral("PassGeneratorMasterResource"), {id});
                break;
            case nkAccessLevel:
                RunCommand(QStringLiteral("PassGeneratorMasterAccessLevel"), {parent, id});
                break;
            // Group nodes, or no usable selection, open the wizard without a preset.
            default:
                RunCommand(QStringLiteral("PassGeneratorMaster"));
            }
        });
        add(QStringLiteral("Формирование документов..."), tmiDocuments, [this] { treeDocumentsClick(); });
        menu->AddSeparator();
        if (resources) {
            add(QStringLiteral("Добавить ресурс ...[Insert]"), tmiAddNode, [this] { AddNode(); });
            add(QStringLiteral("Добавить уровень доступа ..."), tmiAddChild, [this] { AddAccessLevel(); });
        } else {
            add(QStringLiteral("Добавить подразделение ...[Insert]"), tmiAddNode, [this] { AddNode(); });
            add(QStringLiteral("Добавить отдел ..."), tmiAddChild, [this] { AddDep(); });
        }
        add(QStringLiteral("Изменить ...[Enter]"), tmiEdit, [this] { EditNode(); });
        add(QStringLiteral("Копировать ...[F5]"), tmiCopy, [this] { CopyNode(); });
        add(QStringLiteral("Удалить ...[Delete]"), tmiDelete, [this] { DeleteNode(); });
        menu->AddSeparator();
        if (resources) {
            add(QStringLiteral("Преобразовать ресурс в уровень доступа"), tmiConvertDown,
                [this] { ConvertResourceToAccessLevel(); });
            add(QStringLiteral("Преобразовать уровень доступа в ресурс"), tmiConvertUp,
                [this] { ConvertAccessLevelToResource(); });
        } else {
            add(QStringLiteral("Преобразовать подразделение в отдел"), tmiConvertDown,
                [this] { ConvertDivisionToDep(); });
            add(QStringLiteral("Преобразовать отдел в подразделение"), tmiConvertUp,
                [this] { ConvertDepToDivision(); });
        }
        // The enabled items depend on the selection, the connection and the registered commands,
        // so they are worked out anew at each popup.
        menu->OnPopup = [this, menu] { updateTreeMenu(menu); };
        return menu;
    };
    pmControlTreeDivision = build(false);
    pmControlTreeResource = build(true);
}

QMenu* TfMain::TreeMenu() const
{
    // The list of all employees has no tree menu; callers must expect null.
    switch (Param.ControlTree.DataType) {
    case cdtDivisions:
        return pmControlTreeDivision;
    case cdtResources:
        return pmControlTreeResource;
    default:
        return nullptr;
    }
}

void TfMain::updateTreeMenu(TRPopupMenu* menu)
{
    // The menu itself tells which kinds to check, so it must be one of the two made by
    // buildTreeMenus.
    const bool resources = menu == pmControlTreeResource;
    TTreeMenuItems available = AlwaysAvailableTreeItems;
    if (Commands().Has(QStringLiteral("PassGeneratorMaster")))
        available |= tmiGenerate;
    if (TreeFormAvailable(resources ? nkResource : nkDivision))
        available |= tmiAddNode | tmiEdit | tmiCopy | tmiDelete;
    if (TreeFormAvailable(resources ? nkAccessLevel : nkDep))
        available |= tmiAddChild;
    if (Commands().Has(QStringLiteral("BuiltDocMaster")))
        available |= tmiDocuments;
    // Two masks are combined: what the selected nodes permit with the current connection, and what
    // the registered forms and commands can carry out. An item needs its bit in both.
    const TTreeMenuItems allowed =
        ControlTreeMenuItems(DM && DM->IsConnected(), trvControlTree->SelectedNodes()) & available;
    for (QAction* a : menu->actions()) {
        // Submenus and separators carry no item bit. A missing property reads as 0, so without
        // this test the sort and view submenus would be disabled.
        if (a->menu() || a->isSeparator())
            continue;
        a->setEnabled(allowed & a->property(TreeItemProperty).toInt());
    }
}

// The document wizard preset to the chosen division, department, resource or access level.
void TfMain::treeDocumentsClick()
{
    // Every preset here is a single ID. A department is passed without its division, unlike in the
    // password wizard, which takes both.
    const int id = SelectedNodeID();
    switch (SelectedNodeKind()) {
    case nkDivision:
        RunCommand(QStringLiteral("BuiltDocMasterDivision"), {id});
        break;
    case nkDep:
        RunCommand(QStringLiteral("BuiltDocMasterDep"), {id});
        break;
    case nkResource:
        RunCommand(QStringLiteral("BuiltDocMasterResource"), {id});
        break;
    case nkAccessLevel:
        RunCommand(QStringLiteral("BuiltDocMasterAccessLevel"), {id});
        break;
    default:
        RunCommand(QStringLiteral("BuiltDocMaster"));
    }
}

void TfMain::treeContextMenu(const QPoint& pos)
{
    // The cast holds because both menus that TreeMenu can return are created as TRPopupMenu.
    auto* menu = static_cast<TRPopupMenu*>(TreeMenu());
    if (!menu)
        return;
    updateTreeMenu(menu);
    menu->popup(trvControlTree->viewport()->mapToGlobal(pos));
}

// Brings the check marks and the type label in line with the settings. It changes no setting and
// starts no rebuild, so it can be called at any time after buildTreeMenus.
void TfMain::RestoreTreeMenus()
{
    const TParamControlTree& t = Param.ControlTree;
    for (QAction* a : pmControlTreeDataType->actions())
        a->setChecked(a->data().toInt() == t.DataType);
    // Keeps the caption index in range if the stored type is not a known one: a 5 would show the
    // caption of type 2.
    const int type = qBound(0, int(t.DataType), 2);
    lbControlTreeDataType->setText(QString::fromUtf8(DataTypeCaptions[type]));
    auto restore = [this](QMenu* menu, int sortType, const QList<QPair<QString, bool>>& views) {
        // The results of the caption lookups are used without a null check, so each caption must
        // exist in the menu passed in.
        for (QAction* a : FindAction(QStringLiteral("Сортировка"), menu)->menu()->actions())
            a->setChecked(a->data().toInt() == sortType);
        for (const auto& [caption, on] : views)
            FindAction(caption, menu)->setChecked(on);
    };
    restore(pmControlTreeDivision, t.DivisionSortType,
        {{QStringLiteral("Сокращенные наименования"), t.DivisionViewShortName},
            {QStringLiteral("Полные наименования"), !t.DivisionViewShortName},
            {QStringLiteral("Отображать код"), t.DivisionShowDivisionCode},
            {QStringLiteral("Отображать количество сотрудников"), t.DivisionShowEmployerCount}});
    restore(pmControlTreeResource, t.ResourceSortType,
        {{QStringLiteral("Код ресурса"), t.ResourceViewCode},
            {QStringLiteral("Наименование ресурса"), !t.ResourceViewCode},
            {QStringLiteral("Отображать количество сотрудников"), t.ResourceShowEmployerCount}});
}

void TfMain::RefreshNodeTexts()
{
    // Nodes take their captions and icons from their records by the settings when the view asks
    // for them: a change of the settings needs only the view laid out and painted anew.
    trvControlTree->DeferLayout();
    trvControlTree->viewport()->update();
}

// Refills the tree and chooses the node to select. Mode 0 takes the first node, mode 1 keeps the
// selected one, and mode 2 looks for record id of kind NewNodeKind, which the caller must have
// set. Modes 1 and 2 fall back to a neighbour of the old node if the wanted one is not found.
void TfMain::RefreshControlTree(int mode, int id)
{
    TControlTreeView* tree = trvControlTree;
    // Without a connection the tree is emptied, and the employee table is still asked to requery
    // so that it does not depend on a tree refresh succeeding.
    if (!DM || !DM->IsConnected()) {
        tree->clear();
        RequeryEmployerTable();
        return;
    }
    const int dataType = Param.ControlTree.DataType;
    // The end of this function disables the tree for all employees. Any other type enables it
    // again here; for all employees a disabled tree stays as it is and the call ends below with no
    // requery.
    if (!tree->isEnabled() && dataType != cdtAllEmployers)
        tree->setEnabled(true);
    if (!tree->isEnabled())
        return;

    tree->setUpdatesEnabled(false);
    // The old node and its neighbour are remembered by ID and kind, because item pointers cannot
    // be relied on after the refill. Both parts are needed, since nodes come from several tables.
    // A kind of 0 means nothing was remembered.
    int selectedID = 0, selectedKind = 0, neighbourID = 0, neighbourKind = 0;
    if (mode == 1 || mode == 2) {
        if (QTreeWidgetItem* node = tree->SelectedNode()) {
            selectedID = TControlTreeView::NodeID(node);
            selectedKind = TControlTreeView::NodeKind(node);
            QTreeWidgetItem* parent = node->parent();
            const int index = parent ? parent->indexOfChild(node) : tree->indexOfTopLevelItem(node);
            auto sibling = [&](int i) -> QTreeWidgetItem* {
                if (i < 0)
                    return nullptr;
                // Past the last node Qt returns null here, which moves the search on to the
                // previous sibling.
                return parent ? parent->child(i) : tree->topLevelItem(i);
            };
            // Gives the selection a place to go when the node itself disappears: the next sibling,
            // then the previous one, then the parent. Among A, B and C, losing B selects C and
            // losing C selects B; an only child gives way to its parent.
            QTreeWidgetItem* neighbour = sibling(index + 1);
            if (!neighbour)
                neighbour = sibling(index - 1);
            if (!neighbour)
                neighbour = parent;
            neighbourID = TControlTreeView::NodeID(neighbour);
            neighbourKind = TControlTreeView::NodeKind(neighbour);
        }
    }

    // Stays in force until the function returns, so neither the refill nor SelectNode below emits
    // the tree's signals. That is why treeSelectionChanged is called by hand.
    const QSignalBlocker blocker(tree);
    if (dataType == cdtResources)
        DM->FillResourceTree(tree, true, true);
    else
        DM->FillDivisionTree(tree, true, true);
    // The fill gives every node its caption and icon by the settings already.
    ApplyControlTreeState(tree);

    // The branches exclude each other: when mode 2 looks for a given id and misses it, the old
    // selection is not tried and the neighbour comes next.
    QTreeWidgetItem* chosen = nullptr;
    if (mode == 0)
        chosen = tree->topLevelItem(0);
    else if (mode == 2 && id > 0 && NewNodeKind != 0)
        chosen = tree->FindNode(id, NewNodeKind);
    else if (selectedKind != 0)
        chosen = tree->FindNode(selectedID, selectedKind);
    if (!chosen && neighbourKind != 0)
        chosen = tree->FindNode(neighbourID, neighbourKind);
    // Painting was switched off for the refill and has to be back on whichever branch follows.
    tree->setUpdatesEnabled(true);
    if (chosen) {
        tree->SelectNode(chosen);
        // With a node chosen, the table load is left to the timer; with none, the branch below
        // requeries directly.
        treeSelectionChanged();
    } else {
        RequeryEmployerTable();
    }
    // The order matters. EmployerMainConditions passes no nodes once the tree is disabled, so the
    // requery must come after that. The timer, perhaps just started by treeSelectionChanged, is
    // stopped because the table is requeried here at once.
    if (dataType == cdtAllEmployers) {
        tree->setEnabled(false);
        TimerRefreshEmployerTable.stop();
        RequeryEmployerTable();
    }
}

// Keeps NewNodeKind equal to the selected kind until a record operation sets it for its own
// record.
void TfMain::treeSelectionChanged()
{
    NewNodeKind = SelectedNodeKind();
    TimerRefreshEmployerTable.start();
}

TStrValues TfMain::EmployerMainConditions() const
{
    const int dataType = Param.ControlTree.DataType;
    // A disabled tree may still have a selected node; it must not narrow the list of all
    // employees.
    const QList<TControlTreeNodeRef> nodes =
        trvControlTree->isEnabled() ? trvControlTree->SelectedNodes() : QList<TControlTreeNodeRef>();
    // The scope operator is required: the member of the same name hides the free function.
    return ::EmployerMainConditions(dataType, nodes, Param.Common.ViewEmployerMainTable);
}

void TfMain::dataTypeClick(int dataType)
{
    TParamControlTree& t = Param.ControlTree;
    // Choosing the current type again just puts the marks right, with no rebuild and no change of
    // view.
    if (t.DataType == dataType) {
        RestoreTreeMenus();
        return;
    }
    // Stored before the rebuild, because RefreshControlTree and the employee filter both read the
    // type from the settings.
    t.DataType = static_cast<quint8>(dataType);
    RestoreTreeMenus();
    const QString employerMain = QStringLiteral("EmployerMain"),
                  employerAccountMain = QStringLiteral("EmployerAccountMain");
    TTableView* from = FindTableView(dataType == cdtResources ? employerMain : employerAccountMain);
    TTableView* to = FindTableView(dataType == cdtResources ? employerAccountMain : employerMain);
    if (from && to) {
        to->SetSearchIndex(from->SearchIndex());
        to->SetSavedSearchIndex(from->SavedSearchIndex());
        to->Modified = true;
    }
    trvControlTree->setEnabled(true);
    // The receiving view is the one the employee table shows from now on; given after the
    // rebuild, it loads with the new tree's selection and the pending requery finds it current.
    // Until then the table is not loaded: the old view's rows would be read only to be dropped.
    const bool viewChanges = to && frEmployer->TableView() && frEmployer->TableView() != to;
    // Divisions and all employees share EmployerMain, so a switch between them changes no view,
    // holds nothing and lets RefreshControlTree bring the table up to date. A switch to or from
    // resources does change it.
    m_holdEmployerRequery = viewChanges;
    RefreshControlTree(0, 0);
    // Released before the new view is given. The hold covers the requeries made directly inside
    // RefreshControlTree, not the timer it may have started.
    m_holdEmployerRequery = false;
    if (viewChanges)
        frEmployer->SetTableView(to);
}

void TfMain::sortClick(bool resources, int sortType)
{
    // A reference, so the assignment below writes to the setting of the right tree; each tree
    // keeps its own sort type.
    quint8& current = resources ? Param.ControlTree.ResourceSortType : Param.ControlTree.DivisionSortType;
    if (current == sortType)
        return;
    current = static_cast<quint8>(sortType);
    // Mode 1 finds the selected node again by ID and kind, wherever the new order puts it.
    RefreshControlTree(1, 0);
}
