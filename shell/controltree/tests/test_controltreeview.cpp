/*
 * Drives a control tree on screen with synthetic mouse, key and tooltip events and checks its
 * look, its selection, the signals it emits and the expansion state it leaves in the global Param.
 * Before each test a fresh tree of four hand-made items is built and shown; some tests refill it
 * through FillControlTreeWidget followed by ApplyControlTreeState, which opens what Param
 * remembers. Clicks on a branch take effect only after the view's timer, so those tests poll for
 * the change or wait a fixed time to see that none comes. One test measures processor time
 * instead.
 */
#include "shell/controltree/TControlTreeView.h"

#include "shell/controltree/ControlTreeWidget.h"
#include "shell/controltree/TControlTreeDelegate.h"
#include "foundation/core/RColors.h"

#include "data/constants/CodeTables.h"
#include "data/params/Params.h"

#include <QApplication>
#include <QImage>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {
// The seconds are widened to 64 bits before the multiplication, so 3 s and 5 ns give 3000000005
// without overflow. Only differences between two calls on the same thread mean anything.
qint64 threadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A null parent puts the item at the top level. The ID alone does not identify a node: init gives
// 101 to both a group and a department, so the kind has to be stored beside it.
QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, int kind, int id, const QString& text)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, ControlTreeIDRole, id);
    item->setData(0, ControlTreeKindRole, kind);
    return item;
}

// Builds the plain data that the fill turns into tree items, not an item itself. Left without
// children, the node is a leaf.
TControlTreeItem<TControlTreeDivisionNode> divisionItem(
    int kind, int id, const QString& name, std::vector<TControlTreeItem<TControlTreeDivisionNode>> children = {})
{
    TControlTreeDivisionNode node;
    node.Kind = quint8(kind);
    node.ID = id;
    node.ShortName = node.FullName = name;
    return {node, std::move(children)};
}

// A group with a division holding a department, a division without departments, and a
// department alone at the top: as the fill from the database makes them.
TDivisionTreeItems filledDivisions()
{
    // Walked from the top, parents before children, the IDs are 201, 202, 301, 203, 302. The
    // five-element expansion lists in the tests follow this order.
    TDivisionTreeItems items;
    items.push_back(divisionItem(nkDivisionGroup, 201, "Филиалы",
        {divisionItem(nkDivision, 202, "Северный", {divisionItem(nkDep, 301, "Бухгалтерия")}),
            divisionItem(nkDivision, 203, "Южный")}));
    items.push_back(divisionItem(nkDep, 302, "Охрана"));
    return items;
}

// The flags come in the order of the list in Param, so a comparison checks the order of the nodes
// as well as their state.
QList<quint8> rememberedExpansion()
{
    QList<quint8> expanded;
    for (const TParamControlTreeNode& node : Param.ControlTree.DivisionNodes)
        expanded << node.Expanded;
    return expanded;
}
} // namespace

class TestControlTreeView : public QObject {
    Q_OBJECT
    TControlTreeView* tree = nullptr;
    // All four point into the tree and are set anew by init. A test that clears or refills the
    // tree must not use them afterwards unless it assigns them again.
    QTreeWidgetItem *group = nullptr, *north = nullptr, *dep = nullptr, *centre = nullptr;

    // The branch area lies left of the item's own rectangle, so the point goes back half an
    // indentation from its left edge: with the edge at 40 and an indentation of 20, x is 30. The
    // node must be visible, or its rectangle is empty.
    QPoint branchPoint(QTreeWidgetItem* node) const
    {
        const QRect r = tree->visualItemRect(node);
        return QPoint(r.left() - tree->indentation() / 2, r.center().y());
    }

private slots:
    void init()
    {
        // Param is global and outlives the tree, so it is reset here; otherwise expansion and
        // colours set by one test would reach the next.
        SetDefaultParam(Param);
        // Tests index this list directly: 0 is the group, 1 the division below it, both remembered
        // as collapsed.
        Param.ControlTree.DivisionNodes = {{101, nkDivisionGroup, 0}, {102, nkDivision, 0}};
        tree = new TControlTreeView;
        tree->resize(300, 300);
        group = addNode(tree, nullptr, nkDivisionGroup, 101, "Филиалы");
        north = addNode(tree, group, nkDivision, 102, "Северный");
        dep = addNode(tree, north, nkDep, 101, "Бухгалтерия");
        centre = addNode(tree, nullptr, nkDivision, 104, "Центр");
        tree->show();
        // Mouse positions and grabbed pixels depend on the final layout, so no test starts before
        // the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(tree));
    }
    // The tree owns its items and deletes them with itself.
    void cleanup() { delete tree; }

