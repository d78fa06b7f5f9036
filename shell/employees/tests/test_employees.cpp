/*
 * Drives the employee form, the employee list and the windows around them as a user would, then
 * compares the rows left in the database and the messages shown. A test registers a callback in
 * the fixture's handlers under a form's object name; opening that form modally runs the callback,
 * which types and clicks and keeps what it saw in captured locals. Those locals are compared once
 * the modal call has returned. Handlers and message answers must be in place before the form
 * opens, and answers are queued in the order the questions come. Param is global and not held by
 * the fixture, so settings changed there outlive a test.
 */
#include "testsupport/DirectoryFixture.h"

#include "shell/directory/Commands.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/directory/TfDirectoryFind.h"
#include "shell/employees/EmployerRules.h"
#include "shell/employees/TfEmployerEditRec.h"
#include "shell/organisation/TfDivisionEditRec.h"
#include "shell/organisation/TfDivisionTree.h"

#include "foundation/forms/RDateEdit.h"
#include "platform/dates/DayCount.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/multiedit/RMultiEditRec.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using dirtest::child;
using dirtest::Fixture;

namespace {
// Runs the employee form for an action as a frame does, acting as the user in act.
void runEmployer(Fixture& f, int action, int id, const std::function<void(TfEmployerEditRec*)>& act)
{
    // The handler is stored under the form's object name and must be there before ExecModal, which
    // does not return until the form is closed. It takes a copy of act, so it stays usable for as
    // long as the fixture keeps it.
    auto* form = EnsureForm<TfEmployerEditRec>();
    f.handlers[form->objectName()] = [form, act](QDialog*) { act(form); };
    form->AssignTableEdit(*tEmployer);
    // An added record has no source, so id is ignored for raAdd; for raCopy it is the employee
    // copied from, and every other action edits the employee with that id.
    if (action == raAdd)
        form->PrepareAdd(0);
    else if (action == raCopy)
        form->PrepareCopy(id);
    else
        form->PrepareEdit(id);
    ExecModal(form);
}

// setText emits textChanged but not editingFinished, and the tab number is padded only when its
// box is left. The signal is therefore emitted by hand: after "123" the box reads "00000123".
// Fields that react to each change of text can be filled with setText alone.
void type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Rows come oldest first, joined by ";", with the three fields of a row separated by a blank, as
// in "10 Создание сотрудника Администратор". A description may hold blanks itself, so a caller
// that splits the text has to count its words.
QString historyOf(Fixture& f, int employer)
{
    const vt::Rows rows = f.db().query(
        QStringLiteral("SELECT EmployerStateID, Description, _UserCode FROM tEmployerHistory WHERE EmployerID=%1 "
                       "ORDER BY EmployerHistoryID")
            .arg(employer));
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, 0).toString() + u' ' + rows.value(r, 1).toString() + u' ' + rows.value(r, 2).toString();
    return out.join(u';');
}

// Two territorial divisions, an employee of the first holding two of its keys, one account on a key.
void addMovingEmployee(Fixture& f)
{
    // Key 903 is free and already stands in division 902, the target of the moves, so tests can
    // check that a transfer leaves it alone. The employee's keys are in state 120 and the free one
    // in 110; of the two held keys, 901 is the main one and also carries the account.
    f.db().execScript(QStringLiteral(
        "INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, ShortName) VALUES (901, 0, 10, 'Восток'), "
        "(902, 0, 10, 'Запад');"
        "INSERT INTO tEmployer (EmployerID, DivisionID, TabNum, Fam, Name, Otch, FIO, EmployerStateID) VALUES "
        "(901, 901, '00000901', 'Котов', 'Ян', 'Ильич', 'Котов Я.И.', 10);"
        "INSERT INTO tKey (KeyID, KeyStateID, DivisionID, EmployerID, SerialNumber, IsMain) VALUES "
        "(901, 120, 901, 901, 'A-1', 1), (902, 120, 901, 901, 'A-2', 0), (903, 110, 902, 0, 'B-1', 1);"
        "INSERT INTO tAccount (AccountID, EmployerID, KeyID, UserCode) VALUES (901, 901, 901, 'kotov');"));
}
// The sample with a division the user added: Восточный with its department ИТ, and an employee
// there. Sample employees besides: 103 in Южный → Бухгалтерия, 102 in Северный → ИТ.
void addEastDivision(Fixture& f)
{
    // The new department takes its name through DepNameID, so both divisions can have an ИТ while
    // the rows differ: DepID 105 here, 102 in Северный. A transfer must therefore compare
    // departments by division and not by name.
    f.db().execScript(QStringLiteral(
        "INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, Code, ShortName, FullName) VALUES "
        "(105, 101, 10, '05', 'Восточный', 'Восточный филиал');"
        "INSERT INTO tDep (DepID, DivisionID, DepNameID, Priority) VALUES (105, 105, 103, 1);"
        "INSERT INTO tEmployer (EmployerID, DivisionID, DepID, PostID, EmployerStateID, TabNum, Fam, Name, Otch, FIO) "
        "VALUES (106, 105, 105, 101, 10, '00000106', 'Лебедев', 'Игорь', 'Павлович', 'Лебедев И.П.');"));
}

// The employee list window opened as the main menu opens it; act runs in it, then it is closed.
void inEmployeeList(Fixture& f, const std::function<void(TfDirectoryEdit*)>& act)
{
    // A failed check inside act returns from act only, so the click on btnClose still follows and
    // the modal window does not hang. The cast relies on the window named fEmployerEdit being a
    // TfDirectoryEdit.
    f.handlers[QStringLiteral("fEmployerEdit")] = [act](QDialog* d) {
        auto* window = static_cast<TfDirectoryEdit*>(d);
        act(window);
        window->btnClose->click();
    };
    QVERIFY(RunCommand(QStringLiteral("EmployerEdit")));
}

// The rows of the list with these identifiers selected, as ctrl-clicks select them.
void selectRows(TRFrameEditTable* frame, const QList<int>& ids)
{
    // The first id is located plainly and becomes the start of the selection; the others are added
    // with Ctrl held, by their row position in the grid. The list must not be empty, and each id
    // must be in the grid, as indexOf gives -1 for one that is not.
    frame->grdData->LocateID(ids.first());
    const QVector<int> all = frame->grdData->GetAllIDs();
    for (int id : ids.mid(1))
        frame->grdData->MoveTo(int(all.indexOf(id)), Qt::ControlModifier);
}

// Reads the cells as the grid shows them and in its row order, so a comparison with an expected
// list also checks the order.
QStringList tabNumbers(const TRFrameEditTable* frame)
{
    QStringList out;
    for (int i = 0; i < frame->grdData->RecordCount(); ++i)
        out << frame->grdData->GetCellText(i, QStringLiteral("TabNum"));
    return out;
}

