// The table frame over the program's own table models and grid views on a sample database.
#include "foundation/frame/RFrameEditTable.h"
#include "testsupport/FrameLayout.h"
#include "testsupport/PostFixture.h"

#include "data/tables/TableBuilders.h"
#include "data/views/GridViews.h"
#include "foundation/core/RTypes.h"
#include "foundation/forms/RFormControl.h"
#include "foundation/forms/RMenus.h"
#include "foundation/message/RMessage.h"
#include "foundation/multiedit/RMultiEditRec.h"
#include "platform/database/DatabaseError.h"
#include "platform/registry/Registry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
// Gives one entry per action, with "-" for a separator, so a list compares a whole menu at once
// and an index into it is also an index into actions().
QStringList menuTexts(const TRPopupMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

// The texts come in grid order, so a comparison checks the sorting as well as which rows were
// loaded.
QStringList column(const TRDBDrawGrid& grid, const QString& field)
{
    QStringList out;
    for (int i = 0; i < grid.RecordCount(); ++i)
        out << grid.GetCellText(i, field);
    return out;
}

// Everything a frame needs, built anew for each test. Members are destroyed in reverse order, so
// the window, with the frames it owns, goes before the post table, the views, the data source and
// the database that they use. Keep the declarations in that order.
struct Setup {
    posts::Database data;
    TFrameDataSource source;
    TTableViewList views;
    std::unique_ptr<TTableEdit> post = CreatePostTable();
    QWidget window;
    // Owned by the window through its parent, so it is not deleted here.
    TRFrameEditTable* frame = new TRFrameEditTable(&window);
    posts::PostForm form;
    int refreshes = 0;

    Setup()
    {
        source.Connection = data.db.get();
        // Reads TablesKey, which initTestCase sets before the first Setup is made.
        InitGridViews(views, {}, TablesKey);
        post->SetConnection(data.db.get());
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        window.resize(900, 500);
        // The window is shown before any view is set, since many tests ask for visibility, focus
        // or layout. No view is chosen here, so refreshes is still 0 when the constructor ends.
        window.show();
        frame->DataSource = &source;
        frame->OnRefresh = [this] { ++refreshes; };
        frame->SetTableEdit(*post);
        frame->SetEditForms(&form, {tvacAdd, tvacEdit, tvacCopy, tvacDelete});
    }
    TTableView* view(const char* name) const { return views.FindView(QLatin1String(name)); }
    void showPosts() { frame->SetTableView(view("PostEdit")); }
    // Posts past three first screens, shown with no time for the first one: the rest of them
    // still pending. Their count.
    int showLongPostList()
    {
        // Three times the first screen, so that rows are sure to remain after it. With FirstRows
        // at 100, for example, 300 posts would be added and 303 returned, counting the three of
        // the sample.
        constexpr int extra = 3 * TGridState::FirstRows;
        // The recursive query counts from 1 to extra and names the posts by their number, so a
        // test can look for the last one by name.
        data.db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
            + QString::number(extra) + ") INSERT INTO tPost (ShortName) SELECT 'Должность ' || i FROM n");
        // FirstScreenMs is static and shared by all frames. The old value is put back right after
        // the load, or later tests would also get their rows in pieces.
        const int firstScreen = TRFrameEditTable::FirstScreenMs;
        TRFrameEditTable::FirstScreenMs = 0;
        showPosts();
        TRFrameEditTable::FirstScreenMs = firstScreen;
        return extra + 3;
    }
    // The employees in the frame, with their accounts in a child frame below it.
    TRFrameEditTable* showEmployeesWithAccounts()
    {
        auto* accounts = new TRFrameEditTable(&window);
        window.layout()->addWidget(accounts);
        accounts->DataSource = &source;
        // The child is linked before either view is set, and the employees are shown first, so
        // there is a current employee by the time the accounts load.
        frame->AddChildTable(accounts);
        frame->SetTableView(view("EmployerEdit"));
        accounts->SetTableView(view("AccountEdit"));
        return accounts;
    }
};
}

