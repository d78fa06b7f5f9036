/*
 * Drives the resource, access level and account record forms by filling and clicking their
 * widgets, then checks the form state and the rows the tables hold. A record form is fetched by
 * directory name, given its table edit, prepared for adding, editing or copying, and executed.
 * Dialogs that open on the way are answered by handlers keyed by name in the fixture, so a handler
 * has to be inserted before the step that opens its dialog. The fixture also supplies the database
 * for the SQL checks and collects messages, whose count tells an accepted save from a refused one.
 */
#include "data/passgen/StoredPassword.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "testsupport/DirectoryFixture.h"
#include "shell/generators/GeneratorDirectory.h"
#include "shell/resources/ResourceDirectories.h"
#include "shell/resources/TfAccessLevelEditRec.h"
#include "shell/resources/TfAccountEditRec.h"
#include "shell/resources/TfAccountSetPassword.h"
#include "shell/resources/TfResourceEditRec.h"
#include "ui_TfAccessLevelEditRec.h"
#include "ui_TfAccountEditRec.h"
#include "ui_TfAccountSetPassword.h"
#include "ui_TfResourceEditRec.h"

#include <QMenu>
#include <QtTest>

class TestResourceForm : public QObject {
    Q_OBJECT
    std::unique_ptr<dirtest::Fixture> m_f;