// The multi-record run started as shown, without the backup and the log file.
void runMultiEditAsShown(Fixture& f)
{
    // This only registers the handler. The run starts later, when the multi-record window appears
    // after the record form, so the call has to come before the click that opens the edit.
    f.handlers[QStringLiteral("fMultiEditRec")] = [](QDialog* d) {
        auto* m = static_cast<TfMultiEditRec*>(d);
        m->chbxBackupDatabase->setChecked(false);
        m->SaveProtocol = false;
        QTest::mouseClick(m->btnExecute, Qt::LeftButton);
    };
}

// Down through a list with the arrow key, from where it stands, to the text.
void chooseByKeys(QComboBox* list, const QString& text)
{
    list->setFocus();
    // At most count() + 1 presses are made, so a text that is not in the list ends in the failed
    // comparison below and not in an endless loop. If the list already stands on the text, no key
    // is pressed.
    for (int i = 0; i <= list->count() && list->currentText() != text; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), text);
}

// The transfer question and, once it is answered Yes, the key question over all the keys of the
// moved employees, which stand in the division they leave.
void checkTransferQuestions(Fixture& f, int transfer, int keys)
{
    // The checks here return from this helper only, so a caller has to look at
    // QTest::currentTestFailed() before it goes on to the rows.
    const TShownMessage asked = f.messages.all().value(0);
    QCOMPARE(asked.mainText, QStringLiteral("Будет выполнен перевод сотрудника(ов) в другое подразделение"));
    QCOMPARE(asked.detailText, QStringLiteral("Продолжить выполнение операции?"));
    // Only Yes leads to the key question. Any other answer must leave exactly one message, which
    // proves that the keys are not asked about when the transfer itself was declined.
    QCOMPARE(f.messages.count(), transfer == mrYes ? 2 : 1);
    if (transfer != mrYes)
        return;
    const TShownMessage question = f.messages.all().value(1);
    QCOMPARE(question.mainText,
        QStringLiteral("Обнаружено несоответствие электронных ключей сотрудника выбранному подразделению"));
    // The total and the number that do not fit are the same here, because all the keys stand in
    // the division being left: 2 of 2 for employee 901 alone, 3 of 3 when employee 903 with one
    // key moves too.
    QVERIFY(question.detailText.contains(QStringLiteral("Всего электронных ключей у сотрудника: %1").arg(keys)));
    QVERIFY(question.detailText.contains(QStringLiteral("Несоответствующих выбранному подразделению: %1").arg(keys)));
    QVERIFY(question.detailText.contains(QStringLiteral("[Запад]")));
}

// Typed key by key into the quick filter (on its first field, the tab number), then Enter.
void typeQuickFilter(TRFrameEditTable* frame, const QString& text)
{
    // The text goes in as key presses and not through setText, so the filter box sees the same
    // events as from a user, and Return applies it. The grid may change after this returns, so
    // callers wait for the row count.
    frame->edtQFilterString->setFocus();
    QTest::keyClicks(frame->edtQFilterString, text);
    QTest::keyClick(frame->edtQFilterString, Qt::Key_Return);
}
} // namespace

// Qt Test runs each private slot as a test, once for every row its _data twin adds. Tests that
// need a database build their own Fixture inside the slot, so handlers and queued answers do not
// carry over from one row to the next.
class TestEmployees : public QObject {
    Q_OBJECT
private slots:
    // Plain literals can fill the QString columns because QTestData turns a const char* into a
    // QString from UTF-8.
    void shortName_data()
    {
        QTest::addColumn<QString>("fam");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("otch");
        QTest::addColumn<QString>("fio");
        QTest::newRow("all three") << "иванов"
                                   << "пётр"
                                   << "сергеевич"
                                   << "Иванов П.С.";
        QTest::newRow("no patronymic") << "Петров"
                                       << "Иван"
                                       << ""
                                       << "Петров И.";
        // A missing first name leaves no gap or lone dot: the patronymic's initial follows the
        // surname directly, giving "Петров С.".
        QTest::newRow("no first name") << "петров"
                                       << ""
                                       << "Сергеевич"
                                       << "Петров С.";
        // Each part is trimmed before its letters are taken: "  сИДОРОВ " becomes "Сидоров" with
        // the rest in lower case, " ёж" gives "Ё.", and a patronymic of one blank counts as empty
        // and adds nothing.
        QTest::newRow("blanks around") << "  сИДОРОВ "
                                       << " ёж"
                                       << " "
                                       << "Сидоров Ё.";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "";
    }
    // Calls the free function with three arguments, without a form or a database. The form's side,
    // where the name is rebuilt while the boxes are filled, is covered by addedEmployee.
    void shortName()
    {
        QFETCH(QString, fam);
        QFETCH(QString, name);
        QFETCH(QString, otch);
        QFETCH(QString, fio);
        QCOMPARE(MakeShortFIO(fam, name, otch), fio);
    }

