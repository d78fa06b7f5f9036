// The view editors through a table frame on a sample database, from the keys of the grid to
// the settings a new frame reads back after a restart.
#include "testsupport/ModalScript.h"

#include "data/views/GridViews.h"
#include "foundation/core/RColors.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "testsupport/DialogLayout.h"
#include "testsupport/PostFixture.h"
#include "foundation/vieweditors/RViewEditorHooks.h"
#include "foundation/vieweditors/TRViewConditionPanel.h"
#include "foundation/vieweditors/TfTableColorSchemeFieldEditRec.h"
#include "foundation/vieweditors/TfTableFieldEdit.h"
#include "foundation/vieweditors/TfTableFieldEditRec.h"
#include "foundation/vieweditors/TfTableFilterFieldEditRec.h"
#include "foundation/vieweditors/TfTableSavedListEdit.h"
#include "platform/registry/Registry.h"
#include "ui_TRViewConditionPanel.h"
#include "ui_TfTableColorSchemeFieldEditRec.h"
#include "ui_TfTableFieldEdit.h"
#include "ui_TfTableFieldEditRec.h"
#include "ui_TfTableFilterFieldEditRec.h"
#include "ui_TfTableSavedListEdit.h"
#include "ui_TfTableSetEditRec.h"

#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One test's screen: the views, the data source and a shown window with the frame in it. The
// window's child tree owns the frame. Members are destroyed in reverse order, so the window and
// its frame go first, while the views and the source that the frame points to are still alive.
struct Window {
    TFrameDataSource source;
    TTableViewList views;
    QWidget window;
    TRFrameEditTable* frame = new TRFrameEditTable(&window);

    // The views must be filled before view() is called, because the frame is given a pointer into
    // this list. The tests read rows and columns directly after construction, so the grid has to
    // be loaded by the time this returns.
    explicit Window(vt::Database* db)
    {
        source.Connection = db;
        InitGridViews(views, {}, TablesKey);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        window.resize(1000, 500);
        window.show();
        frame->DataSource = &source;
        frame->SetTableView(view());
    }
    // FindView compares names without regard to case and throws when there is no such view, so
    // this never returns null.
    TTableView* view() const { return views.FindView(QStringLiteral("AccountEdit")); }
    TRDBDrawGrid& grid() const { return *frame->grdData; }
    // Sorted, so a test can compare which rows are shown whatever sort is in use.
    QList<int> ids() const
    {
        QList<int> out;
        for (int i = 0; i < grid().RecordCount(); ++i)
            out << grid().GetRecord(i).ID;
        std::sort(out.begin(), out.end());
        return out;
    }
    // Field names in grid order, left to right. Tests use the positions to see a column move and
    // an absent name to see it hidden.
    QStringList columns() const
    {
        QStringList out;
        for (const TGridField& f : grid().Fields())
            out << f.FieldName;
        return out;
    }
    // The caption as the grid shows it. An unknown field gives an empty string. Columns of a sort
    // by several fields carry a number before the caption, so check captions on columns outside
    // the sort.
    QString caption(const QString& field) const
    {
        for (const TGridField& f : grid().Fields())
            if (f.FieldName == field)
                return f.Caption;
        return {};
    }
    // The colour set the grid paints a cell with; null when the cell keeps the plain colours.
    const TGridColorSet* cellColors(int id, const QString& field) const
    {
        // The field must be one of the shown columns: its position is used as an index into the
        // row's values without a check.
        const int column = columns().indexOf(field);
        for (int i = 0; i < grid().RecordCount(); ++i)
            if (grid().GetRecord(i).ID == id) {
                const int set = grid().GetRecord(i).Values[column].ColorSetIndex;
                // A negative index means that no colour set applies. The pointer goes into the
                // grid's own list, so read it before anything replaces the colour sets.
                return set >= 0 ? &grid().ColorSets()[set] : nullptr;
            }
        // A row that is not in the grid gives null too, the same answer as a plain cell. Where
        // that matters, check ids() as well.
        return nullptr;
    }
};

// Takes the first item whose text begins with the given text, ignoring case, so a short prefix may
// hit an earlier item. A failed check returns from this function only: the caller goes on with the
// old current item, although the test is already marked as failed.
void select(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchStartsWith);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
}

