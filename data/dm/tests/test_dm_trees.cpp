// The control trees: records and counts read from a database of our own, the hierarchy with
// totals, the captions and order of the tree view, and the filters of a subtree.
#include "testsupport/DMFixture.h"

#include "data/dm/ControlTreeBuild.h"
#include "shell/controltree/ControlTreeWidget.h"
#include "data/constants/CodeTables.h"
#include "data/params/ParamHelpers.h"

#include <QTreeWidget>

using namespace dmtest;

namespace {

// Divisions: group 1 (own 2 employees) with Альфа 2 (5) and Бета 3 (7: one dismissed, one on
// leave) and Бета-1 8 below Бета; 4 hangs on an absent parent; Центр 5 with Юг 6 and Восток 7
// (none). Альфа has the department 1 (Бухгалтерия) holding 3 of its employees.
// Resources: R1 (code B) with the access level 1 and R2 (code A) below it; accounts: 3 on R1
// (2 of them at level 1), 2 on R2, one of those of an employee that no longer exists.
QString treeSql()
{
    // Roots carry UpDivisionID 0, while division 4 names parent 99, which no row has, so its
    // caption must never show up in the trees. Type 20 makes division 1 a group; the others are
    // type 10. Юг has a lower ID than Восток but sorts after it by name, so ID order and name
    // order can be told apart.
    QString sql = QStringLiteral(
        "INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, Code, ShortName, FullName) VALUES "
        "(1, 0, 20, '01', 'Группа', 'Группа подразделений'), (2, 1, 10, '02', 'Альфа', 'Филиал Альфа'),"
        "(3, 1, 10, '03', 'Бета', 'Филиал Бета'), (8, 3, 10, '08', 'Бета-1', ''),"
        "(4, 99, 10, '04', 'Орфан', ''), (5, 0, 10, '05', 'Центр', ''), (6, 5, 10, '06', 'Юг', ''),"
        "(7, 5, 10, '07', 'Восток', '');"
        "INSERT INTO tDepName (DepNameID, ShortName, FullName, Code) VALUES (1, 'Бухгалтерия', 'Бухгалтерия', '10');"
        "INSERT INTO tDep (DepID, DivisionID, DepNameID) VALUES (1, 2, 1);"
        "INSERT INTO tResource (ResourceID, UpResourceID, Code, Name) VALUES (1, 0, 'B', 'R1'), (2, 1, 'A', 'R2');"
        "INSERT INTO tAccessLevel (AccessLevelID, ResourceID, Name) VALUES (1, 1, 'Чтение');");
    int id = 0;
    const auto employee = [&](int division, int dep, int state) {
        // Incremented before use, so IDs run from 1 in call order: 1-2 in division 1, 3-7 in
        // division 2, 8-14 in division 3. The account rows below refer to these numbers, so
        // reordering the loops changes what the resource counts mean.
        ++id;
        sql += QStringLiteral("INSERT INTO tEmployer (EmployerID, DivisionID, DepID, EmployerStateID, TabNum, Fam) "
                              "VALUES (%1, %2, %3, %4, '%5', 'Ф%1');")
                   .arg(id)
                   .arg(division)
                   .arg(dep)
                   .arg(state)
                   .arg(id, 8, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < 2; ++i)
        employee(1, 0, 10);
    // Employees 3, 4 and 5 go into department 1 and 6 and 7 into none, so the department's 3 are
    // part of the division's 5.
    for (int i = 0; i < 5; ++i)
        employee(2, i < 3 ? 1 : 0, 10);
    // Employee 8 gets state 20 and is the dismissed one; employee 9 gets state 110 and is on
    // leave. Бета thus counts 7 for all, 6 for not dismissed and 5 for working only.
    for (int i = 0; i < 7; ++i)
        employee(3, 0, i == 0 ? 20 : i == 1 ? 110 : 10);
    // Employees 1 and 2 hold R1 at access level 1 and employee 3 holds it with no level. R2 has
    // the dismissed employee 8 and ID 999, which has no employee row.
    sql += QStringLiteral(
        "INSERT INTO tAccount (EmployerID, ResourceID, AccessLevelID) VALUES (1, 1, 1), (2, 1, 1), (3, 1, 0),"
        "(8, 2, 0), (999, 2, 0);");
    return sql;
}

// Flattens the tree in display order, parent before children, with two spaces of indent per level,
// so one list comparison checks texts, nesting and sibling order together.
QStringList captions(const QTreeWidget& tree)
{
    QStringList out;
    // A std::function because the lambda calls itself by name, which an auto variable could not do
    // inside its own initializer.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        out << QString(depth * 2, u' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return out;
}

// Makes an input record for the pure build without a database. The name is derived from the ID, so
// division 1 is captioned D1.
TControlTreeDivisionNode division(int id, int parent, int own, quint8 kind = nkDivision)
{
    TControlTreeDivisionNode n;
    n.Kind = kind;
    n.ID = id;
    n.ParentID = parent;
    n.ShortName = QStringLiteral("D%1").arg(id);
    // Both counts start at the record's own employees; the build then has only the totals of child
    // divisions to add on top.
    n.EmployerCount = n.TotalCount = own;
    return n;
}

}

// Qt Test runs each private slot as a test, apart from init and the slots ending in _data, which
// supply the rows for the test of the same name. Tests that need a database open their own
// Fixture, so rows do not carry over between them.
class TestDMTrees : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and again before every data row. Param is shared by the whole process
    // and the tests overwrite it, so without this reset one test's sort or filter setting would
    // leak into the next.
    void init()
    {
        SetDefaultParam(Param);
        Param.ControlTree.DivisionShowEmployerCount = true;
        Param.ControlTree.ResourceShowEmployerCount = true;
    }

