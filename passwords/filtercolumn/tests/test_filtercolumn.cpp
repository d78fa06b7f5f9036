/*
 * Tests the filter column from the outside: a test sets filters as a user or a preset would, then
 * compares the account IDs listed and checked in the grid with those expected from the sample
 * database. Most tests build a Fixture, which joins a real database, the table data, a frame and
 * the column, so a change runs the whole way from control to SQL to rows. The table-driven tests
 * carry their steps as a TSetUp function in each row. Param, DM, the tables and the modal runner
 * are global, so two Fixtures must not live at the same time.
 */
#include "passwords/filtercolumn/TFilterColumn.h"
#include "testsupport/ConnectDM.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/controls/CheckList.h"
#include "foundation/core/RColors.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RForms.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/grid/RDBDrawGrid.h"
#include "foundation/message/RMessage.h"
#include "shell/directory/TfTreePicker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using TSetUp = std::function<void(TFilterColumn&)>;
// Lets a test table store a function in a column and QFETCH take it out again. The macro must
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(TSetUp)

namespace {

// Accounts of the sample database: 10001 and 10002 of employee 00000012 (division 102, department
// 101; resources 101 and its child 102), 10003 of 00000034 (division 102, department 102), 10004 of
// 00000056 (division 103, resource 103, no date), 10005 of 00000090 (division 104).
struct Fixture {
    // The order of these members matters, since they are destroyed from the bottom up. The column
    // goes before the frame it is bound to, the frame before its data source, the data module
    // before the directory that holds its database file.
    QTemporaryDir dir;
    TDM dm;
    TFrameDataSource source;
    TRFrameEditTable frame;
    TFilterColumn column;

    // The column is a member and so exists before this body runs. The body then supplies what it
    // works on: parameters first, then the database, the tables, the frame, and last the filters
    // and lookup lists.
    Fixture() : column(FilterColumnForGenerator())
    {
        // Param outlives a test, and some tests change its stored panel set. Resetting it here
        // makes each Fixture start from the same visible panels.
        SetDefaultParam(Param);
        const QString path = dir.filePath("vortelin.db");
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        vttest::connectDataModule(dm, path);
        DM = &dm;
        InitTables(dm.Connection());
        source.Connection = dm.Connection();
        frame.DataSource = &source;
        frame.SetCheckedTable(true);
        // Bound before the view is set, so that what the view loads already passes through the
        // column's main filter. No gridShown function is given, and typed text still reaches the
        // grid by the timer.
        column.Bind(&frame);
        column.InitFilters();
        frame.SetTableView(TableViewList->FindView("PassGeneratorMasterAccount"));
        presetAll();
        column.SetRefreshEnabled(true);
    }
    // Runs before the members are destroyed, so forms and tables are released while the data
    // module still exists. It also runs when a failed check leaves a test early, which matters for
    // the modal runner: its function may refer to local variables of the test.
    ~Fixture()
    {
        SetModalRunner({});
        FreeForms();
        DoneTables();
        DM = nullptr;
    }

    // What the wizards' PresetAll does.
    void presetAll()
    {
        // Divisions come before departments and resources before access levels, because the second
        // list of each pair depends on what is chosen in the first.
        column.OpenDivisionList();
        column.RefreshDepList();
        column.OpenResourceList();
        column.RefreshAccessLevelList();
        column.FillDivisionList();
        column.FillResourceList();
    }

    // IDs of the loaded rows in ascending order, so that the expected lists do not depend on how
    // the view sorts its records.
    QList<int> listed() const
    {
        QVector<int> ids = frame.grdData->GetAllIDs();
        std::sort(ids.begin(), ids.end());
        return QList<int>(ids.begin(), ids.end());
    }
    // Like listed(), but only for rows with a check mark. Comparing the two shows whether a
    // re-query checked everything it brought.
    QList<int> checked() const
    {
        QVector<int> ids = frame.grdData->GetCheckedIDs();
        std::sort(ids.begin(), ids.end());
        return QList<int>(ids.begin(), ids.end());
    }
};

// Ticks the entry by its record ID, not its position, and setCheckState makes the list emit its
// change signal as a user's tick would. An ID that is not in the list changes nothing.
void checkItem(QListWidget* list, int id)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(ListIDRole).toInt() == id)
            list->item(i)->setCheckState(Qt::Checked);
}

} // namespace