// Opens the condition dialog of the selected column and fills it.
void addCondition(ModalScript& modal, TfTableSetEditRec* set, const QString& column,
    std::function<void(Ui::TRViewConditionPanel*)> fill)
{
    // The step is queued before the click below, because the condition dialog opens and is
    // answered inside that click. The fill function is captured by value, so it does not depend on
    // the caller's temporary.
    modal.then<TfTableFilterFieldEditRec>([fill](TfTableFilterFieldEditRec* f) {
        fill(f->ui->pnlCondition->ui.get());
        f->ui->btnOK->click();
    });
    select(set->ui->lbxField, column);
    set->findChild<QToolButton*>("sbtnAddField")->click();
}

} // namespace

// Each test makes its own database and window. What the tests share is TablesKey and the settings
// stored under it, which init() wipes.
class TestViewEditorsFrame : public QObject {
    Q_OBJECT
private slots:
    // Runs once, ahead of the first init(). TablesKey is a global that init(), Window and the
    // saves all read, so it has to be set here.
    void initTestCase()
    {
        TablesKey = "\\Software\\Vortelin\\Tables";
        InstallViewEditorHooks();
    }
    // Runs before each test and each data row, so that settings saved by one test do not reach the
    // next and every window starts from the default columns.
    void init() { vt::Registry::deleteKey(TablesKey); }