    // An employee added in the form: the short name made as the parts are typed, the number
    // padded on leaving its box, the creation in the history; the form stays open on the new
    // employee, its keys page naming the division.
    void addedEmployee()
    {
        Fixture f;
        // A length of 8 is why "123" is expected as "00000123", five zeros in front of three
        // digits. The user code is the last word of the expected history row.
        Param.Common.TabNumLength = 8;
        Param.User.Code = QStringLiteral("Администратор");
        QString fioShown, tabNumShown, keyDivisionShown;
        bool keysShown = false;
        runEmployer(f, raAdd, 0, [&](TfEmployerEditRec* e) {
            child<TRLookupCombo>(e, "edtDivisionID")->SetKeyValue(QStringLiteral("104"));
            type(child<QLineEdit>(e, "edtTabNum"), QStringLiteral("123"));
            tabNumShown = child<QLineEdit>(e, "edtTabNum")->text();
            // Plain setText is used for the three parts, without editingFinished, because the
            // short name has to follow every change of text. The tab number above needs type()
            // since it is padded only on leaving.
            child<QLineEdit>(e, "edtFam")->setText(QStringLiteral("смирнова"));
            child<QLineEdit>(e, "edtName")->setText(QStringLiteral("анна"));
            child<QLineEdit>(e, "edtOtch")->setText(QStringLiteral("олеговна"));
            fioShown = child<QLineEdit>(e, "edtFIO")->text();
            // The apostrophe checks that the value is quoted properly on its way into SQL; taken
            // as it is, it would end the string literal early.
            child<QLineEdit>(e, "edtAddress")->setText(QStringLiteral("ул. О'Хары, 5"));
            e->btnExecute->click();
            // Read after the save and before closing: adding keeps the form open on the new
            // employee, and only then does the keys page have a division to name. The click on
            // btnClose is what ends the modal run.
            keysShown = e->PageControl->isTabVisible(e->PageControl->indexOf(child<QWidget>(e, "tbshKey")));
            keyDivisionShown = child<QLabel>(e, "lbKeyDivision")->text();
            e->btnClose->click();
        });
        QCOMPARE(tabNumShown, QStringLiteral("00000123"));
        QVERIFY(keysShown);
        QCOMPARE(keyDivisionShown,
            f.db()
                .query(QStringLiteral("SELECT ShortName FROM vDivision WHERE DivisionID=104"))
                .value(0, 0)
                .toString());
        // Needed beside the comparison above, since two empty strings would be equal as well.
        QVERIFY(!keyDivisionShown.isEmpty());
        QCOMPARE(fioShown, QStringLiteral("Смирнова А.О."));
        const vt::Rows rows = f.db().query(QStringLiteral("SELECT EmployerID, DivisionID, TabNum, Fam, FIO, Address, "
                                                          "EmployerStateID FROM tEmployer WHERE TabNum='00000123'"));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 1).toInt(), 104);
        // The surname is stored as typed, in lower case; only the short name made from it gets the
        // capital letter.
        QCOMPARE(rows.value(0, 3).toString(), QStringLiteral("смирнова"));
        QCOMPARE(rows.value(0, 4).toString(), QStringLiteral("Смирнова А.О."));
        QCOMPARE(rows.value(0, 5).toString(), QStringLiteral("ул. О'Хары, 5"));
        QCOMPARE(historyOf(f, rows.value(0, 0).toInt()), QStringLiteral("10 Создание сотрудника Администратор"));
    }

    // The birth date shows "_" in each place while empty; a date set or cleared in the form is
    // what the row holds.
    void birthDate_data()
    {
        // The stored column is SQL text put straight into an UPDATE, so it can be NULL as well as
        // a number. A null QDate in the entered column selects the clear button instead of a date.
        QTest::addColumn<QString>("stored"); // SQL value before the edit
        QTest::addColumn<QDate>("entered"); // null: cleared with the button
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<double>("held"); // a cleared date is day 0
        // Dates are stored as the number of days since 30.12.1899, so 05.03.1980 is 29285.
        // QString::number prints a double with six significant digits by default, enough to carry
        // such a five-digit count into the SQL unchanged.
        const double fifth = QDate(1899, 12, 30).daysTo(QDate(1980, 3, 5));
        QTest::newRow("set on an empty date") << "NULL" << QDate(1980, 3, 5) << "__.__.____"
                                              << "05.03.1980" << fifth;
        QTest::newRow("cleared") << QString::number(fifth) << QDate() << "05.03.1980"
                                 << "__.__.____" << 0.0;
        QTest::newRow("changed") << QString::number(fifth) << QDate(2001, 12, 31) << "05.03.1980"
                                 << "31.12.2001" << double(QDate(1899, 12, 30).daysTo(QDate(2001, 12, 31)));
    }
    void birthDate()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, entered);
        Fixture f;
        f.db().execScript(QStringLiteral("UPDATE tEmployer SET BirthDate=%1 WHERE EmployerID=105").arg(stored));
        QString before, after;
        runEmployer(f, raEdit, 105, [&](TfEmployerEditRec* e) {
            auto* edit = child<TRDateEdit>(e, "edtBirthDate");
            before = edit->displayText();
            // The form is given the same day count the database uses, while an invalid date stands
            // for a press on the clear button.
            if (entered.isValid())
                edit->SetDate(vt::toDayCount(entered));
            else
                child<QPushButton>(e, "btnBirthDateClear")->click();
            after = edit->displayText();
            e->btnExecute->click();
            e->btnClose->click();
        });
        QTEST(before, "shownBefore");
        QTEST(after, "shownAfter");
        const QVariant value = f.scalar(QStringLiteral("SELECT BirthDate FROM tEmployer WHERE EmployerID=105"));
        QVERIFY(!value.isNull());
        QTEST(value.toDouble(), "held");
    }

    // The birth date typed key by key in the form opened from the employee list, as the menu
    // opens it: into an empty box, over a date, cleared; a half-typed or impossible date is
    // refused with the focus kept in the box, whether the user leaves it or saves.
    void birthDateTyped_data()
    {
        // The held column is text so that it can tell NULL from "0", which a number column could
        // not. A refused entry must leave the row exactly as it was, so there held repeats stored.
        QTest::addColumn<QString>("stored"); // SQL value before the edit
        QTest::addColumn<bool>("selectAll"); // Ctrl+A before typing
        QTest::addColumn<QString>("keys"); // "<del>" presses Delete
        QTest::addColumn<int>("leave"); // the key the user leaves the box with; 0: clicks "Изменить"
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("held"); // the row afterwards; a cleared date is day 0
        const QString old = QString::number(QDate(1899, 12, 30).daysTo(QDate(1980, 3, 5)));
        // 15.03.1990 is day 32947, the value expected in each row where "15031990" is typed and
        // accepted.
        const QString ides = QString::number(QDate(1899, 12, 30).daysTo(QDate(1990, 3, 15)));
        QTest::newRow("into an empty date") << "NULL" << false << "15031990" << 0 << "15.03.1990" << false << ides;
        QTest::newRow("Ctrl+A on an empty date") << "NULL" << true << "15031990" << 0 << "15.03.1990" << false << ides;
        QTest::newRow("over a date") << old << true << "15031990" << 0 << "15.03.1990" << false << ides;
        QTest::newRow("left with Enter") << "NULL" << false << "15031990" << int(Qt::Key_Return) << "15.03.1990"
                                         << false << ides;
        QTest::newRow("cleared") << old << true << "<del>" << 0 << "__.__.____" << false << "0";
        // 31 February fills every place of the box, so only the check of the date itself can
        // refuse it. The text stays "31.02.1990" for the user to correct, and the row keeps day
        // 29285.
        QTest::newRow("impossible") << old << true << "31021990" << 0 << "31.02.1990" << true << old;
        QTest::newRow("impossible, left with Tab")
            << "NULL" << false << "31021990" << int(Qt::Key_Tab) << "31.02.1990" << true << "NULL";
        // Four digits fill the day and the month and leave the year as blanks, "15.03.____"; Enter
        // must refuse that as it refuses an impossible date.
        QTest::newRow("half-typed, left with Enter")
            << old << true << "1503" << int(Qt::Key_Return) << "15.03.____" << true << old;
    }
    void birthDateTyped()
    {
        QFETCH(QString, stored);
        QFETCH(bool, selectAll);
        QFETCH(QString, keys);
        QFETCH(int, leave);
        QFETCH(bool, refused);
        Fixture f;
        f.db().execScript(QStringLiteral("UPDATE tEmployer SET BirthDate=%1 WHERE EmployerID=105").arg(stored));
        QString shown;
        QWidget* focused = nullptr;
        TRDateEdit* edit = nullptr;
        bool stayedOpen = false;
        // The two handlers nest: Edit() in the list's handler opens the record form, whose handler
        // runs before Edit() returns. Both must be registered before RunCommand starts the chain.
        f.handlers[QStringLiteral("fEmployerEdit")] = [&](QDialog* d) {
            auto* w = static_cast<TfDirectoryEdit*>(d);
            w->Frame->grdData->LocateID(105);
            QCOMPARE(w->Frame->CurrentID(), 105);
            w->Frame->Edit();
        };
        f.handlers[QStringLiteral("fEmployerEditRec")] = [&](QDialog* d) {
            auto* e = static_cast<TfEmployerEditRec*>(d);
            edit = child<TRDateEdit>(e, "edtBirthDate");
            edit->setFocus();
            if (selectAll)
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            // Delete has to be sent as a key of its own, because keyClicks would type the
            // characters of "<del>" one by one.
            if (keys == QLatin1String("<del>"))
                QTest::keyClick(edit, Qt::Key_Delete);
            else
                QTest::keyClicks(edit, keys);
            shown = edit->displayText();
            if (leave)
                QTest::keyClick(edit, Qt::Key(leave));
            // Save is skipped only where the leaving key should already have brought the refusal,
            // as with Tab after 31021990; a second attempt would ask again and spoil the count of
            // one message. With leave at 0 this click is itself the attempt to leave the box.
            if (!refused || !leave)
                e->btnExecute->click();
            // Focus and visibility are read before the form is closed, as both change with the
            // closing. focusWidget() asks the form for its own focus child, so the answer does not
            // depend on which window is active.
            focused = e->focusWidget();
            stayedOpen = e->isVisible();
            if (stayedOpen)
                e->btnClose->click();
        };
        QVERIFY(RunCommand(QStringLiteral("EmployerEdit")));
        QTEST(shown, "shown");
        QCOMPARE(f.messages.count(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(f.messages.last().mainText, QStringLiteral("Некорректный ввод даты"));
            QVERIFY2(f.messages.last().detailText.contains(shown), qPrintable(f.messages.last().detailText));
            // The message quotes the text as displayed, with its unfilled places, such as
            // "15.03.____" for the half-typed date.
            QCOMPARE(f.messages.last().detailText,
                QStringLiteral("Значение \"") + shown
                    + QStringLiteral("\" не является датой.\rВведите дату в виде ДД.ММ.ГГГГ или очистите поле."));
            // Only the two addresses are compared here, to show that the refusal left the focus in
            // the date box.
            QCOMPARE(focused, edit);
            QVERIFY(stayedOpen);
        } else {
            QVERIFY(!stayedOpen);
        }
        const QVariant held = f.scalar(QStringLiteral("SELECT BirthDate FROM tEmployer WHERE EmployerID=105"));
        // NULL is turned into a word before comparing, so a refused entry on an empty date must
        // leave NULL and cannot pass with a stored 0.
        QTEST(held.isNull() ? QStringLiteral("NULL") : QString::number(held.toDouble()), "held");
    }

    // The last column is a part of the expected refusal, and an empty one means the number is
    // accepted. With both rules on, the organisation's refusal is the one expected.
    void tabNumberUniqueness_data()
    {
        QTest::addColumn<bool>("byOrg");
        QTest::addColumn<bool>("byDivision");
        QTest::addColumn<QString>("tabNum"); // 00000012 is held in division 102
        QTest::addColumn<QString>("refusal");
        QTest::newRow("organisation rule, other division") << true << true << "12"
                                                           << "уже имеется в организации";
        QTest::newRow("division rule only, other division") << false << true << "12"
                                                            << "";
        QTest::newRow("division rule only, same division") << false << true << "34"
                                                           << "уже имеется в подразделении [Центр]";
        QTest::newRow("no rule") << false << false << "12"
                                 << "";
    }
    void tabNumberUniqueness()
    {
        QFETCH(bool, byOrg);
        QFETCH(bool, byDivision);
        QFETCH(QString, tabNum);
        QFETCH(QString, refusal);
        Fixture f;
        // Puts the holder of 00000034 into the division of employee 105, so "34" clashes under the
        // division rule, while "12" is held elsewhere and clashes only under the organisation
        // rule.
        f.db().exec(QStringLiteral("UPDATE tEmployer SET DivisionID=104 WHERE TabNum='00000034'"));
        Param.Common.CheckTabNum = byOrg || byDivision;
        Param.Common.CheckTabNumByOrg = byOrg;
        Param.Common.CheckTabNumByDivision = byDivision;
        f.messages.setDefaultAnswer(mrOk);
        runEmployer(f, raEdit, 105, [&](TfEmployerEditRec* e) {
            type(child<QLineEdit>(e, "edtTabNum"), tabNum);
            e->btnExecute->click();
            e->btnClose->click();
        });
        const QString padded = tabNum.rightJustified(8, u'0');
        // The count tells whether the save went through: 2 when employee 105 now shares the number
        // with its holder, 1 when the refusal left it with the holder alone. The typed number is
        // padded first, "12" to "00000012", since that is the stored form.
        const int held = f.count(QStringLiteral("tEmployer"), QStringLiteral("TabNum='%1'").arg(padded));
        if (refusal.isEmpty()) {
            QCOMPARE(f.messages.count(), 0);
            QCOMPARE(held, 2);
        } else {
            QCOMPARE(f.messages.count(), 1);
            QVERIFY2(f.messages.last().text.contains(refusal), qPrintable(f.messages.last().text));
            QCOMPARE(held, 1);
        }
        // These settings outlive the fixture, so they are put back to the organisation rule for
        // the tests that run afterwards. Rows of this test do not rely on it, as each sets all
        // three itself.
        Param.Common.CheckTabNum = true;
        Param.Common.CheckTabNumByOrg = true;
        Param.Common.CheckTabNumByDivision = false;
    }

    void historyOnlyForAStateChange_data()
    {
        QTest::addColumn<bool>("changeState");
        QTest::newRow("address only") << false;
        QTest::newRow("state") << true;
    }
    // The address is changed in both rows and the state in one, so the history can be seen to
    // follow the state and not the save as such. No click on btnClose is needed, because saving an
    // edited employee closes the form.
    void historyOnlyForAStateChange()
    {
        QFETCH(bool, changeState);
        Fixture f;
        // The employee may already have history rows, so the test compares the growth, by 0 or by
        // 1, and not the total.
        const int before = f.count(QStringLiteral("tEmployerHistory"), QStringLiteral("EmployerID=105"));
        runEmployer(f, raEdit, 105, [&](TfEmployerEditRec* e) {
            child<QLineEdit>(e, "edtAddress")->setText(QStringLiteral("пр. Мира, 1"));
            if (changeState)
                child<QComboBox>(e, "edtEmployerStateID")->setCurrentIndex(2);
            e->btnExecute->click();
        });
        QCOMPARE(f.scalar(QStringLiteral("SELECT Address FROM tEmployer WHERE EmployerID=105")).toString(),
            QStringLiteral("пр. Мира, 1"));
        const int state =
            f.scalar(QStringLiteral("SELECT EmployerStateID FROM tEmployer WHERE EmployerID=105")).toInt();
        QCOMPARE(f.count(QStringLiteral("tEmployerHistory"), QStringLiteral("EmployerID=105")),
            before + (changeState ? 1 : 0));
        if (changeState) {
            // The state is chosen by its place in the list, so this confirms that place 2 really
            // is a state other than 10; otherwise no change would have taken place to be recorded.
            QVERIFY(state != 10);
            QCOMPARE(f.scalar(QStringLiteral("SELECT Description FROM tEmployerHistory WHERE EmployerID=105 AND "
                                             "EmployerStateID=%1 ORDER BY EmployerHistoryID DESC")
                                  .arg(state))
                         .toString(),
                QStringLiteral("Изменение состояния"));
        }
    }

    void copiedEmployeeTakesItsAccounts_data()
    {
        QTest::addColumn<bool>("copyAccounts");
        QTest::newRow("ticked") << true;
        QTest::newRow("cleared") << false;
    }
    void copiedEmployeeTakesItsAccounts()
    {
        QFETCH(bool, copyAccounts);
        Fixture f;
        addMovingEmployee(f);
        bool shownTicked = false;
        runEmployer(f, raCopy, 901, [&](TfEmployerEditRec* e) {
            // isVisibleTo asks whether the box would show if its page were open. Plain isVisible
            // would be false while another tab is current, although the box is offered.
            shownTicked = e->chkCopyAccounts->isVisibleTo(e->tbshAccount) && e->chkCopyAccounts->isChecked()
                && e->PageControl->isTabVisible(e->PageControl->indexOf(e->tbshAccount));
            e->chkCopyAccounts->setChecked(copyAccounts);
            type(child<QLineEdit>(e, "edtTabNum"), QStringLiteral("902"));
            e->btnExecute->click();
            e->btnClose->click();
        });
        QVERIFY(shownTicked);
        const int copy = f.scalar(QStringLiteral("SELECT EmployerID FROM tEmployer WHERE TabNum='00000902'")).toInt();
        QVERIFY(copy > 0);
        // The first blank-separated word is the state, so words 1 to 2 are the description. The
        // user code behind them is left out, as this test does not set it.
        QCOMPARE(historyOf(f, copy).section(u' ', 1, 2), QStringLiteral("Копирование сотрудника"));
        // The copied account has KeyID 0, since the key stays with employee 901. An account still
        // pointing at key 901 would tie the new employee to someone else's key.
        QCOMPARE(f.count(QStringLiteral("tAccount"),
                     QStringLiteral("EmployerID=%1 AND UserCode='kotov' AND KeyID=0").arg(copy)),
            copyAccounts ? 1 : 0);
        QCOMPARE(f.count(QStringLiteral("tAccount"), QStringLiteral("EmployerID=901 AND KeyID=901")), 1);
    }

    // Moving an employee to another division: the transfer question, then the key question with
    // its counts; Yes takes the keys along, No frees them in their division, Cancel keeps the form
    // open and writes nothing. On the shipped database and on the sample one.
    void movedEmployeeAndTheKeys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("transfer");
        QTest::addColumn<int>("keys");
        // Both databases go through the same four cases. The keys answer of 0 in the last one is
        // only a filler: without a transfer the key question is not asked.
        for (auto [kind, name] :
            {std::pair{vt::DatabaseKind::Shipped, "shipped"}, std::pair{vt::DatabaseKind::Sample, "sample"}}) {
            QTest::addRow("%s, keys moved", name) << int(kind) << mrYes << mrYes;
            QTest::addRow("%s, keys freed", name) << int(kind) << mrYes << mrNo;
            QTest::addRow("%s, cancelled at the keys", name) << int(kind) << mrYes << mrCancel;
            QTest::addRow("%s, no transfer", name) << int(kind) << mrNo << 0;
        }
    }
    void movedEmployeeAndTheKeys()
    {
        QFETCH(int, kind);
        QFETCH(int, transfer);
        QFETCH(int, keys);
        Fixture f{vt::DatabaseKind(kind)};
        addMovingEmployee(f);
        // Queued in the order of asking: first the transfer, then the keys. The second answer
        // stays unused when the first is No.
        f.messages.answer({transfer, keys});
        bool stayedOpen = false;
        runEmployer(f, raEdit, 901, [&](TfEmployerEditRec* e) {
            child<TRLookupCombo>(e, "edtDivisionID")->SetKeyValue(QStringLiteral("902"));
            e->btnExecute->click();
            stayedOpen = e->isVisible();
            if (stayedOpen)
                e->btnClose->click();
        });
        checkTransferQuestions(f, transfer, 2);
        // A failure in the helper does not stop this function, so it leaves here before drawing
        // conclusions about rows from a dialogue that already went wrong.
        if (QTest::currentTestFailed())
            return;
        // Both answers are needed for a move, and Cancel at the keys undoes the Yes to the
        // transfer. The form closes only after a completed save, so it must be open in exactly the
        // other cases.
        const bool moved = transfer == mrYes && keys != mrCancel;
        QCOMPARE(stayedOpen, !moved);
        QCOMPARE(f.scalar(QStringLiteral("SELECT DivisionID FROM tEmployer WHERE EmployerID=901")).toInt(),
            moved ? 902 : 901);
        const vt::Rows rows = f.db().query(
            QStringLiteral("SELECT DivisionID, EmployerID, KeyStateID, IsMain FROM tKey WHERE KeyID IN (901, 902) "
                           "ORDER BY KeyID"));
        // Yes changes the division alone: key 901 ends as 902, 901, 120, 1. No leaves the division
        // and clears the rest: 901, 0, 110, 0. Without a move all four values are those inserted.
        // Row 0 is key 901, the only main key of the two.
        for (int r = 0; r < 2; ++r) {
            const bool freed = moved && keys == mrNo;
            QCOMPARE(rows.value(r, 0).toInt(), moved && keys == mrYes ? 902 : 901);
            QCOMPARE(rows.value(r, 1).toInt(), freed ? 0 : 901);
            QCOMPARE(rows.value(r, 2).toInt(), freed ? 110 : 120);
            QCOMPARE(rows.value(r, 3).toInt(), freed ? 0 : (r == 0 ? 1 : 0));
        }
        QCOMPARE(f.count(QStringLiteral("tKey"), QStringLiteral("KeyID=903 AND DivisionID=902 AND EmployerID=0")), 1);
        // The account keeps its KeyID in every case, also when the keys are freed by the transfer;
        // unbinding by hand, in keyUnbinding, sets it to 0 instead.
        QCOMPARE(f.count(QStringLiteral("tAccount"), QStringLiteral("AccountID=901 AND KeyID=901")), 1);
    }

    // Two employees of Восток moved to Запад together from the list window: the same transfer
    // question as for one, the key question over both employees' keys, and their keys moved or
    // freed as for one; Cancel at the keys keeps the form open and writes nothing.
    void multiRecordTransferAndTheKeys_data()
    {
        QTest::addColumn<int>("transfer");
        QTest::addColumn<int>("keys");
        QTest::newRow("keys moved") << mrYes << mrYes;
        QTest::newRow("keys freed") << mrYes << mrNo;
        QTest::newRow("cancelled at the keys") << mrYes << mrCancel;
        QTest::newRow("no transfer") << mrNo << 0;
    }
    void multiRecordTransferAndTheKeys()
    {
        QFETCH(int, transfer);
        QFETCH(int, keys);
        Fixture f;
        addMovingEmployee(f);
        // The second employee has one main key. Its number is 904 because key 903 is the free one
        // in Запад, so employee 903 and key 903 do not belong together.
        f.db().execScript(QStringLiteral(
            "INSERT INTO tEmployer (EmployerID, DivisionID, TabNum, Fam, Name, Otch, FIO, EmployerStateID) VALUES "
            "(903, 901, '00000903', 'Лисин', 'Ян', 'Ильич', 'Лисин Я.И.', 10);"
            "INSERT INTO tKey (KeyID, KeyStateID, DivisionID, EmployerID, SerialNumber, IsMain) VALUES "
            "(904, 120, 901, 903, 'A-3', 1);"));
        f.messages.answer({transfer, keys});
        bool stayedOpen = false;
        // One record form serves both employees, so this handler runs once and the two questions
        // are asked once for all selected rows. The change reaches the rows only in the
        // multi-record run that follows a confirmed form.
        f.handlers[QStringLiteral("fEmployerEditRec")] = [&](QDialog* d) {
            auto* e = static_cast<TfEmployerEditRec*>(d);
            auto* division = child<TRLookupCombo>(e, "edtDivisionID");
            chooseByKeys(division, QStringLiteral("Запад"));
            QTest::mouseClick(e->btnExecute, Qt::LeftButton);
            stayedOpen = e->isVisible();
            if (stayedOpen)
                QTest::mouseClick(e->btnClose, Qt::LeftButton);
        };
        runMultiEditAsShown(f);
        inEmployeeList(f, [&](TfDirectoryEdit* w) {
            selectRows(w->Frame, {901, 903});
            QCOMPARE(w->Frame->grdData->SelectedCount(), 2);
            QTest::mouseClick(w->Frame->Buttons[tvacEdit], Qt::LeftButton);
        });
        checkTransferQuestions(f, transfer, 3);
        if (QTest::currentTestFailed())
            return;
        const bool moved = transfer == mrYes && keys != mrCancel;
        QCOMPARE(stayedOpen, !moved);
        QCOMPARE(f.count(QStringLiteral("tEmployer"), QStringLiteral("EmployerID IN (901, 903) AND DivisionID=902")),
            moved ? 2 : 0);
        const vt::Rows rows = f.db().query(QStringLiteral(
            "SELECT KeyID, DivisionID, EmployerID, KeyStateID, IsMain FROM tKey WHERE KeyID IN (901, 902, 904) "
            "ORDER BY KeyID"));
        QCOMPARE(rows.rowCount(), 3);
        const bool freed = moved && keys == mrNo;
        // The key's number decides what is expected: 904 belongs to employee 903 and the others to
        // 901, and only 902 is not a main key. After No, these differences vanish, with employee
        // 0, state 110 and IsMain 0 for all three.
        for (int r = 0; r < 3; ++r) {
            const int key = rows.value(r, 0).toInt();
            QCOMPARE(rows.value(r, 1).toInt(), moved && keys == mrYes ? 902 : 901);
            QCOMPARE(rows.value(r, 2).toInt(), freed ? 0 : (key == 904 ? 903 : 901));
            QCOMPARE(rows.value(r, 3).toInt(), freed ? 110 : 120);
            QCOMPARE(rows.value(r, 4).toInt(), freed ? 0 : (key == 902 ? 0 : 1));
        }
        QCOMPARE(f.count(QStringLiteral("tKey"), QStringLiteral("KeyID=903 AND DivisionID=902 AND EmployerID=0")), 1);
    }

    // Binding a free key: the first key of the employee, as the main key with the accounts
    // moved onto it when asked; written only by OK.
    void keyBinding_data()
    {
        QTest::addColumn<int>("firstKeyAnswer");
        QTest::addColumn<bool>("confirmed"); // OK, else "Закрыть"
        QTest::newRow("main key, accounts moved") << mrYes << true;
        QTest::newRow("not the main key") << mrNo << true;
        QTest::newRow("closed without OK") << mrYes << false;
    }
    void keyBinding()
    {
        QFETCH(int, firstKeyAnswer);
        QFETCH(bool, confirmed);
        Fixture f;
        addMovingEmployee(f);
        // Employee 905 has no key, which brings up the question about a first key, and an account
        // with KeyID 0 that can be moved onto it. Key 904 is free but already has IsMain 1, so a
        // No has to write 0 to be seen.
        f.db().execScript(QStringLiteral(
            "INSERT INTO tEmployer (EmployerID, DivisionID, TabNum, Fam, Name, Otch, FIO, EmployerStateID) VALUES "
            "(905, 901, '00000905', 'Лисин', 'Ян', 'Ильич', 'Лисин Я.И.', 10);"
            "INSERT INTO tKey (KeyID, KeyStateID, DivisionID, EmployerID, SerialNumber, IsMain) VALUES "
            "(904, 110, 901, 0, 'A-4', 1);"
            "INSERT INTO tAccount (AccountID, EmployerID, KeyID, UserCode) VALUES (905, 905, 0, 'lisin');"));
        // The first answer confirms the binding, the second decides whether the key becomes the
        // main one and takes the accounts.
        f.messages.answer({mrYes, firstKeyAnswer});
        int pending = 0;
        runEmployer(f, raEdit, 905, [&](TfEmployerEditRec* e) {
            child<TRLookupCombo>(e, "edtKeyJoin")->SetKeyValue(QStringLiteral("904"));
            child<QPushButton>(e, "btnKeyJoin")->click();
            // Taken while the form is open: the binding is held as one pending change until OK
            // writes it, and the count made next shows key 904 still free.
            pending = e->PendingKeyChanges();
            // Nothing is written before OK.
            QCOMPARE(f.count(QStringLiteral("tKey"), QStringLiteral("KeyID=904 AND EmployerID=0")), 1);
            (confirmed ? e->btnExecute : e->btnClose)->click();
        });
        QCOMPARE(pending, 1);
        QCOMPARE(f.messages.all().value(0).text, QStringLiteral("Привязать электронный ключ?"));
        QCOMPARE(f.messages.all().value(1).mainText, QStringLiteral("Сотруднику добавляется первый электронный ключ"));
        const vt::Rows key =
            f.db().query(QStringLiteral("SELECT EmployerID, IsMain, DivisionID, KeyStateID FROM tKey WHERE KeyID=904"));
        QCOMPARE(key.value(0, 0).toInt(), confirmed ? 905 : 0);
        // After closing without OK the inserted 1 is still there, although Yes was answered; with
        // OK the value follows the answer.
        QCOMPARE(key.value(0, 1).toInt(), confirmed ? (firstKeyAnswer == mrYes ? 1 : 0) : 1);
        QCOMPARE(key.value(0, 2).toInt(), 901);
        QCOMPARE(key.value(0, 3).toInt(), 110);
        // The account moves to key 904 only when both hold: the first-key question was answered
        // Yes and the form was confirmed.
        QCOMPARE(f.scalar(QStringLiteral("SELECT KeyID FROM tAccount WHERE AccountID=905")).toInt(),
            confirmed && firstKeyAnswer == mrYes ? 904 : 0);
    }

    void keyBindingRefusals()
    {
        Fixture f;
        addMovingEmployee(f);
        f.messages.setDefaultAnswer(mrOk);
        runEmployer(f, raEdit, 901, [&](TfEmployerEditRec* e) {
            // With no key chosen the button is disabled and a click would do nothing, so BindKey
            // is called directly to reach its own check. Choosing key 901 then enables the button,
            // and the second refusal comes through a real click.
            QVERIFY(!child<QPushButton>(e, "btnKeyJoin")->isEnabled()); // no key chosen
            e->BindKey();
            child<TRLookupCombo>(e, "edtKeyJoin")->SetKeyValue(QStringLiteral("901"));
            child<QPushButton>(e, "btnKeyJoin")->click(); // already this employee's
            // A refused binding must not be remembered either, or a later OK would write it.
            QCOMPARE(e->PendingKeyChanges(), 0);
            e->btnClose->click();
        });
        QCOMPARE(f.messages.count(), 2);
        QCOMPARE(f.messages.all().value(0).text, QStringLiteral("Необходимо выбрать электронный ключ"));
        QCOMPARE(f.messages.all().value(1).text,
            QStringLiteral("Выбраный электронный ключ уже связан с редактируемым сотрудником"));
    }

    void keyUnbinding_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << true;
        QTest::newRow("closed without OK") << false;
    }
    void keyUnbinding()
    {
        QFETCH(bool, confirmed);
        Fixture f;
        addMovingEmployee(f);
        f.messages.answer(mrYes);
        runEmployer(f, raEdit, 901, [&](TfEmployerEditRec* e) {
            // The menu command works on the current row of the key grid, so the key is located
            // first and the position is checked. A wrong row would unbind key 902 and make the
            // later checks misleading.
            e->frKey->grdData->LocateID(901);
            QCOMPARE(e->frKey->CurrentID(), 901);
            // The command is taken by position, so unbinding must stay the first action of this
            // menu.
            e->pmKeyExecute->actions().value(0)->trigger();
            (confirmed ? e->btnExecute : e->btnClose)->click();
        });
        QCOMPARE(f.messages.last().mainText, QStringLiteral("Отвязать электронный ключ от сотрудника?"));
        const vt::Rows key =
            f.db().query(QStringLiteral("SELECT EmployerID, IsMain, DivisionID FROM tKey WHERE KeyID=901"));
        // Unbinding clears the owner and the main mark but leaves the key in division 901. Closing
        // without OK leaves all of it as inserted.
        QCOMPARE(key.value(0, 0).toInt(), confirmed ? 0 : 901);
        QCOMPARE(key.value(0, 1).toInt(), confirmed ? 0 : 1);
        QCOMPARE(key.value(0, 2).toInt(), 901);
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT KeyID FROM tAccount WHERE AccountID=901")).toInt(), confirmed ? 0 : 901);
        // The employee's other key has to stay bound, so the change is limited to the chosen key.
        QCOMPARE(f.count(QStringLiteral("tKey"), QStringLiteral("KeyID=902 AND EmployerID=901")), 1);
    }

    // An employee of Восточный → ИТ moved to Северный from the list window: the department of
    // the old division is cleared as the division changes, and the row holds no department of
    // another division, whichever way the division was chosen. The multi-record edit clears only
    // the departments that are not of the new division.
    void transferDropsTheOldDivisionsDepartment_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("division chosen in its list by key") << "keys";
        QTest::newRow("division chosen in the tree") << "tree";
        QTest::newRow("multi-record edit") << "multi";
    }
    void transferDropsTheOldDivisionsDepartment()
    {
        QFETCH(QString, way);
        Fixture f;
        addEastDivision(f);
        f.messages.answer(mrYes); // the transfer
        const bool multi = way == QLatin1String("multi");
        // The mark "?" cannot come from the form, so a handler that never ran fails the comparison
        // with the empty string expected later.
        QString depShown = QStringLiteral("?");
        f.handlers[QStringLiteral("fEmployerEditRec")] = [&](QDialog* d) {
            auto* e = static_cast<TfEmployerEditRec*>(d);
            auto* division = child<TRLookupCombo>(e, "edtDivisionID");
            if (way == QLatin1String("tree")) {
                // The tree opens from a button of this form, so its handler is registered here,
                // before the click. The loop clicks the item whose text contains Северный, and OK
                // then takes the selection.
                f.handlers[QStringLiteral("fDivisionTree")] = [](QDialog* t) {
                    auto* tree = static_cast<TfDivisionTree*>(t);
                    for (QTreeWidgetItemIterator it(tree->trvTree); *it; ++it)
                        if ((*it)->text(0).contains(QStringLiteral("Северный"))) {
                            // The item is scrolled into view first, because visualItemRect gives a
                            // usable place only for an item that is laid out and visible. The
                            // click goes to the viewport, which is where item views receive mouse
                            // events.
                            tree->trvTree->scrollToItem(*it);
                            QTest::mouseClick(tree->trvTree->viewport(), Qt::LeftButton, {},
                                tree->trvTree->visualItemRect(*it).center());
                        }
                    tree->btnOK->click();
                };
                QTest::mouseClick(child<QAbstractButton>(e, "btnDivisionIDTree"), Qt::LeftButton);
            } else {
                // Down through the list (Восточный, Северный, ...) from where it stands.
                chooseByKeys(division, QStringLiteral("Северный"));
            }
            QCOMPARE(division->currentText(), QStringLiteral("Северный"));
            // Read before saving, to show that the department is cleared in the form as soon as
            // the division changes and not only when the row is written.
            depShown = child<TRLookupCombo>(e, "edtDepID")->currentText();
            QTest::mouseClick(e->btnExecute, Qt::LeftButton);
        };
        runMultiEditAsShown(f);
        inEmployeeList(f, [&](TfDirectoryEdit* w) {
            // The three employees come from three divisions, and 102 is already in Северный, so
            // one run covers departments that must go and one that must stay.
            if (multi)
                selectRows(w->Frame, {106, 103, 102});
            else
                w->Frame->grdData->LocateID(106);
            QTest::mouseClick(w->Frame->Buttons[tvacEdit], Qt::LeftButton);
        });
        QCOMPARE(depShown, QString());
        // The transfer question, for one employee as for several.
        QCOMPARE(f.messages.all().value(0).mainText,
            QStringLiteral("Будет выполнен перевод сотрудника(ов) в другое подразделение"));
        // COALESCE makes a department stored as NULL and one stored as 0 read the same, so "102/0"
        // means division 102 without a department in either form.
        const auto row = [&](int id) {
            const vt::Rows r = f.db().query(
                QStringLiteral("SELECT DivisionID, COALESCE(DepID, 0) FROM tEmployer WHERE EmployerID=%1").arg(id));
            return r.value(0, 0).toString() + u'/' + r.value(0, 1).toString();
        };
        QCOMPARE(row(106), QStringLiteral("102/0"));
        if (multi) {
            QCOMPARE(row(103), QStringLiteral("102/0"));
            QCOMPARE(row(102), QStringLiteral("102/102")); // ИТ of Северный itself
        }
        // Looks through the whole table and not only the edited rows: no employee may have a
        // department that belongs to a division other than his own.
        QCOMPARE(f.count(QStringLiteral("tEmployer e"),
                     QStringLiteral("COALESCE(e.DepID, 0)<>0 AND NOT EXISTS (SELECT 1 FROM tDep d WHERE "
                                    "d.DepID=e.DepID AND d.DivisionID=e.DivisionID)")),
            0);
    }

    // The quick filter on "Табельный номер" of the list window and of the pick form (opened from
    // a division's responsible person, as the division window offers it): the typed number padded
    // and compared whole.
    void quickFilterOnTheTabNumber_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // The typed number is padded to eight and compared whole. "12" and "00034" find 00000012
        // and 00000034, while "1" stands for 00000001 and finds nothing, though a search for a
        // part would have matched 00000012. Zeros alone also find nothing.
        for (bool pick : {false, true}) {
            const char* window = pick ? "pick form" : "list window";
            QTest::addRow("%s, short number", window) << pick << "12" << QStringList{"00000012"};
            QTest::addRow("%s, padded by hand", window) << pick << "00034" << QStringList{"00000034"};
            QTest::addRow("%s, zeros only", window) << pick << "000" << QStringList{};
            QTest::addRow("%s, no such number", window) << pick << "1" << QStringList{};
        }
    }
    void quickFilterOnTheTabNumber()
    {
        QFETCH(bool, pick);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        Fixture f;
        // Some rows expect an empty list, so the start value must not be empty, or a filter that
        // was never reached would pass.
        QStringList shown = {QStringLiteral("?")};
        const auto filterIn = [&](TRFrameEditTable* frame) {
            QCOMPARE(frame->lbQFilter->text(), QStringLiteral("Табельный номер"));
            // The list has to start unfiltered with every employee in it; otherwise a short result
            // would say nothing about the filter.
            QCOMPARE(frame->grdData->RecordCount(), f.count(QStringLiteral("tEmployer")));
            typeQuickFilter(frame, typed);
            // The filter may take effect after the key press returns, so the row count is polled
            // for up to ten seconds. A timeout leaves only this lambda, with shown still at "?",
            // and the last comparison fails too.
            QTRY_COMPARE_WITH_TIMEOUT(frame->grdData->RecordCount(), int(listed.size()), 10000);
            shown = tabNumbers(frame);
        };
        if (!pick) {
            inEmployeeList(f, [&](TfDirectoryEdit* w) { filterIn(w->Frame); });
        } else {
            // The handlers are written from the innermost window outwards: the division list opens
            // division 102, its persons page adds a person, and the button beside the name opens
            // the pick form. Each runs inside the one that opened it, so all are registered before
            // RunCommand, and each closes its own window.
            f.handlers[QStringLiteral("fEmployerFind")] = [&](QDialog* d) {
                filterIn(static_cast<TfDirectoryFind*>(d)->frFind);
                static_cast<TfDirectoryFind*>(d)->btnClose->click();
            };
            f.handlers[QStringLiteral("fPersonEditRec")] = [](QDialog* d) {
                QTest::mouseClick(child<QAbstractButton>(d, "btnFIOTable"), Qt::LeftButton);
                static_cast<TRFormEditRec*>(d)->btnClose->click();
            };
            f.handlers[QStringLiteral("fDivisionEditRec")] = [](QDialog* d) {
                auto* e = static_cast<TfDivisionEditRec*>(d);
                // The persons page is brought to the front first, because its Add button is not
                // visible on a page that is not current.
                e->PageControl->setCurrentWidget(e->tbshPerson);
                QTest::mouseClick(e->frPerson->Buttons[tvacAdd], Qt::LeftButton);
                e->btnClose->click();
            };
            f.handlers[QStringLiteral("fDivisionEdit")] = [](QDialog* d) {
                auto* w = static_cast<TfDirectoryEdit*>(d);
                w->Frame->grdData->LocateID(102);
                QTest::mouseClick(w->Frame->Buttons[tvacEdit], Qt::LeftButton);
                w->btnClose->click();
            };
            QVERIFY(RunCommand(QStringLiteral("DivisionEdit")));
            // Shows that the chain really reached the pick form; a broken link on the way would
            // otherwise be seen only as a wrong list.
            QVERIFY(f.shown.contains(QStringLiteral("fEmployerFind")));
        }
        QCOMPARE(shown, listed);
    }

    // From the employee list window's execute menu: every number padded, the progress shown.
    void tabNumberNormalisation()
    {
        Fixture f;
        // One number is too short and the other, with 13 characters, too long. The long one is
        // brought to eight by dropping leading zeros, so "0000000000034" becomes "00000034" and
        // "7" becomes "00000007".
        f.db().exec(QStringLiteral("UPDATE tEmployer SET TabNum='7' WHERE EmployerID=105"));
        f.db().exec(QStringLiteral("UPDATE tEmployer SET TabNum='0000000000034' WHERE EmployerID=102"));
        // Yes accepts the warning asked before the run, and OK closes the message that comes after
        // it.
        f.messages.answer({mrYes, mrOk});
        int rowsAfter = -1;
        f.handlers[QStringLiteral("fEmployerEdit")] = [&](QDialog* d) {
            auto* w = static_cast<TfDirectoryEdit*>(d);
            // The action is found by its text and not its position, so other entries can be added
            // to the menu; a changed caption fails at the check below.
            QAction* normalise = nullptr;
            for (QAction* a : w->Frame->ExecutePopupMenu()->actions())
                if (a->text() == QStringLiteral("Нормализация табельных номеров"))
                    normalise = a;
            QVERIFY(normalise);
            normalise->trigger();
            // The window must accept input again once the run with its progress is over, and the
            // list must still show every employee.
            QVERIFY(w->isEnabled());
            rowsAfter = w->Frame->grdData->RecordCount();
            w->btnClose->click();
        };
        QVERIFY(RunCommand(QStringLiteral("EmployerEdit")));
        QVERIFY(f.messages.all().value(0).text.startsWith(
            QStringLiteral("Будут нормализованы табельные номера всех сотрудников без исключения")));
        QCOMPARE(f.scalar(QStringLiteral("SELECT TabNum FROM tEmployer WHERE EmployerID=105")).toString(),
            QStringLiteral("00000007"));
        QCOMPARE(f.scalar(QStringLiteral("SELECT TabNum FROM tEmployer WHERE EmployerID=102")).toString(),
            QStringLiteral("00000034"));
        QCOMPARE(rowsAfter, f.count(QStringLiteral("tEmployer")));
    }
};

// Supplies main with the application object that the forms need. The class with Q_OBJECT is
// declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestEmployees)
#include "test_employees.moc"