    // Hovered items are underlined; the selected one takes the selection colours of the
    // settings, the others the tree's text colour on white; a disabled tree writes grey.
    void itemLook_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("back"); // -1 white
        QTest::newRow("plain") << false << false << true << false << 0x224466 << -1;
        QTest::newRow("hovered") << false << true << true << true << 0x224466 << -1;
        QTest::newRow("selected") << true << false << true << false << 0x0000C0 << 0x30C030;
        QTest::newRow("selected hovered") << true << true << true << true << 0x0000C0 << 0x30C030;
        QTest::newRow("disabled") << false << false << false << false << 0x808080 << -1;
        // Disabled outranks selected for the text only: the writing is grey, while the selection
        // background and the hover underline stay.
        QTest::newRow("disabled selected") << true << true << false << true << 0x808080 << 0x30C030;
    }
    void itemLook()
    {
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(bool, enabled);
        QFETCH(bool, underline);
        QFETCH(int, text);
        QFETCH(int, back);
        // The three settings differ from each other and from white and grey, so a look that takes
        // the wrong one fails.
        Param.Colors.ControlTreeText = 0x224466;
        Param.Colors.ControlTreeSelected = 0x30C030;
        Param.Colors.ControlTreeSelectedText = 0x0000C0;
        auto* delegate = qobject_cast<TControlTreeDelegate*>(tree->itemDelegate());
        QVERIFY(delegate);
        QStyleOptionViewItem opt;
        opt.initFrom(tree->viewport());
        opt.widget = tree;
        opt.rect = tree->visualItemRect(centre);
        // Clears the state that initFrom read from the viewport, such as enabled or focused, so
        // that only the row's three flags decide the look.
        opt.state = QStyle::State_None;
        if (enabled)
            opt.state |= QStyle::State_Enabled;
        if (selected)
            opt.state |= QStyle::State_Selected;
        if (hovered)
            opt.state |= QStyle::State_MouseOver;
        // Asking the delegate for the look avoids painting, so fonts and colours can be compared
        // exactly.
        const TControlTreeItemLook look = delegate->LookOf(opt, tree->indexFromItem(centre));
        QCOMPARE(look.Font.underline(), underline);
        QCOMPARE(look.Text, ColorToQColor(text));
        QCOMPARE(look.Back, back < 0 ? QColor(Qt::white) : ColorToQColor(back));
    }

    // On screen the selected node's caption lies on the selection colour, the others on white.
    void selectionDrawnInTheSettingsColour()
    {
        Param.Colors.ControlTreeSelected = 0x30C030;
        tree->SelectNode(centre);
        const QImage shot = tree->viewport()->grab().toImage();
        const QRect sel = tree->visualItemRect(centre);
        const QRect other = tree->visualItemRect(group);
        // Four pixels in from the right edge the short caption does not reach, so the pixel shows
        // the background alone.
        QCOMPARE(QColor(shot.pixel(sel.right() - 4, sel.center().y())), ColorToQColor(0x30C030));
        QCOMPARE(QColor(shot.pixel(other.right() - 4, other.center().y())), QColor(Qt::white));
    }

    // A name wider than the tree is cut with an ellipsis and shown whole in its tooltip.
    void longNamesShowWholeInTheirTooltip()
    {
        // The repetition leaves a space at the end; it is trimmed so that the comparison is with a
        // name that ends in a word.
        const QString longName = QString("Управление информационной безопасности и защиты ").repeated(3).trimmed();
        QTreeWidgetItem* wide = addNode(tree, nullptr, nkDivision, 105, longName);
        // Sends the tooltip event straight to the viewport, so no hover delay is involved. The old
        // tooltip is hidden first, and an invisible one counts as an empty text.
        const auto tooltipOf = [&](QTreeWidgetItem* item) {
            QToolTip::hideText();
            const QPoint at = tree->visualItemRect(item).center();
            QHelpEvent event(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
            QApplication::sendEvent(tree->viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tooltipOf(centre), QString()); // a name that fits has none
        // Each attempt runs the lambda again, so a tooltip that is not yet visible the first time
        // does not fail the test.
        QTRY_COMPARE(tooltipOf(wide), longName);
    }

    void findAndSelect()
    {
        // ID 101 belongs to the department and to the group; the kind decides which of them is
        // found.
        QCOMPARE(tree->FindNode(101, nkDep), dep);
        QCOMPARE(tree->FindNode(101, nkDivision), group); // a division that became a group still matches
        QCOMPARE(tree->FindNode(999, nkDivision), nullptr);
        // With nothing selected the ID is 0.
        QCOMPARE(tree->SelectedNodeID(), 0);
        tree->SelectNode(dep);
        // The department lies below two collapsed nodes; selecting it has to open the way down to
        // it.
        QVERIFY(north->isExpanded());
        QCOMPARE(tree->SelectedNodeKind(), int(nkDep));
        QCOMPARE(tree->SelectedParentID(), 102);
        QCOMPARE(tree->SelectedParentKind(), int(nkDivision));
        // Disabling alone makes the tree report no node; the test does not clear the selection.
        tree->setEnabled(false);
        QCOMPARE(tree->SelectedNodeID(), 0);
    }

    void ctrlSelectsSeveralInTreeOrder()
    {
        // The division below the group has a rectangle to click on only while the group is open.
        group->setExpanded(true);
        QSignalSpy changes(tree, &TControlTreeView::NodeSelectionChanged);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(centre).center());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualItemRect(north).center());
        const QList<TControlTreeNodeRef> nodes = tree->SelectedNodes();
        QCOMPARE(nodes.size(), 2);
        // Clicked as 104 then 102, reported as 102 then 104: the order is that of the tree, not of
        // the clicks.
        QCOMPARE(nodes[0].ID, 102);
        QCOMPARE(nodes[1].ID, 104);
        QVERIFY(changes.count() >= 2);
        // a plain click while several are selected keeps only the clicked node
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(group).center());
        QCOMPARE(tree->SelectedNodes().size(), 1);
        QCOMPARE(tree->SelectedNodeID(), 101);
    }

    // Ctrl+A selects the shown nodes as Qt's own select-all does: none below a collapsed node,
    // no hidden one.
    void ctrlASelectsTheShownNodes()
    {
        // Only the group is opened. The division below it stays collapsed, so its department must
        // be missing from the result.
        group->setExpanded(true);
        QTreeWidgetItem* hidden = addNode(tree, nullptr, nkDivision, 105, "Скрытый");
        hidden->setHidden(true);
        addNode(tree, nullptr, nkDivision, 106, "Южный");
        QSignalSpy changes(tree, &TControlTreeView::NodeSelectionChanged);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
        QList<int> ids;
        for (const TControlTreeNodeRef& node : tree->SelectedNodes())
            ids << node.ID;
        // Here 101 is the group; the hidden 105 is left out although it stands between 104 and
        // 106.
        QCOMPARE(ids, (QList<int>{101, 102, 104, 106}));
        // The whole selection is announced once, not once for each node.
        QCOMPARE(changes.count(), 1);
        QList<QTreeWidgetItem*> ours = tree->selectedItems();
        tree->clearSelection();
        // The qualified call goes past any override in the view to Qt's own implementation, which
        // serves as the reference.
        tree->QTreeWidget::selectAll();
        QList<QTreeWidgetItem*> qts = tree->selectedItems();
        // Only the set of items matters here, so both lists are sorted by address before they are
        // compared.
        const auto byPointer = [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return a < b; };
        std::sort(ours.begin(), ours.end(), byPointer);
        std::sort(qts.begin(), qts.end(), byPointer);
        QCOMPARE(ours, qts);
    }

    // Ctrl+A on a tree of many open branches grows with the branches, not with their square:
    // four times the branches take at most eight times as long (the best of three each, in the
    // thread's own processor time, which a busy machine does not stretch).
    void ctrlAGrowsWithTheBranches()
    {
        // Returns the shortest of the rounds, or -1 as soon as a round selects the wrong number of
        // items, so a fast but incomplete selection cannot pass.
        const auto timed = [this](int branches) {
            // This deletes the items made by init, so the member pointers are dead for the rest of
            // the test.
            tree->clear();
            for (int b = 0; b < branches; ++b) {
                QTreeWidgetItem* division = addNode(tree, nullptr, nkDivision, 1000 + b, "Подразделение");
                // Department IDs stay distinct across branches: branch 3 gets 6 and 7.
                addNode(tree, division, nkDep, 2 * b, "Отдел");
                addNode(tree, division, nkDep, 2 * b + 1, "Отдел");
                division->setExpanded(true);
            }
            qint64 best = std::numeric_limits<qint64>::max();
            for (int round = 0; round < 3; ++round) {
                // Clearing happens before the clock is read, so each round starts from nothing
                // selected and only the key press is timed.
                tree->clearSelection();
                const qint64 start = threadNanoseconds();
                QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
                best = std::min(best, threadNanoseconds() - start);
                // Each open branch shows three nodes, the division and its two departments: 2000
                // branches must give 6000 selected items.
                if (tree->selectedItems().size() != 3 * branches)
                    return qint64(-1);
            }
            return best;
        };
        tree->setFocus();
        const qint64 small = timed(2000);
        const qint64 large = timed(8000);
        QVERIFY(small > 0 && large > 0);
        // Linear growth would give a factor of about 4 and quadratic growth about 16, so 8 tells
        // them apart with room for noise. If the small tree takes 5 ms, the large one may take 40.
        QVERIFY2(large <= 8 * small, qPrintable(QStringLiteral("%1 ms beside %2 ms").arg(large / 1e6).arg(small / 1e6)));
    }

    void rightButtonSelects()
    {
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(centre).center());
        QCOMPARE(tree->SelectedNodeID(), 104);
    }

    void expandWaitsForTheTimer()
    {
        // The click only starts the timer. Because the opening is put off, a double click that
        // follows can still call it off, as doubleClickEditsWithoutExpanding checks.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, branchPoint(group));
        QVERIFY(!group->isExpanded());
        QVERIFY(tree->DblClickTimer().isActive());
        // The limit is generous because the condition is polled and the test goes on as soon as it
        // holds.
        QTRY_VERIFY_WITH_TIMEOUT(group->isExpanded(), 1500);
        QCOMPARE(Param.ControlTree.DivisionNodes[0].Expanded, quint8(1)); // remembered for the settings
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, branchPoint(group));
        // Closing goes through the same delay as opening, so it is polled too.
        QTRY_VERIFY_WITH_TIMEOUT(!group->isExpanded(), 1500);
        QCOMPARE(Param.ControlTree.DivisionNodes[0].Expanded, quint8(0));
    }

    void rebuildWhileTheTimerRuns()
    {
        // the tree is rebuilt (a refresh) before a pending expansion is carried out
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, branchPoint(group));
        // Makes sure that an expansion is really pending; without it the rest would pass for the
        // wrong reason.
        QVERIFY(tree->DblClickTimer().isActive());
        tree->clear();
        // The new group has the ID and kind of the old one, so a pending expansion that looked its
        // node up again would wrongly open it.
        group = addNode(tree, nullptr, nkDivisionGroup, 101, "Филиалы");
        north = addNode(tree, group, nkDivision, 102, "Северный");
        // That nothing happens cannot be polled for, so the test waits a fixed time. The next
        // check shows the timer is not running any more, which makes the collapsed group
        // meaningful.
        QTest::qWait(700);
        QVERIFY(!tree->DblClickTimer().isActive());
        QVERIFY(!group->isExpanded());
        QCOMPARE(tree->topLevelItemCount(), 1);
    }

    void doubleClickEditsWithoutExpanding()
    {
        QSignalSpy edits(tree, &TControlTreeView::EditRequested);
        const QPoint p = tree->visualItemRect(group).center();
        // Starts a pending expansion that the double click on the caption then has to cancel,
        // while still asking for just one edit.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, branchPoint(group));
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(edits.count(), 1);
        QTest::qWait(700);
        QVERIFY(!group->isExpanded());
    }

    void keysAskForRecordActions()
    {
        tree->SelectNode(centre);
        tree->setFocus();
        QSignalSpy edit(tree, &TControlTreeView::EditRequested), add(tree, &TControlTreeView::AddRequested),
            del(tree, &TControlTreeView::DeleteRequested), copy(tree, &TControlTreeView::CopyRequested);
        QTest::keyClick(tree, Qt::Key_Return);
        QTest::keyClick(tree, Qt::Key_Insert);
        QTest::keyClick(tree, Qt::Key_Delete);
        QTest::keyClick(tree, Qt::Key_F5);
        // Four keys must give four signals in total, with exactly one request to copy.
        QCOMPARE(edit.count() + add.count() + del.count() + copy.count(), 4);
        QCOMPARE(copy.count(), 1);
    }

    void fullExpandAndCollapse()
    {
        tree->FullExpand();
        QVERIFY(group->isExpanded() && north->isExpanded());
        // Expanding everything must also update the remembered state, here that of the inner
        // division.
        QCOMPARE(Param.ControlTree.DivisionNodes[1].Expanded, quint8(1));
        tree->FullCollapse();
        QVERIFY(!group->isExpanded() && !north->isExpanded());
        QCOMPARE(Param.ControlTree.DivisionNodes[1].Expanded, quint8(0));
    }

    // A filled tree: expanding and collapsing all is remembered node by node in tree order, a
    // node without children is never expanded, and a refill opens what was remembered.
    void filledTreeRemembersItsExpansion()
    {
        // Three cases for the restore: 202 has a child and can open, 203 is a leaf, and 999 is not
        // in the tree.
        Param.ControlTree.DivisionNodes = {{202, nkDivision, 1}, {203, nkDivision, 1}, {999, nkDivision, 1}};
        FillControlTreeWidget(tree, filledDivisions());
        // Applied after the fill because it needs the items in place. It opens them from the list
        // in Param and then brings the list into line with the tree.
        ApplyControlTreeState(tree);
        QTreeWidgetItem* filledGroup = tree->topLevelItem(0);
        QTreeWidgetItem* filledNorth = filledGroup->child(0);
        QTreeWidgetItem* south = filledGroup->child(1);
        QVERIFY(!filledGroup->isExpanded() && filledNorth->isExpanded() && !south->isExpanded());
        // the list now holds exactly the tree's nodes; the leaf keeps its remembered state
        QCOMPARE(Param.ControlTree.DivisionNodes.size(), 5);
        QCOMPARE(Param.ControlTree.DivisionNodes[3].ID, 203);
        // In tree order 201 is 0, 202 is 1, 301 is 0, 203 is 1 and 302 is 0: nodes new to the list
        // start collapsed, and 999 is gone.
        QCOMPARE(rememberedExpansion(), QList<quint8>({0, 1, 0, 1, 0}));

        tree->FullExpand();
        QVERIFY(filledGroup->isExpanded() && filledNorth->isExpanded());
        QVERIFY(!south->isExpanded() && !filledNorth->child(0)->isExpanded());
        // The leaf 203 goes from 1 to 0 here, since expanding all records what was really opened.
        QCOMPARE(rememberedExpansion(), QList<quint8>({1, 1, 0, 0, 0}));
        // An item has a valid rectangle only while all its ancestors are open, so this checks the
        // layout and not just the flags.
        QCOMPARE(tree->visualItemRect(filledNorth->child(0)).isValid(), true);

        tree->FullCollapse();
        QVERIFY(!filledGroup->isExpanded() && !filledNorth->isExpanded());
        QCOMPARE(rememberedExpansion(), QList<quint8>({0, 0, 0, 0, 0}));
        QVERIFY(!tree->visualItemRect(filledNorth).isValid());

        filledGroup->setExpanded(true); // by hand: told by the view, remembered at once
        QCOMPARE(rememberedExpansion(), QList<quint8>({1, 0, 0, 0, 0}));
        // The refill replaces the items, so the filled pointers above are dead and the checks
        // below fetch the items again.
        FillControlTreeWidget(tree, filledDivisions());
        ApplyControlTreeState(tree);
        QVERIFY(tree->topLevelItem(0)->isExpanded() && !tree->topLevelItem(0)->child(0)->isExpanded());
        QCOMPARE(TControlTreeView::NodeID(tree->topLevelItem(0)->child(1)), 203);
        QCOMPARE(TControlTreeView::NodeKind(tree->topLevelItem(1)), int(nkDep));
        // The match between division and group also works this way round: a search for a group
        // finds the plain division.
        QCOMPARE(tree->FindNode(203, nkDivisionGroup), tree->topLevelItem(0)->child(1));
    }

    // "*" opens the whole branch below the current node, remembered as one change; the other
    // branch stays as it was.
    void asteriskExpandsTheBranch()
    {
        tree->SelectNode(group);
        // Makes sure that the key, and not the selection before it, opens the group.
        group->setExpanded(false);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Asterisk);
        QVERIFY(group->isExpanded() && north->isExpanded());
        QCOMPARE(Param.ControlTree.DivisionNodes[0].Expanded, quint8(1));
        QCOMPARE(Param.ControlTree.DivisionNodes[1].Expanded, quint8(1));
        QVERIFY(!centre->isExpanded());
    }
};

// The macro creates the QApplication that widgets need before the tests run.
QTEST_MAIN(TestControlTreeView)
#include "test_controltreeview.moc"