    // Stops the whole run with qFatal() when the directory has no form of type T, since a test
    // could do nothing with a null pointer. QVERIFY does not fit here: it leaves by a plain
    // return, and this function has to return a value.
    template <class T> T* form(const char* directory)
    {
        auto* f = qobject_cast<T*>(RecordForm(QString::fromLatin1(directory)));
        if (!f)
            qFatal("no record form %s", directory);
        return f;
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so rows changed by
    // one test are not seen by the next. The user code set here is the one expected later in the
    // _UserCode columns.
    void init()
    {
        m_f = std::make_unique<dirtest::Fixture>();
        Param.User.Code = QStringLiteral("Тест");
        RegisterResourceDirectories();
        RegisterGeneratorDirectory();
    }
    // Dropping the fixture here means the old one is gone before init() builds the next; with the
    // assignment in init() alone, the new one would be constructed while the old still existed.
    void cleanup() { m_f.reset(); }

    // Esc in a new resource's form (from "Ресурсы/Уровни доступа", "+") while the template
    // menu and its "Ф.И.О." submenu are open: each Esc closes one menu and the form stays with
    // what was typed; only with no menu open does Esc close the form.
    void escClosesTheOpenMenuFirst()
    {
        // Each flag starts at the opposite of what is expected at the end, and -1 is neither
        // Accepted nor Rejected. If the key presses are never reached, the checks fail instead of
        // passing on untouched values.
        bool shownAfterFirst = false, menuAfterFirst = false, submenuAfterFirst = true;
        bool shownAfterSecond = false, menuAfterSecond = true, shownAfterThird = true;
        QString typed;
        int result = -1;
        // The two handlers nest: the command opens the list window, its handler clicks "+", and
        // that opens the record form answered by the second handler.
        m_f->handlers.insert(QStringLiteral("fResourceEdit"),
            [](QDialog* d) { static_cast<TfDirectoryEdit*>(d)->Frame->Buttons[tvacAdd]->click(); });
        m_f->handlers.insert(QStringLiteral("fResourceEditRec"), [&](QDialog* d) {
            auto* resource = static_cast<TfResourceEditRec*>(d);
            Ui::TfResourceEditRec& r = resource->ui();
            r.edtCode->setFocus();
            QTest::keyClicks(r.edtCode, QStringLiteral("CRM"));
            QMenu* templates = r.sbtnUserCodeTemplateMenu->menu();
            // value() gives a null pointer when there is no sixth entry, where at() would be out
            // of range. A failed QVERIFY in the next line leaves only this handler, but the
            // failure is still recorded for the test.
            QAction* fio = templates->actions().value(5);
            QVERIFY(fio && fio->menu());
            // The menu runs its own loop until it closes: the keys are pressed from inside it.
            QTimer::singleShot(0, resource, [&] {
                if (!QTest::qWaitFor([&] { return templates->isVisible(); }, 10000))
                    return;
                // The Right key acts on the menu's current entry, so the submenu's entry has to be
                // made current first.
                templates->setActiveAction(fio);
                QTest::keyClick(templates, Qt::Key_Right);
                if (!QTest::qWaitFor([&] { return fio->menu()->isVisible(); }, 10000))
                    return;
                // The key goes to the submenu, the innermost open popup. Pending events are then
                // processed before the three visibility flags are read, so that they show the
                // state after the key has taken effect.
                QTest::keyClick(fio->menu(), Qt::Key_Escape);
                QTest::qWait(0);
                shownAfterFirst = resource->isVisible();
                menuAfterFirst = templates->isVisible();
                submenuAfterFirst = fio->menu()->isVisible();
                QTest::keyClick(templates, Qt::Key_Escape);
                QTest::qWait(0);
                menuAfterSecond = templates->isVisible();
                shownAfterSecond = resource->isVisible();
                // Whatever the keys did, the menus' loops end here.
                fio->menu()->hide();
                templates->hide();
            });
            // Returns only once the menu has closed, so the timer's lambda has finished by the
            // next line. The text read there shows whether the two Esc presses left the input
            // alone, and the third Esc finds no menu open.
            r.sbtnUserCodeTemplateMenu->showMenu();
            typed = r.edtCode->text();
            QTest::keyClick(r.edtCode, Qt::Key_Escape);
            shownAfterThird = resource->isVisible();
            result = resource->result();
        });
        QVERIFY(RunCommand(QStringLiteral("ResourceEdit")));
        QVERIFY(shownAfterFirst);
        QVERIFY(menuAfterFirst);
        QVERIFY(!submenuAfterFirst);
        QVERIFY(!menuAfterSecond);
        QVERIFY(shownAfterSecond);
        QCOMPARE(typed, QStringLiteral("CRM"));
        QVERIFY(!shownAfterThird);
        QCOMPARE(result, int(QDialog::Rejected));
        // Closing by Esc must neither raise a message nor leave a row behind.
        QCOMPARE(m_f->messages.count(), 0);
        QCOMPARE(m_f->count(QStringLiteral("tResource"), QStringLiteral("Code='CRM'")), 0);
    }

    // A resource with a generator and two access levels, an account for an employee, its
    // password set and then generated: what the tables hold afterwards.
    void resourceLevelsAndAccountEndToEnd()
    {
        auto* resource = form<TfResourceEditRec>("Resource");
        // The table edit is assigned before any Prepare call; the other tests keep the same order.
        resource->AssignTableEdit(*tResource);
        resource->PrepareAdd(0);
        Ui::TfResourceEditRec& r = resource->ui();
        QVERIFY(!resource->PageControl->isTabVisible(2)); // no access levels while adding
        // isVisibleTo() answers relative to the form, so the result does not depend on whether the
        // form itself is on screen.
        QVERIFY(!r.pnlCopyAccessLevels->isVisibleTo(resource));
        r.edtCode->insert(QStringLiteral("CRM"));
        r.edtName->insert(QStringLiteral("Система продаж"));
        // findText() gives -1 for an unknown name, which leaves nothing selected. A missing entry
        // would therefore surface in the checks after the save, where these three choices must
        // read back as 103, 20 and 101.
        r.edtUpResourceID->setCurrentIndex(r.edtUpResourceID->findText(QStringLiteral("Электронная почта")));
        r.edtPeriodTypeID->setCurrentIndex(r.edtPeriodTypeID->findText(QStringLiteral("Месяц")));
        r.edtPassGeneratorID->setCurrentIndex(r.edtPassGeneratorID->findText(QStringLiteral("Стандартный")));
        // The template is built from pieces, so any initial text has to go first: "<ПорНом>" from
        // the button, then "_", then "<FIO>" from the submenu, giving "<ПорНом>_<FIO>" in the row.
        r.edtUserCodeTemplate->clear();
        resource->findChild<QToolButton*>(QStringLiteral("sbtnTemplate2"))->click(); // <ПорНом>
        r.edtUserCodeTemplate->insert(QStringLiteral("_"));
        QMenu* templates = r.sbtnUserCodeTemplateMenu->menu();
        QCOMPARE(templates->actions().size(), 6);
        QCOMPARE(templates->actions().at(5)->text(), QStringLiteral("Ф.И.О."));
        templates->actions().at(5)->menu()->actions().at(4)->trigger(); // <FIO>
        r.edtPriority->setValue(7);
        // click() toggles, so the 1 expected in IsMain also relies on the box starting unticked.
        r.edtIsMain->click();
        r.edtServerName->insert(QStringLiteral("crm01"));
        r.edtDescription->setPlainText(QStringLiteral("продажи"));
        resource->Execute();
        // The count is tested again inside the message text because last() must not be called on
        // an empty list, and the text may be evaluated even when the check passes.
        QVERIFY2(m_f->messages.count() == 0, qPrintable(m_f->messages.count() ? m_f->messages.last().text : ""));
        // The checks below address columns by their position in this SELECT, so changing the
        // column order shifts their indexes.
        const auto row = m_f->db().query(QStringLiteral(
            "SELECT ResourceID, UpResourceID, PeriodTypeID, PassGeneratorID, UserCodeTemplate, Priority, IsMain, "
            "ServerName, Description, _UserCode FROM tResource WHERE Code='CRM'"));
        QCOMPARE(row.rowCount(), 1);
        const int id = row.at(0, 0).toInt();
        QCOMPARE(row.at(0, 1).toInt(), 103);
        QCOMPARE(row.at(0, 2).toInt(), 20);
        QCOMPARE(row.at(0, 3).toInt(), 101);
        QCOMPARE(row.at(0, 4).toString(), QStringLiteral("<ПорНом>_<FIO>"));
        QCOMPARE(row.at(0, 5).toInt(), 7);
        QCOMPARE(row.at(0, 6).toInt(), 1);
        QCOMPARE(row.at(0, 7).toString(), QStringLiteral("crm01"));
        QCOMPARE(row.at(0, 8).toString(), QStringLiteral("продажи"));
        QCOMPARE(row.at(0, 9).toString(), QStringLiteral("Тест"));

        // Two access levels added on the resource's own tab: the resource stays fixed.
        resource->PrepareEdit(id);
        QVERIFY(resource->PageControl->isTabVisible(2));
        QStringList names{QStringLiteral("Оператор"), QStringLiteral("Руководитель")};
        // Combined with AND in the handler, so a single dialog with an editable resource turns it
        // false for good. Starting from true would also pass if no dialog opened, but the count of
        // 2 below rules that out.
        bool resourceLocked = true;
        m_f->handlers.insert(QStringLiteral("fAccessLevelEditRec"), [&](QDialog* d) {
            auto* level = static_cast<TfAccessLevelEditRec*>(d);
            resourceLocked = resourceLocked && level->ui()->edtResourceID->IsReadOnly();
            // Each dialog takes the next name, so the list must hold one name for each tvacAdd
            // below: "Оператор" goes to the first, "Руководитель" to the second.
            level->ui()->edtName->setEditText(names.takeFirst());
            level->ui()->edtMergeUserCodeTemplate->click();
            level->Execute();
        });
        resource->frAccessLevel->RefreshTable(0, 0);
        resource->frAccessLevel->ExecuteAction(tvacAdd);
        resource->frAccessLevel->ExecuteAction(tvacAdd);
        QVERIFY(resourceLocked);
        QCOMPARE(m_f->count("tAccessLevel", QStringLiteral("ResourceID=%1").arg(id)), 2);
        QCOMPARE(m_f->count("tAccessLevel", QStringLiteral("ResourceID=%1 AND MergeUserCodeTemplate=1").arg(id)), 2);
        const int level =
            m_f->scalar(
                   QStringLiteral("SELECT AccessLevelID FROM tAccessLevel WHERE ResourceID=%1 AND Name='Руководитель'")
                       .arg(id))
                .toInt();

        // An account of employee 101 in it, its password set, then generated.
        auto* account = form<TfAccountEditRec>("Account");
        // Replaces the employee picker with a fixed answer, so the button click below yields 101
        // without a dialog; the same 101 is expected in EmployerID at the end.
        account->PickEmployer = [](int) { return 101; };
        account->AssignTableEdit(*tAccount);
        account->PrepareAdd(0);
        Ui::TfAccountEditRec& a = account->ui();
        // The resource has to be chosen before the level: the level list is then expected to offer
        // just the two levels added above.
        a.edtResourceID->setCurrentIndex(a.edtResourceID->findText(QStringLiteral("Система продаж")));
        QCOMPARE(a.edtAccessLevelID->count(), 2);
        a.edtAccessLevelID->setCurrentIndex(a.edtAccessLevelID->findText(QStringLiteral("Руководитель")));
        a.btnEmployerIDTable->click();
        a.edtUserCode->insert(QStringLiteral("crm.ivanova"));
        account->Execute();
        QCOMPARE(m_f->messages.count(), 0);
        const int accountID =
            m_f->scalar(QStringLiteral("SELECT AccountID FROM tAccount WHERE UserCode='crm.ivanova'")).toInt();
        QVERIFY(accountID > 0);

        account->PrepareEdit(accountID);
        m_f->handlers.insert(QStringLiteral("fAccountSetPassword"), [](QDialog* d) {
            auto* dialog = static_cast<TfAccountSetPassword*>(d);
            dialog->ui().edtPassword->insert(QStringLiteral("Первый1"));
            dialog->ui().edtConfirm->insert(QStringLiteral("Первый1"));
            dialog->btnOKClick();
        });
        a.btnSetPassword->click();
        account->Execute();
        QCOMPARE(m_f->messages.count(), 0);
        // The form is prepared again so that generation is a save of its own. Creating, setting
        // and generating are three saves, which is why ChangeNumber must end at 3 with three
        // history rows.
        account->PrepareEdit(accountID);
        a.btnGeneratePassword->click();
        const QString generated = a.lbPassword->text();
        account->Execute();
        QCOMPARE(m_f->messages.count(), 0);

        const auto acc = m_f->db().query(QStringLiteral("SELECT Password, ChangeNumber, BeginDate, EndDate, "
                                                        "AccessLevelID, EmployerID FROM tAccount WHERE AccountID=%1")
                                             .arg(accountID));
        // The stored password is decoded and compared with the one the form displayed. The
        // password typed earlier has 7 characters, so the length of 8 also tells the two apart.
        QCOMPARE(DecodePassword(acc.at(0, 0).toString()), generated);
        QCOMPARE(generated.size(), 8);
        QCOMPARE(acc.at(0, 1).toInt(), 3);
        const double today = vt::todayDayCount();
        QCOMPARE(acc.at(0, 2).toDouble(), today);
        QVERIFY(acc.at(0, 3).toDouble() > today); // a month ahead
        QCOMPARE(acc.at(0, 4).toInt(), level);
        QCOMPARE(acc.at(0, 5).toInt(), 101);
        const auto history =
            m_f->db().query(QStringLiteral("SELECT ChangeNumber, Description, _UserCode FROM "
                                           "tAccountHistory WHERE AccountID=%1 ORDER BY AccountHistoryID")
                                .arg(accountID));
        QCOMPARE(history.rowCount(), 3);
        const QStringList texts{QStringLiteral("Создание учетной записи"), QStringLiteral("Установка пароля"),
            QStringLiteral("Генерация пароля")};
        // The rows are ordered by history id, so row i must carry change number i + 1: row 0 is
        // the creation with 1, row 2 the generation with 3.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(history.at(i, 0).toInt(), i + 1);
            QCOMPARE(history.at(i, 1).toString(), texts.at(i));
            QCOMPARE(history.at(i, 2).toString(), QStringLiteral("Тест"));
        }
    }