    // The pure build: totals add child divisions but not departments; a record whose parent
    // is absent or part of a cycle is left out and nothing loops.
    void buildTotalsAndOrphans()
    {
        // Only 1, 2, 3 and department 10 can be reached from a root. Record 4 has an absent
        // parent, 20 and 21 are each other's parent, and 22 is its own.
        TControlTreeDivision records{division(1, 0, 2, nkDivisionGroup), division(2, 1, 5), division(3, 1, 7),
            division(10, 2, 3, nkDep), division(4, 99, 1), division(20, 21, 1), division(21, 20, 1),
            division(22, 22, 1)};
        const TDivisionTreeItems tree = BuildDivisionTree(records);
        QCOMPARE(tree.size(), size_t(1));
        // 2 of its own + 5 + 7 = 14. Adding the department as well would give 17.
        QCOMPARE(tree[0].Data.TotalCount, 14);
        QCOMPARE(tree[0].Data.EmployerCount, 2);
        QCOMPARE(tree[0].Children.size(), size_t(2));
        QCOMPARE(tree[0].Children[0].Data.TotalCount, 5); // its department's 3 are among its 5
        QCOMPARE(tree[0].Children[0].Children.size(), size_t(1));
        // The caption shows the node's own count and then, in brackets, what lies below it: 14 - 2
        // = 12.
        QCOMPARE(ControlTreeDivisionNodeText(tree[0].Data, false, true, true), QStringLiteral("D1: 2 (12)"));
    }

    // The same data under each employee filter. A zero count is left out of the caption, as for
    // Бета-1 and Центр, and the brackets appear only when there are employees further down.
    void counts_data()
    {
        QTest::addColumn<int>("employeeFilter");
        QTest::addColumn<bool>("filterCounts");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all employees") << 0 << true
                                       << QStringList{"Группа: 2 (12)", "  Альфа: 5", "    Бухгалтерия: 3", "  Бета: 7",
                                              "    Бета-1", "Центр", "  Восток", "  Юг"};
        // Losing the dismissed employee takes Бета from 7 to 6, and the group's bracket follows: 5
        // + 6 = 11.
        QTest::newRow("not dismissed") << 1 << true
                                       << QStringList{"Группа: 2 (11)", "  Альфа: 5", "    Бухгалтерия: 3", "  Бета: 6",
                                              "    Бета-1", "Центр", "  Восток", "  Юг"};
        QTest::newRow("working only") << 2 << true
                                      << QStringList{"Группа: 2 (10)", "  Альфа: 5", "    Бухгалтерия: 3", "  Бета: 5",
                                             "    Бета-1", "Центр", "  Восток", "  Юг"};
        // The working-only setting is active, but the fill is told not to filter, so the captions
        // must equal those of the first row.
        QTest::newRow("working setting, counts unfiltered")
            << 2 << false
            << QStringList{"Группа: 2 (12)", "  Альфа: 5", "    Бухгалтерия: 3", "  Бета: 7", "    Бета-1", "Центр",
                   "  Восток", "  Юг"};
    }

