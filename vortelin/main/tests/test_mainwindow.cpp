/*
 * Tests the main window as a user meets it: login, control tree, the employee and account tables,
 * menus, settings and layout. Most tests store settings in the registry, start a MainFixture, act
 * through menu items or buttons and compare the widgets with the database. A modal dialog is
 * handled by a callback given to SetModalRunner, which works the dialog's controls and returns its
 * result, so triggering a menu item comes back once its dialogs are done. Selecting a tree node
 * requeries the employee table through a timer, so tests wait for that timer before they count
 * rows or loads.
 */
#include "MainFixture.h"

#include "data/constants/CodeTables.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/multiedit/RMultiEditRec.h"
#include "foundation/recordform/RFormEditRec.h"
#include "shell/controltree/ControlTreeWidget.h"
#include "vortelin/main/TreeImages.h"
#include "vortelin/settings/TfParamCommon.h"
#include "platform/database/Database.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include "platform/registry/Registry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include "foundation/forms/RMenus.h"
#include "testsupport/FrameLayout.h"
#include "testsupport/ShownTexts.h"

// Registry, Param, DM and the modal runner are shared by all tests in the program. A test that
// sets a runner must remove it again, because the callback refers to the test's local variables.
class TestMainWindow : public QObject {
    Q_OBJECT


private slots:
    void init()
    {
        // Without this, colours, paths or a tree type stored by one test would be loaded by the
        // next.
        vt::Registry::deleteKey(QStringLiteral("\\Software\\Vortelin"));
        // This global text outlives the window that set it. cancelledLoginClosesTheWindow()
        // expects it empty, which a user name from an earlier test would spoil.
        CurrentUserText.clear();
    }

    void loginShowsUserAndTree()
    {
        MainFixture f;
        // Stored before start(), which loads these values again and changes nothing but the
        // database path.
        MainFixture::storeSettings([](TParam& p) {
            p.Colors.FieldLabelChanged = 0x123456;
            p.Colors.FirstRow = 0x00EEEE;
            p.Common.PathLog = QStringLiteral("/var/log/vt");
            p.Common.SaveMultiDeleteProtocol = false;
        });
        QVERIFY(f.start());
        // the settings handed to the framework
        QCOMPARE(FormEditRecDefaults.FieldLabelChangedColor, TColor(0x123456));
        QCOMPARE(GridFirstRowColor, TColor(0x00EEEE));
        // The log folder from the settings is joined with a file name that differs for editing and
        // deleting; the date part stays a placeholder here.
        QCOMPARE(EnsureMultiEditRecForm()->LogFileName, QStringLiteral("/var/log/vt/EDIT_<Дата/Время>"));
        QCOMPARE(EnsureMultiDeleteRecForm()->LogFileName, QStringLiteral("/var/log/vt/DELETE_<Дата/Время>"));
        // Editing and deleting have separate protocol switches: turning off the one for deleting
        // leaves the one for editing on.
        QVERIFY(EnsureMultiEditRecForm()->SaveProtocol);
        QVERIFY(!EnsureMultiDeleteRecForm()->SaveProtocol);
        // Canonical paths on both sides, so a symbolic link in the path of the temporary folder
        // makes no difference.
        QCOMPARE(QFileInfo(EnsureMultiEditRecForm()->DatabaseFileName).canonicalFilePath(),
            QFileInfo(f.path).canonicalFilePath());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Vortelin 2.2"));
        QCOMPARE(f.window->UserStatusText(), QStringLiteral("Пользователь: Администратор (Администратор)"));
        QVERIFY(f.window->lbUserStatus->width() >= 250);
        QCOMPARE(f.window->lbControlTreeDataType->text(), QStringLiteral("Структура организации"));
        // Two spaces stand for one level of the tree: "Филиалы" is at the top, "  Северный" a
        // division below it and "    Бухгалтерия" a department of that division.
        QCOMPARE(vttest::treeCaptions(f.window->trvControlTree),
            (QStringList{"Филиалы", "  Северный", "    Бухгалтерия", "    ИТ", "  Южный", "    Бухгалтерия", "Центр",
                "  Отдел кадров"}));
        QCOMPARE(f.window->SelectedNodeID(), 101); // the first node
        QCOMPARE(Param.Org.OrgName, QStringLiteral("ООО \"Северный порт\""));
        // The execute buttons start the two wizards.
        for (TRFrameEditTable* frame : {f.window->frEmployer, f.window->frAccount}) {
            QVERIFY(frame->Buttons[tvacExecuteAction]->isEnabled());
            const QList<QAction*> items = frame->ExecutePopupMenu()->actions();
            QCOMPARE(items.value(0)->text(), QStringLiteral("Генерация паролей"));
            QCOMPARE(items.value(1)->text(), QStringLiteral("Формирование документов"));
            QVERIFY(items.value(0)->isEnabled() && items.value(1)->isEnabled());
        }
    }

