/*
 * Checks the functions that turn control tree nodes into captions, order them by employee count,
 * compare their kinds and restore their expanded state. Qt Test runs each private slot as a test;
 * a slot ending in _data first fills a table, and the slot of the same name then runs once for
 * each row, fetching the columns by name. The nodes are built in memory, so no database or widget
 * is needed.
 */
#include "data/constants/ControlTreeNodes.h"

#include <QtTest>

class TestControlTree : public QObject {
    Q_OBJECT
private slots:
    void divisionText_data();
    void divisionText();
    void resourceText();
    void sortByEmployerCount();
    void kindMatch_data();
    void kindMatch();
    void applyStateExpandsAndRebuildsList();
};

void TestControlTree::divisionText_data()
{
    // Column names and types must agree with the QFETCH calls in divisionText, since they are
    // looked up by name at run time.
    QTest::addColumn<bool>("showCode");
    QTest::addColumn<bool>("shortName");
    QTest::addColumn<bool>("showCount");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short name") << false << true << false << "Отдел кадров" << 12 << 30 << "ОК";
    QTest::newRow("full name") << false << false << false << "Отдел кадров" << 12 << 30 << "Отдел кадров";
    // Spaces alone count as blank, so the short name is used although the full one was asked for.
    QTest::newRow("blank full name falls back") << false << false << false << "  " << 0 << 0 << "ОК";
    QTest::newRow("code") << true << true << false << "" << 0 << 0 << "01.02, ОК";
    // The bracket holds the total less the node's own count: 30 - 12 = 18.
    QTest::newRow("counts with rest") << false << true << true << "" << 12 << 30 << "ОК: 12 (18)";
    // Here the rest is 7 - 7 = 0, and the bracket is left out.
    QTest::newRow("counts equal") << false << true << true << "" << 7 << 7 << "ОК: 7";
    QTest::newRow("no total, no counts") << false << true << true << "" << 0 << 0 << "ОК";
    // An own count of 0 is still written when the total is not 0; only a zero total, as in the row
    // above, drops the counts.
    QTest::newRow("all sub-divisions") << true << false << true << "Отдел кадров" << 0 << 5
                                       << "01.02, Отдел кадров: 0 (5)";
}

void TestControlTree::divisionText()
{
    QFETCH(bool, showCode);
    QFETCH(bool, shortName);
    QFETCH(bool, showCount);
    QFETCH(QString, fullName);
    QFETCH(int, own);
    QFETCH(int, total);
    QFETCH(QString, expected);
    TControlTreeDivisionNode node;
    node.Kind = 2;
    node.CodeComplex = "01.02";
    node.ShortName = QStringLiteral("ОК");
    node.FullName = fullName;
    node.EmployerCount = own;
    node.TotalCount = total;
    QCOMPARE(ControlTreeDivisionNodeText(node, showCode, shortName, showCount), expected);
}

void TestControlTree::resourceText()
{
    // Own count 3 and total 10, hence the 7 in brackets below.
    TControlTreeResourceNode node{5, 1, 0, "ASU", QStringLiteral("Учет"), {}, 3, 10};
    QCOMPARE(ControlTreeResourceNodeText(node, true, false), QStringLiteral("ASU"));
    QCOMPARE(ControlTreeResourceNodeText(node, false, true), QStringLiteral("Учет: 3 (7)"));
}

void TestControlTree::sortByEmployerCount()
{
    TControlTreeDivision list;
    // IDs 1 and 3 tie at 5 and must keep their list order, so the sort has to be stable as well as
    // descending.
    const int counts[] = {5, 9, 5, 0};
    for (int i = 0; i < 4; ++i) {
        TControlTreeDivisionNode n;
        n.ID = i + 1;
        n.EmployerCount = counts[i];
        list.append(n);
    }
    QList<int> ids;
    for (const auto& n : SortControlTreeDivision(list))
        ids.append(n.ID);
    QCOMPARE(ids, (QList<int>{2, 1, 3, 4}));
    QVERIFY(SortControlTreeResource({}).isEmpty());
}

void TestControlTree::kindMatch_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("node");
    QTest::addColumn<bool>("match");
    // Kinds 1 and 2 stand for each other, as do 4 and 5; 3 and 6 match only themselves.
    QTest::newRow("division to group") << 2 << 1 << true;
    QTest::newRow("group to division") << 1 << 2 << true;
    QTest::newRow("department is not a division") << 3 << 2 << false;
    QTest::newRow("department") << 3 << 3 << true;
    QTest::newRow("resource group") << 5 << 4 << true;
    QTest::newRow("access level") << 6 << 6 << true;
    QTest::newRow("access level is not a resource") << 6 << 5 << false;
    QTest::newRow("unknown") << 7 << 7 << false;
    QTest::newRow("zero") << 0 << 0 << false;
}

void TestControlTree::kindMatch()
{
    QFETCH(int, saved);
    QFETCH(int, node);
    QFETCH(bool, match);
    QCOMPARE(ControlTreeKindMatch(saved, node), match);
    // The hashed lookup of remembered nodes takes the same pairs as one node, and no other ID.
    const quint64 key = ControlTreeStateKey(5, saved);
    // For the rows 7/7 and 0/0 both calls have the same arguments, so the expected false is
    // reached only through a key of 0, which marks an unknown kind.
    QCOMPARE(key != 0 && key == ControlTreeStateKey(5, node), match);
    QVERIFY(key == 0 || key != ControlTreeStateKey(6, node));
}

void TestControlTree::applyStateExpandsAndRebuildsList()
{
    const TParamControlTreeNodes remembered{{10, 2, 1}, {20, 3, 1}, {30, 2, 0}, {99, 2, 1}, {10, 1, 0}};
    const QList<TControlTreeNodeRef> tree{{10, 1}, {20, 2}, {30, 2}, {40, 3}};
    // Starts as all true, so that a false afterwards proves the callback was called for that node,
    // even for one with no remembered entry such as 40.
    QList<bool> expanded(tree.size(), true);
    const TParamControlTreeNodes result =
        ApplyControlTreeState(remembered, tree, [&](qsizetype i, bool e) { expanded[i] = e; });
    // 10: the first entry with ID 10 (kind 2) matches the group node; 20: kind 3 does not match kind 2
    QCOMPARE(expanded, (QList<bool>{true, false, false, false}));
    // Each entry takes the kind of the tree's node, not the remembered one: 10 was saved as kind 2
    // and comes back as kind 1.
    const TParamControlTreeNodes expected{{10, 1, 1}, {20, 2, 0}, {30, 2, 0}, {40, 3, 0}};
    QCOMPARE(result, expected); // node 99 is gone: the list holds exactly the tree's nodes
}

QTEST_MAIN(TestControlTree)
#include "test_controltree.moc"