    void parentLoopIsRefused_data()
    {
        // Each row tries a new parent for resource 101. An empty detail marks the case where the
        // save must go through; otherwise it is the exact detail text of the refusal.
        QTest::addColumn<int>("parent");
        QTest::addColumn<QString>("detail");
        QTest::newRow("itself") << 101 << "Ресурс не может быть родительским для самого себя";
        QTest::newRow("its child") << 102 << "Ресурс не может быть подчинен ресурсу, входящему в него самого";
        QTest::newRow("another branch") << 103 << "";
    }
    void parentLoopIsRefused()
    {
        QFETCH(int, parent);
        QFETCH(QString, detail);
        auto* resource = form<TfResourceEditRec>("Resource");
        resource->AssignTableEdit(*tResource);
        resource->PrepareEdit(101);
        resource->SetComponentValue(resource->ui().edtUpResourceID, parent, true);
        resource->Execute();
        const int stored = m_f->scalar("SELECT UpResourceID FROM tResource WHERE ResourceID=101").toInt();
        if (detail.isEmpty()) {
            QCOMPARE(m_f->messages.count(), 0);
            QCOMPARE(stored, parent);
        } else {
            // A refusal means exactly one message and an unchanged row: the parent still reads 0,
            // not the 101 or 102 that was tried.
            QCOMPARE(m_f->messages.count(), 1);
            QCOMPARE(m_f->messages.last().detailText, detail);
            QCOMPARE(stored, 0);
        }
    }