    void withoutTreeNodesNothingIsListed()
    {
        MainFixture f;
        {
            // The inner block closes this connection before the window opens the same file.
            auto db = vt::Database::openFile(f.path);
            // Employees and accounts stay in the database, so the empty tables below come from the
            // missing node and not from missing rows.
            db->exec(QStringLiteral("DELETE FROM tDivision"));
        }
        QVERIFY(f.start());
        // A fixed wait, because the tables start out empty: a check that retries until it holds
        // would pass at once and miss rows loaded late by the timer.
        QTest::qWait(300);
        QCOMPARE(f.window->trvControlTree->topLevelItemCount(), 0);
        QCOMPARE(f.window->frEmployer->grdData->RecordCount(), 0);
        // the accounts follow the (absent) current employee, never the whole table
        QCOMPARE(f.window->frAccount->grdData->RecordCount(), 0);
    }

    void missingDatabaseReportedAndStartGoesOn()
    {
        // Follows the steps of start() by hand, since the login here is worked by the modal runner
        // and not by answerLogin().
        MainFixture f;
        QFile::remove(f.path);
        QStringList dialogs;
        bool refused = false;
        // Handles both dialogs of this start: the login is tried and then closed, any other dialog
        // is turned down. The names are collected to check which dialogs came and in what order.
        SetModalRunner([&](QDialog* d) {
            dialogs << d->objectName();
            if (d->objectName() != QStringLiteral("fUserLogin"))
                return int(QDialog::Rejected); // the connection dialog, cancelled
            d->show();
            // With no database there is no user to log in, so the attempt must give a message and
            // leave the dialog open. Both are read before btnClose hides it.
            d->findChild<QPushButton*>("btnExecute")->click();
            refused =
                d->isVisible() && f.script.last().mainText.startsWith(QStringLiteral("Невозможно зарегистрировать"));
            d->findChild<QPushButton*>("btnClose")->click();
            return d->result();
        });
        const QString db = f.path;
        MainFixture::storeSettings([&](TParam& p) { p.MSAccess.DatabasePath = db; });
        // The data module has to exist before the window, as in start(). Both are freed by the
        // fixture, which owns DM and window once they are set.
        DM = new TDM;
        f.window = new TfMain;
        f.window->show();
        QTRY_VERIFY(!f.window->isVisible()); // the cancelled login ends the program
        // Removes the callback before the variables it refers to go out of scope.
        SetModalRunner({});
        QVERIFY(!QFile::exists(db)); // the attempt made no file
        // The connection error is the first message; the refused login adds its own later.
        QCOMPARE(f.script.shown(0).mainText, QStringLiteral("Ошибка при подключении к базе данных ") + db);
        // The login comes first and the connection dialog after it, each one time.
        QCOMPARE(dialogs, (QStringList{"fUserLogin", "fParamConnection"}));
        QVERIFY(refused);
        // The list of users comes from the database, so it stays empty here.
        QCOMPARE(UserLoginForm()->findChild<QComboBox*>("edtUserCode")->count(), 0);
    }

    void cancelledLoginClosesTheWindow()
    {
        MainFixture f;
        // An empty code cancels the login. start() still returns true, as it waits for the first
        // activation and for the login to disappear, not for a user.
        QVERIFY(f.start(QString()));
        QTRY_VERIFY(!f.window->isVisible());
        QCOMPARE(CurrentUserText, QString());
        QCOMPARE(f.window->trvControlTree->topLevelItemCount(), 0);
        // behind the login the tables showed their columns, and no rows were read
        QCOMPARE(f.window->frEmployer->TableView(), FindTableView(QStringLiteral("EmployerMain")));
        QCOMPARE(f.window->frAccount->TableView(), FindTableView(QStringLiteral("AccountMain")));
        QVERIFY(!f.window->frEmployer->grdData->Fields().isEmpty());
        // Neither table may have loaded even once; the sum checks both together.
        QCOMPARE(f.window->frEmployer->LoadCount() + f.window->frAccount->LoadCount(), 0);
    }

    void selectionRefiltersOnceAfterTheTimer()
    {
        MainFixture f;
        QVERIFY(f.start());
        TControlTreeView* tree = f.window->trvControlTree;
        // Lets the requery caused by the start finish first, else it would be counted as one of
        // this test's.
        QTRY_VERIFY(!f.window->TimerRefreshEmployerTable.isActive());
        const int before = f.window->EmployerRequeryCount();
        // Three selections without a return to the event loop, so the timer has no chance to fire
        // between them.
        tree->SelectNode(tree->FindNode(102, nkDivision));
        tree->SelectNode(tree->FindNode(103, nkDivision));
        tree->SelectNode(tree->FindNode(104, nkDivision));
        QVERIFY(f.window->TimerRefreshEmployerTable.isActive());
        // Selecting alone does not requery; that is left to the timer.
        QCOMPARE(f.window->EmployerRequeryCount(), before);
        // The three selections lead to one requery, and the condition below belongs to the last of
        // them, division 104.
        QTRY_COMPARE(f.window->EmployerRequeryCount(), before + 1);
        QCOMPARE(f.window->NewNodeKind, int(nkDivision));
        QCOMPARE(f.window->EmployerMainConditions(), QStringList{"([DivisionID]=104)"});
    }