    // Every editor the frame's keys open, and the editor of one entry from each list, fits the
    // small screen with its captions and buttons whole.
    void editorsFitTheScreen_data()
    {
        // The key travels as a plain int and is cast back to Qt::Key at the press. With Ctrl, F3
        // and F4 open the list of saved entries; without it, they open the editor of the current
        // sort or filter.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::newRow("columns") << int(Qt::Key_F2) << false;
        QTest::newRow("current sort") << int(Qt::Key_F3) << false;
        QTest::newRow("saved sorts") << int(Qt::Key_F3) << true;
        QTest::newRow("current filter") << int(Qt::Key_F4) << false;
        QTest::newRow("saved filters") << int(Qt::Key_F4) << true;
        QTest::newRow("colour schemes") << int(Qt::Key_F5) << true;
    }
    void editorsFitTheScreen()
    {
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        posts::Database data;
        ModalScript modal;
        auto w = std::make_unique<Window>(data.db.get());
        // Faults are collected here and checked after the dialogs are gone, since a failed check
        // inside a lambda would leave only the lambda.
        QStringList faults;
        const auto check = [&](QDialog* d) {
            for (const QString& fault : vt::test::dialogLayoutFaults(d))
                faults << d->objectName() + QStringLiteral(": ") + fault;
        };
        // Takes any dialog, not one type, since each data row opens a different editor.
        modal.steps << [&](QDialog* d) {
            check(d);
            // A list opens the editor of a new entry, the editor of the columns that of one column.
            modal.steps << [&](QDialog* inner) { check(inner); };
            // The step for the inner dialog is already queued at this point, as the key press
            // opens that dialog at once. The set editors have both lists, so lbxItems is looked
            // for first; the column editor, which is driven through lbxField, falls to the second
            // branch.
            if (auto* list = d->findChild<QListWidget*>(QStringLiteral("lbxItems")))
                QTest::keyClick(list, Qt::Key_Insert);
            else if (auto* fields = d->findChild<QListWidget*>(QStringLiteral("lbxField")); fields && fields->count()) {
                fields->setCurrentRow(0);
                QTest::keyClick(fields, Qt::Key_Return);
            }
        };
        QTest::keyClick(&w->grid(), Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        // Without this check a key that opened nothing would leave the fault list empty and the
        // test would pass.
        QVERIFY(!modal.opened.isEmpty());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The current filter's conditions are read whole in its list: each row, the link column
    // before it included, can be scrolled into view, a long one after a short one too.
    void filterConditionsAreShownWhole()
    {
        posts::Database data;
        ModalScript modal;
        auto w = std::make_unique<Window>(data.db.get());
        QStringList faults;
        QString row;
        // Filled inside the dialog step and compared after it, because the dialog and its list no
        // longer exist by then.
        int room = 0, need = 0;
        modal.then<TfTableSetEditRec>([&](TfTableSetEditRec* s) {
            addCondition(modal, s, "Ф.И.О.", [](Ui::TRViewConditionPanel* p) { p->edtValueString->setText("сид"); });
            addCondition(modal, s, "Ф.И.О.", [](Ui::TRViewConditionPanel* p) {
                p->edtValueString->setText("Сидоров-Белозерский Александр Константинович");
            });
            // Gives the condition just added an OR link, so the link column of the second row has
            // content when the row is measured.
            s->ui->sbtnMergeTypeOr->click();
            // Adding rows only posts layout requests. They are delivered here, so that the widths
            // and the scroll range read below belong to the new contents and not to the earlier,
            // shorter ones.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            faults = vt::test::dialogLayoutFaults(s);
            QListWidget* list = s->ui->lbxItems;
            // Row 0 is the short condition and row 1 the long one added after it, so this shows
            // whether the scroll range grew with the later row.
            row = list->item(1)->text();
            // The furthest pixel that can be brought into view: with a viewport of 300 px and a
            // scroll maximum of 120, text up to 420 px can be read.
            room = list->viewport()->width() + list->horizontalScrollBar()->maximum();
            // The link column is 40 px and its line, the text starts 3 px after it.
            need = 43 + list->fontMetrics().horizontalAdvance(row);
            // Cancel leaves the view's filter as it was; only the measurements are wanted.
            s->ui->btnCancel->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F4);
        // The recorded name differs from the C++ class, as TfTableSetEditRec serves sorts, filters
        // and colour schemes under separate names. value(0) gives an empty string when nothing was
        // opened, so the comparison fails without reading past the end.
        QCOMPARE(modal.opened.value(0), QStringLiteral("TfTableFilterEditRec"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The closing quote shows that the item holds the whole value. A text cut short could fit
        // the list and still pass the width check.
        QVERIFY2(row.endsWith(QStringLiteral("Константинович'")), qPrintable(row));
        QVERIFY2(need <= room,
            qPrintable(QStringLiteral("%1 needs %2 px, the list scrolls to %3").arg(row).arg(need).arg(room)));
    }

    // One long session in which each part relies on the earlier ones: the renamed column is picked
    // by its new caption, the filter decides which rows the colour checks can see, and the restart
    // at the end reads back all of it. Keep the order when adding steps.
    void editorsThroughTheFrame()
    {
        posts::Database data;
        TMessageScript messages;
        ModalScript modal;
        auto w = std::make_unique<Window>(data.db.get());
        // The unfiltered rows, the base for the filter checks below. The extra parentheses keep
        // the commas of the braced list from being taken as macro arguments.
        QCOMPARE(w->ids(), (QList<int>{10001, 10002, 10003, 10004, 10005}));
        QVERIFY(w->columns().contains("AccountStateName"));
        const int fioPlace = w->columns().indexOf("EmployerFIO");
        // The two columns stand side by side at the start, so a single move up must swap them,
        // which is what is checked after the editor closes.
        QVERIFY(w->columns().indexOf("EmployerTabNum") == fioPlace - 1);

        // ---- columns: F2; hide "Состояние", move "Ф.И.О." up, rename "Ресурс"
        modal.then<TfTableFieldEdit>([&](TfTableFieldEdit* f) {
            QListWidget* list = f->ui->lbxField;
            select(list, "Состояние");
            list->currentItem()->setCheckState(Qt::Unchecked);
            select(list, "Ф.И.О.");
            // Keypad plus moves the current column one place up.
            QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);
            select(list, "Ресурс");
            modal.then<TfTableFieldEditRec>([](TfTableFieldEditRec* r) {
                r->ui->edtCaption->setText("Система");
                // Ctrl+Return accepts the dialog from within the caption field, so no button is
                // clicked here.
                QTest::keyClick(r->ui->edtCaption, Qt::Key_Return, Qt::ControlModifier);
            });
            QTest::keyClick(list, Qt::Key_Return);
            f->ui->btnOK->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F2);
        QCOMPARE(modal.opened, (QStringList{"TfTableFieldEdit", "TfTableFieldEditRec"}));
        QVERIFY(!w->columns().contains("AccountStateName"));
        // Hiding has to drop the column from the query as well, not just from the grid.
        QVERIFY(!w->frame->LastSQL().contains("[AccountStateName]"));
        QCOMPARE(w->caption("ResourceName"), QString("Система"));
        QCOMPARE(w->columns().indexOf("EmployerFIO"), w->columns().indexOf("EmployerTabNum") - 1);

        // ---- sort of two columns, saved from the current-sort editor (F3)
        modal.then<TfTableSetEditRec>([](TfTableSetEditRec* s) {
            QVERIFY(s->windowTitle().endsWith(": текущая сортировка"));
            // The first column is included with the default direction, ascending. The descending
            // button is pressed after the second is included and affects that one only, as the
            // ORDER BY check shows.
            select(s->ui->lbxField, "Ф.И.О.");
            s->findChild<QToolButton*>("sbtnIncludeField")->click();
            select(s->ui->lbxField, "Дата окончания периода");
            s->findChild<QToolButton*>("sbtnIncludeField")->click();
            s->ui->sbtnSortDesc->click();
            // This is what also stores the current sort in the view's saved list. Without it the
            // sort would be used but SortCount() would not become 1.
            s->ui->chbxIncludeInList->setChecked(true);
            // Builds the name from the captions of the chosen columns, joined by a comma, as
            // compared below.
            s->ui->sbtnCalcCaption->click();
            s->ui->btnOK->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F3);
        QCOMPARE(w->view()->SortCount(), 1);
        QCOMPARE(w->view()->GetSort(0)->Caption, QString("Ф.И.О., Дата окончания периода"));
        QVERIFY(w->view()->GetSort(0)->Checked);
        QCOMPARE(w->frame->OrderByPart(), QString("ORDER BY [EmployerFIO] ASC, [EndDate] DESC"));
        QCOMPARE(w->grid().GetCellText(0, "EmployerFIO"), QString("Иванова А.П."));
        // The first two rows have the same name, so their order comes from the second key:
        // descending puts March before January.
        QCOMPARE(w->grid().GetCellText(0, "EndDate"), QString("31.03.2011"));
        QCOMPARE(w->grid().GetCellText(1, "EndDate"), QString("31.01.2011"));

        // ---- filter: "сид" (start of line) OR resource = AND end date < today, AND binding tighter
        modal.then<TfTableSavedListEdit>([&](TfTableSavedListEdit* l) {
            modal.then<TfTableSetEditRec>([&](TfTableSetEditRec* s) {
                addCondition(modal, s, "Ф.И.О.", [](Ui::TRViewConditionPanel* p) {
                    // A text column starts out with the "starts with" comparison, so the test sets
                    // only the value.
                    QCOMPARE(p->edtCompareType->currentText(), QString("начало строки"));
                    p->edtValueString->setText("сид");
                });
                // The field list shows the current captions, so the column renamed through F2 is
                // found under its new name.
                addCondition(modal, s, "Система",
                    [](Ui::TRViewConditionPanel* p) { select(p->edtValueListValues, "Автоматизированная система"); });
                s->ui->sbtnMergeTypeOr->click();
                addCondition(modal, s, "Дата окончания периода", [](Ui::TRViewConditionPanel* p) {
                    // The value is "today" and not a fixed date: the saved condition keeps the
                    // kind of value, which the restart part checks as fvkToday.
                    p->edtCompareType->setCurrentIndex(tvctLess);
                    p->chbxCurrentDate->setChecked(true);
                });
                s->ui->sbtnMergeTypeAnd->click();
                // Index 0 is the reading in which AND binds tighter; the next part switches to
                // index 1.
                QCOMPARE(s->ui->edtMainMergeType->currentIndex(), 0);
                s->ui->edtCaption->setText("Отбор");
                s->ui->btnOK->click();
            });
            QTest::keyClick(l->ui->lbxItems, Qt::Key_Insert);
            // A new entry in the list is only saved. Its check mark is what puts it to use when
            // the list is accepted.
            l->ui->lbxItems->item(0)->setCheckState(Qt::Checked);
            l->ui->btnOK->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F4, Qt::ControlModifier);
        // Skips the three dialogs of the earlier parts: the column list, the editor of one column
        // and the sort editor.
        QCOMPARE(modal.opened.mid(3),
            (QStringList{"TfTableFilterEdit", "TfTableFilterEditRec", "TfTableFilterFieldEditRec",
                "TfTableFilterFieldEditRec", "TfTableFilterFieldEditRec"}));
        const TTableViewFilter* saved = w->view()->GetFilter(0);
        QCOMPARE(saved->FieldCount(), 3);
        QCOMPARE(int(saved->GetField(1).LinkType), int(ltOr));
        QCOMPARE(int(saved->GetField(2).LinkType), int(ltAnd));
        // Сидоров (no end date) by his name; the others by resource and a past end date.
        QCOMPARE(w->ids(), (QList<int>{10001, 10003, 10004, 10005}));

        // With OR binding tighter, the end date applies to all: Сидоров drops out.
        modal.then<TfTableSavedListEdit>([&](TfTableSavedListEdit* l) {
            modal.then<TfTableSetEditRec>([](TfTableSetEditRec* s) {
                s->ui->edtMainMergeType->setCurrentIndex(1);
                s->ui->btnOK->click();
            });
            QTest::keyClick(l->ui->lbxItems, Qt::Key_Return);
            l->ui->btnOK->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F4, Qt::ControlModifier);
        // Now read as (name OR resource) AND end date. 10004 matches by name, but it has no end
        // date, so the comparison with today is not true and the row is lost. The other three meet
        // both sides.
        QCOMPARE(w->ids(), (QList<int>{10001, 10003, 10005}));
        QVERIFY(w->view()->GetFilter(0)->Checked);

        // ---- two colour schemes, both checked and merged
        const TColor green = QColorToColor(QColor(0x20, 0xC0, 0x20));
        const TColor red = QColorToColor(QColor(0xE0, 0x10, 0x10));
        modal.then<TfTableSavedListEdit>([&](TfTableSavedListEdit* l) {
            // "Ресурс" rows of the main system: a linked background for the whole row.
            modal.then<TfTableSetEditRec>([&](TfTableSetEditRec* s) {
                modal.then<TfTableColorSchemeFieldEditRec>([&](TfTableColorSchemeFieldEditRec* r) {
                    // Stands in for the colour picker, so that ClickSwatch gets its colour without
                    // opening another dialog.
                    r->ChooseColor = [&](const QColor&) { return ColorToQColor(green); };
                    r->ui->chbxUseCondition->setChecked(true);
                    r->ui->pnlCondition->ui->edtValueList->setText("автоматизированная система");
                    r->ui->chbxApplyToRow->setChecked(true);
                    r->ClickSwatch("FirstRowColor");
                    r->ui->btnOK->click();
                });
                select(s->ui->lbxField, "Система");
                s->findChild<QToolButton*>("sbtnAddField")->click();
                s->ui->edtCaption->setText("Основная система");
                s->ui->btnOK->click();
            });
            QTest::keyClick(l->ui->lbxItems, Qt::Key_Insert);
            // Users with more than one password change: the cell text only.
            modal.then<TfTableSetEditRec>([&](TfTableSetEditRec* s) {
                modal.then<TfTableColorSchemeFieldEditRec>([&](TfTableColorSchemeFieldEditRec* r) {
                    r->ChooseColor = [&](const QColor&) { return ColorToQColor(red); };
                    r->ui->chbxUseCondition->setChecked(true);
                    // The comparison is left at its default for a number column; only the value is
                    // set.
                    r->ui->pnlCondition->ui->edtValueInteger->setValue(1);
                    r->ClickSwatch("TextColor");
                    r->ui->chbxTextColor->setChecked(true);
                    r->ui->btnOK->click();
                });
                select(s->ui->lbxField, "Номер итерации");
                s->findChild<QToolButton*>("sbtnAddField")->click();
                s->ui->edtCaption->setText("Смены пароля");
                s->ui->btnOK->click();
            });
            QTest::keyClick(l->ui->lbxItems, Qt::Key_Insert);
            // Both schemes have to be checked, since only checked ones are merged into the scheme
            // in use.
            l->ui->btnCheckedAll->click();
            l->ui->btnOK->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(w->view()->ColorSchemeCount(), 2);
        // Each scheme has one rule, so the merged scheme holds two.
        QCOMPARE(w->view()->ColorScheme()->FieldCount(), 2);
        // No rule is set on this column, so a colour here can only come from the rule applied to
        // the whole row.
        const TGridColorSet* row = w->cellColors(10001, "UserCode");
        QVERIFY(row);
        QCOMPARE(row->FirstRowColor, int(green));
        // Only the first swatch was clicked. The second has the same colour because the two are
        // linked.
        QCOMPARE(row->SecondRowColor, int(green));
        QVERIFY(!w->cellColors(10004, "UserCode")); // not in the filter: not shown
        // The filter and the sort keep 10001 (1 change) plain in its number cell, but not by
        // the first scheme, which paints its whole row.
        QCOMPARE(w->cellColors(10001, "ChangeNumber")->FirstRowColor, int(green));
        // Unchecking the first scheme leaves the second in use.
        modal.then<TfTableSavedListEdit>([](TfTableSavedListEdit* l) {
            l->ui->lbxItems->item(0)->setCheckState(Qt::Unchecked);
            l->ui->btnOK->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F5, Qt::ControlModifier);
        // The remaining rule colours its own column's cell, not the row, so this cell is plain
        // again.
        QVERIFY(!w->cellColors(10001, "UserCode"));
        QCOMPARE(w->view()->ColorScheme()->FieldCount(), 1);
        // ...and checking it again merges both again.
        modal.then<TfTableSavedListEdit>([](TfTableSavedListEdit* l) {
            l->ui->lbxItems->item(0)->setCheckState(Qt::Checked);
            l->ui->btnOK->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(w->view()->ColorScheme()->FieldCount(), 2);
        // None of the edits above may have brought up a message.
        QCOMPARE(messages.count(), 0);

        // ---- restart: the settings are written at exit and a new frame reads them
        w->views.SaveModified(TablesKey);
        // The old window and its views are destroyed before the new ones are made, so the new
        // frame can know the settings only from the registry.
        w.reset();
        Window again(data.db.get());
        TTableView* v = again.view();
        QVERIFY(!again.columns().contains("AccountStateName"));
        QCOMPARE(again.caption("ResourceName"), QString("Система"));
        QCOMPARE(again.columns().indexOf("EmployerFIO"), again.columns().indexOf("EmployerTabNum") - 1);
        QCOMPARE(v->SortCount(), 1);
        QVERIFY(v->GetSort(0)->Checked);
        QCOMPARE(again.frame->OrderByPart(), QString("ORDER BY [EmployerFIO] ASC, [EndDate] DESC"));
        // The saved filter comes back whole; the stored settings put no filter in use at start.
        QCOMPARE(v->FilterCount(), 1);
        QCOMPARE(v->GetFilter(0)->Caption, QString("Отбор"));
        // The choice made with index 1 comes back as ltOr.
        QCOMPARE(int(v->GetFilter(0)->Mode), int(ltOr));
        QCOMPARE(v->GetFilter(0)->GetField(0).FirstValue().toString(), QString("сид"));
        QCOMPARE(int(v->GetFilter(0)->GetField(2).ValueKind), int(fvkToday));
        QVERIFY(!v->GetFilter(0)->Checked);
        // With the filter unchecked, all five rows are shown again, 10002 and 10004 included.
        QCOMPARE(again.ids(), (QList<int>{10001, 10002, 10003, 10004, 10005}));
        QCOMPARE(v->ColorSchemeCount(), 2);
        QVERIFY(v->GetColorScheme(0)->Checked && v->GetColorScheme(1)->Checked);
        QCOMPARE(again.cellColors(10001, "UserCode")->FirstRowColor, int(green));
    }

    // Shows that a check mark alone counts as a change. If the editor did not mark the view as
    // modified, the second save would skip it and the new frame would start unsorted.
    void checkingASavedSortAloneIsKeptAfterARestart()
    {
        posts::Database data;
        ModalScript modal;
        auto w = std::make_unique<Window>(data.db.get());
        TTableViewSort byName(w->view());
        byName.Caption = "По коду";
        // Direction 1 is descending, hence "sidorov" in the first row below.
        byName.Add("UserCode", 1);
        // The view stores its own copy, so the local sort is not tied to the saved one.
        w->view()->AddSort(&byName);
        w->views.SaveModified(TablesKey);
        // The first save has stored the unchecked sort. Clearing the mark by hand means that only
        // the click on the check box can set it again.
        w->view()->Modified = false;
        modal.then<TfTableSavedListEdit>([](TfTableSavedListEdit* l) {
            l->ui->lbxItems->item(0)->setCheckState(Qt::Checked);
            l->ui->btnOK->click();
        });
        QTest::keyClick(&w->grid(), Qt::Key_F3, Qt::ControlModifier);
        QCOMPARE(w->grid().GetCellText(0, "UserCode"), QString("sidorov"));
        w->views.SaveModified(TablesKey);
        w.reset();
        Window again(data.db.get());
        QVERIFY(again.view()->GetSort(0)->Checked);
        QCOMPARE(again.grid().GetCellText(0, "UserCode"), QString("sidorov"));
    }
};

// Supplies main() with an application object, which the widgets need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestViewEditorsFrame)
#include "test_vieweditors_frame.moc"
