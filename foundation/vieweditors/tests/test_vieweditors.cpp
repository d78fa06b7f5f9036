// The view-setting editors on their own: columns, sorts, filter conditions and colour rules.
#include "testsupport/ModalScript.h"

#include "data/schema/SchemaBuilder.h"
#include "data/views/GridViews.h"
#include "foundation/core/RColors.h"
#include "foundation/message/RMessage.h"
#include "foundation/vieweditors/TRViewConditionPanel.h"
#include "foundation/vieweditors/TfTableColorSchemeFieldEditRec.h"
#include "foundation/vieweditors/TfTableFieldEdit.h"
#include "foundation/vieweditors/TfTableFieldEditRec.h"
#include "foundation/vieweditors/TfTableFilterFieldEditRec.h"
#include "foundation/vieweditors/TfTableSavedListEdit.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "foundation/forms/RDateEdit.h"
#include "ui_TRViewConditionPanel.h"
#include "ui_TfTableColorSchemeFieldEditRec.h"
#include "ui_TfTableFieldEdit.h"
#include "ui_TfTableFieldEditRec.h"
#include "ui_TfTableFilterFieldEditRec.h"
#include "ui_TfTableSavedListEdit.h"
#include "ui_TfTableSetEditRec.h"

#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>

// Drives the view-setting editors through their own widgets and checks what each one shows,
// refuses and stores. A test typically fetches a form from an Ensure function, gives it a view and
// a field, condition or set, calls a Prepare method, shows it, works its controls and presses OK.
// Accepted values are then read from the form's own object, or from the view once ApplyToView has
// run. TMessageScript and ModalScript supply the answers to message boxes and nested dialogs, and
// must be told them before the action that opens one. Several tests share the one AccountEdit
// view, so changes applied to it carry over unless they are undone.
Q_DECLARE_METATYPE(TTableViewFieldType)

namespace {

// A small view: the hidden key, then two shown columns of three, or one shown column.
std::unique_ptr<TTableView> postView(bool oneVisible = false)
{
    // The constructor itself makes the key field at index 0, which the column list shows first as
    // "ID" and unchecked. The three fields added below therefore have the indexes 1, 2 and 3, and
    // the tests use the same numbers for rows of the list.
    auto v = std::make_unique<TTableView>("tPost", "Должности", "PostID");
    v->AddField("ShortName", "Краткое наименование", tvftString, 120, taLeftJustify, 1);
    // Width 20 is below the 30 that the column dialog demands, and columnDialogShowsAndStores
    // relies on that to see it raised. With oneVisible this field is hidden as well, which leaves
    // ShortName as the sole shown column.
    v->AddField("FullName", "Полное наименование", tvftString, 20, taLeftJustify, oneVisible ? 0 : 1);
    v->AddField("Description", "Примечание", tvftMemo, 120, taLeftJustify, 0);
    return v;
}

// Row texts from top to bottom, so that one comparison covers the number of rows, their order and
// their wording. An empty list gives an empty QStringList.
QStringList lines(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// One mark per row, in row order: "x" for fully checked and "-" for anything else, a partial check
// included.
QStringList checks(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked ? "x" : "-");
    return out;
}

// Changes the item directly instead of clicking it, so QListWidget reports the change through
// itemChanged. A form that refuses the change has put the old state back by the time this returns,
// which is why tests can compare the marks on the next line. The row must exist, because item()
// gives null outside the list.
void setCheck(QListWidget* list, int row, bool on) { list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

// Takes the first row whose whole text equals the caption. If there is none, QVERIFY2 records the
// failure and returns from this helper, not from its caller, so the calling test runs on with the
// former selection.
void selectField(QListWidget* list, const QString& caption)
{
    const auto found = list->findItems(caption, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(caption));
    list->setCurrentItem(found.first());
}

// Builds a condition in one expression. Passing {} as the value gives an invalid QVariant, for
// tests that let the dialog supply the starting value. The link matters from the second condition
// of a filter onwards.
TTableViewFilterField condition(const QString& field, TTableViewFieldType type, TTableViewCompareType op,
    const QVariant& value, TLinkType link = ltAnd)
{
    TTableViewFilterField c;
    c.FieldName = field;
    c.FieldType = type;
    c.CompareType = op;
    c.LinkType = link;
    c.SetValue(value);
    return c;
}

} // namespace

class TestViewEditors : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the database object is gone when
    // QTemporaryDir removes the folder that holds its file.
    std::unique_ptr<vt::Database> m_db;
    TTableViewList m_views;