    void counts()
    {
        QFETCH(int, employeeFilter);
        QFETCH(bool, filterCounts);
        QFETCH(QStringList, expected);
        Fixture f;
        f.open(treeSql());
        // Has to be set before the fill, which takes the employee filter from Param and not from
        // an argument.
        Param.Common.ViewEmployerMainTable = quint8(employeeFilter);
        QTreeWidget tree;
        f.dm.FillDivisionTree(&tree, true, filterCounts);
        QCOMPARE(captions(tree), expected);
    }

    // Fills one widget twice under different settings, so the second result also shows that
    // nothing of the first remains. Departments are left out by the second argument.
    void sortByCountAndCode()
    {
        Fixture f;
        f.open(treeSql());
        QTreeWidget tree;
        Param.ControlTree.DivisionSortType = cstByEmployerCount;
        f.dm.FillDivisionTree(&tree, false, true);
        // Бета (7) before Альфа (5); Восток and Юг both 0 keep their name order.
        QCOMPARE(captions(tree),
            (QStringList{"Группа: 2 (12)", "  Бета: 7", "    Бета-1", "  Альфа: 5", "Центр", "  Восток", "  Юг"}));
        // By code Юг (06) comes before Восток (07), the reverse of their name order, so a fallback
        // to names would be noticed.
        Param.ControlTree.DivisionSortType = cstByCode;
        Param.ControlTree.DivisionShowDivisionCode = true;
        Param.ControlTree.DivisionShowEmployerCount = false;
        f.dm.FillDivisionTree(&tree, false, true);
        QCOMPARE(captions(tree),
            (QStringList{
                "01, Группа", "  02, Альфа", "  03, Бета", "    08, Бета-1", "05, Центр", "  06, Юг", "  07, Восток"}));
    }

