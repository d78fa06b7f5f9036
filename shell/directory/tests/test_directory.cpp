/*
 * Drives commands, list windows, record forms and pick forms as a user would and compares what
 * they leave in the database. A test stores handlers in the fixture under the object names of
 * forms; each plays the user while its modal form is open, and a handler that opens a further form
 * has that form's handler run inside its own call. Handlers write what they see into locals of the
 * test, which are compared after the outermost call has returned. A failed check inside a handler
 * leaves only that handler.
 */
#include "testsupport/DirectoryFixture.h"

#include "shell/directory/Commands.h"
#include "shell/directory/Pickers.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/directory/TfDirectoryFind.h"
#include "shell/organisation/TfPostEditRec.h"

#include "foundation/forms/RFormControl.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/recordform/RFormEditRec.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using dirtest::child;
using dirtest::Fixture;

namespace {
// A record form over employees whose post is picked from the posts directory.
class EmployerPostForm : public TRFormEditRec {
public:
    QLineEdit* edtPostID = new QLineEdit(tbshMain);
    EmployerPostForm()
    {
        // The object name is what ties the box to the field PostID, both for the record form and
        // for the pickers.
        edtPostID->setObjectName(QStringLiteral("edtPostID"));
        SetComponentTag(edtPostID, 1);
    }
};
} // namespace

class TestDirectory : public QObject {
    Q_OBJECT
private slots:
    // An item may be bound before its command exists: it starts disabled and follows each
    // registration and removal.
    void menuItemFollowsItsCommand()
    {
        QMenu menu;
        QAction* item = menu.addAction(QStringLiteral("Пункт"));
        BindCommand(item, QStringLiteral("TestWindowEdit"));
        QVERIFY(!item->isEnabled());
        int runs = 0;
        RegisterCommand(QStringLiteral("TestWindowEdit"), [&runs] { ++runs; });
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(runs, 1);
        // The command refers to the local counter, so it must not stay in the registry after this
        // test.
        Commands().Unregister(QStringLiteral("TestWindowEdit"));
        QVERIFY(!item->isEnabled());
        // An unknown name is reported by the result, and the counter below shows that nothing ran.
        QVERIFY(!RunCommand(QStringLiteral("TestWindowEdit")));
        QCOMPARE(runs, 1);
        // Asking for an unknown record form gives null, unlike asking for an unknown directory's
        // window, which asserts.
        QCOMPARE(RecordForm(QStringLiteral("NoSuchDirectory")), nullptr);
    }

    // Identifiers belong to one run of a command: nested runs don't mix them, and a menu item asks
    // for them when it is chosen.
    void presetCommandGetsItsRecords()
    {
        QList<TIntValues> seen;
        RegisterCommand(QStringLiteral("TestPreset"), [&seen] {
            seen << CommandIDs();
            // A command run from inside gets its own (none), and the outer ones come back after it.
            if (seen.size() == 1)
                RunCommand(QStringLiteral("TestPreset"));
            seen << CommandIDs();
        });
        QVERIFY(RunCommand(QStringLiteral("TestPreset"), {7, 9}));
        // The outer run notes {7, 9} and, as that is the first entry, runs the command again. The
        // inner run finds two entries, goes no deeper and notes an empty list twice. Back in the
        // outer run {7, 9} is noted once more.
        QCOMPARE(seen, (QList<TIntValues>{{7, 9}, {}, {}, {7, 9}}));
        // Nothing is left over once the outermost run has ended.
        QVERIFY(CommandIDs().isEmpty());

        QMenu menu;
        QAction* item = menu.addAction(QStringLiteral("Пункт"));
        // The value at binding is 12 and is changed to 44 before the item is triggered. Getting 44
        // shows that the identifiers aren't taken at binding.
        int current = 12;
        BindPresetCommand(item, QStringLiteral("TestPresetMenu"), [&current] { return TIntValues{current}; });
        QVERIFY(!item->isEnabled());
        TIntValues got;
        RegisterCommand(QStringLiteral("TestPresetMenu"), [&got] { got = CommandIDs(); });
        QVERIFY(item->isEnabled());
        current = 44;
        item->trigger();
        QCOMPARE(got, TIntValues{44});
        QVERIFY(!RunCommand(QStringLiteral("NoSuchPreset"), {1}));
        // Both commands hold references to locals of this function, while the registry lives on.
        Commands().Unregister(QStringLiteral("TestPreset"));
        Commands().Unregister(QStringLiteral("TestPresetMenu"));
    }

