/*
 * Runs the main window's four node conversions (division to department and back, resource to
 * access level and back) on a fresh sample database and checks the message, the rows written and
 * the node selected afterwards. A test starts the window, adds by SQL the rows its case needs,
 * brings them into the tree, selects the node, clears the recorded messages and calls the
 * conversion. Where a question is expected, its answer is queued first, because the conversion
 * runs to its end within the call. The new row's id is read back from the database and compared
 * with the tree's selection.
 */
#include "MainFixture.h"

#include "data/constants/CodeTables.h"
#include "platform/registry/Registry.h"

#include <QMenu>

// Each test builds its own window and database through MainFixture; what outlasts a test is the
// registry, which init() clears.
class TestConversions : public QObject {
    Q_OBJECT

    QVariant scalar(const QString& sql) { return DM->Connection()->scalar(sql); }
    // A value that is no number becomes 0, so tests that look up a new id check it for > 0 before
    // they rely on it.
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Every division, department, resource and access level, as one text.
    QString structure()
    {
        // The four id lists are joined with '/'. An empty table would make its group_concat NULL
        // and with it the whole text, so the fixture has to keep at least one row in each. Only
        // ids are compared: a changed name does not show here.
        return scalar("SELECT group_concat(DivisionID) || '/' || (SELECT group_concat(DepID) FROM tDep) || '/' || "
                      "(SELECT group_concat(ResourceID) FROM tResource) || '/' || "
                      "(SELECT group_concat(AccessLevelID) FROM tAccessLevel) FROM tDivision")
            .toString();
    }
    void select(MainFixture& f, int id, int kind)
    {
        // Id and kind are both needed, since ids repeat across kinds: 103 is a resource as well as
        // an access level.
        QTreeWidgetItem* node = f.window->FindNode(id, kind);
        QVERIFY(node);
        f.window->trvControlTree->SelectNode(node);
    }
    void useResources(MainFixture& f)
    {
        // Switches the tree through its menu item, as a user does. It has to run before a resource
        // or access level is selected, because the tree starts with the divisions.
        f.window->FindAction(QStringLiteral("Защищаемые ресурсы"), f.window->pmControlTreeDataType)->trigger();
    }

private slots:
    // Qt Test calls this before every test and every data row. Without it, settings saved by an
    // earlier run would be loaded again by storeSettings().
    void init() { vt::Registry::deleteKey(QStringLiteral("\\Software\\Vortelin")); }

    void refusals_data()
    {
        // 0 leaves the tree on the divisions, 1 switches it to the resources.
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("kind");
        // Picks the method in the switch of refusals(): 0 division to department, 1 department to
        // division, 2 resource to access level, 3 access level to resource.
        QTest::addColumn<int>("conversion");
        QTest::addColumn<QString>("detail");
        const QString divisionConditions =
            QStringLiteral("Для выполнения операции необходимо выполнение следующих условий:\n"
                           "   1) необходимо наличие родительского подразделения;\n"
                           "   2) отсутствие дочерних подразделений и отделов.");
        const QString resourceConditions = QStringLiteral(
            "Для выполнения операции необходимо выполнение следующих условий:\n"
            "   1) необходимо наличие родительского ресурса;\n"
            "   2) отсутствие уровней доступа (имеющиеся уровни доступа необходимо предварительно удалить).");
        QTest::newRow("department is no division")
            << 0 << 101 << int(nkDep) << 0 << "Выбранный узел дерева не является территориальным подразделением";
        QTest::newRow("division with departments") << 0 << 102 << int(nkDivision) << 0 << divisionConditions;
        // Fails on the first condition, the missing parent, and gets the same text as the row
        // above, which fails on the second.
        QTest::newRow("top-level division") << 0 << 104 << int(nkDivision) << 0 << divisionConditions;
        // Division 121 is added by refusals() itself. It has a parent and no children, so both
        // listed conditions hold and the group above it is the reason left for refusing.
        QTest::newRow("parent is a group")
            << 0 << 121 << int(nkDivision) << 0 << "Нельзя добавить отдел в группу подразделений";
        QTest::newRow("division is no department")
            << 0 << 104 << int(nkDivision) << 1 << "Выбранный узел дерева не является отделом";
        QTest::newRow("resource with access levels") << 1 << 102 << int(nkResource) << 2 << resourceConditions;
        QTest::newRow("top-level resource") << 1 << 103 << int(nkResource) << 2 << resourceConditions;
        QTest::newRow("access level is no resource")
            << 1 << 103 << int(nkAccessLevel) << 2 << "Выбранный узел дерева не является ресурсом";
        QTest::newRow("resource is no access level")
            << 1 << 101 << int(nkResource) << 3 << "Выбранный узел дерева не является уровнем доступа";
    }
    void refusals()
    {
        QFETCH(int, dataType);
        QFETCH(int, id);
        QFETCH(int, kind);
        QFETCH(int, conversion);
        QFETCH(QString, detail);
        MainFixture f;
        QVERIFY(f.start());
        // a division without children directly below the group of divisions
        DM->ExecSQL(
            QStringLiteral("INSERT INTO tDivision (DivisionID, UpDivisionID, ShortName) VALUES (121, 101, 'Западный')"),
            true);
        // Rereads the tree, as the row was inserted behind its back and FindNode() would not find
        // 121 otherwise.
        f.window->RefreshControlTree(0, 0);
        if (dataType == 1)
            useResources(f);
        select(f, id, kind);
        const QString before = structure();
        // Drops what was recorded up to here, so that the count of 1 below covers the conversion
        // alone.
        f.script.clear();
        switch (conversion) {
        case 0:
            f.window->ConvertDivisionToDep();
            break;
        case 1:
            f.window->ConvertDepToDivision();
            break;
        case 2:
            f.window->ConvertResourceToAccessLevel();
            break;
        default:
            f.window->ConvertAccessLevelToResource();
            break;
        }
        // One message of the information kind and no answer queued: a refusal tells its reason and
        // asks nothing.
        QCOMPARE(f.script.count(), 1);
        QCOMPARE(f.script.last().mainText, QStringLiteral("Ошибка соответствия данных"));
        QCOMPARE(f.script.last().detailText, detail);
        QCOMPARE(f.script.last().kind, int(mkInformation));
        // The same id lists before and after show that the refused conversion neither added nor
        // deleted a node.
        const QString after = structure();
        QCOMPARE(after, before);
    }

