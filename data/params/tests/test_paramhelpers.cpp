/*
 * Checks that number padding, tree captions and the remembered tree state follow the global Param,
 * and that the form list keeps its size and ends. The tests change Param directly, so init resets
 * it before each one, and their order does not matter.
 */
#include "data/constants/CodeTables.h"
#include "data/params/FormNames.h"
#include "data/params/ParamHelpers.h"
#include "data/params/Params.h"
#include "shell/controltree/ControlTreeWidget.h"

#include <QTreeWidget>
#include <QtTest>

class TestParamHelpers : public QObject {
    Q_OBJECT
private slots:
    void init() { SetDefaultParam(Param); }
    void tabNumberFollowsTheSetting();
    void captionsFollowTheTreeSettings();
    void treeStateUsesTheListOfItsDataType();
    void formNames();
};

void TestParamHelpers::tabNumberFollowsTheSetting()
{
    QCOMPARE(FormatTabNum("123"), QStringLiteral("00000123"));
    Param.Common.TabNumLength = 4;
    QCOMPARE(FormatTabNum("123"), QStringLiteral("0123"));
    // An empty number stays empty and is not padded to zeros.
    QCOMPARE(FormatTabNum(""), QString());
}

void TestParamHelpers::captionsFollowTheTreeSettings()
{
    TControlTreeDivisionNode d;
    d.CodeComplex = "01";
    d.ShortName = QStringLiteral("Бухгалтерия");
    d.FullName = QStringLiteral("Главная бухгалтерия");
    d.EmployerCount = 12;
    d.TotalCount = 30;
    // With the default settings only the short name appears, without code or counts.
    QCOMPARE(ControlTreeDivisionNodeText(d), QStringLiteral("Бухгалтерия"));
    Param.ControlTree.DivisionViewShortName = false;
    Param.ControlTree.DivisionShowDivisionCode = true;
    Param.ControlTree.DivisionShowEmployerCount = true;
    // The first count is the division's own 12; the one in brackets is the remainder of the total,
    // 30 - 12 = 18.
    QCOMPARE(ControlTreeDivisionNodeText(d), QStringLiteral("01, Главная бухгалтерия: 12 (18)"));

    TControlTreeResourceNode r;
    r.Code = "AD";
    r.Name = QStringLiteral("Домен");
    // Equal counts leave a remainder of 0, so the caption below ends in ": 4" without brackets.
    r.EmployerCount = r.TotalCount = 4;
    QCOMPARE(ControlTreeResourceNodeText(r), QStringLiteral("AD"));
    Param.ControlTree.ResourceViewCode = false;
    Param.ControlTree.ResourceShowEmployerCount = true;
    QCOMPARE(ControlTreeResourceNodeText(r), QStringLiteral("Домен: 4"));
}

namespace {
// A null parent makes a top-level item of the tree; otherwise the tree argument is not used. The
// parent item or the tree owns the new item and deletes it.
QTreeWidgetItem* node(QTreeWidgetItem* parent, QTreeWidget* tree, int id, int kind)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setData(0, ControlTreeIDRole, id);
    item->setData(0, ControlTreeKindRole, kind);
    return item;
}
} // namespace

void TestParamHelpers::treeStateUsesTheListOfItsDataType()
{
    QTreeWidget tree;
    QTreeWidgetItem* group = node(nullptr, &tree, 1, nkDivisionGroup);
    QTreeWidgetItem* division = node(group, &tree, 2, nkDivision);
    QTreeWidgetItem* dep = node(division, &tree, 3, nkDep);
    node(dep, &tree, 99, nkDep);
    // Each entry is ID, kind, expanded. Node 1 is remembered with another kind than it has now,
    // node 50 is not in the tree, and node 99 is not in the list.
    Param.ControlTree.DivisionNodes = {{1, 2, 1}, {2, 2, 1}, {3, 2, 1}, {50, 1, 1}};
    Param.ControlTree.ResourceNodes = {{1, 5, 1}};
    ApplyControlTreeState(&tree);
    QVERIFY(group->isExpanded());
    QVERIFY(division->isExpanded());
    QVERIFY(!dep->isExpanded()); // remembered as a division, now a department
    // The list now mirrors the tree: kinds are brought up to date, node 50 is gone, and node 99 is
    // added as collapsed.
    QCOMPARE(Param.ControlTree.DivisionNodes, (TParamControlTreeNodes{{1, 1, 1}, {2, 2, 1}, {3, 3, 0}, {99, 3, 0}}));
    // The resource list also has a node 1, but it stays untouched because the default data type 0
    // selects the division list.
    QCOMPARE(Param.ControlTree.ResourceNodes, (TParamControlTreeNodes{{1, 5, 1}}));

    QTreeWidget resources;
    QTreeWidgetItem* resource = node(nullptr, &resources, 1, nkResource);
    node(resource, &resources, 8, nkAccessLevel);
    // Switches to the resource list; the division list must then keep its four entries from the
    // first half.
    Param.ControlTree.DataType = cdtResources;
    ApplyControlTreeState(&resources);
    QVERIFY(resource->isExpanded());
    QCOMPARE(Param.ControlTree.ResourceNodes, (TParamControlTreeNodes{{1, 5, 1}, {8, 6, 0}}));
    QCOMPARE(Param.ControlTree.DivisionNodes.size(), 4);
}

void TestParamHelpers::formNames()
{
    QCOMPARE(FormNames().size(), 66);
    QCOMPARE(FormNames().first(), QStringLiteral("fAccessLevelEditRec"));
    QCOMPARE(FormNames().last(), QStringLiteral("fUserLogin"));
    QCOMPARE(FormNames().count("fMain"), 1);
}

// Items of a QTreeWidget need a running QApplication, which this macro creates when the test is
// built with Qt Widgets.
QTEST_MAIN(TestParamHelpers)
#include "test_paramhelpers.moc"
