// Every window a user opens from the main window, taken the user's road: the program started on a
// copy of the shipped database (and on a filled one), logged in, each main-menu item, execute-menu
// item, window-opening tool-bar button of both tables and wizard of the tree's context menu on a
// node of each kind chosen in turn; the window it opens is closed again as Esc would close it.
// None may crash the program, open nothing, or greet the user with a message box, and each must
// fit a small screen with every caption whole, as must the add and edit forms of the lists it shows
// and the pick windows of their "..." and tree buttons.
#include "vortelin/program/ProgramBody.h"

#include "shell/controltree/TControlTreeView.h"
#include "data/constants/CodeTables.h"
#include "shell/directory/Commands.h"
#include "vortelin/login/TfUserLogin.h"
#include "vortelin/main/TfMain.h"
#include "testsupport/DialogLayout.h"
#include "testsupport/ProgramRun.h"

#include "foundation/files/RUtils.h"
#include "foundation/grid/RDBDrawGrid.h"
#include "foundation/wizard/TfWizard.h"
#include "foundation/message/RMessage.h"
#include "foundation/messagedialog/RHandleException.h"
#include "data/schema/SchemaBuilder.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

namespace {

// Commands that end the program or leave it for another one: not windows of their own.
const QStringList NotWindows = {QStringLiteral("Exit"), QStringLiteral("Help")};

struct TChoice {
    QString name; // what the user chose, for the report
    std::function<bool()> choose; // false when it is not offered now (a disabled button)
};

QString commandOf(const QAction* action) { return action->property("command").toString(); }

QString menuPath(const QAction* action)
{
    QString path = action->text();
    for (const QObject* p = action->parent(); p; p = p->parent())
        if (auto* menu = qobject_cast<const QMenu*>(p))
            path = (menu->title().isEmpty() ? menu->objectName() : menu->title()) + QStringLiteral(" → ") + path;
    return path;
}

// The bound items of a menu and its sub-menus, in the order they stand.
void collect(const QWidget* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->menu())
            collect(a->menu(), out);
        else if (!commandOf(a).isEmpty() && !NotWindows.contains(commandOf(a)))
            out << a;
    }
}

// The tool-bar buttons of a table that open a window: the record forms, the table export, the
// execute menu and the view editors. Delete only asks, Refresh opens nothing.
const TTableViewAction WindowButtons[] = {
    tvacAdd, tvacEdit, tvacCopy, tvacUnload, tvacExecuteAction, tvacField, tvacSort, tvacFilter, tvacColorScheme};

// The control tree's wizards, as its context menu offers them on a node of each kind.
struct TTreeNode {
    const char* tree; // the data type item that shows the tree
    int kind;
    const char* name; // for the report
};
const TTreeNode TreeNodes[] = {{"NControlTreeDivision", nkDivision, "подразделение"},
    {"NControlTreeDivision", nkDep, "отдел"}, {"NControlTreeResource", nkResource, "ресурс"},
    {"NControlTreeResource", nkAccessLevel, "уровень доступа"}};
const char* const TreeWizards[] = {"Генерация паролей ...", "Формирование документов..."};

// Right-clicks the first node of the kind and chooses the item of its context menu; false when
// the tree has no such node or the item is disabled there.
bool chooseInTree(TfMain* w, const TTreeNode& node, const QString& item)
{
    QAction* tree = w->pmControlTreeDataType->findChild<QAction*>(QLatin1String(node.tree));
    if (!tree->isChecked())
        tree->trigger();
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(w->trvControlTree); *it && !found; ++it)
        if (TControlTreeView::NodeKind(*it) == node.kind)
            found = *it;
    if (!found)
        return false;
    w->trvControlTree->SelectNode(found);
    emit w->trvControlTree->customContextMenuRequested(w->trvControlTree->visualItemRect(found).center());
    QMenu* menu = w->TreeMenu();
    QAction* action = menu ? w->FindAction(item, menu) : nullptr;
    const bool offered = action && action->isEnabled();
    if (offered)
        action->trigger();
    if (menu)
        menu->hide();
    return offered;
}

// What the main window offers: its menu bar, the execute menus of both tables, the window
// buttons of both tool bars and the wizards of the tree's context menu (last: they change the
// tree shown).
QList<TChoice> choices(TfMain* w)
{
    QList<QAction*> actions;
    collect(w->menuBar(), actions);
    collect(w->pmExecuteEmployer, actions);
    collect(w->pmExecuteAccount, actions);
    QList<TChoice> out;
    for (QAction* a : actions)
        out.append({menuPath(a) + QStringLiteral(" [") + commandOf(a) + u']', [a] {
                        a->trigger();
                        return true;
                    }});
    for (TRFrameEditTable* frame : {w->frEmployer, w->frAccount})
        for (TTableViewAction action : WindowButtons) {
            QToolButton* button = frame->Buttons[action];
            if (!button || button->isHidden())
                continue;
            out.append({frame->objectName() + QStringLiteral(": кнопка \"") + button->toolTip() + u'"', [button] {
                            if (!button->isEnabled())
                                return false;
                            button->click();
                            return true;
                        }});
        }
    for (const TTreeNode& node : TreeNodes)
        for (const char* item : TreeWizards)
            out.append({QStringLiteral("дерево, ") + QString::fromUtf8(node.name) + QStringLiteral(": ")
                    + QString::fromUtf8(item),
                [w, node, item] { return chooseInTree(w, node, QString::fromUtf8(item)); }});
    return out;
}