    void divisionToDepartment_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("converted");
        QTest::newRow("yes") << mrYes << true;
        QTest::newRow("no") << mrNo << false;
        // Closing the question without a choice has to count as a no.
        QTest::newRow("closed") << mrClosed << false;
    }
    void divisionToDepartment()
    {
        QFETCH(int, answer);
        QFETCH(bool, converted);
        MainFixture f;
        QVERIFY(f.start());
        // Division 120 hangs below 104, which is no group, and has no children, so the conversion
        // is allowed.
        DM->ExecSQL(QStringLiteral("INSERT INTO tDivision (DivisionID, UpDivisionID, ShortName, FullName) "
                                   "VALUES (120, 104, 'Склад', 'Склад центра')"),
            true);
        DM->ExecSQL(QStringLiteral("INSERT INTO tEmployer (EmployerID, DivisionID, TabNum, FIO) VALUES "
                                   "(201, 120, '00000201', 'Ли А.'), (202, 120, '00000202', 'Ким Б.')"),
            true);
        // One key tied to the division is what brings up the question; it gives the "1" in the
        // expected text.
        DM->ExecSQL(QStringLiteral("UPDATE tKey SET DivisionID=120 WHERE KeyID=1002"), true);
        f.window->RefreshControlTree(0, 0);
        select(f, 120, nkDivision);
        f.script.clear();
        f.script.answer(answer);
        f.window->ConvertDivisionToDep();
        QCOMPARE(f.script.count(), 1);
        QCOMPARE(f.script.last().mainText, QStringLiteral("Обнаружена связь с таблицей \"Электронные ключи\""));
        QCOMPARE(f.script.last().detailText,
            QStringLiteral("С подразделением связано электронных ключей: 1\n"
                           "При преобразовании связь с электронными ключами будет удалена.\n\n"
                           "Продолжить выполнение операции?"));
        QCOMPARE(f.script.last().kind, int(mkWarning));
        // After a yes the division row is gone, after the other two answers it is still there.
        QCOMPARE(count("SELECT Count(*) FROM tDivision WHERE DivisionID=120"), converted ? 0 : 1);
        if (!converted)
            return;
        // The new department's id is not known beforehand, so it is taken from an employee who was
        // moved into it.
        const int dep = count("SELECT DepID FROM tEmployer WHERE EmployerID=201");
        // Both employees, 201 and 202, must now belong to the parent division 104 and to the same
        // new department, hence 2.
        QCOMPARE(count("SELECT Count(*) FROM tEmployer WHERE DivisionID=104 AND DepID=" + QString::number(dep)), 2);
        QCOMPARE(f.window->SelectedNodeKind(), int(nkDep));
        QCOMPARE(f.window->SelectedNodeID(), dep);
        QCOMPARE(f.window->SelectedParentID(), 104);
    }

    void departmentToDivisionWithTakenName()
    {
        MainFixture f;
        QVERIFY(f.start());
        // The plain name and the one ending in _1 are both taken, so the search for a free name
        // has to go on to _2.
        DM->ExecSQL(QStringLiteral("INSERT INTO tDivision (DivisionID, UpDivisionID, ShortName) VALUES "
                                   "(130, 0, 'Бухгалтерия'), (131, 0, 'Бухгалтерия_1')"),
            true);
        f.window->RefreshControlTree(0, 0);
        select(f, 103, nkDep); // Бухгалтерия of Южный (103)
        f.script.clear();
        f.script.answer(mrYes);
        f.window->ConvertDepToDivision();
        QCOMPARE(f.script.count(), 1);
        QCOMPARE(f.script.last().mainText, QStringLiteral("Подразделение [Бухгалтерия] уже имеется в таблице"));
        QCOMPARE(f.script.last().detailText,
            QStringLiteral("Будет создано подразделение с наименованием [Бухгалтерия_2].\n\n"
                           "Продолжить выполнение операции?"));
        QCOMPARE(f.script.last().kind, int(mkConfirmation));
        // The new division must lie below 103, the division its department belonged to.
        const int id = count("SELECT DivisionID FROM tDivision WHERE ShortName='Бухгалтерия_2' AND UpDivisionID=103");
        QVERIFY(id > 0);
        // The department's employee moves along into the new division.
        QCOMPARE(count("SELECT DivisionID FROM tEmployer WHERE EmployerID=103"), id);
        QCOMPARE(f.window->SelectedNodeID(), id);
        QCOMPARE(f.window->SelectedNodeKind(), int(nkDivision));
    }

    void resourceToAccessLevel()
    {
        MainFixture f;
        QVERIFY(f.start());
        // The resource carries the name of an access level its parent 101 already has, so the new
        // level becomes "Пользователь_1". No refresh is needed: the row is there before
        // useResources() fills the tree.
        DM->ExecSQL(QStringLiteral("INSERT INTO tResource (ResourceID, UpResourceID, Code, Name) VALUES "
                                   "(140, 101, 'АСУ-С', 'Пользователь')"),
            true);
        // Ties one account to the resource without an access level; this is the account the
        // question counts.
        DM->ExecSQL(QStringLiteral("UPDATE tAccount SET ResourceID=140, AccessLevelID=0 WHERE AccountID=10005"), true);
        useResources(f);
        select(f, 140, nkResource);
        f.script.clear();
        f.script.answer(mrYes);
        f.window->ConvertResourceToAccessLevel();
        QCOMPARE(f.script.count(), 1);
        QCOMPARE(f.script.last().mainText, QStringLiteral("Обнаружена связь с таблицей \"Учетные записи\""));
        // the name is made unique among the parent's access levels without a question
        QCOMPARE(f.script.last().detailText,
            QStringLiteral("С ресурсом связано учетных записей: 1\nПри преобразовании для данных учетных записей "
                           "будет назначен ресурс [Автоматизированная система] и уровень доступа "
                           "[Пользователь_1].\n\nПродолжить выполнение операции?"));
        const int level =
            count("SELECT AccessLevelID FROM tAccessLevel WHERE Name='Пользователь_1' AND ResourceID=101");
        QVERIFY(level > 0);
        // Resource and level are compared as one text, such as "101/7" for a new level 7: the
        // account goes to the parent resource.
        QCOMPARE(scalar("SELECT ResourceID || '/' || AccessLevelID FROM tAccount WHERE AccountID=10005").toString(),
            QStringLiteral("101/%1").arg(level));
        QCOMPARE(f.window->SelectedNodeKind(), int(nkAccessLevel));
        QCOMPARE(f.window->SelectedNodeID(), level);
    }

    void accessLevelToResource()
    {
        MainFixture f;
        QVERIFY(f.start());
        // Takes the name of access level 104 among the resources, which leads to the question
        // about a new name.
        DM->ExecSQL(QStringLiteral("INSERT INTO tResource (ResourceID, UpResourceID, Code, Name) VALUES "
                                   "(150, 0, 'ПЯ', 'Почтовый ящик')"),
            true);
        useResources(f);
        select(f, 104, nkAccessLevel);
        f.script.clear();
        f.script.answer(mrNo);
        f.window->ConvertAccessLevelToResource();
        QCOMPARE(f.script.last().mainText, QStringLiteral("Ресурс [Почтовый ящик] уже имеется в таблице"));
        // After the no, the access level is still there, and its node is still selected for the
        // second attempt.
        QCOMPARE(count("SELECT Count(*) FROM tAccessLevel WHERE AccessLevelID=104"), 1);
        f.script.answer(mrYes);
        f.window->ConvertAccessLevelToResource();
        const int resource = count("SELECT ResourceID FROM tResource WHERE Name='Почтовый ящик_1'");
        QVERIFY(resource > 0);
        // After the yes the level is replaced by the resource, not copied to it.
        QCOMPARE(count("SELECT Count(*) FROM tAccessLevel WHERE AccessLevelID=104"), 0);
        QCOMPARE(f.window->SelectedNodeID(), resource);
        QCOMPARE(f.window->SelectedNodeKind(), int(nkResource));
    }
};

// Makes the application object the widgets need and runs the private slots one after the other.
QTEST_MAIN(TestConversions)
#include "test_conversions.moc"