    void refreshKeepsOrMovesTheSelection()
    {
        MainFixture f;
        QVERIFY(f.start());
        TControlTreeView* tree = f.window->trvControlTree;
        tree->SelectNode(tree->FindNode(102, nkDivision));
        // With 1 as the first argument the tree is reloaded and the selection kept, or moved to a
        // neighbour if its record is gone.
        f.window->RefreshControlTree(1, 0);
        QCOMPARE(f.window->SelectedNodeID(), 102);
        // the selected division is gone: its next sibling is chosen
        DM->ExecSQL(QStringLiteral("DELETE FROM tDep WHERE DivisionID=102"), true);
        DM->ExecSQL(QStringLiteral("DELETE FROM tDivision WHERE DivisionID=102"), true);
        f.window->RefreshControlTree(1, 0);
        // 102 and 103 are siblings below 101, so 103 is the next one.
        QCOMPARE(f.window->SelectedNodeID(), 103);
        // no next sibling: the previous one, then the parent
        DM->ExecSQL(QStringLiteral(
                        "INSERT INTO tDivision (DivisionID, UpDivisionID, ShortName) VALUES (110, 101, 'Ярославский')"),
            true);
        // Loads the new division into the tree. By name it comes after "Южный" (103), so it is the
        // last below 101 and has no next sibling.
        f.window->RefreshControlTree(0, 0);
        tree->SelectNode(tree->FindNode(110, nkDivision));
        DM->ExecSQL(QStringLiteral("DELETE FROM tDivision WHERE DivisionID=110"), true);
        f.window->RefreshControlTree(1, 0);
        QCOMPARE(f.window->SelectedNodeID(), 103);
        // 103 is the last division left below 101. Without it there is no sibling on either side,
        // and the selection goes up to 101.
        DM->ExecSQL(QStringLiteral("DELETE FROM tDep WHERE DivisionID=103"), true);
        DM->ExecSQL(QStringLiteral("DELETE FROM tDivision WHERE DivisionID=103"), true);
        f.window->RefreshControlTree(1, 0);
        QCOMPARE(f.window->SelectedNodeID(), 101);
        // a new record is selected by its kind
        f.window->NewNodeKind = nkDep;
        // With 2 the record of the given id is selected. 104 is a division and also a department,
        // so NewNodeKind, set just before, decides between them.
        f.window->RefreshControlTree(2, 104);
        QCOMPARE(f.window->SelectedNodeID(), 104);
        QCOMPARE(f.window->SelectedNodeKind(), int(nkDep));
    }