// What is wrong with a window's layout on a small screen; a wizard's every step is shown in turn.
QStringList layoutFaults(QWidget* window)
{
    auto* wizard = qobject_cast<TfWizard*>(window);
    if (!wizard)
        return vt::test::dialogLayoutFaults(window);
    QStringList faults;
    for (int i = 0; i < wizard->PageCount(); ++i) {
        wizard->ShowPage(i);
        for (const QString& fault : vt::test::dialogLayoutFaults(window))
            faults << wizard->PageCaption(i).trimmed() + QStringLiteral(": ") + fault;
    }
    wizard->ShowPage(0);
    return faults;
}

// The pick windows a form's "..." and tree buttons open, each checked as the form is.
QStringList pickWindowFaults(QWidget* form)
{
    QStringList faults;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const QString name = button->objectName();
        if (!(name.endsWith(QLatin1String("Table")) || name.endsWith(QLatin1String("Tree"))))
            continue;
        vt::test::showTabOf(button);
        if (!button->isVisible() || !button->isEnabled())
            continue;
        vttest::useModalAbove(
            form, [button] { button->click(); },
            [&](QWidget* pick) {
                for (const QString& fault : vt::test::dialogLayoutFaults(pick))
                    faults << name + QStringLiteral(" → ") + fault;
            });
    }
    return faults;
}

// The add and edit forms of each frame the window holds (on whatever tab), checked as the window
// is; so are the forms of the frames inside those forms and their pick windows.
QStringList recordFormFaults(QWidget* window)
{
    QStringList faults;
    for (TRFrameEditTable* frame : window->findChildren<TRFrameEditTable*>())
        for (const auto& [action, name] : {std::pair{tvacAdd, "добавление"}, std::pair{tvacEdit, "изменение"}}) {
            vt::test::showTabOf(frame);
            QToolButton* button = frame->Buttons[action];
            if (!frame->isVisible() || !button || !button->isVisible() || !button->isEnabled())
                continue;
            const QString path = frame->objectName() + QStringLiteral(" → ") + QString::fromUtf8(name);
            vttest::useModalAbove(
                window, [button] { button->click(); },
                [&](QWidget* form) {
                    for (const QString& fault :
                        vt::test::dialogLayoutFaults(form) + recordFormFaults(form) + pickWindowFaults(form))
                        faults << path + QStringLiteral(": ") + fault;
                });
        }
    return faults;
}

// Closes the window as a user would: one that shows a table with Esc pressed there (false when
// that leaves it open), any other as Esc would.
bool escOnItsGridCloses(QWidget* window)
{
    for (TRDBDrawGrid* grid : window->findChildren<TRDBDrawGrid*>()) {
        if (!grid->isVisible())
            continue;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(grid, Qt::Key_Escape);
        return !window->isVisible();
    }
    if (auto* d = qobject_cast<QDialog*>(window))
        d->reject();
    else
        window->close();
    return true;
}

// The size of the modal window that open shows, once it is laid out; inside, where given, has it
// before it is closed again.
QSize shownSize(const std::function<void()>& open, const std::function<void(QWidget*)>& inside = {})
{
    QSize size;
    vttest::useModalAbove(QApplication::activeModalWidget(), open, [&](QWidget* top) {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QTest::qWait(0);
        }
        size = top->size();
        if (inside)
            inside(top);
    });
    return size;
}