class TestFilterColumn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QTest::failOnWarning(QRegularExpression("QSqlQuery|database", QRegularExpression::CaseInsensitiveOption));
    }

    // With no filter on, the grid is empty, not full: seeing every account has to be asked for
    // with the check box of kind 10.
    void nothingSwitchedOnListsNothing()
    {
        Fixture f;
        QCOMPARE(f.listed(), QList<int>());
        // No event loop runs between this call and the next comparison, so the re-query has to
        // happen within the change itself.
        f.column.chbxFAll->setChecked(true);
        QCOMPARE(f.listed(), QList<int>({10001, 10002, 10003, 10004, 10005}));
        QCOMPARE(f.checked(), f.listed());
        // A filter switched on but empty leaves "all" in charge.
        f.column.EnableFilter(fkDivision, true);
        QCOMPARE(f.listed().size(), 5);
        // The division filter is still on here but has no value. It adds no condition, so without
        // "all" the list is empty again.
        f.column.chbxFAll->setChecked(false);
        QCOMPARE(f.listed(), QList<int>());
    }

    // The column names given here must match the variable names in the QFETCH lines of the test
    // function below.
    void filtersChooseTheAccounts_data()
    {
        QTest::addColumn<TSetUp>("setUp");
        QTest::addColumn<QList<int>>("accounts");
        QTest::newRow("division") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkDivision, true);
            c.SetDivision(102);
        }) << QList<int>({10001, 10002, 10003});
        // Division 101 is the parent of 102 and 103, which together hold 10001 to 10004. Account
        // 10005 belongs to division 104, outside this subtree.
        QTest::newRow("division group with its subtree") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkDivision, true);
            c.SetDivision(101);
            c.chbxFDivisionChild->setChecked(true);
        }) << QList<int>({10001, 10002, 10003, 10004});
        QTest::newRow("division group alone holds no account") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkDivision, true);
            c.SetDivision(101);
        }) << QList<int>();
        // Only the department filter is on, yet the division must be chosen: its value is used
        // although its own filter is off. It is set first because the department list is built
        // from it.
        QTest::newRow("department of the chosen division") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkDep, true);
            c.SetDivision(102);
            c.SetDep(102);
        }) << QList<int>({10003});
        QTest::newRow("department with no division chosen adds nothing") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkDep, true);
            c.SetDep(102);
        }) << QList<int>();
        QTest::newRow("resource alone") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkResource, true);
            c.SetResource(101);
        }) << QList<int>({10001, 10003, 10005});
        // Resource 101 alone gives 10001, 10003 and 10005; the check box adds 10002, which belongs
        // to the child resource 102.
        QTest::newRow("resource with its child") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkResource, true);
            c.SetResource(101);
            c.chbxFResourceChild->setChecked(true);
        }) << QList<int>({10001, 10002, 10003, 10005});
        // As with departments, the resource supplies its value while its own filter stays off.
        // Account 10001 has the same resource but level 101, so it drops out.
        QTest::newRow("access level of the chosen resource") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkAccessLevel, true);
            c.SetResource(101);
            c.SetAccessLevel(102);
        }) << QList<int>({10003});
        // Dates are whole day numbers, so 40544 to 40550 covers seven days. Account 10005 lies
        // later, and 10004 has no date and cannot match a range.
        QTest::newRow("generation dates, both days included") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkDate, true);
            c.edtFDateBegin->SetDate(40544);
            c.edtFDateEnd->SetDate(40550);
        }) << QList<int>({10001, 10002, 10003});
        // Entries within one list are alternatives, while the two lists must both match. Divisions
        // 102 and 103 allow 10001 to 10004; resources 102 and 103 keep only 10002 and 10004 of
        // these.
        QTest::newRow("lists of divisions and resources") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkDivisionList, true);
            c.EnableFilter(fkResourceList, true);
            checkItem(c.edtFDivisionList, 102);
            checkItem(c.edtFDivisionList, 103);
            checkItem(c.edtFResourceList, 102);
            checkItem(c.edtFResourceList, 103);
        }) << QList<int>({10002, 10004});
        // A semicolon separates several numbers, and the short forms find the stored eight-digit
        // ones: 34 matches 00000034 and 90 matches 00000090.
        QTest::newRow("employee set by a preset") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkEmployer, true);
            c.SetEmployer("34;90", "");
        }) << QList<int>({10003, 10005});
        // Name beginnings are separated in the same way, and an account is listed when either of
        // them fits.
        QTest::newRow("names begin with") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkEmployer, true);
            c.SetEmployer("", "иван;ким");
        }) << QList<int>({10001, 10002, 10005});
        // Division 103 would list 10004. Once the lookups are closed its condition falls away, and
        // as no other filter is on, the re-query returns nothing.
        QTest::newRow("closed lookups count for nothing") << TSetUp([](TFilterColumn& c) {
            c.EnableFilter(fkDivision, true);
            c.SetDivision(103);
            c.CloseLookups();
            c.RefreshData();
        }) << QList<int>();
    }
    // The same list is expected twice, because a changed WHERE part must leave every listed row
    // checked.
    void filtersChooseTheAccounts()
    {
        QFETCH(TSetUp, setUp);
        QFETCH(QList<int>, accounts);
        Fixture f;
        setUp(f.column);
        QCOMPARE(f.listed(), accounts);
        QCOMPARE(f.checked(), accounts);
    }

    // The kinds in "on" must be written in the order of Kinds(), since the test collects them in
    // that order before comparing.
    void presetsSwitchTheFiltersAndFillThem_data()
    {
        QTest::addColumn<TSetUp>("preset");
        QTest::addColumn<QList<int>>("on");
        QTest::addColumn<QList<int>>("accounts");
        // A department ID of 0 means none, so only the division filter is switched on. The next
        // row passes department 102, which narrows the three accounts to 10003.
        QTest::newRow("division node") << TSetUp([](TFilterColumn& c) { c.PresetDivision(102, 0); })
                                       << QList<int>({fkDivision}) << QList<int>({10001, 10002, 10003});
        QTest::newRow("department node") << TSetUp([](TFilterColumn& c) { c.PresetDivision(102, 102); })
                                         << QList<int>({fkDivision, fkDep}) << QList<int>({10003});
        QTest::newRow("resource") << TSetUp([](TFilterColumn& c) { c.PresetResource(101, 0); })
                                  << QList<int>({fkResource}) << QList<int>({10001, 10003, 10005});
        QTest::newRow("access level") << TSetUp([](TFilterColumn& c) { c.PresetResource(101, 101); })
                                      << QList<int>({fkResource, fkAccessLevel}) << QList<int>({10001});
        // The argument is the employee's record ID, not the tab number: 101 is the employee with
        // tab number 00000012, who owns 10001 and 10002.
        QTest::newRow("employee") << TSetUp([](TFilterColumn& c) { c.PresetEmployer(101); }) << QList<int>({fkEmployer})
                                  << QList<int>({10001, 10002});
        // The employee alone would give 10001 and 10002. The account's own resource, 102, leaves
        // only 10002.
        QTest::newRow("account") << TSetUp([](TFilterColumn& c) { c.PresetAccount(10002); })
                                 << QList<int>({fkEmployer, fkResource, fkAccessLevel}) << QList<int>({10002});
    }
    void presetsSwitchTheFiltersAndFillThem()
    {
        QFETCH(TSetUp, preset);
        QFETCH(QList<int>, on);
        QFETCH(QList<int>, accounts);
        Fixture f;
        // What an earlier use left behind is switched off.
        f.column.chbxFAll->setChecked(true);
        // Neither this date filter nor the "all" check box is in any expected set, so either one
        // left on by the preset makes the comparison of switchedOn fail.
        f.column.EnableFilter(fkDate, true);
        f.column.edtFDateBegin->SetDate(40000);
        preset(f.column);
        QList<int> switchedOn, opened;
        for (int kind : TFilterColumn::Kinds()) {
            if (f.column.IsFilterOn(kind))
                switchedOn << kind;
            if (f.column.IsFilterOpen(kind))
                opened << kind;
        }
        QCOMPARE(switchedOn, on);
        QCOMPARE(opened, on);
        // A preset holds the grid back while it sets its values. If it ended with the switch off,
        // later changes by the user would not reach the grid.
        QVERIFY(f.column.RefreshEnabled());
        QCOMPARE(f.listed(), accounts);
        QCOMPARE(f.checked(), accounts);
    }

    // Typing does not query on each key. It starts the timer, and the grid follows when that
    // fires.
    void typedTabNumbersFollowAfterASecond()
    {
        Fixture f;
        f.column.EnableFilter(fkEmployer, true);
        f.column.OpenFilter(fkEmployer);
        QLineEdit* edit = f.column.edtFEmployerTabNum;
        QTest::keyClicks(edit, "12");
        QVERIFY(f.column.Timer->isActive());
        // The plus key of the numeric keypad stands for the separator: "12" becomes "12; " with
        // the cursor at its end, position 4, so that a list of numbers can be typed on the keypad
        // alone.
        QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(edit->text(), QString("12; "));
        QCOMPARE(edit->cursorPosition(), 4);
        // The field now holds "12; 56", which means employees 00000012 (10001 and 10002) and
        // 00000056 (10004).
        QTest::keyClicks(edit, "56");
        // Nothing until the timer fires.
        QCOMPARE(f.listed(), QList<int>());
        // The macro keeps processing events while it waits, which lets the timer fire. The limit
        // is far above one second so that a slow machine does not fail the test.
        QTRY_COMPARE_WITH_TIMEOUT(f.listed(), QList<int>({10001, 10002, 10004}), 10000);
        // The timer must stop after it has fired, or the grid would be queried again and again
        // without new typing.
        QVERIFY(!f.column.Timer->isActive());
        // A "+" of the main keyboard is just a character.
        QTest::keyClick(f.column.edtFEmployerFIO, Qt::Key_Plus);
        QCOMPARE(f.column.edtFEmployerFIO->text(), QString("+"));
    }

    void checksAreKeptUntilTheWherePartChanges()
    {
        Fixture f;
        f.column.chbxFAll->setChecked(true);
        QCOMPARE(f.checked().size(), 5);
        // Takes the mark off the first row, which leaves four of five and makes a lost user choice
        // visible in the count.
        f.frame.grdData->SetChecked(0, false);
        QCOMPARE(f.checked().size(), 4);
        // The same WHERE part: the user's choice stays, even on a forced reload.
        f.column.RefreshData();
        f.frame.RefreshTable(0, 0);
        QCOMPARE(f.checked().size(), 4);
        // A changed one: every listed row is checked.
        f.column.EnableFilter(fkResource, true);
        // Enabling the empty filter adds no condition; choosing the resource does. The filled
        // filter then takes over from "all", which is still switched on, and the row unchecked
        // earlier gets no special treatment.
        f.column.SetResource(101);
        QCOMPARE(f.checked(), QList<int>({10001, 10003, 10005}));
    }

    // "All accounts" on a long list: its first screen comes checked at once and the rest arrive
    // checked between events, none read before the first screen is shown.
    void allAccountsOfALongListArriveChecked()
    {
        Fixture f;
        // Tied to the grid's own constant, so the list stays longer than the first batch of rows
        // if that constant changes.
        constexpr int extra = 3 * TGridState::FirstRows;
        // The recursive part counts from 1 to the number put in for %1, and the join with the
        // single account 10001 yields one copy for each count. The copies get IDs from 20001
        // upwards, clear of the sample accounts.
        f.dm.Connection()->exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, UserCode, BeginDate, EndDate) "
            "SELECT 20000 + i, EmployerID, ResourceID, AccessLevelID, 'u' || i, BeginDate, EndDate FROM tAccount, n "
            "WHERE AccountID = 10001").arg(extra));
        // The copies plus the five accounts of the sample database.
        const int total = extra + 5;
        const int firstScreen = TRFrameEditTable::FirstScreenMs;
        // The value is static and thus shared by all frames. It is put back straight after the one
        // load, before any check, because a failed check leaves the function at once and would
        // pass the 0 on to later tests.
        TRFrameEditTable::FirstScreenMs = 0;
        f.column.chbxFAll->setChecked(true);
        TRFrameEditTable::FirstScreenMs = firstScreen;
        TRDBDrawGrid& grid = *f.frame.grdData;
        QVERIFY(grid.RowsPending());
        QVERIFY(grid.RecordCount() < total);
        // Only part of the rows has been read at this point, and all of that part must already be
        // checked.
        QCOMPARE(grid.CheckedCount(), grid.RecordCount());
        // Waiting here processes events, and the remaining rows are read between them.
        QTRY_VERIFY_WITH_TIMEOUT(!grid.RowsPending(), 20000);
        QCOMPARE(grid.RecordCount(), total);
        // Rows that arrive late must be checked too, although the refresh that checked the first
        // ones is long over.
        QCOMPARE(grid.CheckedCount(), total);
        QCOMPARE(f.checked().size(), total);
    }

    void refreshSwitchHoldsTheGridBack()
    {
        Fixture f;
        f.column.SetRefreshEnabled(false);
        // The Fixture has already loaded the grid, so the count is compared with this value and
        // not with zero.
        const int loads = f.frame.LoadCount();
        f.column.EnableFilter(fkDivision, true);
        f.column.OpenFilter(fkDivision);
        f.column.SetDivision(103);
        QCOMPARE(f.frame.LoadCount(), loads);
        // The three changes made while the switch was off now take effect in one go, leaving the
        // account of division 103.
        f.column.SetRefreshEnabled(true);
        QCOMPARE(f.listed(), QList<int>({10004}));
    }

    void hidingAPanelClearsItAndShowingPutsItBackInOrder()
    {
        Fixture f;
        QCOMPARE(f.column.IsFilterVisible(fkDivision), true);
        f.column.EnableFilter(fkDivision, true);
        f.column.OpenFilter(fkDivision);
        f.column.SetDivision(102);
        f.column.chbxFDivisionChild->setChecked(true);
        QCOMPARE(f.listed().size(), 3);

        // Triggering the menu item toggles its check mark and hides the panel, as a click by the
        // user does. Hiding also clears the panel, so that no condition stays in force where the
        // user cannot see it.
        f.column.MenuItem(fkDivision)->trigger();
        // The column is never shown on screen here, so isVisible() would be false for every panel.
        // isVisibleTo() asks whether the panel would show if plFilter did.
        QVERIFY(!f.column.Panel(fkDivision)->isVisibleTo(f.column.plFilter));
        QVERIFY(!f.column.MenuItem(fkDivision)->isChecked());
        // The column writes through to the stored parameter set, which is how the choice of panels
        // outlasts the column.
        QVERIFY(!Param.PassGeneratorMasterFilters.contains(fkDivision));
        QVERIFY(!f.column.IsFilterOn(fkDivision));
        QVERIFY(!f.column.IsFilterOpen(fkDivision));
        QCOMPARE(f.column.edtFDivision->KeyValue(), QString());
        QVERIFY(!f.column.chbxFDivisionChild->isChecked());
        QCOMPARE(f.listed(), QList<int>());
        // The department panel moved up below the employee panel.
        const auto below = [&](int upper, int lower) {
            // bottom() is the last pixel row inside the panel, hence the 1; the 4 is the gap. A
            // closed panel at 28 with height 30 has its bottom at 57, so the next one starts at
            // 62.
            return f.column.Panel(lower)->y() == f.column.Panel(upper)->geometry().bottom() + 1 + 4;
        };
        QVERIFY(below(fkEmployer, fkDep));

        f.column.MenuItem(fkDivision)->trigger();
        QVERIFY(Param.PassGeneratorMasterFilters.contains(fkDivision));
        QVERIFY(f.column.Panel(fkDivision)->isVisibleTo(f.column.plFilter));
        QVERIFY(below(fkEmployer, fkDivision));
        QVERIFY(below(fkDivision, fkDep));
        // The panel was open when it was hidden but comes back closed, at the height of its
        // caption row.
        QCOMPARE(f.column.Panel(fkDivision)->height(), 30);
        // The first panel lies 28 pixels from the top; the column is as high as its panels.
        QCOMPARE(f.column.Panel(fkAll)->y(), 28);
        const QFrame* last = f.column.Panel(fkResourceList);
        QCOMPARE(f.column.plFilter->height(), last->geometry().bottom() + 1 + 4);
    }

    void storedSetDecidesWhichPanelsShow()
    {
        // Set before the column is built. No Fixture is needed, because panels and captions do not
        // depend on a database.
        Param.PassGeneratorMasterFilters = TFilterKinds({fkAll, fkResource, fkDate});
        TFilterColumn column(FilterColumnForGenerator());
        column.InitFilters();
        QStringList shown;
        for (int kind : TFilterColumn::Kinds())
            if (column.Panel(kind)->isVisibleTo(column.plFilter))
                shown << column.MenuItem(kind)->text();
        QCOMPARE(shown, QStringList({"Все записи", "Ресурс", "Дата последнего изменения"}));
        // The hidden panels between "all" and the resource take up no space: 28 for the top, 30
        // for the first panel and a gap of 4 put this one at 62.
        QCOMPARE(column.Panel(fkResource)->y(), 28 + 30 + 4);
        TFilterColumn exportColumn(FilterColumnForExport());
        QCOMPARE(exportColumn.MenuItem(fkDate)->text(), QString("Дата генерации пароля"));
        QCOMPARE(exportColumn.chbxFAll->text(), QString("Все учетные записи"));
        // Each component carries its panel's kind.
        QCOMPARE(ComponentTag(column.FilterCheck(fkDate)), int(fkDate));
        QCOMPARE(ComponentTag(column.FilterCaption(fkResource)), int(fkResource));
        QCOMPARE(ComponentTag(column.ClearButton(fkResource)), int(fkResource));
        SetDefaultParam(Param);
    }

    void panelsOpenCloseAndToggleByCaption()
    {
        Fixture f;
        for (int kind : {int(fkEmployer), int(fkDivision), int(fkDep), int(fkDate), int(fkResourceList)}) {
            f.column.OpenFilter(kind);
            // Opening changes the panel's height and swaps the open button for the close button,
            // so exactly one of the two is on offer at a time.
            QCOMPARE(f.column.Panel(kind)->height(), TFilterColumn::OpenHeight(kind));
            QVERIFY(f.column.OpenButton(kind)->isHidden());
            QVERIFY(!f.column.CloseButton(kind)->isHidden());
            f.column.CloseButton(kind)->click();
            QCOMPARE(f.column.Panel(kind)->height(), 30);
            QVERIFY(!f.column.OpenButton(kind)->isHidden());
        }
        QCOMPARE(TFilterColumn::OpenHeight(fkEmployer), 122);
        QCOMPARE(TFilterColumn::OpenHeight(fkDivisionList), 140);

        QLabel* caption = f.column.FilterCaption(fkResource);
        // Under the mouse the caption turns navy and underlined, and back when it leaves.
        QEvent enter(QEvent::Enter);
        // sendEvent delivers straight to the caption and its event filter, so the hover can be
        // tested without a real mouse.
        QApplication::sendEvent(caption, &enter);
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
        QVERIFY(caption->font().underline() && caption->font().bold());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(caption, &leave);
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!caption->font().underline() && caption->font().bold());
        // A click on the caption does two things at once, switching the filter on and opening its
        // panel; the second click below undoes both.
        QTest::mouseClick(caption, Qt::LeftButton);
        QVERIFY(f.column.IsFilterOn(fkResource));
        QVERIFY(f.column.IsFilterOpen(fkResource));
        f.column.SetResource(103);
        QCOMPARE(f.listed(), QList<int>({10004}));
        QTest::mouseClick(caption, Qt::LeftButton);
        QVERIFY(!f.column.IsFilterOn(fkResource));
        QVERIFY(!f.column.IsFilterOpen(fkResource));
        QCOMPARE(f.listed(), QList<int>());
        // The clear button empties the panel; the filter stays on.
        f.column.EnableFilter(fkDate, true);
        // Only the start is given, so the range has no end. 10005 is the one account dated on or
        // after this day.
        f.column.edtFDateBegin->SetDate(40560);
        QCOMPARE(f.listed(), QList<int>({10005}));
        // Unlike a click on the caption, this leaves the filter on. Being empty it adds no
        // condition, and as nothing else is on, the list is empty.
        f.column.ClearButton(fkDate)->click();
        QVERIFY(f.column.edtFDateBegin->IsEmpty());
        QVERIFY(f.column.IsFilterOn(fkDate));
        QCOMPARE(f.listed(), QList<int>());
    }

    void unavailablePanelIsClearedAndDisabled()
    {
        Fixture f;
        f.column.EnableFilter(fkResource, true);
        f.column.SetResource(101);
        QCOMPARE(f.listed().size(), 3);
        // Making a panel unavailable also switches its filter off and drops its value, so the grid
        // loses the condition at once.
        f.column.SetFilterAvailable(fkResource, false);
        QVERIFY(!f.column.Panel(fkResource)->isEnabled());
        QVERIFY(!f.column.IsFilterOn(fkResource));
        QCOMPARE(f.column.edtFResource->KeyValue(), QString());
        QCOMPARE(f.listed(), QList<int>());
        f.column.SetFilterAvailable(fkResource, true);
        QVERIFY(f.column.Panel(fkResource)->isEnabled());
        // A column disabled with its window (a run) keeps its conditions on a reload.
        f.column.EnableFilter(fkResource, true);
        f.column.SetResource(103);
        QWidget window;
        f.column.setParent(&window);
        // Disabling the window makes every panel in it report isEnabled() as false. That must not
        // be taken for an unavailable panel: the reload still has to apply resource 103.
        window.setEnabled(false);
        f.frame.RefreshTable(0, 0);
        QCOMPARE(f.listed(), QList<int>({10004}));
        // A QWidget deletes its children when it is destroyed, but the column is a member of the
        // Fixture, so it has to leave the window first.
        f.column.setParent(nullptr);
    }

    void treeButtonTakesThePickersChoice()
    {
        Fixture f;
        f.column.EnableFilter(fkDivision, true);
        int preselected = -1;
        // Stands in for running the dialog, which would otherwise wait for a user. It records the
        // ID the picker was opened with, then answers as if 103 had been picked and accepted.
        SetModalRunner([&](QDialog* d) {
            auto* picker = qobject_cast<TfTreePicker*>(d);
            preselected = picker->SelectedID;
            picker->SelectedID = 103;
            return int(QDialog::Accepted);
        });
        f.column.SetDivision(102);
        f.column.sbtnFDivisionTree->click();
        // The picker opens on the division already chosen, and its SelectedID is also where the
        // column reads the new choice from.
        QCOMPARE(preselected, 102);
        QCOMPARE(f.column.edtFDivision->KeyValue(), QString("103"));
        QCOMPARE(f.listed(), QList<int>({10004}));
        // "Закрыть" changes nothing.
        SetModalRunner([](QDialog*) { return int(QDialog::Rejected); });
        f.column.sbtnFDivisionTree->click();
        QCOMPARE(f.column.edtFDivision->KeyValue(), QString("103"));
    }

    void departmentListFollowsTheDivision()
    {
        Fixture f;
        // No filter is switched on in this test: the dependent lists follow the chosen value
        // alone.
        f.column.SetDivision(102);
        QCOMPARE(f.column.edtFDep->count(), 2);
        f.column.SetDep(102);
        // Division 104 has a single department and it is not 102, so the earlier choice must be
        // dropped; otherwise the filter would use a department the user cannot see in the list.
        f.column.SetDivision(104);
        QCOMPARE(f.column.edtFDep->count(), 1);
        // The chosen department is not listed under the new division.
        QCOMPARE(f.column.edtFDep->KeyValue(), QString());
        f.column.SetResource(101);
        QCOMPARE(f.column.edtFAccessLevel->count(), 2);
        // The check lists were filled by presetAll() in the Fixture and do not shrink with the
        // division or resource chosen above.
        QCOMPARE(f.column.edtFDivisionList->count(), 4);
        QCOMPARE(f.column.edtFResourceList->count(), 3);
        // The lists show their choice in the grid's selection colours.
        const QPalette pal = f.column.edtFDivisionList->palette();
        QCOMPARE(pal.color(QPalette::Highlight), ColorToQColor(GridSelectedColor, pal));
        QCOMPARE(pal.color(QPalette::HighlightedText), ColorToQColor(GridSelectedTextColor, pal));
        QCOMPARE(pal.color(QPalette::Base), ColorToQColor(GridBackgroundColor, pal));
    }
};

// Creates the application object that widgets need and runs the private slots as tests. The
// include after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFilterColumn)
#include "test_filtercolumn.moc"