// Qt Test runs the private slots in the order of declaration and feeds a slot from the one named
// after it with _data. Each test makes its own Setup, but the editor hooks, the grid colours,
// FirstScreenMs and the multi-edit forms are shared by the whole program, so what a test changes
// there can reach the next one.
class TestFrame : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, ahead of the other slots; the globals set here hold for the whole
    // run.
    void initTestCase()
    {
        TablesKey = "\\Software\\Vortelin\\Tables";
        CurrentUserText = "Администратор";
    }

    // The frame's grid keeps its text measures between loads; a caption measured in one title
    // font is measured again in another.
    void headerMeasuresFollowTheTitleFont()
    {
        Setup s;
        s.showPosts();
        TRDBDrawGrid& grid = *s.frame->grdData;
        // The field is a copy, so the changes below take effect only when SetField hands it back.
        TGridField field = grid.GetField(0);
        field.Caption = "Номер итерации";
        // Just wide enough for the caption in the plain font with 4 pixels to spare. The bold text
        // is wider, no longer fits and needs a higher header.
        field.Width = QFontMetrics(grid.TitleFont()).horizontalAdvance(field.Caption) + 4;
        grid.SetField(0, field);
        // Without this a minimum height could hide the difference between the two fonts.
        grid.Title.MinHeight = 0;
        const int base = grid.HeaderHeight();
        grid.Title.FontStyle = gfsBold;
        QVERIFY(grid.HeaderHeight() > base);
        // Back to the plain font: a measure kept from the bold one would show here as a header
        // that stays too high.
        grid.Title.FontStyle = 0;
        QCOMPARE(grid.HeaderHeight(), base);
    }

    void firstLoadShowsTheRows()
    {
        Setup s;
        s.showPosts();
        QCOMPARE(s.frame->lbTableName->text(), QString("\"Должности\"  "));
        QCOMPARE(s.frame->grdData->RecordCount(), 3);
        // The order of the table itself, as no sort is active. The sorting tests below depend on
        // this differing from the alphabetical order.
        QCOMPARE(column(*s.frame->grdData, "ShortName"), (QStringList{"Инженер", "Бухгалтер", "Начальник"}));
        // One load reports itself exactly once; setting up the frame beforehand reported nothing.
        QCOMPARE(s.refreshes, 1);
        QCOMPARE(s.frame->lbQFilter->text(), QString("Краткое наименование"));
        QVERIFY(s.frame->edtQFilterString->isVisible());
        QVERIFY(s.frame->lbTableInfo->text().startsWith("Запись: 1 из 3"));
        const TTableViewActions a = s.frame->AvailableActions();
        for (int act : {tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacField, tvacSort})
            QVERIFY2(a.Has(act), qPrintable(QString::number(act)));
        // No export is part of the program yet: it is not offered.
        QVERIFY(!a.Has(tvacUnload));
        // The button stays on the tool bar and is only disabled, whereas the table menu leaves the
        // action out.
        QVERIFY(!s.frame->Buttons[tvacUnload]->isEnabled());
    }

    // A list search field's values are read when the user reaches the input, not with the load;
    // a new load makes them due again.
    void listSearchFieldReadsItsValuesWhenReached()
    {
        Setup s;
        TTableView* posts = s.view("PostEdit");
        // Changed before the view is shown, because the input that goes with the field type is
        // chosen when the view is set.
        posts->SearchField()->FieldType = tvftList;
        s.showPosts();
        QComboBox* list = s.frame->edtQFilterStringList;
        QVERIFY(list->isVisible());
        // The input is already visible but holds nothing, which shows that the load itself did not
        // read the values.
        QCOMPARE(list->count(), 0);
        // The event is sent straight to the widget, so the result does not depend on the window
        // system giving the window focus.
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(list->lineEdit(), &focus);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // The values come sorted, not in the order of the rows.
        QCOMPARE(items, (QStringList{"Бухгалтер", "Инженер", "Начальник"}));
        s.data.db->exec("INSERT INTO tPost (ShortName, FullName) VALUES ('Аудитор', 'Аудитор')");
        QApplication::sendEvent(list->lineEdit(), &focus);
        QCOMPARE(list->count(), 3); // read once per load
        // Setting the same view again counts as a new load and makes the values due once more.
        s.frame->SetTableView(posts);
        // Sent to the combo box itself this time, while the earlier ones went to its line edit:
        // either way of reaching the input reads the values.
        QApplication::sendEvent(list, &focus);
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->itemText(0), QString("Аудитор"));
    }

    void withoutConnectionOnlyViewSettings()
    {
        Setup s;
        // Taken away before the view is set, so the frame never loads with a connection.
        s.source.Connection = nullptr;
        s.showPosts();
        QCOMPARE(s.frame->grdData->RecordCount(), 0);
        // The columns come from the view's settings and need no database.
        QCOMPARE(s.frame->grdData->FieldCount(), 2);
        // The whole set is compared, so an action on records that slipped in would be noticed too.
        QCOMPARE(s.frame->AvailableActions(), (TTableViewActions{tvacField, tvacSort, tvacFilter, tvacColorScheme}));
        // Nothing was loaded, so OnRefresh was not called either.
        QCOMPARE(s.refreshes, 0);
    }

    // A long list shows its first rows at once and reads the rest between events; a filter
    // typed while they come shows only its own rows, none of the earlier load's.
    void longListArrivesBehindItsFirstScreen()
    {
        Setup s;
        const int total = s.showLongPostList();
        // Read after the helper has put the usual value back, so this is the value to restore in
        // the two reloads below.
        const int firstScreen = TRFrameEditTable::FirstScreenMs;
        TRDBDrawGrid& grid = *s.frame->grdData;
        QVERIFY(grid.RowsPending());
        QVERIFY(grid.RecordCount() < total);
        // The macro keeps the event loop running while it waits, which is what lets the remaining
        // rows come in.
        QTRY_COMPARE_WITH_TIMEOUT(grid.RecordCount(), total, 20000);
        QVERIFY(!grid.RowsPending());
        QVERIFY(s.frame->lbTableInfo->text().startsWith(QString("Запись: 1 из %1").arg(total)));

        // A write on the connection waits for no statement stepped across events: the rest
        // is read first, so a rollback cannot end the list early.
        TRFrameEditTable::FirstScreenMs = 0;
        s.frame->RefreshTable(0, 0);
        TRFrameEditTable::FirstScreenMs = firstScreen;
        QVERIFY(grid.RowsPending());
        // No events run between this call and the checks below, so beginTrans itself must have
        // read the remaining rows.
        s.data.db->beginTrans();
        QVERIFY(!grid.RowsPending());
        QCOMPARE(grid.RecordCount(), total);
        // The delete and its rollback must leave the grid alone: its rows were all read before the
        // transaction began.
        s.data.db->exec("DELETE FROM tPost WHERE PostID > 3");
        s.data.db->rollbackTrans();
        QCOMPARE(grid.RecordCount(), total);

        TRFrameEditTable::FirstScreenMs = 0;
        s.frame->RefreshTable(0, 0);
        TRFrameEditTable::FirstScreenMs = firstScreen;
        // The filter has to arrive in the middle of a load, so it matters that rows are still
        // pending here.
        QVERIFY(grid.RowsPending());
        s.frame->edtQFilterString->setFocus();
        for (const QChar c : QString("бух")) // typed key by key, as keyClicks cannot for Cyrillic
            QTest::sendKeyEvent(QTest::KeyAction::Click, s.frame->edtQFilterString, Qt::Key_unknown, QString(c),
                Qt::NoModifier);
        // Return applies the filter at once instead of waiting for the typing delay.
        QTest::keyClick(s.frame->edtQFilterString, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!grid.RowsPending(), 20000);
        // Leaves time for rows of the abandoned load to turn up, if any were still on their way,
        // before the list is compared.
        QTest::qWait(50);
        QCOMPARE(column(grid, "ShortName"), QStringList{"Бухгалтер"});
    }


    // The table menu opened and closed with Esc while a long list arrives closes only the menu:
    // the rows go on coming into the frame, which stays open.
    void escInTheTableMenuWhileTheRowsCome()
    {
        Setup s;
        const int total = s.showLongPostList();
        TRDBDrawGrid& grid = *s.frame->grdData;
        QVERIFY(grid.RowsPending());
        // The event carries the same point twice, in viewport and in screen coordinates, as a real
        // right click would.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), grid.viewport()->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(grid.viewport(), &click);
        // The menu need not be open when sendEvent returns, so its opening is waited for.
        QTRY_VERIFY(s.frame->pmMenu->isVisible());
        QTest::keyClick(s.frame->pmMenu, Qt::Key_Escape);
        QTRY_VERIFY(!s.frame->pmMenu->isVisible());
        // Esc must be used up by the menu; had it reached the frame's window as well, the frame
        // could have closed with it.
        QVERIFY(s.frame->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(grid.RecordCount(), total, 20000);
        QVERIFY(s.frame->lbTableInfo->text().startsWith(QString("Запись: 1 из %1").arg(total)));
    }

    // A read on the list's connection that waits for another program's lock lets the event loop
    // run: the list's rest is read before the wait, as before any statement of the connection, so
    // the whole list stands all along it and nothing steps the waiting handle; once the lock is
    // let go the list loads again whole.
    void longListIsWholeWhileItsConnectionWaitsForALock()
    {
        Setup s;
        const int total = s.showLongPostList();
        TRDBDrawGrid& grid = *s.frame->grdData;
        // A list already complete would make the rest of the test prove nothing.
        QVERIFY(grid.RowsPending() && grid.RecordCount() < total);

        // A second connection to the same file plays the other program. Its exclusive transaction
        // keeps the first connection from reading until the ROLLBACK below.
        auto holder = vt::Database::openFile(s.data.path);
        holder->exec("BEGIN EXCLUSIVE;");
        // The timer notes the record count every 10 ms for as long as the event loop runs during
        // the wait.
        int ticks = 0;
        QSet<int> countsSeen;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            countsSeen << grid.RecordCount();
        });
        ticker.start();
        QString error;
        // The call returns only by failing, since the lock is not let go until later. The error is
        // kept and compared after the ticker has stopped.
        try {
            s.data.db->scalar("SELECT Count(*) FROM tPost");
        } catch (const vt::DatabaseError& e) {
            error = e.text();
        }
        ticker.stop();
        QCOMPARE(error, QString("database is locked"));
        // The event loop ran all along the wait.
        QVERIFY2(ticks >= 50, qPrintable(QString::number(ticks)));
        // One value in the set means that the count was the same at every tick: the list was
        // complete before the wait began and stayed so.
        QCOMPARE(countsSeen, QSet<int>{total});
        QVERIFY(!grid.RowsPending());

        // Ends the other connection's transaction, so the reload below can read again.
        holder->exec("ROLLBACK;");
        const int firstScreen = TRFrameEditTable::FirstScreenMs;
        TRFrameEditTable::FirstScreenMs = 0;
        s.frame->RefreshTable(0, 0);
        TRFrameEditTable::FirstScreenMs = firstScreen;
        QTRY_COMPARE_WITH_TIMEOUT(grid.RecordCount(), total, 20000);
        QVERIFY(!grid.RowsPending());
        // Posts are numbered up to total - 3, as three belong to the sample. Finding the last name
        // exactly once shows that the reload neither stopped early nor repeated the end of the
        // list.
        QCOMPARE(column(grid, "ShortName").count("Должность " + QString::number(total - 3)), 1);
    }

    void quickFilterWaitsForTyping()
    {
        Setup s;
        s.showPosts();
        // Loads are counted from here, so the first one, made by showing the view, does not
        // matter.
        const int loads = s.frame->LoadCount();
        s.frame->edtQFilterString->setFocus();
        QTest::keyClick(s.frame->edtQFilterString, Qt::Key_B); // starts the delay
        // setText is not typing and starts no delay of its own. The key press before it did that,
        // and the load then takes the text found in the input when the delay ends, "бух" and not
        // "b".
        s.frame->edtQFilterString->setText("бух");
        QVERIFY(s.frame->TimerQFilter->isActive());
        // Nothing has been loaded yet; the change is still waiting for the timer.
        QCOMPARE(s.frame->LoadCount(), loads);
        QTRY_COMPARE_WITH_TIMEOUT(s.frame->LoadCount(), loads + 1, 2000);
        // The lower case "бух" finds "Бухгалтер": the filter does not mind the case, in Cyrillic
        // as well.
        QCOMPARE(column(*s.frame->grdData, "ShortName"), QStringList{"Бухгалтер"});
        QVERIFY(s.frame->WherePart().startsWith("WHERE"));
        QVERIFY(!s.frame->TimerQFilter->isActive());
    }

    void enterLoadsAtOnceAndOnlyOnce()
    {
        Setup s;
        s.showPosts();
        const int loads = s.frame->LoadCount();
        s.frame->edtQFilterString->setFocus();
        QTest::keyClick(s.frame->edtQFilterString, Qt::Key_B);
        s.frame->edtQFilterString->setText("нач");
        QTest::keyClick(s.frame->edtQFilterString, Qt::Key_Return);
        // Checked without any waiting, because Return loads before the key event is finished.
        QCOMPARE(s.frame->LoadCount(), loads + 1);
        QVERIFY(!s.frame->TimerQFilter->isActive());
        // Gives the delay started by the first key time to run out, to show that Return cancelled
        // it and no second load follows.
        QTest::qWait(800);
        QCOMPARE(s.frame->LoadCount(), loads + 1);
        QCOMPARE(column(*s.frame->grdData, "ShortName"), QStringList{"Начальник"});
    }

    void keypadPlusSeparatesValues()
    {
        Setup s;
        s.showPosts();
        s.frame->edtQFilterString->setFocus();
        s.frame->edtQFilterString->setText("инж");
        // The modifier tells the keypad's plus from the one on the main keys. The first writes the
        // separator "; ", the second, pressed below, an ordinary "+".
        QTest::keyClick(s.frame->edtQFilterString, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(s.frame->edtQFilterString->text(), QString("инж; "));
        QTest::keyClick(s.frame->edtQFilterString, Qt::Key_Plus);
        QCOMPARE(s.frame->edtQFilterString->text(), QString("инж; +"));
        // The values are alternatives: a row that matches either one is shown, which gives two of
        // the three posts.
        s.frame->edtQFilterString->setText("инж; нач");
        QTest::keyClick(s.frame->edtQFilterString, Qt::Key_Return);
        QCOMPARE(column(*s.frame->grdData, "ShortName"), (QStringList{"Инженер", "Начальник"}));
    }

    void sameSelectIsNotReloaded()
    {
        Setup s;
        s.frame->SetCheckedTable(true);
        s.showPosts();
        // Rows 0 and 2, with a gap between them, so that two checks are expected below.
        s.frame->grdData->SetChecked(0, true);
        s.frame->grdData->SetChecked(2, true);
        const int loads = s.frame->LoadCount(), refreshes = s.refreshes;
        // Neither the filter nor the sort has changed, so UpdateTable finds the same select and
        // stops before loading. OnRefresh stays silent as well.
        s.frame->UpdateTable(0, 0);
        QCOMPARE(s.frame->LoadCount(), loads);
        QCOMPARE(s.refreshes, refreshes);
        // A forced reload with the same filter keeps the checks...
        s.frame->RefreshTable(0, 0);
        // RefreshTable loads even though the select is the same; this is the difference between
        // the two calls.
        QCOMPARE(s.frame->LoadCount(), loads + 1);
        QCOMPARE(s.frame->grdData->GetCheckedIDs().size(), 2);
        // ...a changed WHERE part drops them.
        s.frame->edtQFilterString->setText("н");
        s.frame->UpdateTable(0, 0);
        // After the load the text in the input is the filter in force, so there is no change left
        // to apply.
        QVERIFY(s.frame->FilterChanged() == false);
        QCOMPARE(s.frame->grdData->GetCheckedIDs().size(), 0);
    }

    void headerClickSorts()
    {
        Setup s;
        s.showPosts();
        // OnChangeSort takes a grid field, so the column is looked up by name instead of relying
        // on its position.
        TGridField shortName;
        for (const TGridField& f : s.frame->grdData->Fields())
            if (f.FieldName == "ShortName")
                shortName = f;
        // The handler is called directly in place of a mouse click. The first call sorts upwards,
        // and the second, on the same column, turns the order round.
        s.frame->grdData->OnChangeSort(shortName);
        QVERIFY(s.frame->OrderByPart().startsWith("ORDER BY"));
        QCOMPARE(column(*s.frame->grdData, "ShortName"), (QStringList{"Бухгалтер", "Инженер", "Начальник"}));
        s.frame->grdData->OnChangeSort(shortName);
        QCOMPARE(column(*s.frame->grdData, "ShortName"), (QStringList{"Начальник", "Инженер", "Бухгалтер"}));
        // The sort is kept in the view, which is where the menu builder looks when it decides
        // whether to offer cancelling it.
        QVERIFY(s.view("PostEdit")->SortActive);
        // The table menu now offers to cancel it.
        s.frame->BuildMenu(1);
        QVERIFY(menuTexts(*s.frame->pmMenu).contains("Отмена сортировки"));
    }

    void gridColoursFollowTheSettings()
    {
        Setup s;
        const TColor first = GridFirstRowColor;
        // Both colours are set before the view is shown, as the grid takes them over then.
        GridFirstRowColor = 0x123456;
        GridSelectedColor = 0x00FF00;
        s.showPosts();
        QCOMPARE(s.frame->grdData->FirstRowColor, 0x123456);
        QCOMPARE(s.frame->grdData->SelectedColor, 0x00FF00);
        // The colours are globals that outlive the test, so they are set again as soon as the grid
        // has been checked.
        GridFirstRowColor = first;
        GridSelectedColor = 0x80E080;

        TTableView* v = s.view("PostEdit");
        TTableViewColorScheme scheme;
        scheme.Caption = "Инженеры";
        // A scheme of one rule: rows whose ShortName equals "Инженер" get their own row colour.
        TTableViewColorSchemeField rule;
        rule.FieldName = "ShortName";
        rule.FieldType = tvftString;
        rule.Value = "Инженер";
        rule.CompareType = tvctEqual;
        rule.UseCondition = true;
        rule.FirstRowColor = 0x0000FF;
        scheme.AddField(rule);
        v->AddColorScheme(&scheme);
        s.frame->BuildMenu(6);
        QCOMPARE(menuTexts(*s.frame->pmMenu).first(), QString("Инженеры"));
        // Runs the item's whole chain: the scheme is checked, the view works out its active
        // schemes, the frame passes them to the grid and the view is marked as modified. The next
        // two checks look at both ends of it.
        s.frame->pmMenu->actions().first()->trigger();
        QVERIFY(v->Modified);
        QCOMPARE(s.frame->grdData->ColorSets().size(), 1);
        // Built again because an open menu does not follow the view; the reset item appears only
        // once a scheme is active.
        s.frame->BuildMenu(6);
        QVERIFY(menuTexts(*s.frame->pmMenu).contains("Сброс цветовых схем"));
    }

    // In the first row the separator after the refresh item ends up last, as the later groups are
    // empty, and is removed. In the second no hook is filled, so the export and settings groups
    // are missing and the menu ends with the delete item. The shortcut follows the text after a
    // tab.
    void tableMenus_data()
    {
        QTest::addColumn<bool>("onlyRefresh");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("only refresh") << true << QStringList{"Должности", "Обновить"};
        QTest::newRow("default") << false
                                 << QStringList{"Должности", "Обновить", "-", "Добавить ...\tInsert",
                                        "Изменить ...\tEnter", "Копировать ...\tF5", "Удалить ...\tDelete"};
    }
    void tableMenus()
    {
        QFETCH(bool, onlyRefresh);
        Setup s;
        // Set before the menu is built; the builder reads MenuActions afresh each time.
        if (onlyRefresh)
            s.frame->MenuActions = {tvacRefresh};
        s.showPosts();
        s.frame->BuildMenu(1);
        QTEST(menuTexts(*s.frame->pmMenu), "items");
        QVERIFY(TRPopupMenu::IsTitle(s.frame->pmMenu->actions().first()));
        // The title is written in bold grey.
        auto* title = qobject_cast<QWidgetAction*>(s.frame->pmMenu->actions().first());
        // The title is a widget action holding a label, so its look is read from the label and not
        // from the action.
        QLabel* label = qobject_cast<QLabel*>(title->defaultWidget());
        // Style settings reach a widget's palette and font when it is polished, which otherwise
        // waits until it is shown; this menu never is.
        label->ensurePolished();
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
        QVERIFY(label->font().bold());
    }

    void buttonHints_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("hint");
        // The position in the list is the action number, from 0 to 15, so the entries must keep
        // the order of the actions. Action 9 has no hint.
        const QStringList hints = {"Обновить", "Добавить [Insert]", "Изменить [Enter]", "Копировать [F5]",
            "Удалить [Delete]", "Отметить все [Ctrl+D]", "Снять все отметки [Ctrl+F]", "Сохранить таблицу [Ctrl+S]",
            "Подчиненные данные", "", "Настройка таблицы [F2]", "Текущая сортировка [F3]", "Текущий фильтр [F4]",
            "Текущая цветовая схема [F5]", "Переместить вверх [Num +]", "Переместить вниз [Num –]"};
        for (int i = 0; i < hints.size(); ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i << hints[i];
    }
    void buttonHints()
    {
        QFETCH(int, action);
        // A frame with no data source, view or parent: the hints have to be there from
        // construction.
        TRFrameEditTable frame;
        QTEST(frame.Buttons[action]->toolTip(), "hint");
    }

    void executeMenuGivesTheButtonItsFirstItem()
    {
        Setup s;
        s.frame->SetButtonActions(TTableViewActions::All());
        s.showPosts();
        QMenu first, second;
        int firstRuns = 0, secondRuns = 0, reportRuns = 0;
        first.addAction("Печать", [&] { ++firstRuns; });
        second.addAction("Отчет", [&] { ++secondRuns; });
        second.addAction("Сводка", [&] { ++reportRuns; });
        // Two menus in a row, to show that the second replaces the first completely: the button
        // takes its text and its click from the second one only.
        s.frame->SetExecutePopupMenu(&first);
        s.frame->SetExecutePopupMenu(&second);
        QToolButton* button = s.frame->Buttons[tvacExecuteAction];
        QCOMPARE(button->text(), QString("Отчет"));
        QCOMPARE(button->menu(), &second);
        // A click on the button runs the first item of the menu, while the menu itself offers the
        // others.
        button->click();
        QCOMPARE(secondRuns, 1);
        QCOMPARE(firstRuns, 0);
        // The table menu carries a copy of each item.
        s.frame->BuildMenu(1);
        const QStringList items = menuTexts(*s.frame->pmMenu);
        QVERIFY(items.contains("Отчет"));
        QVERIFY(items.contains("Сводка"));
        // The trigger goes to the copy in the table menu, and the count rises only because the
        // copy passes it on to the original action. The index fits both lists, as menuTexts gives
        // one entry per action.
        s.frame->pmMenu->actions().at(items.indexOf("Сводка"))->trigger();
        QCOMPARE(reportRuns, 1);
        // With an empty menu the button loses its text and a click does nothing, so secondRuns
        // stays at 1. It must not hold on to the first item of the menu before.
        QMenu empty;
        s.frame->SetExecutePopupMenu(&empty);
        QCOMPARE(button->text(), QString());
        button->click();
        QCOMPARE(secondRuns, 1);
        // A first item whose window is not there yet: the button is disabled and says why.
        QVERIFY(button->isEnabled());
        QMenu later;
        MarkNotAvailable(later.addAction("Генерация паролей"));
        s.frame->SetExecutePopupMenu(&later);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), QString("Генерация паролей: ") + NotAvailableText);
        // Going back to a menu that can be used has to undo both effects, the disabled state and
        // the explaining hint.
        s.frame->SetExecutePopupMenu(&second);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), TableViewActionHint(tvacExecuteAction));
    }

    void tableMenuWithEveryEditor()
    {
        Setup s;
        auto& hooks = FrameEditorHooks();
        // The menu only asks whether a hook is filled, and nothing is triggered here, so an empty
        // function will do.
        const auto none = [](TRFrameEditTable&) { return false; };
        hooks.FieldEditor = hooks.SortList = hooks.FilterList = hooks.ColorSchemeList = none;
        hooks.Export = [](TRFrameEditTable&) {};
        s.showPosts();
        s.frame->BuildMenu(1);
        const QStringList items = menuTexts(*s.frame->pmMenu);
        // Cleared before the comparison, not after: QCOMPARE leaves the function when it fails,
        // and the global hooks would then stay filled for the tests that follow.
        hooks = TFrameEditorHooks();
        // With every hook filled each group shows, parted by single separators. The two check
        // actions are not in the frame's default menu set, and their empty group adds no
        // separator.
        QCOMPARE(items,
            (QStringList{"Должности", "Обновить", "-", "Добавить ...\tInsert", "Изменить ...\tEnter",
                "Копировать ...\tF5", "Удалить ...\tDelete", "-", "Сохранить таблицу\tCtrl+S", "-",
                "Настройка таблицы ...\tCtrl+F2", "Настройка сортировок ...\tCtrl+F3",
                "Настройка фильтров ...\tCtrl+F4", "Настройка цветовых схем ...\tCtrl+F5"}));
    }

    void searchAndFieldMenus()
    {
        Setup s;
        s.showPosts();
        s.frame->BuildMenu(2);
        QCOMPARE(menuTexts(*s.frame->pmMenu),
            (QStringList{"Краткое наименование", "-", "Очистить", "Установить по умолчанию"}));
        // The only search field is both the current one, shown by the check mark, and the saved
        // one, shown as the default action.
        QVERIFY(s.frame->pmMenu->actions().first()->isChecked());
        QCOMPARE(s.frame->pmMenu->defaultAction(), s.frame->pmMenu->actions().first());

        s.frame->BuildMenu(3);
        QStringList fields = menuTexts(*s.frame->pmMenu);
        QVERIFY(fields.contains("Примечание"));
        QVERIFY(!fields.contains("Настройка таблицы ...\tCtrl+F2")); // no field editor yet
        // Showing a hidden column reloads with it.
        QAction* description = s.frame->pmMenu->actions().at(fields.indexOf("Примечание"));
        QVERIFY(!description->isChecked());
        // Triggering the item makes the column visible and forces a reload, so the last SQL must
        // now name the column's field. The change belongs to the view's settings, which are
        // therefore marked as modified.
        description->trigger();
        QVERIFY(s.frame->LastSQL().contains("[Description]"));
        QVERIFY(s.view("PostEdit")->Modified);
    }

    // Choosing another search field filters by it at once; its menu button can be seen.
    void switchingTheSearchFieldRefilters()
    {
        Setup s;
        // Set before the view is shown. The list gives ShortName search position 0 and FullName
        // position 1.
        s.view("PostEdit")->SetSearchFields("ShortName;FullName");
        s.showPosts();
        QCOMPARE(s.frame->sbtnQFilterMenu->arrowType(), Qt::DownArrow);
        s.frame->edtQFilterString->setText("бух");
        QTest::keyClick(s.frame->edtQFilterString, Qt::Key_Return);
        QVERIFY(s.frame->WherePart().contains("ShortName"));
        const int loads = s.frame->LoadCount();
        s.frame->BuildMenu(2);
        // The second item is the radio for search position 1, as the radios come first in the
        // menu.
        s.frame->pmMenu->actions().at(1)->trigger();
        QCOMPARE(s.frame->lbQFilter->text(), s.view("PostEdit")->SearchField()->Caption);
        // Exactly one load: the change of field filters at once and leaves no delayed load behind.
        QCOMPARE(s.frame->LoadCount(), loads + 1);
        QVERIFY2(s.frame->WherePart().contains("FullName"), qPrintable(s.frame->WherePart()));
        // The typed text has moved over to the new field; a condition on the old one would go on
        // hiding rows.
        QVERIFY(!s.frame->WherePart().contains("ShortName"));
    }

    void settingsButtonsWithoutEditorOpenTheirMenu()
    {
        Setup s;
        s.showPosts();
        bool opened = false;
        // The hook captures a local variable by reference, so it must be taken out again before
        // the test ends, as happens further down.
        FrameEditorHooks().FieldEditor = [&](TRFrameEditTable&) {
            opened = true;
            return true;
        };
        // F2 in the grid reaches the same editor hook that the menu items use.
        QTest::keyClick(s.frame->grdData, Qt::Key_F2);
        QVERIFY(opened);
        s.frame->BuildMenu(1);
        QVERIFY(menuTexts(*s.frame->pmMenu).contains("Настройка таблицы ...\tCtrl+F2"));
        s.frame->BuildMenu(3);
        // The item comes last in the field menu, after the columns and a separator.
        QCOMPARE(menuTexts(*s.frame->pmMenu).last(), QString("Настройка таблицы ...\tCtrl+F2"));
        // Emptying the hook is enough for the item to go from the next menu built, as the builder
        // asks for the hook each time.
        FrameEditorHooks().FieldEditor = {};
        s.frame->BuildMenu(1);
        QVERIFY(!menuTexts(*s.frame->pmMenu).contains("Настройка таблицы ...\tCtrl+F2"));
    }


    // A frame with the main window's tool buttons and action menu beside a side panel as wide as
    // the main window's tree, at common window widths and with the quick filter at either end of
    // its splitter: the tool bar stays whole, nothing covers a caption, the captions keep their
    // texts, and the quick filter shares the tool bar's row only where both fit.
    void narrowWindows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("qfilter");
        // Four widths by three quick filter sizes give twelve cases, each named after its two
        // values.
        for (int width : {800, 900, 1023, 1280})
            for (int qfilter : {150, 200, 300})
                QTest::addRow("%d px, quick filter %d", width, qfilter) << width << qfilter;
    }
    void narrowWindows()
    {
        QFETCH(int, width);
        QFETCH(int, qfilter);
        Setup s;
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* tree = new QWidget(&window);
        // A fixed width, so that the frame's share of the window can be worked out: at 800 pixels
        // it gets 800 - 255 = 545.
        tree->setFixedWidth(255);
        auto* data = new QWidget(&window);
        // Ignoring its size hint lets the panel become as narrow as the window makes it; otherwise
        // the contents could hold the window wider than the case asks for.
        data->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        (new QVBoxLayout(data))->addWidget(s.frame);
        // The layout has moved the frame from the window of Setup into this panel. It is now
        // deleted with the local window, which goes before Setup does.
        data->layout()->setContentsMargins(0, 0, 0, 0);
        row->addWidget(tree);
        row->addWidget(data, 1);
        QMenu execute;
        // The first item's text goes on the button, which makes it wider than the others and the
        // tool bar harder to fit.
        execute.addAction("Генерация паролей");
        execute.addAction("Формирование документов");
        s.frame->SetButtonActions({tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacExecuteAction,
            tvacField, tvacSort, tvacFilter, tvacColorScheme});
        s.frame->SetExecutePopupMenu(&execute);
        s.showPosts();
        window.resize(width, 500);
        window.show();
        // As the splitter leaves it.
        s.frame->plQFilter->setFixedWidth(qfilter);
        // The layout settles only as events are handled, so sizes are waited for before anything
        // is measured.
        QTRY_COMPARE_WITH_TIMEOUT(s.frame->width(), width - 255, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(vt::test::frameLayoutFaults(*s.frame), QStringList(), 5000);

        // The width at which both fit in one row: ten plain buttons of 32, four dividers of 8, the
        // action button as wide as its text makes it, the quick filter and fixed gaps. With a
        // filter of 150 this is 6 + 20 + 150 + 7 + 320 + 32 = 535 plus the action button.
        const int oneRow = 6 + 20 + qfilter + 7 + 10 * 32 + 4 * 8 + s.frame->Buttons[tvacExecuteAction]->width();
        const QRect filter = vt::test::placeIn(s.frame, s.frame->plQFilter);
        const QRect tools = vt::test::placeIn(s.frame, s.frame->ToolBar);
        // Compares two conditions, so it checks both directions: the tool bar is below the quick
        // filter when the row is too narrow, and is not when there is room.
        QCOMPARE(tools.top() >= filter.bottom(), s.frame->width() < oneRow);
        // A second row adds 36 to the height of the top panel, 92 instead of 56.
        QCOMPARE(s.frame->plTop->height(), s.frame->width() < oneRow ? 56 + 36 : 56);
        QVERIFY(vt::test::placeIn(s.frame, s.frame->plTableInfo).top() >= tools.bottom());

        // Cut short in a narrow panel, the caption is whole in its tooltip.
        const QString caption = QStringLiteral("Краткое наименование");
        if (s.frame->lbQFilter->text() != caption) {
            QVERIFY(s.frame->lbQFilter->text().endsWith("..."));
            // What remains after taking off the three dots must be the beginning of the caption.
            QVERIFY(caption.startsWith(s.frame->lbQFilter->text().chopped(3)));
            QCOMPARE(s.frame->lbQFilter->toolTip(), caption);
        }
        QCOMPARE(s.frame->lbTableName->text(), QStringLiteral("\"Должности\"  "));
        QCOMPARE(s.frame->lbTableInfo->text(), QStringLiteral("Запись: 1 из 3"));
        QCOMPARE(s.frame->Buttons[tvacExecuteAction]->text(), QStringLiteral("Генерация паролей"));
        // The action button shows its text in full, so it needs no tooltip to repeat it.
        QCOMPARE(s.frame->Buttons[tvacExecuteAction]->toolTip(), QString());
        QCOMPARE(s.frame->Buttons[tvacRefresh]->toolTip(), QStringLiteral("Обновить"));
    }

    void toolBarArrangement()
    {
        Setup s;
        // A divider is shown only with the buttons it belongs to. The check buttons and the action
        // button are not among the default ones, so their dividers are hidden too.
        QVERIFY(s.frame->btnDivRefresh->isVisibleTo(s.frame));
        QVERIFY(s.frame->btnDivEdit->isVisibleTo(s.frame));
        QVERIFY(!s.frame->btnDivChecked->isVisibleTo(s.frame));
        QVERIFY(s.frame->btnDivUnload->isVisibleTo(s.frame));
        QVERIFY(!s.frame->btnDivExecute->isVisibleTo(s.frame));
        QVERIFY(!s.frame->Buttons[tvacCheckedAll]->isVisibleTo(s.frame));
        // A single button needs nothing to part it from others, and the frame's width then stops
        // at its lower limit of 300.
        s.frame->SetButtonActions({tvacRefresh});
        for (QWidget* d : {s.frame->btnDivRefresh, s.frame->btnDivEdit, s.frame->btnDivUnload})
            QVERIFY(!d->isVisibleTo(s.frame));
        QCOMPARE(s.frame->minimumWidth(), 300);
        // All sixteen buttons of 32 and five dividers of 8 with the fixed gaps give 6 + 20 + 512 +
        // 40 = 578.
        s.frame->SetButtonActions(TTableViewActions::All());
        // The quick filter goes above the tool bar rather than make the frame wider.
        QCOMPARE(s.frame->minimumWidth(), 6 + 20 + 16 * 32 + 5 * 8);
        s.frame->SetQFilterVisible(false);
        QVERIFY(!s.frame->plQFilter->isVisibleTo(s.frame));
        // Still 578: as the quick filter can move to a row of its own, it had no part in the
        // minimum even while it was visible.
        QCOMPARE(s.frame->minimumWidth(), 6 + 20 + 16 * 32 + 5 * 8);
        // A wider action button widens the minimum by as much.
        QMenu execute;
        execute.addAction("Генерация паролей");
        s.frame->SetExecutePopupMenu(&execute);
        // Fifteen buttons keep the usual width, and the sixteenth counts with the width its text
        // needs.
        QCOMPARE(s.frame->minimumWidth(), 6 + 20 + 15 * 32 + 5 * 8 + s.frame->Buttons[tvacExecuteAction]->width());
        QVERIFY(s.frame->Buttons[tvacExecuteAction]->width() > 32);
    }

    void childFollowsTheMaster()
    {
        Setup s;
        TRFrameEditTable* accounts = s.showEmployeesWithAccounts();
        QVERIFY(s.frame->CurrentID() > 0);
        // Counts the accounts straight from the database, as a measure independent of the frame.
        const auto accountsOf = [&](int employer) {
            return s.data.db->scalar(QString("SELECT Count(*) FROM tAccount WHERE EmployerID=%1").arg(employer))
                .toInt();
        };
        QCOMPARE(accounts->grdData->RecordCount(), accountsOf(s.frame->CurrentID()));
        // Moving the current row reloads the child 200 ms later, once.
        const int loads = accounts->LoadCount();
        int target = -1;
        // Looks for an employee with a different number of accounts. With equal numbers the count
        // at the end would come out right even if the child had not followed.
        for (int i = 0; i < s.frame->grdData->RecordCount() && target < 0; ++i)
            if (accountsOf(s.frame->grdData->GetRecord(i).ID) != accountsOf(s.frame->CurrentID()))
                target = i;
        QVERIFY(target >= 0);
        s.frame->grdData->MoveTo(target);
        QVERIFY(s.frame->TimerRefreshChildTables->isActive());
        // The move has only started the timer; the child still shows the accounts of the earlier
        // row.
        QCOMPARE(accounts->LoadCount(), loads);
        QTRY_COMPARE_WITH_TIMEOUT(accounts->LoadCount(), loads + 1, 2000);
        QCOMPARE(accounts->grdData->RecordCount(), accountsOf(s.frame->CurrentID()));
        // Longer than the 200 ms delay, so a second load set off by the same move would be seen.
        QTest::qWait(300);
        QCOMPARE(accounts->LoadCount(), loads + 1);
    }

    // The child reads the accounts of each master row it is moved to, back and forth, and sees
    // rows written in between; its SELECT still shows the master's key written out.
    void childReadsEachMasterRow()
    {
        Setup s;
        TRFrameEditTable* accounts = s.showEmployeesWithAccounts();
        QTRY_VERIFY(accounts->isVisible()); // only a shown child follows its master
        const auto accountsOf = [&](int employer) {
            QStringList ids;
            const vt::Rows rows = s.data.db->query(
                QString("SELECT AccountID FROM tAccount WHERE EmployerID=%1 ORDER BY AccountID").arg(employer));
            for (int r = 0; r < rows.rowCount(); ++r)
                ids << rows.value(r, 0).toString();
            return ids;
        };
        const auto shown = [&] {
            QStringList ids;
            for (int i = 0; i < accounts->grdData->RecordCount(); ++i)
                ids << QString::number(accounts->grdData->GetRecord(i).ID);
            ids.sort();
            return ids;
        };
        const int rows = s.frame->grdData->RecordCount();
        QVERIFY(rows >= 3);
        int withAccounts = 0;
        // The first and the last row come up twice with others in between, so a child that kept
        // the rows or the key of an earlier visit would be caught.
        for (const int row : {0, rows - 1, 1, 0, rows / 2, rows - 1}) {
            s.frame->grdData->MoveTo(row);
            // Refreshes the child directly, which spares each step the wait for the timer.
            s.frame->RefreshChildTables();
            const int id = s.frame->CurrentID();
            QCOMPARE(shown(), accountsOf(id));
            withAccounts += accountsOf(id).isEmpty() ? 0 : 1;
            // The master's key must stand as a number in the WHERE part of the child's select.
            QVERIFY2(accounts->WherePart().contains(QString("= %1)").arg(id)), qPrintable(accounts->WherePart()));
        }
        // Comparing empty lists would prove little, so at least one visited employee must have
        // accounts.
        QVERIFY(withAccounts > 0);
        // an account moved to the first employee shows when the child comes back to it
        s.frame->grdData->MoveTo(0);
        const int first = s.frame->CurrentID();
        // The child is moved away first, so that the account changes hands while the first
        // employee is not shown.
        s.frame->grdData->MoveTo(rows - 1);
        s.frame->RefreshChildTables();
        // Picks an account of another employee. Min gives null if there is none, and the next
        // check then stops the test.
        const QVariant moved = s.data.db->scalar(
            QString("SELECT Min(AccountID) FROM tAccount WHERE EmployerID<>%1").arg(first));
        QVERIFY(!moved.isNull());
        s.data.db->exec(QString("UPDATE tAccount SET EmployerID=%1 WHERE AccountID=%2").arg(first).arg(moved.toInt()));
        s.frame->grdData->MoveTo(0);
        s.frame->RefreshChildTables();
        QVERIFY(shown().contains(moved.toString()));
        QCOMPARE(shown(), accountsOf(first));
    }

    void childWithoutMasterRowOffersNoAdd()
    {
        Setup s;
        auto* child = new TRFrameEditTable(&s.window);
        s.window.layout()->addWidget(child);
        posts::PostForm childForm;
        child->DataSource = &s.source;
        child->SetTableEdit(*s.post);
        // Adding is allowed by the form's own settings, so when it is missing below, the lack of a
        // master row is the reason.
        child->SetEditForms(&childForm, {tvacAdd});
        s.frame->AddChildTable(child);
        // The employees are removed before the master loads, so it never has a current row.
        s.data.db->exec("DELETE FROM tEmployer");
        s.frame->SetTableView(s.view("EmployerEdit"));
        child->SetTableView(s.view("AccountEdit"));
        // -1 stands for no current record. It goes into the child's WHERE part as the key, and no
        // account matches it.
        QCOMPARE(s.frame->CurrentID(), -1);
        QCOMPARE(child->grdData->RecordCount(), 0);
        QVERIFY(child->WherePart().contains("-1"));
        QVERIFY(!child->AvailableActions().Has(tvacAdd));
    }

    void recordActionsEndToEnd()
    {
        Setup s;
        s.showPosts();
        // Runs act for a dialog that opens and counts the dialogs in shown. Each step below sets
        // act anew before its key press, since the dialog opens inside that press.
        posts::ModalScript modal;
        TMessageScript boxes;
        QStringList events;
        // Notes the order of the events with the action's number; "before1" and "after1" belong to
        // adding, which is action 1.
        s.frame->OnBeforeTableEdit = [&](TTableEdit&, TTableViewAction a, bool&) {
            events << "before" + QString::number(a);
        };
        s.frame->OnAfterTableEdit = [&](TTableEdit&, TTableViewAction a) { events << "after" + QString::number(a); };

        // Add: the new record becomes current.
        modal.act = [&](QDialog*) {
            s.form.edtShortName->setText("Техник");
            s.form.Execute();
        };
        // The key click returns only after the dialog has closed, so the new record can be looked
        // up on the next line.
        QTest::keyClick(s.frame->grdData, Qt::Key_Insert);
        QCOMPARE(s.data.count("ShortName='Техник'"), 1);
        const int added = s.data.db->scalar("SELECT PostID FROM tPost WHERE ShortName='Техник'").toInt();
        QCOMPARE(s.frame->CurrentID(), added);
        QCOMPARE(s.frame->grdData->RecordCount(), 4);
        QCOMPARE(events, (QStringList{"before1", "after1"}));

        // Edit of the current row.
        modal.act = [&](QDialog*) {
            QCOMPARE(s.form.RecordAction, raEdit);
            s.form.edtFullName->setText("Техник-наладчик");
            s.form.Execute();
        };
        // The record just added is still the current one, so Enter edits it without any move in
        // the grid.
        QTest::keyClick(s.frame->grdData, Qt::Key_Return);
        QCOMPARE(s.data.db->scalar(QString("SELECT FullName FROM tPost WHERE PostID=%1").arg(added)).toString(),
            QString("Техник-наладчик"));
        // The grid must show the new value too, not just the database.
        QCOMPARE(
            s.frame->grdData->GetCellText(s.frame->grdData->CurrentIndex(), "FullName"), QString("Техник-наладчик"));

        // Copy: stays open until closed.
        modal.act = [&](QDialog* d) {
            QCOMPARE(s.form.RecordAction, raCopy);
            s.form.edtShortName->setText("Техник 2");
            s.form.Execute();
            QVERIFY(d->isVisible());
            // Saving a copy leaves the form open for another one, so the script has to close it or
            // the key click below would not return.
            d->reject();
        };
        QTest::keyClick(s.frame->grdData, Qt::Key_F5);
        // Only the short name was changed, so the copy took the full name over from its source and
        // two records share it.
        QCOMPARE(s.data.count("FullName='Техник-наладчик'"), 2);
        QCOMPARE(s.frame->grdData->RecordCount(), 5);

        // Delete of one row through the record form.
        const int copyId = s.frame->CurrentID();
        modal.act = [&](QDialog*) {
            QCOMPARE(s.form.RecordAction, raDelete);
            s.form.Execute();
        };
        QTest::keyClick(s.frame->grdData, Qt::Key_Delete);
        // The copy was the current record, and it alone is gone; the record it was made from is
        // still there.
        QCOMPARE(s.data.count(QString("PostID=%1").arg(copyId)), 0);
        QCOMPARE(s.frame->grdData->RecordCount(), 4);
        // One dialog each for add, edit, copy and delete.
        QCOMPARE(modal.shown, 4);
    }

    void multiEditAfterTheRecordFormIsDone()
    {
        Setup s;
        s.showPosts();
        // The form is shared and is fetched through this function each time. Backup and protocol
        // are turned off so that the run leaves no files.
        EnsureMultiEditRecForm()->BackupDatabase = false;
        EnsureMultiEditRecForm()->SaveProtocol = false;
        posts::ModalScript modal;
        QStringList shown;
        bool chooseField = false;
        // The same function serves both dialogs in turn, the record form first and then the
        // multi-edit, and tells them apart by address.
        modal.act = [&](QDialog* d) {
            shown << d->objectName();
            if (d == &s.form) {
                QCOMPARE(s.form.RecordAction, raMultiEdit);
                QCOMPARE(s.form.lbRecID->text(), QString("ID: [3]"));
                if (chooseField)
                    s.form.edtDescription->setPlainText("общая");
                s.form.Execute();
            } else {
                static_cast<TfMultiEditRec*>(d)->Execute();
            }
        };
        TMessageScript boxes;
        // Shift extends the selection from the current row 0 to row 2, which makes three rows. The
        // record form shows that number in place of a record's ID.
        s.frame->grdData->MoveTo(2, Qt::ShiftModifier);
        QCOMPARE(s.frame->grdData->SelectedCount(), 3);
        QVERIFY(!s.frame->AvailableActions().Has(tvacCopy));
        // Nothing chosen: the record form says so and the multi-edit never runs.
        s.frame->Edit();
        // Only the record form has opened so far. The list is not cleared, so the second pass
        // below adds its two dialogs to this entry.
        QCOMPARE(shown, QStringList{"fPostEditRec"});
        QCOMPARE(boxes.last().mainText, QString("Не заданы значения полей"));
        chooseField = true;
        s.frame->Edit();
        QCOMPARE(shown, (QStringList{"fPostEditRec", "fPostEditRec", "fMultiEditRec"}));
        // The value went to each of the three selected posts, although it was entered once.
        QCOMPARE(s.data.count("Description='общая'"), 3);
        QCOMPARE(column(*s.frame->grdData, "ShortName").size(), 3);
    }

    void multiDeleteOfSelectedRows()
    {
        Setup s;
        // Two posts that no employee holds join the three of the sample.
        s.data.db->exec("INSERT INTO tPost (ShortName) VALUES ('Стажер')");
        s.data.db->exec("INSERT INTO tPost (ShortName) VALUES ('Практикант')");
        s.showPosts();
        EnsureMultiDeleteRecForm()->BackupDatabase = false;
        EnsureMultiDeleteRecForm()->SaveProtocol = false;
        posts::ModalScript modal;
        modal.act = [&](QDialog* d) {
            QCOMPARE(d->objectName(), QString("fMultiDeleteRec"));
            static_cast<TfMultiDeleteRec*>(d)->Execute();
        };
        // Rows 2 to 4 are selected: one post of the sample that an employee holds and the two new
        // ones.
        s.frame->grdData->MoveTo(2);
        s.frame->grdData->MoveTo(4, Qt::ShiftModifier);
        s.frame->Delete();
        // Posts held by employees are blocked by the table model; the free ones go.
        QCOMPARE(s.data.count(), 3);
        QCOMPARE(s.data.count("ShortName IN ('Стажер','Практикант')"), 0);
        QCOMPARE(s.frame->grdData->RecordCount(), 3);
        // The blocked post does not stop the others from being deleted; it is reported with the
        // table and the number of records that hold it. The lines are kept in the form even though
        // saving the protocol is off.
        QVERIFY(EnsureMultiDeleteRecForm()->ProtocolLines().contains(
            "1. ID: 103 --- Ошибка: имеются заблокированные подчиненные данные. \"Сотрудники\" (1) - заблокировано. "));
    }

    void doubleClickInAPickListAccepts()
    {
        Setup s;
        QDialog pick;
        auto* frame = new TRFrameEditTable(&pick);
        frame->DataSource = &s.source;
        // Set before the view, so the frame already acts as a pick list when the rows load.
        frame->SetFrameEditTableType(frtFind);
        frame->SetTableView(s.view("PostFind"));
        pick.show();
        // Only one record can be picked, so selecting several is turned off.
        QVERIFY(!frame->grdData->MultiSelect);
        // The signal is sent directly, and the frame is expected to accept the dialog it stands
        // in.
        emit frame->grdData->doubleClicked();
        QCOMPARE(pick.result(), int(QDialog::Accepted));
    }

    void formPlacementRoundTrip()
    {
        Setup s;
        // Clears placements left by an earlier run, so the first placement starts without a saved
        // one.
        vt::Registry::deleteKey(FormsKey);
        // A fixed screen size keeps the result the same on any monitor.
        TFormControl::SetScreenSize({1280, 1024});
        SetComponentTag(&s.form, 3);
        FormControl().SetFormNames({"fPostEditRec"});
        FormControl().LoadFromRegistry(FormsKey);
        FormControl().PlaceForm(&s.form);
        QCOMPARE(s.form.size(), QSize(650, 350));
        s.form.setGeometry(100, 120, 700, 400);
        FormControl().SaveToRegistry(FormsKey);
        // A new form and a new control object share nothing with the first pair, so the geometry
        // can only have come back through the registry.
        posts::PostForm again;
        SetComponentTag(&again, 3);
        TFormControl store;
        // The same form name as before, as the saved placement is looked up for the forms named
        // here.
        store.SetFormNames({"fPostEditRec"});
        store.LoadFromRegistry(FormsKey);
        store.PlaceForm(&again);
        QCOMPARE(QRect(again.pos(), again.size()), QRect(100, 120, 700, 400));
    }
};

// Supplies main with the application object that the widgets need. The class is declared in a
// source file, so the moc output has to be included after it.
QTEST_MAIN(TestFrame)
#include "test_frame.moc"