QString sizeText(QSize s) { return QStringLiteral("%1×%2").arg(s.width()).arg(s.height()); }

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Data"))));
        SetProgramDir(m_dir.path());
    }

    void everyCommandOpensItsWindowAndCloses_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::newRow("shipped database") << false;
        QTest::newRow("filled database") << true;
    }
    void everyCommandOpensItsWindowAndCloses()
    {
        QFETCH(bool, filled);
        QVERIFY(vttest::placeProgramDatabase(m_dir.filePath(QStringLiteral("Data")), filled));

        TMessageScript script;
        QStringList failures, run, disabled;
        int offered = 0;
        const int exitCode = vttest::runLoggedIn([&](TfMain* w) {
            if (filled) {
                // As the user does before adding an employee: a division chosen in the tree (a
                // group of divisions takes none), its employees and the first one's accounts listed.
                QTreeWidgetItem* division = nullptr;
                for (QTreeWidgetItemIterator it(w->trvControlTree); *it && !division; ++it)
                    if (TControlTreeView::NodeKind(*it) == nkDivision)
                        division = *it;
                w->trvControlTree->SelectNode(division);
                const QDeadlineTimer listed(60000);
                while (!listed.hasExpired()
                    && (w->frEmployer->grdData->RecordCount() == 0 || w->frAccount->grdData->RecordCount() == 0))
                    QTest::qWait(20);
                if (w->frAccount->grdData->RecordCount() == 0)
                    failures << QStringLiteral("no division with employees and accounts chosen");
            }
            const QList<TChoice> all = choices(w);
            offered = int(all.size());
            for (const TChoice& c : all) {
                QStringList opened;
                // Closes whatever modal window stands on top, as Esc would, until none is left.
                QTimer closer;
                closer.setInterval(10);
                QObject::connect(&closer, &QTimer::timeout, [&] {
                    QWidget* top = QApplication::activeModalWidget();
                    if (!top || !top->isVisible())
                        return;
                    // The forms the window's frames open are checked by the walk itself.
                    closer.stop();
                    opened << (top->objectName().isEmpty() ? top->windowTitle() : top->objectName());
                    for (const QString& fault : layoutFaults(top) + recordFormFaults(top))
                        failures << c.name + QStringLiteral(": ") + fault;
                    if (!escOnItsGridCloses(top)) {
                        failures << c.name + QStringLiteral(": Esc on its table left it open");
                        if (auto* d = qobject_cast<QDialog*>(top))
                            d->reject();
                        else
                            top->close();
                    }
                    closer.start();
                });
                closer.start();
                const int boxes = script.count();
                const bool chosen = c.choose();
                closer.stop();
                run << c.name;
                if (!chosen) {
                    disabled << c.name;
                    continue;
                }
                if (opened.isEmpty())
                    failures << c.name + QStringLiteral(": no window opened");
                for (int i = boxes; i < script.count(); ++i)
                    failures << c.name + QStringLiteral(": message box \"") + script.shown(i).mainText + u'"';
                if (QWidget* left = QApplication::activeModalWidget())
                    failures << c.name + QStringLiteral(": left open ") + left->objectName();
                if (!w->isVisible())
                    failures << c.name + QStringLiteral(": the main window closed");
            }
            w->close();
        });
        QCOMPARE(exitCode, 0);
        // Every failure on a line of its own: the check's message keeps only the first ones.
        for (const QString& failure : std::as_const(failures))
            qWarning("%s", qPrintable(failure));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // The main menu's 27 windows, the two execute menus' four wizards, the nine window
        // buttons of each table's tool bar and the tree's two wizards on four kinds of node.
        QCOMPARE(offered, 27 + 4 + 2 * 9 + 4 * 2);
        QCOMPARE(run.size(), offered);
        // With rows in both tables and nodes of every kind in the tree everything is offered; an
        // empty table offers no editing, an empty tree no node.
        if (filled)
            QCOMPARE(disabled, QStringList());
    }

    // A window opens at one size: a wizard opened a second time as at the first, a record form
    // for adding, editing and deleting alike.
    void windowsOpenAtOneSize()
    {
        QVERIFY(vttest::placeProgramDatabase(m_dir.filePath(QStringLiteral("Data")), true));
        TMessageScript script;
        QStringList faults;
        const int exitCode = vttest::runLoggedIn([&](TfMain* w) {
            for (const char* command : {"PassImportMaster", "PassGeneratorMaster", "BuiltDocMaster"}) {
                const auto open = [command] { RunCommand(QString::fromLatin1(command)); };
                // The first time the user walks every step and opens what can be opened there.
                const QSize first = shownSize(open, [](QWidget* window) {
                    auto* wizard = qobject_cast<TfWizard*>(window);
                    for (int i = 0; wizard && i < wizard->PageCount(); ++i) {
                        wizard->ShowPage(i);
                        for (QToolButton* panel : wizard->findChildren<QToolButton*>())
                            if (panel->isCheckable() && panel->isVisible() && !panel->isChecked()
                                && panel->objectName().startsWith(QLatin1String("btn")))
                                panel->click();
                    }
                });
                const QSize second = shownSize(open);
                if (!first.isValid() || first != second)
                    faults << QString::fromLatin1(command) + QStringLiteral(": ") + sizeText(first)
                            + QStringLiteral(", then ") + sizeText(second);
            }
            QStringList formSizes;
            shownSize([] { RunCommand(QStringLiteral("PassGeneratorEdit")); },
                [&](QWidget* list) {
                    auto* frame = list->findChild<TRFrameEditTable*>();
                    for (TTableViewAction action : {tvacAdd, tvacEdit, tvacDelete, tvacEdit})
                        formSizes << sizeText(shownSize([&] { frame->Buttons[action]->click(); }));
                });
            if (formSizes.size() != 4 || formSizes.count(formSizes.value(0)) != 4)
                faults << QStringLiteral("generator form for adding, editing, deleting, editing: ")
                        + formSizes.join(QStringLiteral(", "));
            w->close();
        });
        QCOMPARE(exitCode, 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(script.count(), 0);
    }
};

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv);
    TestCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_commands.moc"
