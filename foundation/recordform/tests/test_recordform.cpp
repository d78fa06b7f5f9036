/*
 * Runs the record form against a fresh database of posts and employees and checks what a user
 * would see and what reaches the tables. A typical test defines a table model, assigns it to a
 * form, prepares an action, changes controls as a user would and calls Execute. It then compares
 * the form's state, the message boxes raised, the handler calls and the rows read back by SQL. The
 * order matters: the model is set up before it is assigned, because the form works on its own
 * copy, and controls are named and tagged before the first preparation, because that is when they
 * are bound. The global form defaults are shared between tests, so a test that changes them keeps
 * a copy to put back.
 */
#include "testsupport/PostFixture.h"

#include "foundation/core/RColors.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/message/RMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using posts::PostForm;
// Lets a test data table carry a TColor column, as the label colour test does. The macro has to
// stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(TColor)

namespace {
// Collects the refresh notices a form sends, in the order they arrive. The handler it gives out
// points back to this object, so the object must stay in place, neither moved nor copied, while
// the form is working.
struct Refreshes {
    QList<QPair<int, int>> calls;
    // The kind arrives as a quint8 and is stored as an int, so a call compares directly with a
    // plain pair. The tests expect {2, new id} after an add and {1, 0} after an edit or a delete.
    TRefreshTableEvent event()
    {
        return [this](quint8 kind, int id) { calls.append({kind, id}); };
    }
};

// A record form over employees with a reference field and its companion buttons.
class EmployerForm : public TRFormEditRec {
public:
    // These initializers run after the base constructor has finished, so the main sheet they are
    // placed on is already there. They run in the order of declaration, which is therefore also
    // the order in which the controls become children of the sheet.
    QLineEdit* edtPostID = add<QLineEdit>("edtPostID");
    QPushButton* btnPostIDClear = add<QPushButton>("btnPostIDClear");
    QPushButton* btnPostIDTable = add<QPushButton>("btnPostIDTable");
    TRLookupCombo* edtDepID = add<TRLookupCombo>("edtDepID");
    QComboBox* edtFIO = add<QComboBox>("edtFIO");
    QLabel* lbTabNumInfo = add<QLabel>("lbTabNumInfo");
    QLineEdit* edtTabNum = add<QLineEdit>("edtTabNum");

    // Creates a control as a child of the main sheet, which then owns it, and gives it the two
    // things binding depends on: an object name built from the field name and a non-zero tag. Both
    // must be set before the first Prepare call, since the controls are bound once at that point.
    template <typename W> W* add(const QString& name)
    {
        auto* w = new W(tbshMain);
        w->setObjectName(name);
        SetComponentTag(w, 1);
        return w;
    }
};

// Employees' birth dates, a date edit on its own.
class BirthDateForm : public TRFormEditRec {
public:
    TRDateEdit* edtBirthDate = new TRDateEdit(tbshMain);
    // Does by hand what EmployerForm does in its add helper. Without the tag the date edit would
    // not be bound, and the form would neither show nor write the birth date.
    BirthDateForm()
    {
        edtBirthDate->setObjectName("edtBirthDate");
        SetComponentTag(edtBirthDate, 1);
    }
};

// Fills an employee model whose field names match the control names of EmployerForm: TabNum
// belongs to edtTabNum, lbTabNumInfo and so on. The 8 given for TabNum ends up as the maximum
// length of its edit. The connection is only borrowed, so the database has to outlive the model
// and the form's copy of it.
void defineEmployer(TTableEdit& t, vt::Database* db)
{
    t.CreateFor("tEmployer", "Сотрудники", "EmployerID");
    t.AddField("TabNum", "Табельный номер", teftTrimString, 8);
    t.AddField("FIO", "ФИО", teftString, 0);
    t.AddField("PostID", "Должность", teftReference, 0);
    t.AddField("DepID", "Отдел", teftReference, 0);
    t.AddField("_UserCode", "Пользователь", teftString, 0);
    // A service field is filled by the program rather than chosen by the user. The multi-edit test
    // relies on this flag: a value here alone must not count as a chosen field.
    t.FieldByName("_UserCode")->Service = true;
    t.SetConnection(db);
}
// Prepares a form for an action on a record; a multi-edit takes three records, raNone none.
void prepareFor(TRFormEditRec& form, int action, int id)
{
    // The action is an int because it comes from a test data column. The id matters only for edit,
    // delete and copy; an add starts from 0 and a multi-edit uses its own three ids.
    switch (action) {
    case raAdd:
        form.PrepareAdd(0);
        break;
    case raEdit:
        form.PrepareEdit(id);
        break;
    case raDelete:
        form.PrepareDelete(id);
        break;
    case raCopy:
        form.PrepareCopy(id);
        break;
    case raMultiEdit:
        form.PrepareMultiEdit({101, 102, 103});
        break;
    // There is no preparation of its own for raNone. An empty id list is what puts the form into
    // that state.
    default:
        form.PrepareMultiEdit({});
        break;
    }
}
}