    // Siblings are in the order the database's ORDER BY gives with the collation (ties by
    // record), for every sort setting: mixed case, Ё beside Е, Latin, digits, signs, an empty
    // and a NULL text; departments under their division likewise.
    void siblingOrderAsTheDatabaseSorts_data()
    {
        QTest::addColumn<int>("sortType");
        QTest::addColumn<bool>("viewShortName");
        QTest::addColumn<QString>("divisionOrder");
        QTest::addColumn<QString>("depOrder");
        // The last two columns are ORDER BY clauses, not expected lists: the database itself
        // supplies the right order. Each ends in the record ID, so equal texts still have one
        // definite order.
        QTest::newRow("short names") << int(cstByName) << true << "ShortName, DivisionID" << "ShortName, DepID";
        QTest::newRow("full names") << int(cstByName) << false << "FullName, DivisionID" << "FullName, DepID";
        QTest::newRow("codes") << int(cstByCode) << true << "CodeComplex, ShortName, DivisionID"
                               << "CodeComplex, ShortName, DepID";
        QTest::newRow("unsorted") << 0 << true << "DivisionID" << "DepID";
    }
    void siblingOrderAsTheDatabaseSorts()
    {
        QFETCH(int, sortType);
        QFETCH(bool, viewShortName);
        QFETCH(QString, divisionOrder);
        QFETCH(QString, depOrder);
        const QStringList names{"ёлка", "Елка", "ЕЛКА", "Ёж", "еж", "ЕЖИК", "Ivanov", "ivanov", "IVANOV", "Иванов",
            "иванов", "Иваном", "Иванова", "Иванов-Петров", "123", "12", "1 2", "", "NULL", "Яблоко", "Z", "z",
            "«Ёж»", "№1", "Отдел кадров", "отдел  кадров", "Ель", "😀", "Ünal", "ёж", "Ъ", "ы"};
        const QStringList codes{"10", "9", "", "A", "а", "Б", "б", "NULL", "01", "1"};
        // The text NULL becomes an SQL null and everything else a quoted literal. Quotes are not
        // escaped, so the lists must not contain an apostrophe.
        const auto quoted = [](const QString& t) { return t == "NULL" ? t : "'" + t + "'"; };
        // Division 1000 owns all the departments. It is a root itself and so takes part in the
        // ordering of the top level.
        QString sql = "INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, Code, CodeEx, ShortName, "
                      "FullName) VALUES (1000, 0, 10, '', '', 'Корень', 'Корень');";
        // Identifiers out of name order, so that reading order tells nothing.
        for (int i = 0; i < names.size(); ++i) {
            // With 32 names and a step of 7, which share no factor, each ID from 1 to 32 comes up
            // once: 1, 8, 15, 22, 29, 4 and so on. If the list grew to a multiple of 7, IDs would
            // repeat and the inserts would clash.
            const int id = 1 + (i * 7) % int(names.size());
            // Only 10 codes serve 32 records, so many share a code and the name has to decide
            // between them.
            const QString& code = codes[i % codes.size()];
            const QString codeEx = i % 3 == 0 ? QStringLiteral("'2'") : QStringLiteral("''");
            // The full name is taken from the opposite end of the list, so sorting by the wrong
            // name column gives a different order.
            sql += QStringLiteral("INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, Code, CodeEx, "
                                  "ShortName, FullName) VALUES (%1, 0, 10, %2, %3, %4, %5);")
                       .arg(id)
                       .arg(quoted(code), codeEx, quoted(names[i]), quoted(names[names.size() - 1 - i]));
            // One ID serves as DepNameID and DepID, giving each department its own name record.
            // Codes and full names are shifted by 3 and 5 places so that departments do not simply
            // mirror the divisions.
            sql += QStringLiteral("INSERT INTO tDepName (DepNameID, Code, CodeEx, ShortName, FullName) "
                                  "VALUES (%1, %2, %3, %4, %5);"
                                  "INSERT INTO tDep (DepID, DivisionID, DepNameID) VALUES (%1, 1000, %1);")
                       .arg(id)
                       .arg(quoted(codes[(i + 3) % codes.size()]), codeEx, quoted(names[i]),
                           quoted(names[(i + 5) % names.size()]));
        }
        Fixture f;
        vt::Database& db = f.open(sql);
        Param.ControlTree.DivisionSortType = quint8(sortType);
        Param.ControlTree.DivisionViewShortName = viewShortName;
        QTreeWidget tree;
        f.dm.FillDivisionTree(&tree, true, false);
        const auto ids = [](const vt::Rows& rows) {
            QList<int> out;
            for (int r = 0; r < rows.rowCount(); ++r)
                out << rows.value(r, 0).toInt();
            return out;
        };
        const QList<int> divisions =
            ids(db.query("SELECT DivisionID FROM vDivision WHERE UpDivisionID = 0 ORDER BY " + divisionOrder));
        const QList<int> deps = ids(db.query("SELECT DepID FROM vDep WHERE DivisionID = 1000 ORDER BY " + depOrder));
        QList<int> shownDivisions, shownDeps;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            shownDivisions << tree.topLevelItem(i)->data(0, ControlTreeIDRole).toInt();
        // Looked up by ID because the position of division 1000 among the roots changes with the
        // sort setting.
        QTreeWidgetItem* root = nullptr;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            if (tree.topLevelItem(i)->data(0, ControlTreeIDRole).toInt() == 1000)
                root = tree.topLevelItem(i);
        // Leaves the test on failure, so the loop below never goes through a null pointer.
        QVERIFY(root);
        for (int i = 0; i < root->childCount(); ++i)
            shownDeps << root->child(i)->data(0, ControlTreeIDRole).toInt();
        // The 32 generated divisions plus division 1000. Checking the number first shows that
        // records with empty or null names were not dropped.
        QCOMPARE(shownDivisions.size(), names.size() + 1);
        QCOMPARE(shownDivisions, divisions);
        QCOMPARE(shownDeps, deps);
    }