    // Another database asks for a login of its own users; a cancelled login brings the
    // previous database back.
    void otherDatabaseThroughTheServiceMenu_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged in there") << true;
        QTest::newRow("login cancelled") << false;
    }
    void otherDatabaseThroughTheServiceMenu()
    {
        QFETCH(bool, loggedIn);
        MainFixture f;
        QVERIFY(f.start());
        TControlTreeView* tree = f.window->trvControlTree;
        // Division 102 exists in both databases, so the selection can be followed through the
        // change.
        tree->SelectNode(tree->FindNode(102, nkDivision));
        QTRY_VERIFY(!f.window->TimerRefreshEmployerTable.isActive());
        const int before = f.window->frEmployer->grdData->RecordCount();
        // With at least two employees, one fewer still leaves a row, and the reloaded table cannot
        // be mistaken for an empty one.
        QVERIFY(before > 1);
        const QString first = DM->Connection()->target();
        // a second database: the same tree, one employee fewer in that division, its own user
        const QString other = f.dir.filePath(QStringLiteral("other.db"));
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, other);
        {
            auto db = vt::Database::openFile(other);
            // The accounts go first: the subquery picks an employee from tEmployer, and once that
            // employee was deleted it would pick a different one.
            db->exec(QStringLiteral("DELETE FROM tAccount WHERE EmployerID IN (SELECT EmployerID FROM tEmployer WHERE "
                                    "DivisionID=102 LIMIT 1)"));
            db->exec(QStringLiteral("DELETE FROM tEmployer WHERE EmployerID IN (SELECT EmployerID FROM tEmployer WHERE "
                                    "DivisionID=102 LIMIT 1)"));
            // Leaves one user and renames it, so the login list shows plainly which database it
            // was read from.
            db->exec(QStringLiteral("DELETE FROM tUser WHERE Code<>'Администратор'"));
            db->exec(QStringLiteral("UPDATE tUser SET Code='Другой'"));
        }
        QStringList dialogs;
        QStringList listed;
        SetModalRunner([&](QDialog* d) {
            dialogs << d->objectName();
            // Stands in for a user who picks the other file: it connects DM and reports acceptance
            // without showing the dialog. The settings are a copy, so this callback does not
            // change Param itself.
            if (d->objectName() == QStringLiteral("fParamConnection")) {
                TParamMSAccess settings = Param.MSAccess;
                settings.DatabasePath = other;
                DM->Connect(settings);
                return int(QDialog::Accepted);
            }
            // Clears the result first, so that an acceptance left from an earlier login cannot
            // pass for the outcome of this one.
            d->setResult(QDialog::Rejected);
            d->show();
            auto* box = d->findChild<QComboBox*>("edtUserCode");
            for (int i = 0; i < box->count(); ++i)
                listed << box->itemText(i);
            box->setCurrentIndex(0);
            // The data row decides which button ends the login: logging in stays with the other
            // database, closing goes back to the first.
            d->findChild<QPushButton*>(loggedIn ? "btnExecute" : "btnClose")->click();
            return d->result();
        });
        // Both dialogs run within this call, so the runner can be removed right after it.
        f.window->FindAction(QStringLiteral("Подключение к базе данных ..."))->trigger();
        SetModalRunner({});
        QCOMPARE(dialogs, (QStringList{"fParamConnection", "fUserLogin"}));
        // One name, that of the renamed user: the list was read anew after the change of database.
        QCOMPARE(listed, QStringList{"Другой"});
        QVERIFY(f.window->isVisible());
        QCOMPARE(DM->Connection()->target(), loggedIn ? QFileInfo(other).absoluteFilePath() : first);
        QCOMPARE(Param.User.Code, loggedIn ? QStringLiteral("Другой") : QStringLiteral("Администратор"));
        // The selected division is kept in both cases, though the tree may now come from another
        // file.
        QCOMPARE(f.window->SelectedNodeID(), 102);
        // With 5 employees before, the table must show 4 after a login to the other database and 5
        // again after a cancelled one.
        QTRY_COMPARE(f.window->frEmployer->grdData->RecordCount(), loggedIn ? before - 1 : before);
    }

    void dataTypesAndSorting()
    {
        MainFixture f;
        QVERIFY(f.start());
        TControlTreeView* tree = f.window->trvControlTree;
        f.window->FindAction(QStringLiteral("Защищаемые ресурсы"), f.window->pmControlTreeDataType)->trigger();
        // The choice goes into the global settings at once, not only into the tree.
        QCOMPARE(Param.ControlTree.DataType, quint8(cdtResources));
        QCOMPARE(f.window->lbControlTreeDataType->text(), QStringLiteral("Защищаемые ресурсы"));
        QCOMPARE(vttest::treeCaptions(tree),
            (QStringList{
                "АСУ", "  АСУ-Б", "    Бухгалтер", "  Администратор", "  Пользователь", "ПОЧТА", "  Почтовый ящик"}));
        QCOMPARE(f.window->SelectedNodeKind(), int(nkResource));
        // the view by names and back: captions from the records, every node keeps its kind's icon
        f.window->FindAction(QStringLiteral("Наименование ресурса"), f.window->pmControlTreeResource)->trigger();
        // The expected caption is read by the node's own id, so the check does not depend on the
        // order of the nodes.
        QCOMPARE(tree->topLevelItem(0)->text(0),
            DM->Connection()
                ->scalar(QStringLiteral("SELECT Name FROM tResource WHERE ResourceID=")
                    + QString::number(TControlTreeView::NodeID(tree->topLevelItem(0))))
                .toString());
        f.window->FindAction(QStringLiteral("Код ресурса"), f.window->pmControlTreeResource)->trigger();
        QCOMPARE(vttest::treeCaptions(tree),
            (QStringList{
                "АСУ", "  АСУ-Б", "    Бухгалтер", "  Администратор", "  Пользователь", "ПОЧТА", "  Почтовый ящик"}));
        // Walks through all nodes at all levels. Equal cache keys mean the same icon data, so an
        // icon that merely looks alike would fail.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            QCOMPARE((*it)->icon(0).cacheKey(),
                ControlTreeImage(ControlTreeKindImage(TControlTreeView::NodeKind(*it))).cacheKey());
        // the employee table shows the view with account columns, filtered by the resource
        QCOMPARE(f.window->frEmployer->TableView(), FindTableView(QStringLiteral("EmployerAccountMain")));
        QTRY_VERIFY(!f.window->TimerRefreshEmployerTable.isActive());
        QVERIFY(f.window->frEmployer->LastSQL().contains(QStringLiteral("[ResourceID]=")));
        const int resourceID = f.window->SelectedNodeID();
        // One row for each account of the resource is expected, so an employee with two accounts
        // there counts twice.
        QCOMPARE(f.window->frEmployer->grdData->RecordCount(),
            DM->RecCountWhere(
                QStringLiteral("tAccount"), QStringLiteral("[ResourceID]=") + QString::number(resourceID)));

        // the switch reads the employee table once, in the view it shows from then on
        const int loads = f.window->frEmployer->LoadCount();
        // "Все сотрудники" drops the tree filter and changes the columns at the same time, which
        // could easily lead to two loads.
        f.window->FindAction(QStringLiteral("Все сотрудники"), f.window->pmControlTreeDataType)->trigger();
        // Checked without waiting: the load happens within the click.
        QCOMPARE(f.window->frEmployer->LoadCount(), loads + 1);
        QCOMPARE(f.window->frEmployer->TableView(), FindTableView(QStringLiteral("EmployerMain")));
        // "1=1" holds for every row, so this is the size of the whole table.
        QCOMPARE(f.window->frEmployer->grdData->RecordCount(),
            DM->RecCountWhere(QStringLiteral("tEmployer"), QStringLiteral("1=1")));
        // Once the timer has run out the count must still be the same, which shows that no second
        // load followed.
        QTRY_VERIFY(!f.window->TimerRefreshEmployerTable.isActive());
        QCOMPARE(f.window->frEmployer->LoadCount(), loads + 1);
        // Without a filter the tree has no use: it is disabled, has no selected id, adds no
        // conditions and offers no menu.
        QVERIFY(!tree->isEnabled());
        QCOMPARE(f.window->SelectedNodeID(), 0);
        QCOMPARE(f.window->EmployerMainConditions(), QStringList{});
        QCOMPARE(f.window->TreeMenu(), nullptr);

        f.window->FindAction(QStringLiteral("Структура организации"), f.window->pmControlTreeDataType)->trigger();
        QVERIFY(tree->isEnabled());
        QCOMPARE(f.window->frEmployer->TableView(), FindTableView(QStringLiteral("EmployerMain")));
        QAction* byCode = f.window->FindAction(QStringLiteral("По коду"), f.window->pmControlTreeDivision);
        byCode->trigger();
        // The order by code is kept for divisions in a setting of its own.
        QCOMPARE(Param.ControlTree.DivisionSortType, quint8(cstByCode));
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Филиалы")); // code 01 before 04
        f.window->FindAction(QStringLiteral("Отображать код"), f.window->pmControlTreeDivision)->trigger();
        QVERIFY(Param.ControlTree.DivisionShowDivisionCode);
        // The second top node has code 04, which now has to be part of its caption.
        QVERIFY(tree->topLevelItem(1)->text(0).contains(QStringLiteral("04")));
    }

    void treeMenuOffersOnlyWhatExists()
    {
        MainFixture f;
        QVERIFY(f.start());
        TControlTreeView* tree = f.window->trvControlTree;
        tree->SelectNode(tree->FindNode(102, nkDivision));
        QMenu* menu = f.window->TreeMenu();
        QVERIFY(menu);
        // The middle of the selected row, so the menu is asked for on that very node.
        QPoint p = tree->visualItemRect(tree->SelectedNode()).center();
        // The signal is sent directly instead of through a mouse click. The menu opens without
        // blocking, so its items can be checked while it is open and it is closed at the end.
        emit tree->customContextMenuRequested(p);
        QVERIFY(f.window->FindAction(QStringLiteral("Обновить"), menu)->isEnabled());
        // These captions belong to a division. The caption is also the failure text, which tells
        // which item was disabled.
        for (const char* caption :
            {"Изменить ...", "Копировать ...", "Удалить ...", "Добавить отдел ...", "Добавить подразделение ..."})
            QVERIFY2(f.window->FindAction(QString::fromUtf8(caption), menu)->isEnabled(), caption);
        QVERIFY(f.window->FindAction(QStringLiteral("Генерация паролей ..."), menu)->isEnabled());
        QVERIFY(f.window->FindAction(QStringLiteral("Формирование документов..."), menu)->isEnabled());
        menu->close();
    }

    void mainMenu_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("key");
        // All rows expect true. A row with false would also require the status tip to end in
        // NotAvailableText.
        QTest::addColumn<bool>("enabled");
        QTest::newRow("exit") << "Выход" << QKeySequence(Qt::ALT | Qt::Key_F4) << true;
        QTest::newRow("generation") << "Генерация паролей ..." << QKeySequence(Qt::Key_F9) << true;
        QTest::newRow("documents") << "Формирование документов ..." << QKeySequence(Qt::Key_F10) << true;
        QTest::newRow("export") << "Экспорт паролей ..." << QKeySequence(Qt::Key_F7) << true;
        QTest::newRow("import") << "Импорт паролей ..." << QKeySequence(Qt::Key_F8) << true;
        QTest::newRow("employees") << "Сотрудники" << QKeySequence(Qt::ALT | Qt::Key_1) << true;
        // An empty key sequence means that the item must have no shortcut.
        QTest::newRow("divisions") << "Подразделения / Отделы" << QKeySequence() << true;
        QTest::newRow("posts") << "Должности" << QKeySequence() << true;
        QTest::newRow("statuses") << "Статусы сотрудников" << QKeySequence() << true;
        QTest::newRow("department names") << "Наименования отделов" << QKeySequence() << true;
        QTest::newRow("keys") << "Электронные ключи" << QKeySequence(Qt::ALT | Qt::Key_2) << true;
        QTest::newRow("key types") << "Типы электронных ключей" << QKeySequence() << true;
        QTest::newRow("resources") << "Ресурсы / Уровни доступа" << QKeySequence(Qt::ALT | Qt::Key_3) << true;
        QTest::newRow("access level names") << "Наименования уровней доступа" << QKeySequence() << true;
        QTest::newRow("accounts") << "Учетные записи" << QKeySequence(Qt::ALT | Qt::Key_4) << true;
        QTest::newRow("generators") << "Генераторы паролей" << QKeySequence() << true;
        QTest::newRow("users") << "Пользователи" << QKeySequence() << true;
        QTest::newRow("expired passwords") << "Просроченные пароли" << QKeySequence() << true;
        QTest::newRow("re-encoding") << "Преобразование паролей" << QKeySequence() << true;
        QTest::newRow("connection") << "Подключение к базе данных ..." << QKeySequence() << true;
        QTest::newRow("help") << "Справка ..." << QKeySequence() << true;
        QTest::newRow("about") << "О программе ..." << QKeySequence() << true;
        QTest::newRow("archive") << "Архив ..." << QKeySequence() << true;
        QTest::newRow("statistics") << "Статистика ..." << QKeySequence() << true;
        QTest::newRow("requisites") << "Реквизиты организации ..." << QKeySequence() << true;
        QTest::newRow("settings") << "Параметры ..." << QKeySequence() << true;
    }
    void mainMenu()
    {
        QFETCH(QString, caption);
        QFETCH(QKeySequence, key);
        QFETCH(bool, enabled);
        // The window is neither shown nor logged in: the menu and its shortcuts have to be there
        // once the constructor is done.
        TfMain w;
        QAction* a = w.FindAction(caption);
        QVERIFY(a);
        QCOMPARE(a->shortcut(), key);
        QCOMPARE(a->isEnabled(), enabled);
        // A disabled item tells in the status bar that its window is not there yet.
        QCOMPARE(a->statusTip().endsWith(NotAvailableText), !enabled);
    }

    // Passwords generated for an account the table shows, from its execute menu: once the wizard
    // is closed, the account's row shows the new period without "Обновить".
    void accountRowsShowWhatTheWizardWrote()
    {
        MainFixture f;
        // Keeps the logs inside the fixture's temporary folder, which is deleted with it.
        const QString logs = f.dir.filePath(QStringLiteral("Логи"));
        MainFixture::storeSettings([&](TParam& p) { p.Common.PathLog = logs; });
        QVERIFY(f.start());
        TControlTreeView* tree = f.window->trvControlTree;
        tree->SelectNode(tree->FindNode(102, nkDivision));
        TRFrameEditTable* accounts = f.window->frAccount;
        // The employees arrive through the timer, so the test waits for rows before it looks for
        // one.
        QTRY_VERIFY_WITH_TIMEOUT(f.window->frEmployer->grdData->RecordCount() > 0, 10000);
        // Making employee 101 current is what fills the account table, as it follows the employee.
        f.window->frEmployer->grdData->LocateID(101);
        QTRY_VERIFY_WITH_TIMEOUT(accounts->grdData->GetAllIDs().contains(10001), 10000);
        accounts->grdData->LocateID(10001);
        // Looks up the row by the account's id on each call, because a reload may put it at
        // another position.
        const auto shownBegin = [accounts] {
            return accounts->grdData->GetCellText(
                int(accounts->grdData->GetAllIDs().indexOf(10001)), QStringLiteral("BeginDate"));
        };
        QCOMPARE(shownBegin(), QStringLiteral("01.01.2011"));
        bool generated = false;
        SetModalRunner([&](QDialog* d) {
            // Any other dialog is turned down, so an unexpected one cannot hold up the test.
            if (d->objectName() != QLatin1String("fPassGeneratorMaster"))
                return int(QDialog::Rejected);
            d->show();
            auto* next = d->findChild<QPushButton*>(QStringLiteral("btnNext"));
            // Two steps forward bring the wizard to the page whose settings and button are used
            // next.
            QTest::mouseClick(next, Qt::LeftButton);
            QTest::mouseClick(next, Qt::LeftButton);
            // Switched off before generating, so that no copy of the database is made.
            d->findChild<QCheckBox*>(QStringLiteral("chbxBackupDatabase"))->setChecked(false);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnGenerate")), Qt::LeftButton);
            generated = true;
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
            d->hide();
            return int(QDialog::Rejected);
        });
        QAction* generate = nullptr;
        // The exact caption is compared; the main menu's item for the same wizard ends in " ...".
        for (QAction* a : f.window->pmExecuteAccount->actions())
            if (a->text() == QStringLiteral("Генерация паролей"))
                generate = a;
        QVERIFY(generate);
        generate->trigger();
        SetModalRunner({});
        // Shows that the wizard really opened; otherwise the checks below would fail without
        // telling why.
        QVERIFY(generated);
        QCOMPARE(f.script.count(), 0);
        const double begin =
            DM->Connection()->scalar(QStringLiteral("SELECT BeginDate FROM tAccount WHERE AccountID=10001")).toDouble();
        // Dates are stored as days since 30.12.1899: 01.01.2011, the old value, is 40544. Today's
        // date is turned into such a number for the comparison.
        QCOMPARE(begin, double(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
        // The grid has to show the new date already, with no refresh by the test.
        QCOMPARE(shownBegin(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    }

    // An employee the main window lists is deleted elsewhere: in the list window of the main menu
    // ("Справочники → Сотрудники"), whose closing refreshes the table, or by another user, whom
    // the edit button finds out: it says the record is gone instead of showing an empty form.
    void rowsDeletedElsewhereLeaveTheTable_data()
    {
        // true deletes through the list window of the menu, false by SQL behind the window's back.
        QTest::addColumn<bool>("inListWindow");
        QTest::newRow("in the list window") << true;
        QTest::newRow("by another user, then edited") << false;
    }
    void rowsDeletedElsewhereLeaveTheTable()
    {
        QFETCH(bool, inListWindow);
        MainFixture f;
        QVERIFY(f.start());
        TControlTreeView* tree = f.window->trvControlTree;
        tree->SelectNode(tree->FindNode(104, nkDivision));
        TRFrameEditTable* employees = f.window->frEmployer;
        // Waits until the employee is listed; a row that was never shown could not prove anything
        // by vanishing.
        QTRY_VERIFY_WITH_TIMEOUT(employees->grdData->GetAllIDs().contains(104), 10000);
        QStringList shown;
        // Answers kept ready for questions that come up on the way to deleting.
        f.script.answer({mrYes, mrYes, mrYes});
        // Called again from within itself: the delete button in the list window opens the record
        // form, which arrives here as a second dialog and is confirmed, before Escape closes the
        // list.
        SetModalRunner([&](QDialog* d) {
            shown << d->objectName();
            d->show();
            if (d->objectName() == QLatin1String("fEmployerEdit")) {
                auto* frame = d->findChild<TRFrameEditTable*>();
                frame->grdData->LocateID(104);
                QTest::mouseClick(frame->Buttons[tvacDelete], Qt::LeftButton);
                QTest::keyClick(d, Qt::Key_Escape);
            } else if (auto* form = qobject_cast<TRFormEditRec*>(d); form && form->RecordAction == raDelete) {
                QTest::mouseClick(form->btnExecute, Qt::LeftButton);
            }
            d->hide();
            return d->result();
        });
        // A failed check returns from the test at once. The guard removes the callback on that way
        // out too.
        const auto run = qScopeGuard([] { SetModalRunner({}); });
        if (inListWindow) {
            QAction* list = f.window->FindAction(QStringLiteral("Сотрудники"));
            QVERIFY(list);
            list->trigger();
            QCOMPARE(shown, (QStringList{"fEmployerEdit", "fEmployerEditRec"}));
        } else {
            // The window is not told of this deletion, so its table still lists 104 and the row
            // can be chosen for editing.
            DM->ExecSQL(QStringLiteral("DELETE FROM tEmployer WHERE EmployerID=104"), true);
            employees->grdData->LocateID(104);
            QTest::mouseClick(employees->Buttons[tvacEdit], Qt::LeftButton);
            // No record form may have opened; the message takes its place.
            QCOMPARE(shown, QStringList());
            QCOMPARE(f.script.count(), 1);
            QCOMPARE(f.script.last().mainText,
                QStringLiteral("Запись с ID 104 не найдена в таблице \"Сотрудники\": вероятно, она удалена "
                               "другим пользователем."));
        }
        QCOMPARE(
            DM->Connection()->scalar(QStringLiteral("SELECT Count(*) FROM tEmployer WHERE EmployerID=104")).toInt(), 0);
        // In both cases the row has to go: after the list window closes, or after the message.
        QTRY_VERIFY_WITH_TIMEOUT(!employees->grdData->GetAllIDs().contains(104), 10000);
        // Another employee of the division is still listed, so the table was reloaded and not just
        // emptied.
        QVERIFY(employees->grdData->GetAllIDs().contains(105));
    }

    // The settings dialog's OK reaches the open window at once: the account table, the tree
    // font and the multi-record forms.
    void settingsApplyAtOnce()
    {
        MainFixture f;
        QVERIFY(f.start());
        // The table is visible at first, so finding it hidden later is due to the dialog.
        QVERIFY(f.window->frAccount->isVisible());
        bool accepted = false;
        SetModalRunner([&](QDialog* d) {
            auto* form = qobject_cast<TfParamCommon*>(d);
            if (!form)
                return int(QDialog::Rejected);
            d->show();
            // Three settings for three places: the account table, the tree's font and the form for
            // editing many records.
            form->chbxViewAccountMainTable->setChecked(false);
            form->edtControlTreeFontSize->setCurrentText(QStringLiteral("16"));
            form->chbxBackupDatabaseBeforeMultiAction->setChecked(false);
            form->btnExecute->click();
            // Read right after the click, to tell an accepted dialog from one that refused its
            // input.
            accepted = form->result() == QDialog::Accepted;
            d->hide();
            return form->result();
        });
        f.window->FindAction(QStringLiteral("Параметры ..."))->trigger();
        SetModalRunner({});
        QVERIFY(accepted);
        QVERIFY(!f.window->frAccount->isVisible());
        QCOMPARE(f.window->trvControlTree->font().pointSize(), 16);
        QCOMPARE(EnsureMultiEditRecForm()->BackupDatabase, false);
        // The global settings must agree with what the window shows.
        QCOMPARE(Param.Common.ViewAccountMainTable, false);
    }

    void helpFileMissing()
    {
        // Declared before the window, so it is there to record messages for as long as the window
        // lives.
        TMessageScript script;
        TfMain w;
        // The test counts on the manual not being found where the window looks for it. The message
        // is information, not an error.
        w.FindAction(QStringLiteral("Справка ..."))->trigger();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Файл справки \"Руководство пользователя.pdf\" не найден"));
        QCOMPARE(script.last().kind, int(mkInformation));
    }


    // At common window widths, with the tree panel as wide as it starts, both tables show their
    // whole tool bars with nothing over their captions; the employee table's quick filter moves
    // above its tool bar where the two do not fit side by side.
    void narrowWindow_data()
    {
        // The row names come from the width, such as "800 px".
        QTest::addColumn<int>("width");
        for (int width : {800, 900, 1023, 1280})
            QTest::addRow("%d px", width) << width;
    }
    void narrowWindow()
    {
        QFETCH(int, width);
        // State 0 opens the window at normal size, which resize() needs; it is stored before the
        // start, when the window reads it.
        MainFixture::storeSettings([](TParam& p) { p.Common.MainWindowState = 0; });
        MainFixture f;
        QVERIFY(f.start());
        f.window->resize(width, 600);
        TfMain* w = f.window;
        // Resizing takes effect through the event loop, so sizes are waited for and not read at
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(w->width(), width, 5000);
        for (TRFrameEditTable* frame : {w->frEmployer, w->frAccount}) {
            QTRY_COMPARE_WITH_TIMEOUT(frame->width(), w->plData->width(), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(vt::test::frameLayoutFaults(*frame), QStringList(), 5000);
            // The frame's right edge, taken in window coordinates, may not pass the window's.
            QVERIFY(frame->mapTo(w, QPoint(frame->width(), 0)).x() <= width);
        }
        // Both rectangles are measured within the same frame, so their edges can be compared.
        const QRect filter = vt::test::placeIn(w->frEmployer, w->frEmployer->plQFilter);
        const QRect tools = vt::test::placeIn(w->frEmployer, w->frEmployer->ToolBar);
        // The filter must be above the tool bar exactly when the frame is less than 233 pixels (6
        // + 20 + 207) wider than the bar. With a bar of 400, a frame of 632 puts it above and one
        // of 633 beside it.
        QCOMPARE(
            tools.top() >= filter.bottom(), w->frEmployer->width() < w->frEmployer->ToolBar->width() + 6 + 20 + 207);
        QCOMPARE(w->frEmployer->lbTableName->text(), QStringLiteral("\"Сотрудники\"  "));
        QCOMPARE(w->frAccount->lbTableName->text(), QStringLiteral("\"Учетные записи\"  "));
        QCOMPARE(w->frEmployer->lbQFilter->text(), QStringLiteral("Табельный номер"));
        QCOMPARE(w->frEmployer->Buttons[tvacExecuteAction]->text(), QStringLiteral("Генерация паролей"));
    }

    void windowLayoutRoundTrip()
    {
        MainFixture::storeSettings([](TParam& p) {
            p.Common.MainWindowState = 0;
            p.Common.MainControlTreeWidth = 310;
        });
        // The part of the screen left free by task bars; the window's normal size is worked out
        // from it.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        {
            // The block destroys the window before the settings are read back.
            MainFixture f;
            QVERIFY(f.start());
            // Eight tenths of the width with one tenth free on the left: on an area of 1920
            // starting at 0 that is 1536 wide at 192.
            QCOMPARE(f.window->geometry().width(), area.width() * 8 / 10);
            QCOMPARE(f.window->geometry().left(), area.left() + area.width() / 10);
            QCOMPARE(f.window->plLeft->width(), 310);
            // Maximized and then closed, so the state to be stored differs from the one it started
            // with.
            f.window->showMaximized();
            f.window->close();
            // Closing leaves the layout in Param; this writes it to the registry, where
            // LoadParam() finds it below.
            SaveParam(Param);
        }
        TParam p;
        // Defaults first, so that a value missing from the registry shows up as its default and
        // not as chance memory.
        SetDefaultParam(p);
        LoadParam(p);
        // 2 is the maximized state, where 0 was stored at the beginning.
        QCOMPARE(p.Common.MainWindowState, quint8(2));
        // The tree keeps its 310 pixels although the window was maximized in between.
        QCOMPARE(p.Common.MainControlTreeWidth, 310);
        QVERIFY(vt::Registry::keyExists(QStringLiteral("\\Software\\Vortelin\\Forms")));
    }
};

// Provides the application object, without which no widget can be made, and runs the tests.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