    void formsAreMadeOncePlacedAndFreed()
    {
        Fixture f;
        TfDirectoryEdit* list = EnsureDirectoryEditForm(QStringLiteral("Post"));
        // The second request gives the same window, not another one.
        QCOMPARE(EnsureDirectoryEditForm(QStringLiteral("Post")), list);
        QCOMPARE(list->objectName(), QStringLiteral("fPostEdit"));
        QCOMPARE(list->windowTitle(), QStringLiteral("\"Должности\": редактирование"));
        QCOMPARE(list->size(), TFormControl::DefaultSize(3));
        TfDirectoryFind* find = EnsureDirectoryFindForm(QStringLiteral("Post"));
        QCOMPARE(find->windowTitle(), QStringLiteral("\"Должности\": выбор/поиск"));
        QCOMPARE(find->size(), TFormControl::DefaultSize(5));
        // Both windows edit through the one record form.
        TRFormEditRec* form = RecordForm(QStringLiteral("Post"));
        // The provider in the registry and a direct request lead to one shared object.
        QCOMPARE(form, EnsureForm<TfPostEditRec>());
        // A QPointer turns null when its object is destroyed, so it can tell deletion from mere
        // hiding.
        QPointer<QWidget> kept = list;
        FreeForms();
        QVERIFY(kept.isNull());
        // After everything was freed, a request makes the window anew and doesn't return the old
        // pointer.
        QVERIFY(EnsureDirectoryEditForm(QStringLiteral("Post")) != nullptr);
    }

    // Through the menu command: the list window shows every post; a post added in it, with a
    // quote in its name and the full name taken from the short one, is written as typed.
    void postAddedFromListWindow()
    {
        Fixture f;
        // The count is taken before the run, so the test doesn't depend on how many posts the
        // database starts with.
        const int before = f.count(QStringLiteral("tPost"));
        // -1 can't be a row count, so a handler that never ran fails the comparison below.
        int listed = -1;
        f.handlers[QStringLiteral("fPostEdit")] = [&](QDialog* d) {
            auto* frame = child<TRFrameEditTable>(d, "frPost");
            listed = frame->grdData->RecordCount();
            // Opens the record form modally: the handler below runs within this call, and the list
            // window is still open around it.
            frame->Add();
        };
        f.handlers[QStringLiteral("fPostEditRec")] = [&](QDialog* d) {
            auto* edit = static_cast<TfPostEditRec*>(d);
            auto* shortName = child<QLineEdit>(edit, "edtShortName");
            // The name has both kinds of quote. The apostrophe would end an SQL text literal if it
            // were written unescaped.
            shortName->setText(QStringLiteral("Инженер \"О'Нил\""));
            // setText doesn't send this signal by itself, and the full name is filled in from the
            // short one on it.
            emit shortName->editingFinished(); // the user leaves the box
            child<QPlainTextEdit>(edit, "edtDescription")->setPlainText(QStringLiteral("второй этаж"));
            edit->btnExecute->click();
        };
        QVERIFY(RunCommand(QStringLiteral("PostEdit")));
        QCOMPARE(f.shown, (QStringList{"fPostEdit", "fPostEditRec"}));
        QCOMPARE(listed, before);
        QCOMPARE(f.count(QStringLiteral("tPost")), before + 1);
        // The highest PostID is that of the post just added.
        const vt::Rows rows = f.db().query(
            QStringLiteral("SELECT ShortName, FullName, Description FROM tPost ORDER BY PostID DESC LIMIT 1"));
        QCOMPARE(rows.value(0, 0).toString(), QStringLiteral("Инженер \"О'Нил\""));
        // The full name was not typed anywhere in this test; it has to come from the short name.
        QCOMPARE(rows.value(0, 1).toString(), QStringLiteral("Инженер \"О'Нил\""));
        QCOMPARE(rows.value(0, 2).toString(), QStringLiteral("второй этаж"));
    }