    // Qt Test pairs this with copyTakesTheAccessLevelsAlong() by the _data suffix, so that test
    // runs once with the box ticked and once with it cleared, although the wizard test stands
    // between them.
    void copyTakesTheAccessLevelsAlong_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("cleared") << false;
    }
    // The wizard items of the list windows hand over the records the window stands on.
    void wizardItemsCarryTheCurrentRecords_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("child");
        // An index into the popup menu of the frame that "child" selects, so inserting or moving
        // menu entries there means changing these numbers.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("command");
        QTest::newRow("account, generation") << "Account" << false << 0 << "PassGeneratorMasterAccount";
        QTest::newRow("account, documents") << "Account" << false << 1 << "BuiltDocMasterAccount";
        QTest::newRow("resource") << "Resource" << false << 0 << "PassGeneratorMasterResource";
        QTest::newRow("access level") << "Resource" << true << 1 << "BuiltDocMasterAccessLevel";
    }
    void wizardItemsCarryTheCurrentRecords()
    {
        QFETCH(QString, directory);
        QFETCH(bool, child);
        QFETCH(int, item);
        QFETCH(QString, command);
        TfDirectoryEdit* window = EnsureDirectoryEditForm(directory);
        window->show();
        TRFrameEditTable* frame = child ? window->ChildFrame : window->Frame;
        QVERIFY(frame && frame->CurrentID() > 0);
        // The main frame's id comes first and the child's id follows it: for the access level row
        // the command must receive the resource id, then the level id.
        TIntValues expected{window->Frame->CurrentID()};
        if (child)
            expected << frame->CurrentID();
        TIntValues got;
        // Takes the command's place to record the ids; they are read inside the handler, while the
        // command is running.
        RegisterCommand(command, [&got] { got = CommandIDs(); });
        QAction* action = frame->ExecutePopupMenu()->actions().at(item);
        // trigger() does nothing on a disabled action, so without this check the failure would
        // show only as an empty id list.
        QVERIFY(action->isEnabled());
        action->trigger();
        Commands().Unregister(command);
        QCOMPARE(got, expected);
        window->hide();
    }

    void copyTakesTheAccessLevelsAlong()
    {
        QFETCH(bool, ticked);
        auto* resource = form<TfResourceEditRec>("Resource");
        resource->AssignTableEdit(*tResource);
        resource->PrepareCopy(101);
        Ui::TfResourceEditRec& r = resource->ui();
        QVERIFY(r.pnlCopyAccessLevels->isVisibleTo(resource));
        QVERIFY(r.cbCopyAccessLevels->isChecked());
        // The box must start ticked, so one click clears it; the ticked row leaves the default as
        // it is.
        if (!ticked)
            r.cbCopyAccessLevels->click();
        r.edtCode->clear();
        r.edtCode->insert(QStringLiteral("АСУ-2"));
        r.edtName->clear();
        r.edtName->insert(QStringLiteral("Копия"));
        resource->Execute();
        QCOMPARE(m_f->messages.count(), 0);
        const int id = m_f->scalar("SELECT ResourceID FROM tResource WHERE Code='АСУ-2'").toInt();
        QVERIFY(id > 0);
        // The inner query sorts the names before they are joined, so the expected string does not
        // depend on the order of insertion. With the box cleared there are no rows to join, and
        // the result must be empty.
        QCOMPARE(m_f->scalar(QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM tAccessLevel "
                                            "WHERE ResourceID=%1 ORDER BY Name)")
                                 .arg(id))
                     .toString(),
            ticked ? QStringLiteral("Администратор,Пользователь") : QString());
    }
};

// Supplies main() with the application object the widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestResourceForm)
#include "test_resourceform.moc"