    // Departments of several divisions share their name records; one without a name record
    // and one whose record is gone show no code and no name, and sort first.
    void departmentsShareTheirNameRecords_data()
    {
        QTest::addColumn<int>("sortType");
        QTest::addColumn<bool>("viewShortName");
        QTest::addColumn<QStringList>("expected");
        // Архив (20) precedes Бухгалтерия (10) by short name; by full name and by code the two
        // swap. The entry of two spaces is only the indent of a department whose caption is empty.
        QTest::newRow("by short name") << int(cstByName) << true
                                       << QStringList{"01, Альфа", "  ", "  20, Архив", "  10, Бухгалтерия", "02, Бета",
                                              "  ", "  20, Архив", "  10, Бухгалтерия"};
        QTest::newRow("by full name") << int(cstByName) << false
                                      << QStringList{"01, Филиал Альфа", "  ", "  10, Бухгалтерия и учёт",
                                             "  20, Хранилище", "02, Филиал Бета", "  ", "  10, Бухгалтерия и учёт",
                                             "  20, Хранилище"};
        QTest::newRow("by code") << int(cstByCode) << true
                                 << QStringList{"01, Альфа", "  ", "  10, Бухгалтерия", "  20, Архив", "02, Бета", "  ",
                                        "  10, Бухгалтерия", "  20, Архив"};
    }
    void departmentsShareTheirNameRecords()
    {
        QFETCH(int, sortType);
        QFETCH(bool, viewShortName);
        QFETCH(QStringList, expected);
        Fixture f;
        // Department 5 has a null name reference and department 6 points at name record 99, which
        // does not exist. Departments 1 to 4 use the two name records in both divisions, in
        // opposite ID order.
        f.open("INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, Code, ShortName, FullName) VALUES "
               "(1, 0, 10, '01', 'Альфа', 'Филиал Альфа'), (2, 0, 10, '02', 'Бета', 'Филиал Бета');"
               "INSERT INTO tDepName (DepNameID, ShortName, FullName, Code) VALUES "
               "(1, 'Бухгалтерия', 'Бухгалтерия и учёт', '10'), (2, 'Архив', 'Хранилище', '20');"
               "INSERT INTO tDep (DepID, DivisionID, DepNameID) VALUES (1, 1, 1), (2, 1, 2), (3, 2, 2), (4, 2, 1),"
               "(5, 2, NULL), (6, 1, 99);");
        Param.ControlTree.DivisionSortType = quint8(sortType);
        Param.ControlTree.DivisionViewShortName = viewShortName;
        Param.ControlTree.DivisionShowDivisionCode = true;
        Param.ControlTree.DivisionShowEmployerCount = false;
        QTreeWidget tree;
        f.dm.FillDivisionTree(&tree, true, false);
        QCOMPARE(captions(tree), expected);
        // Both nameless departments have the same empty caption, so only the stored ID proves that
        // each hangs under its own division.
        QCOMPARE(tree.topLevelItem(1)->child(0)->data(0, ControlTreeIDRole).toInt(), 5);
        QCOMPARE(tree.topLevelItem(0)->child(0)->data(0, ControlTreeIDRole).toInt(), 6);
    }

    // Checks what the items carry besides their caption. Division 1 and department 1 have the same
    // ID, so code reading an item needs the kind role as well to know which record it stands for.
    void itemData()
    {
        Fixture f;
        f.open(treeSql());
        QTreeWidget tree;
        f.dm.FillDivisionTree(&tree, true, false);
        QTreeWidgetItem* group = tree.topLevelItem(0);
        QCOMPARE(group->data(0, ControlTreeKindRole).toInt(), int(nkDivisionGroup));
        QCOMPARE(group->data(0, ControlTreeImageRole).toInt(), Param.ControlTree.DivisionGroupImage);
        QTreeWidgetItem* dep = group->child(0)->child(0);
        QCOMPARE(dep->data(0, ControlTreeIDRole).toInt(), 1);
        QCOMPARE(dep->data(0, ControlTreeKindRole).toInt(), int(nkDep));
        QCOMPARE(dep->data(0, ControlTreeImageRole).toInt(), Param.ControlTree.DepImage);
        // The whole record travels with the item, so the full name and the total are available
        // even though the caption shows the short name.
        const auto node = group->data(0, ControlTreeNodeRole).value<TControlTreeDivisionNode>();
        QCOMPARE(node.FullName, QStringLiteral("Группа подразделений"));
        QCOMPARE(node.TotalCount, 14);
        // Rebuilding replaces the items.
        f.dm.FillDivisionTree(&tree, true, false);
        // Группа and Центр; had the second fill appended, there would be 4.
        QCOMPARE(tree.topLevelItemCount(), 2);
    }