// Each private slot is run by Qt Test as a test of its own, and a slot ending in _data supplies
// the rows for the slot of the same name. The test slot is entered anew for every row, so each row
// gets its own database, model and form.
class TestRecordForm : public QObject {
    Q_OBJECT
private slots:
    // The plain name is the control name without its lower-case prefix; the field name also loses
    // a trailing role. For lbShortNameInfo that gives ShortNameInfo, then ShortName with the role
    // Info. The rows also fix when no role is split off, because a wrong split would bind a
    // control to the wrong field or to none.
    void componentNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("role");
        QTest::newRow("edit") << "edtShortName"
                              << "ShortName"
                              << "ShortName"
                              << "";
        QTest::newRow("id field") << "edtDivisionID"
                                  << "DivisionID"
                                  << "DivisionID"
                                  << "";
        QTest::newRow("caption label") << "lbShortNameInfo"
                                       << "ShortNameInfo"
                                       << "ShortName"
                                       << "Info";
        QTest::newRow("fill marker") << "lbShortNameFill"
                                     << "ShortNameFill"
                                     << "ShortName"
                                     << "Fill";
        QTest::newRow("tree button") << "btnDivisionIDTree"
                                     << "DivisionIDTree"
                                     << "DivisionID"
                                     << "Tree";
        // The digit belongs to the role, so NameIndex2 splits into Name and Index2, not into a
        // field with a number in its name.
        QTest::newRow("index role") << "btnNameIndex2"
                                    << "NameIndex2"
                                    << "Name"
                                    << "Index2";
        QTest::newRow("other prefix has no role") << "sbtnCalcFIO"
                                                  << "CalcFIO"
                                                  << "CalcFIO"
                                                  << "";
        QTest::newRow("label of a value") << "lbDivisionID"
                                          << "DivisionID"
                                          << "DivisionID"
                                          << "";
        // The underscore goes together with the prefix, so both the plain name and the field name
        // come out as UserCode.
        QTest::newRow("underscore prefix") << "edt_UserCode"
                                           << "UserCode"
                                           << "UserCode"
                                           << "";
        // Roles exist for labels and companion buttons, not for edits. A field whose own name ends
        // in Info can therefore still have an edit.
        QTest::newRow("role on edit is none") << "edtNameInfo"
                                              << "NameInfo"
                                              << "NameInfo"
                                              << "";
    }
    void componentNames()
    {
        QFETCH(QString, name);
        QTEST(FieldNameOf(name), "plain");
        const TSplitName split = SplitComponentName(name);
        QTEST(split.FieldName, "field");
        QTEST(split.Role, "role");
    }

    // One row for each action, all asked for record 102. Edit, delete and copy show that record's
    // name, while add and multi-edit start with empty controls. The last column tells where the
    // focus lands: in the first field when values can be entered, otherwise on a button.
    void preparedStates_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("recId");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("focused");
        QTest::newRow("add") << int(raAdd) << "\"Должности\": добавление записи"
                             << "Добавить"
                             << "Создание"
                             << "ID: 0"
                             << "" << false << "edtShortName";
        QTest::newRow("edit") << int(raEdit) << "\"Должности\": редактирование записи"
                              << "Изменить"
                              << "Изменение"
                              << "ID: 102"
                              << "Бухгалтер" << false << "edtShortName";
        // A delete shows the record but locks its fields, so the focus goes to the execute button
        // instead of an edit.
        QTest::newRow("delete") << int(raDelete) << "\"Должности\": удаление записи"
                                << "Удалить"
                                << "Удаление"
                                << "ID: 102"
                                << "Бухгалтер" << true << "btnExecute";
        QTest::newRow("copy") << int(raCopy) << "\"Должности\": копирование записи"
                              << "Копировать"
                              << "Копирование"
                              << "ID: 102"
                              << "Бухгалтер" << false << "edtShortName";
        // Several records have no single id to show, so the label gives their number in brackets:
        // the three ids passed by prepareFor become [3].
        QTest::newRow("multi-edit") << int(raMultiEdit) << "\"Должности\": мультиредактирование"
                                    << "Изменить"
                                    << "Изменение"
                                    << "ID: [3]"
                                    << "" << false << "edtShortName";
        // The title and button text are those of a multi-edit because the same preparation is
        // called with no ids. With nothing to execute, the fields are read-only and the focus goes
        // to the close button.
        QTest::newRow("none") << int(raNone) << "\"Должности\": мультиредактирование"
                              << "Изменить"
                              << ""
                              << "ID: 0"
                              << "" << true << "btnClose";
    }
    void preparedStates()
    {
        QFETCH(int, action);
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        form.AssignTableEdit(model);
        prepareFor(form, action, 102);
        QTEST(form.windowTitle(), "title");
        QTEST(form.btnExecute->text(), "ok");
        QTEST(form.lbExecute->text(), "status");
        QTEST(form.lbRecID->text(), "recId");
        QTEST(form.edtShortName->text(), "shown");
        QTEST(form.edtShortName->isReadOnly(), "readOnly");
        // Captions follow the split name; values the plain name.
        QCOMPARE(form.lbShortNameInfo->text(), QString("Краткое наименование"));
        QCOMPARE(form.lbFullNameInfo->text(), QString("Полное наименование:"));
        // FullName has not been touched here. An add or a copy marks it for writing from the
        // start, because a new row needs its values, while an edit begins with it unmarked, so
        // that it is written only once changed.
        const bool assigned = action == raAdd || action == raCopy;
        QCOMPARE(form.TableEdit().FieldByName("FullName")->Assigned, assigned);
        // Showing focuses the first field of the sheet for the editing actions.
        form.show();
        QApplication::setActiveWindow(&form);
        // Guards the next line: focusWidget returns null when nothing in the window has taken the
        // focus, and a failed check leaves the function before the pointer is used.
        QVERIFY(form.focusWidget());
        QTEST(form.focusWidget()->objectName(), "focused");
    }

    // Follows a plain add from the typed text to the stored row. Setting the text is enough to
    // carry a value into the model, since the form listens to changes of its bound controls.
    void addWritesTheRecord()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        Refreshes refreshes;
        QList<QPair<int, int>> added;
        form.OnRefreshTable = refreshes.event();
        // The handler gets the id of the new row and the id of the record it was made from. An add
        // from nothing has no such source, so the second number is 0.
        form.OnAdd = [&](int id, int previous) { added.append({id, previous}); };
        form.AssignTableEdit(model);
        form.PrepareAdd(0);
        form.show();
        form.edtShortName->setText("Техник");
        form.edtFullName->setText("Техник-электрик");
        form.Execute();
        QVERIFY(form.Done);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(data.count("ShortName='Техник' AND FullName='Техник-электрик'"), 1);
        // The id is read back by SQL, so the form's RecordID, the OnAdd call and the refresh
        // notice are all compared with what the table holds rather than with each other.
        const int id = data.db->scalar("SELECT PostID FROM tPost WHERE ShortName='Техник'").toInt();
        QCOMPARE(form.RecordID, id);
        QCOMPARE(added, (QList<QPair<int, int>>{{id, 0}}));
        QCOMPARE(refreshes.calls, (QList<QPair<int, int>>{{2, id}}));
        QCOMPARE(form.lbExecute->text(), QString("Создана"));
    }

    // Two blanks count as no value for a required field. Its marker then appears even when the
    // setting hides markers, so the user can see what is missing. A value that is merely not
    // unique leaves the markers as the setting has them: with the setting off they stay hidden.
    void rulesStopBeforeWriting_data()
    {
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("boxMain");
        QTest::addColumn<bool>("setting"); // "Отображать маркер обязательного заполнения поля"
        QTest::addColumn<bool>("markers");
        QTest::newRow("required value") << "  "
                                        << "Ошибка ввода в поле \"Краткое наименование\"" << true << true;
        QTest::newRow("required value, markers off")
            << "  "
            << "Ошибка ввода в поле \"Краткое наименование\"" << false << true;
        QTest::newRow("not unique") << "Инженер"
                                    << "Ошибка уникальности значения поля \"Краткое наименование\"" << false << false;
    }
    void rulesStopBeforeWriting()
    {
        QFETCH(QString, shortName);
        QFETCH(bool, setting);
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        // The defaults are a global that other forms read too, so the whole structure is copied
        // before one member is changed. The change is made before the form is created and
        // prepared.
        const TFormEditRecDefaults kept = FormEditRecDefaults;
        FormEditRecDefaults.FillMarkerVisible = setting;
        PostForm form;
        Refreshes refreshes;
        form.OnRefreshTable = refreshes.event();
        form.AssignTableEdit(model);
        form.PrepareAdd(0);
        form.show();
        // The focus is put on another field first. Finding it on the short name afterwards then
        // proves that the failed check moved it there.
        form.edtFullName->setFocus();
        form.edtShortName->setText(shortName);
        // The script has to exist before Execute, so that the message box raised during the run is
        // recorded and does not wait for a user.
        TMessageScript script;
        form.Execute();
        QCOMPARE(script.count(), 1);
        QTEST(script.last().mainText, "boxMain");
        QVERIFY(!form.Done);
        QVERIFY(form.isVisible());
        QCOMPARE(data.count(), 3);
        QCOMPARE(form.focusWidget(), form.edtShortName);
        QTEST(form.lbShortNameFill->isVisible(), "markers");
        FormEditRecDefaults = kept;
        QVERIFY(refreshes.calls.isEmpty());
    }

    // Saving an edit must touch only the fields the user changed. Here the model marks FullName
    // alone, so the update leaves Description as the table has it now, not as the form read it.
    void editWritesOnlyChangedFields()
    {
        posts::Database data;
        data.db->exec("UPDATE tPost SET Description='старое' WHERE PostID=101");
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        Refreshes refreshes;
        form.OnRefreshTable = refreshes.event();
        form.AssignTableEdit(model);
        form.PrepareEdit(101);
        QCOMPARE(form.edtDescription->toPlainText(), QString("старое"));
        form.show();
        // Someone else changes the description meanwhile: an edit of the name must not undo it.
        data.db->exec("UPDATE tPost SET Description='чужое' WHERE PostID=101");
        form.edtFullName->setText("Ведущий инженер");
        form.Execute();
        QVERIFY(form.Done);
        QCOMPARE(
            data.db->scalar("SELECT FullName || '/' || Description || '/' || ShortName FROM tPost WHERE PostID=101")
                .toString(),
            QString("Ведущий инженер/чужое/Инженер"));
        QCOMPARE(refreshes.calls, (QList<QPair<int, int>>{{1, 0}}));
    }

    // An edit with nothing changed still succeeds: the form closes as accepted and the refresh
    // notice goes out as after a real edit, but no UPDATE is sent.
    void editWithoutChangesWritesNothing()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        QStringList statements;
        data.db->setTrace([&](const QString& sql) { statements << sql; });
        PostForm form;
        Refreshes refreshes;
        form.OnRefreshTable = refreshes.event();
        form.AssignTableEdit(model);
        form.PrepareEdit(101);
        form.show();
        // Drops the statements that preparing and showing the form has sent, so that only those of
        // Execute are examined.
        statements.clear();
        form.Execute();
        QVERIFY(form.Done);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        for (const QString& s : statements)
            QVERIFY2(!s.startsWith("UPDATE"), qPrintable(s));
        QCOMPARE(refreshes.calls, (QList<QPair<int, int>>{{1, 0}}));
    }

    // Deletes a post that employees still refer to. The form asks first, and the same prepared
    // form is executed twice, once refused and once confirmed.
    void deleteClearsLinksAfterConfirmation()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        Refreshes refreshes;
        form.OnRefreshTable = refreshes.event();
        form.AssignTableEdit(model);
        form.PrepareDelete(102);
        form.show();
        QCOMPARE(form.focusWidget(), form.btnExecute);
        TMessageScript script;
        // The answer is set before Execute because the question comes up inside that call. After
        // No the post is still there, no refresh is sent and the form remains ready for another
        // try.
        script.answer(mrNo);
        form.Execute();
        QCOMPARE(script.last().mainText, QString("Обнаружены подчиненные данные"));
        QCOMPARE(data.count("PostID=102"), 1);
        QVERIFY(refreshes.calls.isEmpty());
        script.answer(mrYes);
        form.Execute();
        QCOMPARE(data.count("PostID=102"), 0);
        // The first count shows that no employee refers to the deleted post any more, the second
        // that employees 101 and 103 still exist. Removing a post gives up links to it, not the
        // people.
        QCOMPARE(data.db->scalar("SELECT Count(*) FROM tEmployer WHERE PostID=102").toInt(), 0);
        QCOMPARE(data.db->scalar("SELECT Count(*) FROM tEmployer WHERE EmployerID IN (101,103)").toInt(), 2);
        QCOMPARE(refreshes.calls, (QList<QPair<int, int>>{{1, 0}}));
    }

    // A copy leaves the form open for the next one. After the first copy RecordID is the new row,
    // and the second copy takes that row as its source, so the handler receives 103 first and then
    // the id of the first copy.
    void copyStaysOpenAndCopiesAgain()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        QList<QPair<int, int>> added;
        form.OnAdd = [&](int id, int previous) { added.append({id, previous}); };
        form.AssignTableEdit(model);
        form.PrepareCopy(103);
        form.show();
        form.edtShortName->setText("Заместитель");
        form.Execute();
        QVERIFY(form.Done);
        QVERIFY(form.isVisible());
        QCOMPARE(form.lbExecute->text(), QString("Скопирована"));
        const int first = form.RecordID;
        // The short name must be unique, so a second copy needs another one. The change also turns
        // the status from done back to copying, which tells the user that the next copy is not
        // written yet.
        form.edtShortName->setText("Заместитель 2");
        QCOMPARE(form.lbExecute->text(), QString("Копирование"));
        form.Execute();
        QCOMPARE(added.size(), 2);
        QCOMPARE(added[0].second, 103);
        QCOMPARE(added[1].second, first);
        // The original and its two copies share the full name, which was never edited, hence three
        // rows.
        QCOMPARE(data.count("FullName='Начальник отдела'"), 3);
    }

    // The insert and whatever OnAdd writes belong to one transaction. A failure in the handler
    // must therefore take the new post with it and leave the form open with the typed text, so
    // that the user can try again.
    void failedWriteRollsBackAndStaysOpen()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        Refreshes refreshes;
        form.OnRefreshTable = refreshes.event();
        // The handler's own write fails after the insert: both go.
        form.OnAdd = [&](int, int) { data.db->exec("INSERT INTO tNoSuchTable VALUES (1)"); };
        form.AssignTableEdit(model);
        form.PrepareAdd(0);
        form.show();
        form.edtShortName->setText("Монтажник");
        TMessageScript script;
        form.Execute();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText, QString("Ошибка добавления записи"));
        QVERIFY(script.last().detailText.startsWith("Контекст ошибки:\r"));
        QVERIFY(script.last().detailText.contains("tNoSuchTable"));
        QCOMPARE(data.count("ShortName='Монтажник'"), 0);
        QVERIFY(!form.Done);
        QVERIFY(form.isVisible());
        // The notice is for changes that last. After a rollback there is nothing for other views
        // to reload.
        QVERIFY(refreshes.calls.isEmpty());
        QCOMPARE(form.edtShortName->text(), QString("Монтажник"));
        // The rolled-back row is gone, and so is its identifier.
        QCOMPARE(form.RecordID, 0);
    }

    // Emptying a date is a change like any other. If clearing the control did not mark the field,
    // the edit would leave it out and the old 30000 would stay in the table.
    void clearedDateIsWritten()
    {
        posts::Database data;
        data.db->exec("UPDATE tEmployer SET BirthDate=30000 WHERE EmployerID=101");
        TTableEdit model;
        model.CreateFor("tEmployer", "Сотрудники", "EmployerID");
        model.AddField("BirthDate", "Дата рождения", teftDate, 0);
        model.SetConnection(data.db.get());
        BirthDateForm form;
        form.AssignTableEdit(model);
        form.PrepareEdit(101);
        QVERIFY(!form.edtBirthDate->IsEmpty());
        form.show();
        form.edtBirthDate->Clear();
        QVERIFY(form.edtBirthDate->IsEmpty());
        form.Execute();
        QVERIFY(form.Done);
        // A cleared date is stored as 0, not as NULL: in SQL a comparison of NULL with 0 is not
        // true, so a NULL would not be counted here.
        QCOMPARE(data.db->scalar("SELECT Count(*) FROM tEmployer WHERE EmployerID=101 AND BirthDate=0").toInt(), 1);
    }

    // An add that inserts no row must not pass as done. The form reports it as a failed add, stays
    // unfinished and sends no refresh, and the three posts of the database remain as they were.
    // The form is never shown here; Execute works without that.
    void addThatWroteNothingIsAFailure()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        Refreshes refreshes;
        form.OnRefreshTable = refreshes.event();
        form.AssignTableEdit(model);
        form.PrepareAdd(0);
        form.edtShortName->setText("Пусто");
        // Empties the form's own copy of the model after the text has been entered, which leaves
        // the add without anything to insert. The model assigned earlier is a separate object, so
        // changing that one would have no effect.
        form.OnBeforeExecute = [&](bool&) { form.TableEdit().ClearValues(); };
        TMessageScript script;
        form.Execute();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QString("Ошибка добавления записи"));
        QVERIFY(!form.Done);
        QVERIFY(refreshes.calls.isEmpty());
        QCOMPARE(data.count(), 3);
    }

    // Executes the same multi-edit three times. With no field chosen the form refuses with an
    // information box; with only the service field set it refuses again, so the count reaches 2;
    // with TabNum taken in it is accepted and the count stays at 2.
    void multiEditNeedsAChosenField()
    {
        posts::Database data;
        TTableEdit model;
        defineEmployer(model, data.db.get());
        EmployerForm form;
        Refreshes refreshes;
        form.OnRefreshTable = refreshes.event();
        form.AssignTableEdit(model);
        form.PrepareMultiEdit({101, 102});
        TMessageScript script;
        form.Execute();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QString("Не заданы значения полей"));
        QCOMPARE(script.last().kind, int(mkInformation));
        // A stamped service field alone counts as nothing chosen.
        form.TableEdit().FieldByName("_UserCode")->SetValue("adm");
        form.Execute();
        QCOMPARE(script.count(), 2);
        QVERIFY(!form.Done);
        // A double click on the caption label takes the field in, even empty.
        form.FieldLabelsDblClick(form.lbTabNumInfo);
        QVERIFY(form.TableEdit().FieldByName("TabNum")->Assigned);
        form.Execute();
        QCOMPARE(script.count(), 2);
        QVERIFY(form.Done);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // A multi-edit differs here from the edit of a single record, which sends {1, 0}: it ends
        // accepted without a refresh notice.
        QVERIFY(refreshes.calls.isEmpty());
        QCOMPARE(data.db->scalar("SELECT Count(*) FROM tEmployer WHERE TabNum=''").toInt(), 0);
        // ...and a second double click leaves it out again.
        form.FieldLabelsDblClick(form.lbTabNumInfo);
        QVERIFY(!form.TableEdit().FieldByName("TabNum")->Assigned);
    }

    // Sends real mouse events instead of calling the handler, so it also covers the way from the
    // label to the form. The form is shown first, as it would be for a user. The caption colour
    // follows the choice, and a second double-click takes the field out again.
    void doubleClickOnCaptionLabelChoosesTheField()
    {
        posts::Database data;
        TTableEdit model;
        defineEmployer(model, data.db.get());
        EmployerForm form;
        form.AssignTableEdit(model);
        form.PrepareMultiEdit({101, 102});
        form.show();
        QTest::mouseDClick(form.lbTabNumInfo, Qt::LeftButton);
        QVERIFY(form.TableEdit().FieldByName("TabNum")->Assigned);
        QCOMPARE(form.lbTabNumInfo->palette().color(QPalette::WindowText),
            ColorToQColor(FormEditRecDefaults.FieldLabelChangedColor));
        QTest::mouseDClick(form.lbTabNumInfo, Qt::LeftButton);
        QVERIFY(!form.TableEdit().FieldByName("TabNum")->Assigned);
    }

    void lockedFieldLabelIgnoresDoubleClick()
    {
        posts::Database data;
        TTableEdit model;
        defineEmployer(model, data.db.get());
        // Has to come before AssignTableEdit. The form copies the model there, so locking the
        // field in this object later would not reach the form.
        model.FieldByName("TabNum")->Editable = false;
        EmployerForm form;
        form.AssignTableEdit(model);
        form.PrepareEdit(101);
        form.FieldLabelsDblClick(form.lbTabNumInfo);
        QVERIFY(!form.TableEdit().FieldByName("TabNum")->Assigned);
        QVERIFY(form.edtTabNum->isReadOnly());
    }

    // With no records there is nothing to write, yet OnBeforeExecute is still asked exactly once.
    // That lets a form do its own work on the button; the form itself neither shows a message nor
    // reports success.
    void emptyMultiEditOnlyAsksItsHandler()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        int asked = 0;
        form.OnBeforeExecute = [&](bool&) { ++asked; };
        form.AssignTableEdit(model);
        form.PrepareMultiEdit({});
        QCOMPARE(form.RecordAction, raNone);
        TMessageScript script;
        form.Execute();
        QCOMPARE(asked, 1);
        QCOMPARE(script.count(), 0);
        QVERIFY(!form.Done);
    }

    // The companion buttons change the reference, so they follow the action: usable for add and
    // edit, disabled for a delete.
    void referenceEditAndCompanionButtons_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("buttons");
        QTest::newRow("add") << int(raAdd) << true;
        QTest::newRow("edit") << int(raEdit) << true;
        QTest::newRow("delete") << int(raDelete) << false;
    }
    void referenceEditAndCompanionButtons()
    {
        QFETCH(int, action);
        QFETCH(bool, buttons);
        posts::Database data;
        TTableEdit model;
        defineEmployer(model, data.db.get());
        EmployerForm form;
        form.AssignTableEdit(model);
        if (action == raAdd)
            form.PrepareAdd(0);
        else if (action == raEdit)
            form.PrepareEdit(101);
        else
            form.PrepareDelete(101);
        // A reference shown in a line edit cannot be typed over in any of these actions, even
        // where the record itself may be changed. Its value is changed through the buttons beside
        // it.
        QVERIFY(form.edtPostID->isReadOnly());
        QCOMPARE(form.btnPostIDClear->isEnabled(), buttons);
        QCOMPARE(form.btnPostIDTable->isEnabled(), buttons);
        QCOMPARE(form.edtTabNum->maxLength(), 8);
    }

    void valuesThatCannotBeShownBecomeNone()
    {
        posts::Database data;
        TTableEdit model;
        defineEmployer(model, data.db.get());
        EmployerForm form;
        // The lists are filled before the preparation, because a stored value can be shown only if
        // the list already has a matching row. Employee 101 has department 101 and thus shows its
        // name.
        form.edtDepID->AddRow(101, "Бухгалтерия");
        form.edtFIO->addItems({"Иванова А.П.", "Петров О.И."});
        form.AssignTableEdit(model);
        form.PrepareEdit(101);
        QCOMPARE(form.edtDepID->DisplayText(), QString("Бухгалтерия"));
        QCOMPARE(form.edtFIO->currentText(), QString("Иванова А.П."));
        // No row has the key 555. The control goes blank and the model falls back to 0, so the
        // form does not keep a reference the user cannot see.
        form.SetComponentValue(form.edtDepID, 555, false);
        QCOMPARE(form.edtDepID->DisplayText(), QString());
        QCOMPARE(form.TableEdit().FieldByName("DepID")->Value.toInt(), 0);
        form.SetComponentValue(form.edtFIO, "Нет такого", false);
        QCOMPARE(form.edtFIO->currentIndex(), -1);
        QCOMPARE(form.TableEdit().FieldByName("FIO")->Value.toInt(), 0);
    }

    // A control meant for a field that names none is an error naming the form and the control.
    void unboundControls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ownValue");
        QTest::addColumn<bool>("error");
        QTest::newRow("edit of a misspelt field") << "edit"
                                                  << "edtShortNam" << false << true;
        QTest::newRow("check box of no field") << "check"
                                               << "edtIsMain" << false << true;
        QTest::newRow("caption of no field") << "label"
                                             << "lbFullNamInfo" << false << true;
        QTest::newRow("companion button of no field") << "button"
                                                      << "btnFullNamClear" << false << true;
        QTest::newRow("button of the form's own") << "button"
                                                  << "sbtnCalcName" << false << false;
        QTest::newRow("label of the form's own") << "label"
                                                 << "lbHint" << false << false;
        QTest::newRow("edit of the form's own value") << "edit"
                                                      << "edtShortNameConfirm" << true << false;
    }
    void unboundControls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        // The casts give the branches one common type, which the conditional operator needs. A
        // name that is none of the first three makes a push button.
        QWidget* control = kind == "edit" ? static_cast<QWidget*>(new QLineEdit(form.tbshMain))
            : kind == "check"             ? static_cast<QWidget*>(new QCheckBox(form.tbshMain))
            : kind == "label"             ? static_cast<QWidget*>(new QLabel(form.tbshMain))
                                          : static_cast<QWidget*>(new QPushButton(form.tbshMain));
        control->setObjectName(name);
        SetComponentTag(control, 1);
        QFETCH(bool, ownValue);
        // Set in every row, also when false, so the rows show that the property's value counts and
        // not its mere presence.
        control->setProperty("ownValue", ownValue);
        form.AssignTableEdit(model);
        QString message;
        try {
            // Binding happens inside this first preparation, so this is the call that throws. The
            // name, the tag and the property therefore have to be set before it.
            form.PrepareAdd(0);
        } catch (const Exception& e) {
            message = e.Message();
        }
        QFETCH(bool, error);
        if (!error) {
            QCOMPARE(message, QString());
            return;
        }
        QCOMPARE(
            message, QString("Элементы формы \"fPostEditRec\" не связаны с полями таблицы \"Должности\": ") + name);
    }

    // Enter moves to the next field, except in a multi-line text, where it breaks the line;
    // Ctrl+Enter executes from within a field; Escape closes the form as rejected.
    void keys()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        form.AssignTableEdit(model);
        form.PrepareEdit(101);
        form.show();
        QApplication::setActiveWindow(&form);
        form.edtShortName->setFocus();
        QTest::keyClick(form.edtShortName, Qt::Key_Return);
        QCOMPARE(form.focusWidget(), form.edtFullName);
        form.edtDescription->setFocus();
        form.edtDescription->setPlainText("а");
        // Setting the text leaves the cursor at the start, where Enter would put the line break
        // before the letter instead of after it.
        form.edtDescription->moveCursor(QTextCursor::End);
        QTest::keyClick(form.edtDescription, Qt::Key_Return);
        QCOMPARE(form.edtDescription->toPlainText(), QString("а\n"));
        form.edtFullName->setText("Инженер 1 категории");
        QTest::keyClick(form.edtFullName, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(form.Done);
        QCOMPARE(
            data.db->scalar("SELECT FullName FROM tPost WHERE PostID=101").toString(), QString("Инженер 1 категории"));
        // The same form is prepared a second time after a finished edit. The new preparation must
        // leave no trace of the earlier accepted result, since Escape is expected to end in a
        // rejected one.
        form.PrepareEdit(101);
        form.show();
        QTest::keyClick(form.edtFullName, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    // A sheet's tag decides when it is shown. Tags 1 and 2 are both hidden for an add and a
    // multi-edit and both visible for an edit and a delete, while a copy shows only tag 1. The
    // three colours differ, so a caption painted with the wrong default is noticed.
    void subDataSheetsAndLabelColours_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("sheet1");
        QTest::addColumn<bool>("sheet2");
        QTest::addColumn<TColor>("labelColor");
        QTest::newRow("add") << int(raAdd) << false << false << TColor(0xA00000);
        QTest::newRow("edit") << int(raEdit) << true << true << TColor(0x00A000);
        QTest::newRow("copy") << int(raCopy) << true << false << TColor(0x303030);
        QTest::newRow("delete") << int(raDelete) << true << true << TColor(0x303030);
        QTest::newRow("multi-edit") << int(raMultiEdit) << false << false << TColor(0x00A000);
    }
    void subDataSheetsAndLabelColours()
    {
        QFETCH(int, action);
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        const TFormEditRecDefaults saved = FormEditRecDefaults;
        FormEditRecDefaults.FieldLabelAddColor = 0xA00000;
        FormEditRecDefaults.FieldLabelEditColor = 0x00A000;
        FormEditRecDefaults.FieldLabelDefaultColor = 0x303030;
        PostForm form;
        // The sheets are created without a parent; adding them to the tab control hands them over,
        // and they are destroyed with the form. The main sheet has index 0, so these two become 1
        // and 2.
        auto* accounts = new QWidget;
        SetComponentTag(accounts, 1);
        auto* history = new QWidget;
        SetComponentTag(history, 2);
        form.PageControl->addTab(accounts, "Учетные записи");
        form.PageControl->addTab(history, "История");
        form.AssignTableEdit(model);
        prepareFor(form, action, 101);
        // The preparation has already painted the captions by now. Putting the defaults back
        // before the checks matters because a failed check leaves the function at once, and later
        // tests would inherit the test colours.
        FormEditRecDefaults = saved;
        QTEST(form.PageControl->isTabVisible(1), "sheet1");
        QTEST(form.PageControl->isTabVisible(2), "sheet2");
        QVERIFY(form.PageControl->isTabVisible(0));
        // A sheet shown for a delete is readable, not switched off with the fields.
        QVERIFY(accounts->isEnabled());
        QVERIFY(history->isEnabled());
        QFETCH(TColor, labelColor);
        QCOMPARE(form.lbShortNameInfo->palette().color(QPalette::WindowText), ColorToQColor(labelColor));
    }

    // A record with sub-data needs an id before its other sheets can be used. After the add the
    // form therefore does not close but goes on as an edit of the new record, and the hidden sheet
    // appears.
    void addWithSubDataSwitchesToEditing()
    {
        posts::Database data;
        TTableEdit model;
        posts::definePost(model, data.db.get());
        PostForm form;
        // This flag is what sets the case apart from the plain add test. It is set before the
        // preparation.
        form.SubDataContain = true;
        auto* accounts = new QWidget;
        SetComponentTag(accounts, 2);
        form.PageControl->addTab(accounts, "Учетные записи");
        Refreshes refreshes;
        form.OnRefreshTable = refreshes.event();
        form.AssignTableEdit(model);
        form.PrepareAdd(0);
        QVERIFY(!form.PageControl->isTabVisible(1));
        form.show();
        form.edtShortName->setText("Оператор");
        form.Execute();
        QVERIFY(form.Done);
        QVERIFY(form.isVisible());
        QCOMPARE(form.RecordAction, raEdit);
        QVERIFY(form.PageControl->isTabVisible(1));
        // The status still reports the creation although the action is now an edit, so the user
        // sees that the record was written.
        QCOMPARE(form.lbExecute->text(), QString("Создана"));
        QCOMPARE(refreshes.calls, (QList<QPair<int, int>>{{2, form.RecordID}}));
        QCOMPARE(form.edtShortName->text(), QString("Оператор"));
        QCOMPARE(data.count("ShortName='Оператор'"), 1);
    }
};

// Supplies main with the application object that widgets need and runs the slots of the class. The
// include after it brings in the generated meta-object code, required because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestRecordForm)
#include "test_recordform.moc"