    // Hands out the shared view itself, not a copy. A test that applies something to it has to
    // clear that away again, as savedListEditor does with its sorts.
    TTableView* accounts() const { return m_views.FindView(QStringLiteral("AccountEdit")); }

private slots:
    // Qt Test finds this slot by its name and runs it once, before the first test. The fixture
    // file has to be made before it can be opened. Among the tests, only
    // pickListReadsDistinctValues reads from the database; the others need at most the views.
    void initTestCase()
    {
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, m_dir.filePath("v.db"));
        m_db = vt::Database::openFile(m_dir.filePath("v.db"));
        InitGridViews(m_views, {}, QString());
    }

    // ---------------------------------------------------------------- columns

    void columnListRefusesToLeaveNoColumn()
    {
        // Takes the place of the user for message boxes: answer() queues a reply, while count()
        // and last() tell what was asked.
        TMessageScript messages;
        TfTableFieldEdit* form = EnsureTableFieldEditForm();
        auto two = postView();
        form->SetView(two.get());
        form->show();
        QListWidget* list = form->ui->lbxField;
        QCOMPARE(checks(list), (QStringList{"-", "x", "x", "-"}));
        // With two shown columns in the view every line can be cleared...
        setCheck(list, 1, false);
        setCheck(list, 2, false);
        QCOMPARE(checks(list), (QStringList{"-", "-", "-", "-"}));
        QCOMPARE(messages.count(), 0);
        // ...but OK is refused and the dialog stays open.
        form->setResult(QDialog::Rejected);
        // The result was preset to Rejected, so an OK that went through would show up as Accepted.
        // The result and the still visible form together prove the refusal.
        form->ui->btnOK->click();
        QCOMPARE(messages.last().mainText, QString("Необходимо выбрать хотя бы одно поле"));
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QVERIFY(form->isVisible());
        form->hide();

        // With one shown column in the view its line cannot be cleared, even once another
        // line of the dialog is checked: the count is the view's own.
        auto one = postView(true);
        form->SetView(one.get());
        form->show();
        setCheck(list, 3, true);
        // Row 1 is the view's one shown column. Row 3 is checked in the dialog by now, but the
        // view still counts one, so the form shows its message and checks row 1 again, ending at
        // "-", "x", "-", "x".
        setCheck(list, 1, false);
        QCOMPARE(messages.last().mainText, QString("В таблице должно присутствовать хотя бы одно поле"));
        QCOMPARE(checks(list), (QStringList{"-", "x", "-", "x"}));
        form->hide();
        // Checks made in the dialog stay there until ApplyToView runs. It is not called here, so
        // field 3 is still hidden in the view although its row was checked.
        QVERIFY(one->GetField(1)->Visible && !one->GetField(3)->Visible);
    }

    void columnListMovesAndMarksTheView()
    {
        TfTableFieldEdit* form = EnsureTableFieldEditForm();
        auto view = postView();
        form->SetView(view.get());
        form->show();
        QCOMPARE(form->windowTitle(), QString("\"Должности\": настройка таблицы"));
        QCOMPARE(lines(form->ui->lbxField),
            (QStringList{"ID", "Краткое наименование", "Полное наименование", "Примечание"}));
        QVERIFY(!form->ui->btnMoveUp->isEnabled());
        // Keys while the list has the focus: keypad minus moves down.
        form->ui->lbxField->setCurrentRow(1);
        // The key must reach the list itself and carry KeypadModifier, which is what tells keypad
        // minus from the minus of the main keyboard. The selection travels with the line, from row
        // 1 to row 2.
        QTest::keyClick(form->ui->lbxField, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(form->ui->lbxField->currentRow(), 2);
        form->ui->btnOK->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        // Accepting and applying are two steps, and whoever opened the dialog takes the second.
        // The new order is read from the view after it: FullName has moved up to 1 and ShortName
        // down to 2.
        form->ApplyToView();
        QCOMPARE(view->GetField(1)->FieldName, QString("FullName"));
        QCOMPARE(view->GetField(2)->FieldName, QString("ShortName"));
        QVERIFY(view->Modified);

        // OK without any change still marks the view.
        view->Modified = false;
        form->SetView(view.get());
        form->show();
        form->ui->btnOK->click();
        // ApplyToView is not called in this round, so it is OK itself that sets the mark.
        QVERIFY(view->Modified);
    }

    // The default font goes to the columns that use it; the link gives it to every column.
    void columnListDefaultFont()
    {
        TMessageScript messages;
        auto view = postView();
        // Field 1 leaves the default font and gets one of its own, which makes it the line that
        // must stay "Tahoma" while the default changes around it.
        view->GetField(1)->FontDefault = false;
        view->GetField(1)->Font.Name = "Tahoma";
        TfTableFieldEdit* form = EnsureTableFieldEditForm();
        form->SetView(view.get());
        form->show();
        form->ui->edtFontName->setCurrentText("Courier New");
        form->ui->edtFontSize->setCurrentText("14");
        QCOMPARE(form->Line(2).Font.Name, QString("Courier New"));
        QCOMPARE(form->Line(2).Font.Size, 14);
        QCOMPARE(form->Line(1).Font.Name, QString("Tahoma"));
        QCOMPARE(form->ui->lbFontExample->font().family(), QString("Courier New"));
        messages.answer(mrNo);
        QTest::mouseClick(form->ui->lbFontDefault, Qt::LeftButton);
        QCOMPARE(messages.last().mainText, QString("Шрифт будет установлен для всех полей таблицы без исключения."));
        QCOMPARE(messages.last().detailText, QString("Продолжить?"));
        QVERIFY(!form->Line(1).FontDefault);
        messages.answer(mrYes);
        QTest::mouseClick(form->ui->lbFontDefault, Qt::LeftButton);
        // After Yes the line counts as a user of the default font again and also receives its
        // name, so its former "Tahoma" is gone.
        QVERIFY(form->Line(1).FontDefault);
        QCOMPARE(form->Line(1).Font.Name, QString("Courier New"));
        form->ui->btnOK->click();
        form->ApplyToView();
        QCOMPARE(view->GetField(1)->Font.Size, 14);
        // The controls keep their state for the next opening.
        form->SetView(view.get());
        form->show();
        QCOMPARE(form->ui->edtFontName->currentText(), QString("Courier New"));
        form->hide();
    }

    // Qt Test pairs this slot with columnDialogRefusals by the "_data" ending and runs that test
    // once per row. Column names and types here must match the QFETCH lines there.
    void columnDialogRefusals_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        // Three spaces count as an empty name, so the check cannot be a plain test for zero
        // length.
        QTest::newRow("blank") << "   " << 100 << "Наименование поля не должно быть пустым"
                               << "Для удаления наименования поля из шапки таблицы снимите флаг \"Отображать "
                                  "наименование в шапке таблицы\".";
        QTest::newRow("underscore") << "_Код" << 100 << "Наименование поля не должно начинаться с символа «_»"
                                    << "";
        // The test edits field 1, and this caption is that of field 2 in other letter case. The
        // clash is found regardless of case, and the message quotes the text as typed.
        QTest::newRow("other case") << "полное НАИМЕНОВАНИЕ" << 100
                                    << "Поле с наименованием [полное НАИМЕНОВАНИЕ] уже существует"
                                    << "Введите другое значение";
        // 29 is the largest width that is refused. The spin box itself lets it stand, so the limit
        // of 30 is enforced when OK is pressed and not by the range of the control.
        QTest::newRow("narrow") << "Должность" << 29 << "Ширина столбца должна быть не менее 30"
                                << "";
    }

    void columnDialogRefusals()
    {
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        TMessageScript messages;
        auto view = postView();
        TfTableFieldEditRec* form = EnsureTableFieldEditRecForm();
        // The form needs the view as well as the field, since a new caption is compared with the
        // names of the view's other columns.
        form->View = view.get();
        form->SetField(*view->GetField(1));
        form->PrepareEdit();
        form->show();
        form->ui->edtCaption->setText(caption);
        form->ui->edtWidth->setValue(width);
        form->setResult(QDialog::Rejected);
        // Ctrl+Enter in the caption box acts as OK, so this test covers the key together with the
        // checks.
        QTest::keyClick(form->ui->edtCaption, Qt::Key_Return, Qt::ControlModifier);
        // Exactly one message: the form stops at the first thing it refuses.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().mainText, message);
        QCOMPARE(messages.last().detailText, detail);
        QCOMPARE(form->result(), int(QDialog::Rejected));
        // The checks come before anything is stored, so a refused OK leaves the caption of Field
        // as it was.
        QCOMPARE(form->Field->Caption, QString("Краткое наименование"));
        form->hide();
    }

    void columnDialogShowsAndStores()
    {
        auto view = postView();
        TTableViewField* full = view->GetField(2);
        // The stored font name does not reach the dialog: for this field, which uses the default
        // font, the font box is expected to show "MS Sans Serif".
        full->Font.Name = "Wingdings";
        full->Alignment = taRightJustify;
        TfTableFieldEditRec* form = EnsureTableFieldEditRecForm();
        form->View = view.get();
        form->SetField(*full);
        form->PrepareEdit();
        form->show();
        QCOMPARE(form->windowTitle(), QString("\"Должности\": редактирование поля"));
        QCOMPARE(form->ui->btnOK->text(), QString("Изменить"));
        QCOMPARE(form->ui->edtWidth->value(), 30); // 20 is raised
        QCOMPARE(form->ui->edtFontName->currentText(), QString("MS Sans Serif"));
        QVERIFY(form->ui->sbtnAlignRight->isChecked());
        QVERIFY(!form->ui->sbtnAlignJustify->isEnabled());
        QVERIFY(!form->ui->edtFontName->isEnabled()); // default font in use
        QVERIFY(!form->findChild<QCheckBox*>("chbxApplyForSameType"));

        // Width steps: +1 then up to the next ten; -1 then down to the ten at or below.
        form->ui->edtWidth->stepBy(1);
        // 30 plus 1 is 31, and the next ten above that is 40. In the other direction, 35 minus 1
        // is 34, which goes down to 30.
        QCOMPARE(form->ui->edtWidth->value(), 40);
        form->ui->edtWidth->setValue(35);
        form->ui->edtWidth->stepBy(-1);
        QCOMPARE(form->ui->edtWidth->value(), 30);
        form->ui->edtWidth->setValue(5);
        form->ui->edtWidth->stepBy(1);
        // Rounding to tens leaves small widths alone: one step up from 5 gives 6, not 10. This
        // lets a user type or step through values that OK would refuse.
        QCOMPARE(form->ui->edtWidth->value(), 6);
        // The width menu.
        QMenu* menu = form->ui->sbtnWidthMenu->menu();
        QCOMPARE(menu->title(), QString("Ширина поля"));
        QCOMPARE(menu->actions().size(), 12);
        // Picks the eleventh of twelve entries, which sets the width to 300. QMenu counts
        // separators among its actions, so adding an entry or a separator above this one shifts
        // the index.
        menu->actions().at(10)->trigger();
        QCOMPARE(form->ui->edtWidth->value(), 300);

        form->ui->edtCaption->setText("Наименование");
        QTest::mouseClick(form->ui->lbNameSetDefault, Qt::LeftButton);
        QCOMPARE(form->ui->edtCaption->text(), QString("Полное наименование"));
        form->ui->edtCaption->setText("Полное");
        form->ui->sbtnAlignCenter->click();
        // The font controls are off while the default font is in use, so this box is cleared
        // first, in the order a user would have to follow.
        form->ui->chbxFontDefault->setChecked(false);
        QVERIFY(form->ui->edtFontName->isEnabled());
        form->ui->edtFontName->setCurrentText("Arial");
        form->ui->edtFontSize->setCurrentText("12");
        form->ui->sbtnFontBold->setChecked(true);
        form->ui->chbxMain->setChecked(true);
        form->ui->chbxMultiLine->setChecked(false);
        form->ui->chbxViewCaption->setChecked(false);
        form->ui->chbxVisible->setChecked(false);
        form->ui->btnOK->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        // The edits are read from Field, not from the view. The width is the 300 left by the menu,
        // as the later steps do not touch it.
        const TTableViewField& f = *form->Field;
        QCOMPARE(f.Caption, QString("Полное"));
        QCOMPARE(f.Width, 300);
        QCOMPARE(int(f.Alignment), int(taCenter));
        QVERIFY(!f.FontDefault);
        QCOMPARE(f.Font.Name, QString("Arial"));
        QCOMPARE(f.Font.Size, 12);
        QVERIFY(f.Font.Bold && !f.Font.Italic);
        QVERIFY(f.Main && !f.MultiLine && !f.ShowCaption && !f.Visible);
    }

    // ---------------------------------------------------------------- sorts

    void sortSetEditor()
    {
        TMessageScript messages;
        TfTableSetEditRec* form = EnsureTableSortEditRecForm();
        form->SetView(accounts());
        // No sort is handed over before this call, so adding begins with an empty one. SetView
        // comes first because the window title already names the view.
        form->PrepareAdd();
        form->show();
        QCOMPARE(form->windowTitle(), QString("\"Учетные записи\": добавление сортировки"));
        // A sort being added is bound for the saved list, so the box is ticked and locked. That is
        // also what turns on the checks for at least one field and for a name.
        QVERIFY(form->ui->chbxIncludeInList->isChecked() && !form->ui->chbxIncludeInList->isEnabled());
        // Empty sort and then a blank name are refused while the sort goes into the list.
        form->ExecuteOk();
        QCOMPARE(messages.last().mainText,
            QString("В список \"Поля сортировки\" необходимо добавить хотя бы одно поле таблицы"));
        QListWidget* fields = form->ui->lbxField;
        QListWidget* sort = form->findChild<QListWidget*>("lbxSortField");
        QVERIFY(sort);
        selectField(fields, "Ф.И.О.");
        // A double click includes a column just as the button does for the next one, so both ways
        // are covered.
        emit fields->itemDoubleClicked(fields->currentItem());
        selectField(fields, "Дата окончания периода");
        form->findChild<QToolButton*>("sbtnIncludeField")->click();
        form->ui->sbtnSortDesc->click();
        QCOMPARE(lines(sort), (QStringList{"1. Ф.И.О. (по возр.)", "2. Дата окончания периода (по убыв.)"}));
        // An included column leaves the list of offered ones, so a sort cannot hold it twice. The
        // filter editor differs: there the same column may be added again.
        QVERIFY(fields->findItems("Ф.И.О.", Qt::MatchExactly).isEmpty());
        // Selecting a line shows its direction.
        sort->setCurrentRow(0);
        QVERIFY(form->ui->sbtnSortAsc->isChecked() && !form->ui->sbtnSortDesc->isChecked());
        QVERIFY(!form->ui->sbtnMoveUp->isEnabled() && form->ui->sbtnMoveDown->isEnabled());
        form->ui->edtCaption->setText("  ");
        form->ExecuteOk();
        QCOMPARE(messages.last().mainText, QString("Поле \"Наименование\" не должно быть пустым"));
        QCOMPARE(form->result(), int(QDialog::Rejected));
        // Excluding offers the column again, selected.
        form->ui->sbtnExcludeField->click();
        // Row 0 was still selected, so that is the line taken out. The remaining line moves up and
        // is numbered 1, but keeps its descending direction.
        QCOMPARE(fields->currentItem()->text(), QString("Ф.И.О."));
        QCOMPARE(lines(sort), QStringList{"1. Дата окончания периода (по убыв.)"});
        // The name is made from the column captions without their direction.
        form->ui->sbtnCalcCaption->click();
        QCOMPARE(form->ui->edtCaption->text(), QString("Дата окончания периода"));
        form->ExecuteOk();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(form->Sort->Caption, QString("Дата окончания периода"));
        QCOMPARE(form->Sort->FieldCount(), 1);
        // Direction 1 is descending and 0 ascending, the values also passed to Add in
        // savedListEditor.
        QCOMPARE(int(form->Sort->GetField(0).Direction), 1);

        // The current sort may be emptied and left without a name.
        form->SetSort(form->Sort.get());
        // The sort passed to SetSort just above is the form's own Sort, so its content must be
        // taken before the old object is let go.
        form->PrepareCurrent();
        QVERIFY(!form->ui->chbxIncludeInList->isChecked() && form->ui->chbxIncludeInList->isEnabled());
        form->findChild<QToolButton*>("sbtnSortClear")->click();
        // With the list box unticked, the emptied sort is accepted. The same call refused an empty
        // sort while the box was ticked.
        form->ExecuteOk();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(form->Sort->FieldCount(), 0);
        form->hide();
    }

    void savedListEditor()
    {
        TTableView* view = accounts();
        // The two sorts get the same caption and column and differ in direction alone. Their order
        // clause is therefore what later tells which of them the view uses.
        TTableViewSort a(view), b(view);
        a.Caption = "По ФИО";
        a.Add("EmployerFIO", 0);
        b.Caption = "По ФИО";
        b.Add("EmployerFIO", 1);
        // The view is shared, so its saved sorts are cleared first. Row numbers and SortCount then
        // depend on nothing but the two added here.
        view->ClearSorts();
        view->AddSort(&a);
        view->AddSort(&b);
        // Adding sorts may have marked the view, so the mark is reset to make the later check show
        // the work of the editor.
        view->Modified = false;
        TMessageScript messages;
        ModalScript modal;
        TfTableSavedListEdit* form = EnsureTableSortEditForm();
        form->SetView(view);
        form->show();
        QListWidget* list = form->ui->lbxItems;
        // One form class serves several kinds of saved list, and its list widget is named by kind.
        // Code that looks it up by object name has to use "lbxSort" here.
        QCOMPARE(list->objectName(), QString("lbxSort"));
        QCOMPARE(form->windowTitle(), QString("\"Учетные записи\": настройка сортировок"));
        QCOMPARE(lines(list), (QStringList{"По ФИО", "По ФИО"})); // names may repeat
        // Checking is exclusive; clicking the checked line keeps it.
        setCheck(list, 0, true);
        setCheck(list, 1, true);
        QCOMPARE(checks(list), (QStringList{"-", "x"}));
        setCheck(list, 1, false);
        // Clearing the checked line is undone at once, so this list cannot return to having no
        // line checked once a choice has been made.
        QCOMPARE(checks(list), (QStringList{"-", "x"}));
        // Insert adds through the set editor.
        modal.then<TfTableSetEditRec>([](TfTableSetEditRec* f) {
            // This runs inside the nested dialog, which the Insert key opens further down. The key
            // press does not return until OK is clicked here, so the steps have to be registered
            // before it.
            selectField(f->ui->lbxField, "Ресурс");
            f->findChild<QToolButton*>("sbtnIncludeField")->click();
            f->ui->edtCaption->setText("По ресурсу");
            f->ui->btnOK->click();
        });
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Insert);
        // The recorded name is the one for the sort kind, although the class of the form is
        // TfTableSetEditRec.
        QCOMPARE(modal.opened, QStringList{"TfTableSortEditRec"});
        QCOMPARE(lines(list), (QStringList{"По ФИО", "По ФИО", "По ресурсу"}));
        QCOMPARE(list->currentRow(), 2);
        // Deleting the last line selects the one above it.
        messages.answer(mrYes);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(messages.last().mainText, QString("Удалить сортировку?"));
        // Three lines were left with the last one, row 2, selected. Deleting it selects row 1,
        // which is now the last, and so Move Down is off.
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(!form->ui->btnMoveDown->isEnabled());
        form->ui->btnOK->click();
        form->ApplyToView();
        QCOMPARE(view->SortCount(), 2);
        QVERIFY(view->GetSort(1)->Checked);
        // Applying also makes the checked sort the view's current one. Its order clause equals
        // that of b, the descending sort, so the second line was taken and not its namesake.
        QCOMPARE(view->Sort()->GetOrderBy(), b.GetOrderBy());
        QVERIFY(view->Modified);

        // A changed mark alone marks the view too, so the choice is written at exit.
        view->Modified = false;
        form->SetView(view);
        form->show();
        setCheck(list, 0, true);
        form->ui->btnOK->click();
        form->ApplyToView();
        QVERIFY(view->GetSort(0)->Checked);
        QVERIFY(view->Modified);
        // The saved list and the current sort are separate states of the shared view, so both are
        // reset for the tests that follow.
        view->ClearSorts();
        view->CancelSort();
    }

    // ---------------------------------------------------------------- filter conditions

    void conditionRefusals_data()
    {
        // Types and operators travel as int and are cast back in the test. The operator number
        // also serves as the index in the combo box, so the enum and the box must keep the same
        // order. "<clear>" is a marker that tells the test to empty the box; it is not typed.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail"); // what the box says under its message: how to mend it
        QTest::newRow("number begins")
            << "ChangeNumber" << int(tvftInteger) << int(tvctBeginStr) << "1"
            << "Для типа поля \"Числовой\" недопустимо использование оператора сравнения \"начало строки\".\r"
               "Выберите другой оператор сравнения."
            << "";
        QTest::newRow("date substring")
            << "EndDate" << int(tvftDate) << int(tvctSubStr) << ""
            << "Для типа поля \"Дата\" недопустимо использование оператора сравнения \"подстрока\".\r"
               "Выберите другой оператор сравнения."
            << "";
        QTest::newRow("boolean greater") << "PrintInDoc" << int(tvftBoolean) << int(tvctGreater) << ""
                                         << "Для типа поля \"Логический\" допустимо использовать только оператор "
                                            "\"равно (=)\""
                                         << "";
        QTest::newRow("integer empty") << "ChangeNumber" << int(tvftInteger) << int(tvctEqual) << "<clear>"
                                       << "Неверный ввод в поле \"Значение\""
                                       << "";
        QTest::newRow("list empty begins")
            << "ResourceName" << int(tvftList) << int(tvctBeginStr) << " "
            << "Необходимо заполнить поле \"Подстрока\".\rСравнение с пустыми строками возможно только для\r"
               "операторов сравнения \"равно(=)\" и \"не равно(<>)\""
            << "";
        // A single space counts as empty. For a text column that is refused even with "equal",
        // whereas a list column accepts an empty value with that operator, as conditionValues
        // shows.
        QTest::newRow("string empty equal") << "EmployerFIO" << int(tvftString) << int(tvctEqual) << " "
                                            << "Необходимо заполнить поле \"Подстрока\""
                                            << "";
        QTest::newRow("date empty") << "EndDate" << int(tvftDate) << int(tvctLess) << "<clear>"
                                    << "Неверный ввод в поле \"Дата\""
                                    << "Введите дату в виде ДД.ММ.ГГГГ.";
        // Only digits are typed, and the date box puts the dots between them: "31021990" becomes
        // 31.02.1990. All the places are filled, but February has no 31st day.
        QTest::newRow("date impossible")
            << "EndDate" << int(tvftDate) << int(tvctLess) << "31021990"
            << "Неверный ввод в поле \"Дата\""
            << "Значение \"31.02.1990\" не является датой.\rВведите дату в виде ДД.ММ.ГГГГ.";
        // Four digits fill the day and the month. The year stays as four blanks, which the message
        // shows inside its quotes.
        QTest::newRow("date half-typed")
            << "EndDate" << int(tvftDate) << int(tvctLess) << "1503"
            << "Неверный ввод в поле \"Дата\""
            << "Значение \"15.03.    \" не является датой.\rВведите дату в виде ДД.ММ.ГГГГ.";
        // Both parts are out of range, 25 hours and 99 minutes. The date beside it keeps what the
        // form offers, so the time is the one thing to refuse.
        QTest::newRow("time bad") << "BeginDate" << int(tvftDateTime) << int(tvctLess) << "25:99"
                                  << "Неверный ввод в поле \"Время\""
                                  << "";
    }

    void conditionRefusals()
    {
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        TMessageScript messages;
        TfTableFilterFieldEditRec* form = EnsureTableFilterFieldEditRecForm();
        form->View = accounts();
        // The condition starts with "equal" in each row, and the operator under test is chosen in
        // the combo box afterwards, as a user would do it.
        form->SetField(condition(field, TTableViewFieldType(type), tvctEqual, {}));
        form->PrepareAdd();
        form->show();
        Ui::TRViewConditionPanel* p = form->ui->pnlCondition->ui.get();
        p->edtCompareType->setCurrentIndex(op);
        switch (type) {
        case tvftInteger:
            // Without the marker the number box keeps its starting value, so a complaint about the
            // operator cannot come from a bad number.
            if (value == "<clear>") {
                p->edtValueInteger->setFocus();
                // A spin box cannot be emptied through setValue, so its text is selected and
                // deleted by key.
                p->edtValueInteger->selectAll();
                QTest::keyClick(p->edtValueInteger, Qt::Key_Backspace);
            }
            break;
        case tvftDate:
            if (value == "<clear>") {
                p->edtValueDate->Clear();
            } else {
                p->edtValueDate->setFocus();
                // Selecting everything first makes the digits replace the date the form offers.
                // When the row has no digits that date remains, and the operator alone is at
                // fault.
                QTest::keyClick(p->edtValueDate, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(p->edtValueDate, value);
            }
            break;
        case tvftDateTime:
            p->edtValueDateTimeTime->setText(value);
            break;
        case tvftList:
            p->edtValueList->setText(value);
            break;
        case tvftString:
            p->edtValueString->setText(value);
            break;
        default:
            break;
        }
        form->ui->btnOK->click();
        // One message per attempt, even where both the operator and the value could be questioned.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().mainText, message);
        QCOMPARE(messages.last().detailText, detail);
        QCOMPARE(form->result(), int(QDialog::Rejected));
        form->hide();
    }

    // The date of a condition typed key by key, over the date the editor offers or into the box
    // emptied first, is the value the condition keeps.
    void typedDate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("date, over today") << "EndDate" << int(tvftDate) << false;
        QTest::newRow("date, into an empty box") << "EndDate" << int(tvftDate) << true;
        QTest::newRow("date and time, into an empty box") << "BeginDate" << int(tvftDateTime) << true;
    }
    void typedDate()
    {
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(bool, emptied);
        TMessageScript messages;
        TfTableFilterFieldEditRec* form = EnsureTableFilterFieldEditRecForm();
        form->View = accounts();
        form->SetField(condition(field, TTableViewFieldType(type), tvctEqual, {}));
        form->PrepareAdd();
        form->show();
        Ui::TRViewConditionPanel* p = form->ui->pnlCondition->ui.get();
        // Date and date-with-time conditions use different boxes, so the type decides which one
        // gets the keys.
        TRDateEdit* edit = type == tvftDate ? p->edtValueDate : p->edtValueDateTimeDate;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (emptied) {
            QTest::keyClick(edit, Qt::Key_Delete);
            QVERIFY(edit->IsEmpty());
            // Typing starts at the cursor. Once the box is emptied the cursor is put at the very
            // start, so that "15" lands in the day and not further along.
            edit->setCursorPosition(0);
        }
        QTest::keyClicks(edit, QStringLiteral("15031990"));
        // Midnight adds nothing to the day count, which lets one expected value serve both types.
        if (type == tvftDateTime)
            p->edtValueDateTimeTime->setText(QStringLiteral("00:00"));
        form->ui->btnOK->click();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        // Conditions hold dates as a count of days in a floating-point number. "15031990" must
        // come out as the count for 15 March 1990, with no fraction.
        QCOMPARE(form->Condition->FirstValue().toDouble(), vt::toDayCount(QDate(1990, 3, 15)));
        form->hide();
    }

    void conditionValues()
    {
        TfTableFilterFieldEditRec* form = EnsureTableFilterFieldEditRecForm();
        form->View = accounts();
        Ui::TRViewConditionPanel* p = form->ui->pnlCondition->ui.get();

        // Defaults by type, and an empty list value with "равно (=)".
        form->SetField(condition("ResourceName", tvftList, tvctGreater, {}));
        form->PrepareAdd();
        form->show();
        QCOMPARE(form->windowTitle(), QString("Добавление поля"));
        QCOMPARE(form->ui->lbCaption->text(), QString("Ресурс"));
        QCOMPARE(form->ui->lbFieldType->text(), QString("Строка"));
        // The condition came in with "greater", yet the box shows "equal": when adding, the
        // operator is the default of the field's type. For date and time that default is
        // "greater", as the next case shows.
        QCOMPARE(p->edtCompareType->currentText(), QString("равно (=)"));
        QCOMPARE(p->pcValue->currentWidget(), p->tsValueList);
        form->ui->btnOK->click();
        // The value is left empty and still accepted, which holds for a list column compared with
        // "equal".
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(form->Condition->FirstValue().toString(), QString());

        // "Текущие дата и время" stores no value.
        form->SetField(condition("BeginDate", tvftDateTime, tvctGreater, {}, ltOr));
        form->PrepareAdd();
        form->show();
        QCOMPARE(p->edtCompareType->currentText(), QString("больше (>)"));
        QCOMPARE(form->ui->lbFieldType->text(), QString("Дата и время"));
        p->chbxCurrentDateTime->setChecked(true);
        // An empty time would normally be refused. With the current date and time ticked, the date
        // and time boxes are not checked at all.
        p->edtValueDateTimeTime->setText("");
        form->ui->btnOK->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(int(form->Condition->ValueKind), int(fvkNow));
        // The kind alone says that the moment is now. The value stays invalid, so code that reads
        // FirstValue has to look at ValueKind first.
        QVERIFY(!form->Condition->FirstValue().isValid());
        QCOMPARE(int(form->Condition->LinkType), int(ltOr)); // kept
        QCOMPARE(ConditionText(tvftDateTime, tvctGreater, fvkNow, {}), QString(" [>] текущие дата и время"));

        // A stored date and time comes back in both date and time controls.
        form->SetField(condition("BeginDate", tvftDateTime, tvctLessOrEqual, 40544.75));
        form->PrepareEdit();
        form->show();
        QCOMPARE(form->ui->btnOK->text(), QString("Изменить"));
        QCOMPARE(p->edtCompareType->currentIndex(), int(tvctLessOrEqual));
        // The whole part of 40544.75 is the day and goes to the date box. The fraction is the
        // time: 0.75 of 24 hours is 18:00.
        QCOMPARE(p->edtValueDateTimeDate->Date(), 40544.0);
        QCOMPARE(p->edtValueDateTimeTime->text(), QString("18:00"));
        form->ui->btnOK->click();
        // Splitting the value over two boxes and joining it again loses nothing, so OK without a
        // change keeps the stored number.
        QCOMPARE(form->Condition->FirstValue().toDouble(), 40544.75);
        form->hide();
    }

    void pickListReadsDistinctValues()
    {
        TfTableFilterFieldEditRec* form = EnsureTableFilterFieldEditRecForm();
        form->View = accounts();
        // The form borrows the database and does not own it. It needs it before it is shown, to
        // fill the list of values.
        form->Connection = m_db.get();
        form->SetField(condition("ResourceName", tvftList, tvctEqual, {}));
        form->PrepareAdd();
        form->show();
        QListWidget* values = form->ui->pnlCondition->ui->edtValueListValues;
        QStringList expected;
        // The expected list comes from a query of the test's own, so it follows the fixture data.
        // It leaves out null values and is sorted, and the form's list must match it row for row.
        const vt::Rows rows = m_db->query("SELECT DISTINCT ResourceName FROM vAccount WHERE ResourceName IS NOT NULL "
                                          "ORDER BY ResourceName");
        for (int i = 0; i < rows.rowCount(); ++i)
            expected << rows.at(i, 0).toString();
        // The test goes on to pick row 1, which needs at least two different values. With fewer it
        // could prove nothing.
        QVERIFY(expected.size() >= 2);
        QCOMPARE(lines(values), expected);
        values->setCurrentRow(1);
        QCOMPARE(form->ui->pnlCondition->ui->edtValueList->text(), expected.at(1));
        form->ui->btnOK->click();
        QCOMPARE(form->Condition->FirstValue().toString(), expected.at(1));
        QCOMPARE(values->count(), 0); // closed with the dialog
        // Takes the borrowed pointer back, so the form does not hold on to a database that is
        // destroyed with this test object.
        form->Connection = nullptr;
    }

    // ---------------------------------------------------------------- filter sets

    void filterSetLinksMovesAndPriority()
    {
        TMessageScript messages;
        ModalScript modal;
        TTableView* view = accounts();
        TTableViewFilter filter(view);
        filter.Caption = "Иванова";
        filter.Mode = ltOr;
        // This condition carries ltAnd by default, although nothing stands before it to link to.
        // The list shows no link text for the first row, whatever the condition holds.
        filter.AddField(condition("EmployerFIO", tvftString, tvctBeginStr, "Иван"));
        filter.AddField(condition("EmployerFIO", tvftString, tvctSubStr, "ова", ltOr));
        filter.AddField(condition("ChangeNumber", tvftInteger, tvctGreater, 1));
        TfTableSetEditRec* form = EnsureTableFilterEditRecForm();
        form->SetView(view);
        form->SetFilter(&filter);
        form->PrepareEdit();
        form->show();
        QVERIFY(!form->ui->chbxIncludeInList->isVisible());
        QCOMPARE(form->ui->edtMainMergeType->currentText(), QString("Приоритет операции <ИЛИ>"));
        QListWidget* list = form->findChild<QListWidget*>("lbxFilterField");
        QCOMPARE(lines(list),
            (QStringList{
                "1. Ф.И.О. [начало строки] 'Иван'", "2. Ф.И.О. [подстрока] 'ова'", "3. Номер итерации [>] 1"}));
        // The link word is kept in a data role of its own and is not part of the row text.
        // Comparing the texts alone would miss a wrong link.
        QCOMPARE(list->item(0)->data(vlrLinkText).toString(), QString());
        QCOMPARE(list->item(1)->data(vlrLinkText).toString(), QString("<ИЛИ>"));
        // The first condition has no link: its buttons are off.
        list->setCurrentRow(0);
        QVERIFY(!form->ui->sbtnMergeTypeAnd->isEnabled() && !form->ui->sbtnMergeTypeOr->isEnabled());
        QVERIFY(!form->ui->sbtnMoveUp->isEnabled());
        list->setCurrentRow(1);
        QVERIFY(form->ui->sbtnMergeTypeOr->isChecked());
        form->ui->sbtnMergeTypeAnd->click();
        QCOMPARE(list->item(1)->data(vlrLinkText).toString(), QString("<И>"));
        // The moved condition stays selected by its place, though its column is in another one.
        form->ui->sbtnMoveUp->click();
        QCOMPARE(list->currentRow(), 0);
        // The two rows have changed places and the numbers were written anew: the condition that
        // was 2 is now 1. Both are on the same column, so a selection restored by column could
        // have landed on the wrong one.
        QCOMPARE(list->currentItem()->text(), QString("1. Ф.И.О. [подстрока] 'ова'"));
        QVERIFY(!form->ui->sbtnMoveUp->isEnabled());
        // The same column can be added twice.
        modal.then<TfTableFilterFieldEditRec>([](TfTableFilterFieldEditRec* f) {
            f->ui->pnlCondition->ui->edtValueString->setText("Сид");
            f->ui->btnOK->click();
        });
        // This column already has two conditions and is still offered, unlike in a sort. Adding it
        // opens the condition dialog, which is answered by the steps registered above.
        selectField(form->ui->lbxField, "Ф.И.О.");
        form->findChild<QToolButton*>("sbtnAddField")->click();
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentRow(), 3);
        // The nested dialog left the operator alone, so the new condition has the default for
        // text, the beginning of the string. It goes to the end and becomes the selected row.
        QCOMPARE(list->currentItem()->text(), QString("4. Ф.И.О. [начало строки] 'Сид'"));
        // Delete asks.
        messages.answer(mrNo);
        form->ui->sbtnDeleteField->click();
        QCOMPARE(messages.last().mainText, QString("Удалить поле из фильтра?"));
        QCOMPARE(list->count(), 4);
        form->ui->btnOK->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(int(form->Filter->Mode), int(ltOr));
        QCOMPARE(form->Filter->GetField(0).CompareType, tvctSubStr);
        // The link was changed from "or" to "and" before the move, so the conditions that traded
        // places both carried "and". The Mode of the filter is a separate setting and is still
        // ltOr.
        QCOMPARE(int(form->Filter->GetField(1).LinkType), int(ltAnd));
        form->hide();
    }

    // ---------------------------------------------------------------- colour rules

    void colourRuleLinksAndChecks()
    {
        TMessageScript messages;
        TfTableColorSchemeFieldEditRec* form = EnsureTableColorSchemeFieldEditRecForm();
        form->View = accounts();
        QColor next;
        // Replaces the colour dialog. The lambda reads next by reference, so each step sets next
        // and then clicks a swatch.
        form->ChooseColor = [&](const QColor&) { return next; };
        TTableViewColorSchemeField rule;
        rule.FieldName = "AccountStateName";
        rule.FieldType = tvftList;
        form->SetField(rule);
        form->PrepareAdd();
        form->show();
        auto* ui = form->ui.get();
        QVERIFY(!ui->edtColorSetIndex->isEnabled());
        QVERIFY(!ui->pnlCondition->ui->edtCompareType->isEnabled()); // no condition yet
        QVERIFY(ui->sbtnFirstRowColor->isChecked() && !ui->sbtnTextColor->isChecked());
        // A swatch holds the colour it shows, a system colour as its plain value.
        QCOMPARE(form->SwatchColor("TextColor"), QColorToColor(ColorToQColor(GridTextColor)));
        // No colour chosen.
        form->ExecuteOk();
        QCOMPARE(messages.last().mainText, QString("Необходимо выбрать хотя бы один цвет"));
        // A linked background row colours all three background rows and ticks them.
        next = QColor(0x10, 0x20, 0x30);
        form->ClickSwatch("FirstRowColor");
        // One click gives all three swatches the same colour because the background rows start out
        // linked. Clicking any single row would otherwise have to be repeated for the other two.
        for (const char* name : {"FirstRowColor", "SecondRowColor", "SelectedColor"})
            QCOMPARE(form->SwatchColor(name), QColorToColor(next));
        QVERIFY(ui->chbxFirstRowColor->isChecked() && ui->chbxSecondRowColor->isChecked()
            && ui->chbxSelectedColor->isChecked());
        QCOMPARE(ui->plExampleRow2->palette().color(QPalette::Window), next);
        // An unlinked row takes the colour without its box.
        next = QColor(Qt::red);
        form->ClickSwatch("TextColor");
        QCOMPARE(form->SwatchColor("TextColor"), QColorToColor(next));
        // The swatch shows red, but its box is not ticked. The box decides what is stored, so this
        // colour will not become part of the rule.
        QVERIFY(!ui->chbxTextColor->isChecked());
        QCOMPARE(form->SwatchColor("SelectedTextColor"), GridSelectedTextColor);
        // Applying to the row without a condition asks first.
        ui->chbxApplyToRow->setChecked(true);
        messages.answer(mrNo);
        form->ExecuteOk();
        // The message is a question, and No keeps the dialog open with nothing stored. Setting a
        // condition removes the reason for asking.
        QCOMPARE(messages.last().mainText, QString("Не задано условие отбора строк таблицы"));
        QVERIFY(messages.last().detailText.contains("\"Применить набор цветов к строке таблице\""));
        QCOMPARE(form->result(), int(QDialog::Rejected));
        ui->chbxUseCondition->setChecked(true);
        QVERIFY(ui->pnlCondition->ui->edtCompareType->isEnabled());
        ui->pnlCondition->ui->edtValueList->setText("Активна");
        form->ExecuteOk();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        const TTableViewColorSchemeField& r = *form->Rule;
        QCOMPARE(r.FirstRowColor, int(QColorToColor(QColor(0x10, 0x20, 0x30))));
        QCOMPARE(r.SelectedColor, r.FirstRowColor);
        // -1 stands for no colour. The text swatch was red, yet its box was left unticked and the
        // colour was dropped.
        QCOMPARE(r.TextColor, -1);
        QVERIFY(r.UseCondition && r.ApplyToRow);
        QCOMPARE(r.Value.toString(), QString("Активна"));

        // A rule with only the selected-row colour shows it ticked and keeps it.
        TTableViewColorSchemeField selected;
        selected.FieldName = "ChangeNumber";
        selected.FieldType = tvftInteger;
        selected.SelectedColor = 0x00FF00;
        form->SetField(selected);
        form->PrepareEdit();
        QVERIFY(ui->chbxSelectedColor->isChecked() && !ui->chbxFirstRowColor->isChecked());
        QCOMPARE(form->SwatchColor("SelectedColor"), TColor(0x00FF00));
        // A linked row would spread its colour to the other two. This rule has a colour for the
        // selected row alone, so the links are let go when it is loaded and the other rows stay
        // unset.
        QVERIFY(!ui->sbtnFirstRowColor->isChecked()); // links released
        form->ExecuteOk();
        QCOMPARE(form->Rule->SelectedColor, 0x00FF00);
        // Storing the rule without a change leaves the unset row at -1, not at the colour its
        // swatch happens to show.
        QCOMPARE(form->Rule->FirstRowColor, -1);
        form->hide();
    }

    void colourSchemeSetLines()
    {
        TTableView* view = accounts();
        TTableViewColorScheme scheme(view);
        // This rule has no condition and so colours its column; its line ends in "столбец". The
        // second rule has a condition, and its line shows the operator and the value instead.
        TTableViewColorSchemeField column;
        column.FieldName = "UserCode";
        column.FieldType = tvftString;
        column.TextColor = 0xFF;
        scheme.AddField(column);
        TTableViewColorSchemeField rule;
        rule.FieldName = "ChangeNumber";
        rule.FieldType = tvftInteger;
        rule.UseCondition = true;
        rule.CompareType = tvctGreater;
        rule.Value = 1;
        rule.SecondRowColor = 0xFF00;
        scheme.AddField(rule);
        TfTableSetEditRec* form = EnsureTableColorSchemeEditRecForm();
        form->SetView(view);
        form->SetColorScheme(&scheme);
        form->PrepareCurrent();
        form->show();
        QListWidget* list = form->findChild<QListWidget*>("lbxColorSchemeField");
        QCOMPARE(lines(list), (QStringList{"1. Код пользователя : столбец", "2. Номер итерации [>] 1"}));
        QVERIFY(!form->ui->chbxColoredList->isChecked());
        form->ui->chbxColoredList->setChecked(true);
        // Colours reach the lines once the box is ticked. The second rule sets no first-row
        // colour, so its line takes the background from SecondRowColor.
        QCOMPARE(list->item(1)->data(vlrBackColor).toInt(), 0xFF00);
        // Links and priority belong to filters, so the shared form hides those controls for colour
        // schemes.
        QVERIFY(!form->ui->sbtnMergeTypeAnd->isVisible() && !form->ui->edtMainMergeType->isVisible());
        // The current scheme may go without a name as long as it stays out of the saved list.
        // Ticking the box brings the name check back, and the emptied caption then fails it.
        form->ui->chbxIncludeInList->setChecked(true);
        form->ui->edtCaption->clear();
        TMessageScript messages;
        form->ExecuteOk();
        QCOMPARE(messages.last().mainText, QString("Поле \"Наименование\" не должно быть пустым"));
        form->hide();
    }
};

// QTEST_MAIN creates the application object that widgets need before any form is built. The moc
// output is included at the end because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(TestViewEditors)
#include "test_vieweditors.moc"