    // The record was deleted by another administrator while its form was open: OK says the
    // record is gone and writes nothing; the form keeps what was typed, the list shows what is
    // left. The record form is the generic one, so every directory behaves alike.
    void editOfARecordDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("directory"); // whose record form opens
        QTest::addColumn<QString>("window"); // the list window it is opened from
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("control"); // a box the user types into
        QTest::addColumn<QString>("field"); // the column that box writes
        QTest::newRow("posts") << "Post"
                               << "Post"
                               << "tPost"
                               << "edtShortName"
                               << "ShortName";
        QTest::newRow("department names") << "DepName"
                                          << "DepName"
                                          << "tDepName"
                                          << "edtShortName"
                                          << "ShortName";
        QTest::newRow("employee states") << "EmployerStatus"
                                         << "EmployerStatus"
                                         << "tEmployerStatus"
                                         << "edtDescription"
                                         << "Description";
        QTest::newRow("divisions") << "Division"
                                   << "Division"
                                   << "tDivision"
                                   << "edtDescription"
                                   << "Description";
        // Departments are listed below their division in the divisions' window.
        QTest::newRow("departments") << "Dep"
                                     << "Division"
                                     << "tDep"
                                     << "edtDescription"
                                     << "Description";
        QTest::newRow("employees") << "Employer"
                                   << "Employer"
                                   << "tEmployer"
                                   << "edtDescription"
                                   << "Description";
    }
    // The handler of the list window opens the record for editing, and the handler of the record
    // form deletes it behind the form's back before pressing OK. The two run nested, so the list's
    // count is taken after the record form has closed.
    void editOfARecordDeletedMeanwhile()
    {
        QFETCH(QString, directory);
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, control);
        QFETCH(QString, field);
        Fixture f;
        // Table and key names follow one pattern: tPost without its first letter gives Post, and
        // with ID added PostID.
        const QString key = table.mid(1) + QStringLiteral("ID");
        const int id = f.scalar(QStringLiteral("SELECT Max(%1) FROM %2").arg(key, table)).toInt();
        QVERIFY(id > 0);
        // A department is listed once its division is chosen.
        const int division = window == directory
            ? 0
            : f.scalar(QStringLiteral("SELECT DivisionID FROM %1 WHERE %2=%3").arg(table, key).arg(id)).toInt();
        const QString typed = QStringLiteral("Инспектор");
        int listed = -1;
        bool stayedOpen = false;
        QString kept;
        f.handlers[QStringLiteral("f") + window + QStringLiteral("Edit")] = [&](QDialog* d) {
            auto* w = static_cast<TfDirectoryEdit*>(d);
            TRFrameEditTable* frame = w->Frame;
            // A department stands in the child frame, so the master is first moved to the division
            // it belongs to, and the work goes on in the child.
            if (window != directory) {
                frame->grdData->LocateID(division);
                frame = w->ChildFrame;
                QVERIFY(frame);
                // The child's rows may come later than the master's move. The check keeps events
                // running and waits up to 60000 ms for the first row.
                QTRY_VERIFY_WITH_TIMEOUT(frame->grdData->RecordCount() > 0, 60000);
            }
            frame->grdData->LocateID(id);
            QCOMPARE(frame->CurrentID(), id);
            // Returns after the record form has closed, so the count on the next line shows the
            // list as it is after the failed edit.
            frame->Edit();
            listed = frame->grdData->RecordCount();
        };
        f.handlers[QStringLiteral("f") + directory + QStringLiteral("EditRec")] = [&](QDialog* d) {
            auto* form = static_cast<TRFormEditRec*>(d);
            // The form has already read the record, so the deletion goes unnoticed until OK is
            // pressed.
            f.db().exec(QStringLiteral("DELETE FROM %1 WHERE %2=%3").arg(table, key).arg(id));
            // The box is a line edit in some forms and a multi-line one in others; the lookup of
            // the wrong type gives null.
            auto* line = form->findChild<QLineEdit*>(control);
            auto* text = form->findChild<QPlainTextEdit*>(control);
            QVERIFY2(line || text, qPrintable(control));
            line ? line->setText(typed) : text->setPlainText(typed);
            form->btnExecute->click();
            // Has to be read before the form is closed below, or it would say nothing about what
            // OK did.
            stayedOpen = form->isVisible();
            kept = line ? line->text() : text->toPlainText();
            // The refused OK left the form open, so it must be closed here for Edit to return.
            form->btnClose->click();
        };
        QVERIFY(RunCommand(window + QStringLiteral("Edit")));
        QCOMPARE(f.shown, (QStringList{"f" + window + "Edit", "f" + directory + "EditRec"}));
        // One message and no more: the error is neither swallowed nor repeated by the list's
        // refresh.
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.last().kind, int(mkError));
        QCOMPARE(f.messages.last().mainText, QStringLiteral("Ошибка изменения записи"));
        const QString detail = f.messages.last().detailText;
        // The details must name the record by its identifier and say that another user deleted it.
        QVERIFY2(detail.startsWith(QStringLiteral("Контекст ошибки:\r")) && detail.contains(QString::number(id))
                && detail.contains(QStringLiteral("удалена другим пользователем")),
            qPrintable(detail));
        QVERIFY(stayedOpen);
        QCOMPARE(kept, typed);
        // No row with the typed text or with the old identifier: the record was neither changed
        // nor written again as a new one.
        QCOMPARE(f.count(table, QStringLiteral("%1='%2' OR %3=%4").arg(field, typed, key).arg(id)), 0);
        // The list shows what is left: for departments, those of their division.
        QCOMPARE(listed,
            f.count(
                table, window == directory ? QStringLiteral("1=1") : QStringLiteral("DivisionID=%1").arg(division)));
    }

    // A form that stays open on the record it added: the list shows the new record as soon as
    // it is written and still after the form is closed.
    void listShowsARecordAddedInAFormThatStaysOpen_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("table");
        QTest::newRow("divisions") << "Division"
                                   << "tDivision";
        QTest::newRow("employees") << "Employer"
                                   << "tEmployer";
    }
    // The list is counted twice, once while the record form is still open on the new record and
    // once after it has closed. Both counts must equal the number of rows in the table.
    void listShowsARecordAddedInAFormThatStaysOpen()
    {
        QFETCH(QString, directory);
        QFETCH(QString, table);
        Fixture f;
        Param.Common.TabNumLength = 8;
        int listedOpen = -1, listed = -1, current = -1;
        QString status;
        f.handlers[QStringLiteral("f") + directory + QStringLiteral("Edit")] = [&](QDialog* d) {
            auto* w = static_cast<TfDirectoryEdit*>(d);
            // Returns only when the record form is closed; the values below are therefore the
            // later of the two readings.
            w->Frame->Add();
            listed = w->Frame->grdData->RecordCount();
            current = w->Frame->CurrentID();
            status = w->Frame->lbTableInfo->text();
            // Ends the modal run of the list window, and with it the command.
            w->btnClose->click();
        };
        f.handlers[QStringLiteral("f") + directory + QStringLiteral("EditRec")] = [&](QDialog* d) {
            auto* form = static_cast<TRFormEditRec*>(d);
            QLineEdit* last = nullptr;
            // Each form needs its own boxes filled before it accepts the record. The last box is
            // left to the typing below.
            if (directory == QLatin1String("Division")) {
                child<QComboBox>(form, "edtDivisionTypeID")->setCurrentIndex(1);
                last = child<QLineEdit>(form, "edtShortName");
            } else {
                child<TRLookupCombo>(form, "edtDivisionID")->SetKeyValue(QStringLiteral("104"));
                child<QLineEdit>(form, "edtFam")->setText(QStringLiteral("Новикова"));
                child<QLineEdit>(form, "edtName")->setText(QStringLiteral("Анна"));
                child<QLineEdit>(form, "edtOtch")->setText(QStringLiteral("Олеговна"));
                last = child<QLineEdit>(form, "edtTabNum");
            }
            // The user types into the last box and confirms from there with Ctrl+Enter.
            last->setFocus();
            QTest::keyClicks(last, QStringLiteral("777"));
            // The key is sent to the box and not to the form, so the shortcut has to work while an
            // editor has the focus.
            QTest::keyClick(last, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(form->isVisible());
            QVERIFY2(f.messages.count() == 0, qPrintable(f.messages.count() ? f.messages.last().text : QString()));
            // The form has turned from adding to editing the record it wrote, so another OK would
            // not add a second one.
            QCOMPARE(form->RecordAction, raEdit);
            // Gives the list window that is already open behind this form, not a new one.
            listedOpen = EnsureDirectoryEditForm(directory)->Frame->grdData->RecordCount();
            // The form stayed open after saving, so Add in the list window returns only through
            // this click.
            form->btnClose->click();
        };
        QVERIFY(RunCommand(directory + QStringLiteral("Edit")));
        const int rows = f.count(table);
        // For tDivision this reads Max(DivisionID), the identifier of the new record.
        const int added =
            f.scalar(QStringLiteral("SELECT Max(") + table.mid(1) + QStringLiteral("ID) FROM ") + table).toInt();
        QCOMPARE(listedOpen, rows);
        QCOMPARE(listed, rows);
        // The added record is also the current row, not merely one of those listed.
        QCOMPARE(current, added);
        // The status text ends with the total: with 12 rows it must end in " из 12".
        QVERIFY2(status.endsWith(QStringLiteral(" из %1").arg(rows)), qPrintable(status));
    }

    void pickStoresOnlyAChosenRow_data()
    {
        QTest::addColumn<QString>("answer"); // what the user does in the pick form
        QTest::addColumn<bool>("stored");
        QTest::newRow("OK on another row") << "other" << true;
        QTest::newRow("Закрыть") << "close" << false;
        QTest::newRow("OK on an empty list") << "empty" << false;
    }
    // The same pick is made with three answers. Only OK on a row may change the field and call
    // reopen; the other two must leave the first post in place.
    void pickStoresOnlyAChosenRow()
    {
        QFETCH(QString, answer);
        QFETCH(bool, stored);
        Fixture f;
        const vt::Rows posts = f.db().query(QStringLiteral("SELECT PostID FROM tPost ORDER BY PostID"));
        // The pick needs a post to start from and a different one to move to.
        QVERIFY(posts.rowCount() >= 2);
        const int first = posts.value(0, 0).toInt();
        const int second = posts.value(1, 0).toInt();
        const int employer = f.scalar(QStringLiteral("SELECT Min(EmployerID) FROM tEmployer")).toInt();
        // Gives the employee a known post, so that the start position and an unchanged field can
        // both be checked against first.
        f.db().exec(QStringLiteral("UPDATE tEmployer SET PostID=%1 WHERE EmployerID=%2").arg(first).arg(employer));

        EmployerPostForm form;
        // The form needs the table's fields before it can load a record into them.
        form.AssignTableEdit(*tEmployer);
        form.PrepareEdit(employer);
        int located = -1;
        f.handlers[QStringLiteral("fPostFind")] = [&](QDialog* d) {
            auto* find = static_cast<TfDirectoryFind*>(d);
            // Read before the user does anything: it shows where the pick form was positioned by
            // the field's value.
            located = find->CurrentID();
            if (answer == QLatin1String("close")) {
                // Another row is made current before closing, so a value stored in spite of
                // "Закрыть" would show up as second.
                find->frFind->grdData->LocateID(second);
                find->btnClose->click();
                return;
            }
            if (answer == QLatin1String("empty")) {
                // No post matches this text. Return applies the filter, and the list becomes empty
                // with no current row.
                find->frFind->edtQFilterString->setText(QStringLiteral("нет такой должности"));
                QTest::keyClick(find->frFind->edtQFilterString, Qt::Key_Return);
                QCOMPARE(find->CurrentID(), -1);
            } else {
                find->frFind->grdData->LocateID(second);
            }
            // With the empty list this click ends as a rejection in the pick form's done, so
            // PickIntoField gives false.
            find->btnOK->click();
        };
        int reopened = 0;
        // Division 0 asks for no restriction; the counter stands in for the form's lookup list
        // being read again.
        const bool picked = PickIntoField(form, form.edtPostID, QStringLiteral("Post"), 0, [&reopened] { ++reopened; });
        QCOMPARE(located, first);
        QCOMPARE(picked, stored);
        // One call after a stored choice and none otherwise, as the list is read again only when
        // something was picked.
        QCOMPARE(reopened, stored ? 1 : 0);
        // The field is compared as well as the result, since a false result alone wouldn't prove
        // that it was left untouched.
        QCOMPARE(form.TableEdit().FieldByName(QStringLiteral("PostID"))->Value.toInt(), stored ? second : first);
        // The box shows the stored post by its name.
        QCOMPARE(form.edtPostID->text(),
            f.scalar(QStringLiteral("SELECT ShortName FROM tPost WHERE PostID=%1").arg(stored ? second : first))
                .toString());
    }
};

QTEST_MAIN(TestDirectory)
#include "test_directory.moc"