    void resourceTree()
    {
        Fixture f;
        f.open(treeSql());
        QTreeWidget tree;
        Param.ControlTree.ResourceSortType = cstByName;
        Param.ControlTree.ResourceViewCode = false;
        // R1 has 3 accounts of its own and R2's 2 in brackets. Adding the level's 2 would count
        // the same accounts twice and show 4.
        f.dm.FillResourceTree(&tree, true, false);
        // One count per account, also of an employee that is gone; levels are not added up.
        QCOMPARE(captions(tree), (QStringList{"R1: 3 (2)", "  R2: 2", "  Чтение: 2"}));
        QCOMPARE(
            tree.topLevelItem(0)->child(1)->data(0, ControlTreeImageRole).toInt(), Param.ControlTree.AccessLevelImage);
        // Employees 1 to 3 are all working, so R1 keeps its 3. R2 drops to zero, which removes
        // both its own count and R1's bracket.
        Param.Common.ViewEmployerMainTable = evfWorking;
        Param.ControlTree.ResourceViewCode = true;
        f.dm.FillResourceTree(&tree, false, true);
        // The account of R2 belongs to a dismissed employee, the other to none.
        QCOMPARE(captions(tree), (QStringList{"B: 3", "  A"}));
        // Same numbers as for working only, since the accounts include nobody on leave. The level
        // keeps its name because it has no code to show.
        Param.Common.ViewEmployerMainTable = evfNotDismissed;
        f.dm.FillResourceTree(&tree, true, true);
        QCOMPARE(captions(tree), (QStringList{"B: 3", "  A", "  Чтение: 2"}));
        // With every employee wanted, even a filtered count includes the account of the missing
        // employee 999, so R2 is back at 2.
        Param.Common.ViewEmployerMainTable = evfAll;
        f.dm.FillResourceTree(&tree, true, true);
        QCOMPARE(captions(tree), (QStringList{"B: 3 (2)", "  A: 2", "  Чтение: 2"}));
    }

    void subtreeFilters()
    {
        Fixture f;
        f.open(treeSql());
        QCOMPARE(f.dm.GetDivisionTreeFilter(3), QStringLiteral("( (DivisionID=3) OR (DivisionID=8) )"));
        // Goes down more than one level: 8 is reached through 3. Division 4 stays out because its
        // parent is not in the subtree.
        QCOMPARE(f.dm.GetDivisionTreeFilter(1),
            QStringLiteral("( (DivisionID=1) OR (DivisionID=2) OR (DivisionID=3) OR (DivisionID=8) )"));
        QCOMPARE(f.dm.GetDivisionTreeFilter(6), QStringLiteral("( (DivisionID=6) )"));
        QCOMPARE(f.dm.GetResourceTreeFilter(1), QStringLiteral("( (ResourceID=1) OR (ResourceID=2) )"));
        // The filter selects what it names.
        QCOMPARE(f.dm.RecCountWhere(QStringLiteral("tEmployer"), f.dm.GetDivisionTreeFilter(1)), 14);
        // A cycle of parents is collected once.
        QCOMPARE(CollectSubtree({{1, 2}, {2, 1}, {3, 3}}, 1), (TIntValues{1, 2}));
    }

    // Far more descendants than an OR chain may hold: the filter still runs and counts them all.
    void subtreeFiltersOfLargeTrees()
    {
        Fixture f;
        // A binary tree of 1500 nodes: node i hangs under i / 2.
        const QString sql =
            "INSERT INTO tDivision (DivisionID, UpDivisionID, ShortName) VALUES (1, 0, 'Корень');"
            "INSERT INTO tResource (ResourceID, UpResourceID, Code, Name) VALUES (1, 0, 'R', 'R');"
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
            "INSERT INTO tDivision (DivisionID, UpDivisionID, ShortName) SELECT i, i / 2, 'П' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
            "INSERT INTO tResource (ResourceID, UpResourceID, Code, Name) SELECT i, i / 2, 'R' || i, 'R' || i FROM n;";
        f.open(sql);
        // Only the number of rows found is checked, not the filter's text, so large subtrees may
        // use another form than the OR chain above.
        QCOMPARE(f.dm.RecCountWhere(QStringLiteral("tDivision"), f.dm.GetDivisionTreeFilter(1)), 1500);
        // Below node 2 each level doubles: 1 + 2 + ... + 256 = 511 nodes down to the last full
        // level, then 1024 to 1500 adds 477, which makes 988.
        QCOMPARE(f.dm.RecCountWhere(QStringLiteral("tResource"), f.dm.GetResourceTreeFilter(2)), 988);
    }
};

// Supplies main with the application object that QTreeWidget needs. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDMTrees)
#include "test_dm_trees.moc"
