// The generation wizard on the sample database, offscreen: its steps and captions, the mode
// switch and the template buttons, the checks with the control they focus, a run started from
// the window (database rows, protocol memo, log file, documents) and the command that opens it.
#include "passwords/generationwizard/TfPassGeneratorMaster.h"

#include "../../issuance/tests/IssuanceFixture.h"

#include "data/constants/CodeTables.h"
#include "documents/templates/TDocList.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/progress/RProgress.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace issuancetest;

namespace {

// The wizard over the fixture, shown offscreen.
struct Wizard {
    // Refers to the caller's fixture, so the fixture must be declared before the wizard and
    // outlive it; the tests do so by creating f first.
    Fixture& f;
    // The directory is handed the address of this member, so it has to stay in place until the
    // destructor has withdrawn it.
    TFrameDataSource source;
    TfPassGeneratorMaster* form = nullptr;

    explicit Wizard(Fixture& fixture) : f(fixture)
    {
        // The connection is set before the source is published, and the source is published before
        // the form is created, so the form finds a working database from the start.
        source.Connection = f.dm.Connection();
        SetDirectoryDataSource(&source);
        form = EnsurePassGeneratorMasterForm();
        form->PresetAll();
        form->show();
        // Every account listed.
        form->frFilter->EnableFilter(fkAll, true);
        // Lets the events queued by showing the form and switching the filter run before the test
        // touches the controls.
        QTest::qWait(0);
    }
    ~Wizard()
    {
        // The forms go first, while the data source is still registered; the source member itself
        // dies after this body, when nothing points to it any more.
        FreeForms();
        SetDirectoryDataSource(nullptr);
    }

    // Checks the grid rows of these accounts only.
    void check(const TIntValues& ids)
    {
        // Clears earlier checks, then uses the position in GetAllIDs as the row index for
        // SetChecked. An account that the grid doesn't list is passed over silently, and an empty
        // list leaves nothing checked.
        TRFrameEditTable* frame = form->frData;
        frame->grdData->UncheckAll();
        const QVector<int> all = frame->grdData->GetAllIDs();
        for (int i = 0; i < all.size(); ++i)
            if (ids.contains(all[i]))
                frame->grdData->SetChecked(i, true);
    }
    // Packs the caption and both navigation buttons into one string, so a single comparison covers
    // them. On the first step it gives "  Шаг 1: выбор учетных записей|-|next": no way back, but a
    // way on.
    QString state() const
    {
        return QString("%1|%2|%3")
            .arg(form->lbStepName->text(), form->btnPrior->isEnabled() ? "back" : "-",
                form->btnNext->isEnabled() ? "next" : "-");
    }
};

// The wizard's command registered as the main menu has it, over the fixture's database, until
// the scope ends.
struct RegisteredCommand {
    TFrameDataSource source;

    explicit RegisteredCommand(Fixture& f)
    {
        source.Connection = f.dm.Connection();
        SetDirectoryDataSource(&source);
        RegisterPassGeneratorMaster();
    }
    ~RegisteredCommand()
    {
        // Undoes the registration first, so the command can't be started while its forms and data
        // source are being taken away.
        Commands().Unregister("PassGeneratorMaster");
        FreeForms();
        SetDirectoryDataSource(nullptr);
    }
};

// The current date as a day count, the form the date edits return, so yesterday is simply today()
// - 1.
double today() { return vt::toDayCount(QDate::currentDate()); }

} // namespace

// Each test builds its own fixture first and the wizard or the command after it. C++ destroys them
// in reverse, so the forms are gone before the database they read.
class TestPassGeneratorMaster : public QObject {
    Q_OBJECT

private slots:
    void stepsAndDefaults()
    {
        Fixture f;
        Wizard w(f);
        TfPassGeneratorMaster* form = w.form;
        QCOMPARE(form->windowTitle(), QStringLiteral("Мастер генерации паролей"));
        QCOMPARE(form->objectName(), QStringLiteral("fPassGeneratorMaster"));
        QCOMPARE(w.state(), QStringLiteral("  Шаг 1: выбор учетных записей|-|next"));
        form->btnNext->click();
        QCOMPARE(w.state(), QStringLiteral("  Шаг 2: выбор документов для формирования|back|next"));
        form->btnNext->click();
        QCOMPARE(w.state(), QStringLiteral("  Шаг 3: генерация паролей|back|-"));
        form->btnPrior->click();
        // Page numbers start at 0 while the captions count from 1, so going back from step 3 lands
        // on page 1.
        QCOMPARE(w.form->CurrentPage(), 1);

        // What each showing resets.
        QCOMPARE(form->edtDocDate->Date(), today());
        QCOMPARE(form->edtBeginDate->Date(), today());
        QVERIFY(!form->chbxEndDate->isChecked());
        QVERIFY(!form->edtEndDate->isEnabled());
        QVERIFY(form->chbxBackupDatabase->isChecked());
        QVERIFY(!form->chbxBuiltDoc->isChecked());
        QVERIFY(form->chbxViewDocAfterBuilt->isChecked());
        QVERIFY(form->rbtnPassGenerate->isChecked());
        QCOMPARE(form->edtPassword->maxLength(), 40);

        // The templates offered are those marked for issuance.
        QStringList names;
        for (const TDocTemplate& t : form->DocList->Templates)
            names << t.Code;
        // Asks the database directly for the marked templates, as a source independent of the list
        // the form has loaded.
        const vt::Rows offered =
            f.db().query("SELECT Code FROM tDocTemplate WHERE IncludeInPassGenerateList<>0 ORDER BY Priority");
        QStringList expected;
        for (int r = 0; r < offered.rowCount(); ++r)
            expected << offered.value(r, 0).toString();
        // Two empty lists would compare equal, so the sample data must offer at least one template
        // for the comparison to mean anything.
        QVERIFY(!expected.isEmpty());
        // Both lists are sorted, so the comparison covers which templates are offered and not the
        // order in which they stand.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);

        // The grid lists the accounts of the view.
        QCOMPARE(form->frData->grdData->GetAllIDs().size(), f.scalar("SELECT COUNT(*) FROM vAccount").toInt());

        // Moves a control away from its default, as the page already is, so that showing the form
        // again has something to reset.
        form->chbxEndDate->setChecked(true);
        QVERIFY(form->edtEndDate->isEnabled());
        // Shown again: step 1 and the defaults once more.
        form->hide();
        // The form was hidden first because show() on a visible widget sends no new show event,
        // and the defaults would not be set again.
        form->show();
        QCOMPARE(form->CurrentPage(), 0);
        QVERIFY(!form->chbxEndDate->isChecked());
    }

    void modeSwitchAndTemplateButtons()
    {
        Fixture f;
        Wizard w(f);
        TfPassGeneratorMaster* form = w.form;
        QCOMPARE(form->btnGenerate->text(), QStringLiteral("Сгенерировать пароли"));
        QVERIFY(!form->edtPassword->isEnabled());
        QVERIFY(!form->sbtnCalcPass->isEnabled());
        // The count is fixed here because the captions below are compared as a whole list and two
        // buttons are later clicked by index.
        QCOMPARE(form->TemplateButtons.size(), 14);
        for (QToolButton* b : form->TemplateButtons)
            QVERIFY(!b->isEnabled());

        form->rbtnPassSet->setChecked(true);
        QCOMPARE(form->btnGenerate->text(), QStringLiteral("Установить пароли"));
        QVERIFY(form->edtPassword->isEnabled());
        QVERIFY(form->sbtnCalcPass->isEnabled());
        QStringList captions;
        for (QToolButton* b : form->TemplateButtons) {
            QVERIFY(b->isEnabled());
            captions << b->text();
        }
        // The order matters as well as the texts: index 1 is "%=5" and index 4 is "%Z", which the
        // caret check further down relies on.
        QCOMPARE(captions,
            (QStringList{"%П", "%=5", "%^5", "%(1>5)", "%Z", "%z", "%Я", "%я", "%9", "%#", "%-(#)", "%+5(Zz)",
                "%-[abc]", "%+5[abc]"}));
        QCOMPARE(form->TemplateButtons[1]->toolTip(),
            QStringLiteral("Вставка 5 символов старого пароля (количество символов от 1 до 9)"));

        // A button's caption goes in at the caret.
        form->edtPassword->setText("ab");
        // The caret stands between a and b. Inserting "%=5" there gives "a%=5b" and must leave the
        // caret at 4, behind the new text, so the next click puts "%Z" before b and not inside the
        // first insertion.
        form->edtPassword->setCursorPosition(1);
        form->TemplateButtons[1]->click();
        QCOMPARE(form->edtPassword->text(), QStringLiteral("a%=5b"));
        form->TemplateButtons[4]->click();
        QCOMPARE(form->edtPassword->text(), QStringLiteral("a%=5%Zb"));

        form->rbtnPassGenerate->setChecked(true);
        QVERIFY(!form->edtPassword->isEnabled());
    }

    // A run refused by a check writes nothing and sends the user to the control at fault.
    void checksFocus_data()
    {
        // The first column selects the branch that spoils the input, the next three say what is
        // expected: the message, the zero-based page and the object name of the focused control.
        // An empty name skips the focus check.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focused");
        QTest::newRow("no account") << "none"
                                    << "Для генерации необходимо выбрать хотя бы одну учетную запись" << 0 << "grdData";
        QTest::newRow("cleared document date") << "docdate"
                                               << "Некорректный ввод даты" << 1 << "edtDocDate";
        QTest::newRow("cleared generation date") << "begin"
                                                 << "Некорректный ввод даты" << 2 << "edtBeginDate";
        QTest::newRow("impossible document date typed") << "docdate typed"
                                                        << "Некорректный ввод даты" << 1 << "edtDocDate";
        QTest::newRow("half-typed generation date") << "begin typed"
                                                    << "Некорректный ввод даты" << 2 << "edtBeginDate";
        QTest::newRow("end typed before generation")
            << "end typed"
            << "Дата окончания периода действия пароля не должна быть меньше даты генерации" << 2 << "edtEndDate";
        QTest::newRow("end before generation")
            << "end"
            << "Дата окончания периода действия пароля не должна быть меньше даты генерации" << 2 << "edtEndDate";
        QTest::newRow("set mode without the resource filter")
            << "set"
            << "Для установки паролей необходимо задать фильтр \"Ресурс\"" << 2 << "";
    }
    void checksFocus()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(QString, focused);
        Fixture f;
        Wizard w(f);
        TfPassGeneratorMaster* form = w.form;
        form->activateWindow();
        // Apart from the "none" row, one account is checked, so the account check passes and the
        // run gets as far as the fault being tested.
        w.check(change == "none" ? TIntValues{} : TIntValues{10001});
        // Generation is always started from the last page. Where page 0 or 1 is expected, the
        // wizard must therefore have gone back by itself.
        form->ShowPage(2);
        // The documents box starts unchecked, so it is switched on here to make the cleared
        // document date part of the run.
        if (change == "docdate") {
            form->chbxBuiltDoc->setChecked(true);
            form->edtDocDate->Clear();
        }
        if (change == "begin")
            form->edtBeginDate->Clear();
        // The begin date stays at today, so an end date of yesterday is exactly one day too early.
        if (change == "end") {
            form->chbxEndDate->setChecked(true);
            form->edtEndDate->SetDate(today() - 1);
        }
        // Typed key by key over the date the wizard shows.
        const auto typeDate = [form](int onPage, TRDateEdit* edit, const QString& keys) {
            form->ShowPage(onPage);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, keys);
            form->ShowPage(2);
        };
        if (change == "docdate typed") {
            form->chbxBuiltDoc->setChecked(true);
            // These keys spell 31.02.1990, complete in length but not a day of the calendar.
            typeDate(1, form->edtDocDate, QStringLiteral("31021990"));
        }
        if (change == "begin typed")
            typeDate(2, form->edtBeginDate, QStringLiteral("1503"));
        if (change == "end typed") {
            form->chbxEndDate->click();
            // The edit is given digits without separators, hence ddMMyyyy. Reading the date back
            // afterwards proves the keys arrived, so the refusal comes from comparing the two
            // dates.
            typeDate(2, form->edtEndDate, vt::dateFromDayCount(today() - 1).toString(QStringLiteral("ddMMyyyy")));
            QCOMPARE(form->edtEndDate->Date(), today() - 1);
        }
        // The password is filled in, and the wizard was opened with the all-accounts filter, so
        // what remains missing is the resource filter.
        if (change == "set") {
            form->rbtnPassSet->setChecked(true);
            form->edtPassword->setText("new");
        }
        // Created just before the click, so the count of one covers the messages of this run
        // alone.
        TMessageScript script;
        form->btnGenerate->click();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, text);
        QCOMPARE(form->CurrentPage(), page);
        // Focus may arrive a little later through the event loop, so it is polled for up to five
        // seconds. With no focused widget the name is empty and the polling goes on.
        if (!focused.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focused, 5000);
        // The change number still at 1 shows that the account was not written, and the empty log
        // folder that the run never got as far as saving a protocol.
        QCOMPARE(f.changeNumber(10001), 1);
        QVERIFY(f.files("Логи").isEmpty());
    }

    // Generation started from the window for two accounts, with the password card checked.
    void runFromTheWindow()
    {
        Fixture f;
        // The template is put in place before the wizard is built, so it is there when the run
        // makes the cards.
        f.addTemplate("PassCard.xlt", employeeCard());
        Wizard w(f);
        TfPassGeneratorMaster* form = w.form;
        w.check({10001, 10003});
        QCOMPARE(form->frData->grdData->GetCheckedIDs(), (QVector<int>{10001, 10003}));
        // Sets every item explicitly, so the others are cleared whatever state the list opened in
        // and just the card is made.
        for (TDocListItem* item : form->DocList->Items)
            item->SetChecked(item->Template.Code == "Д10");
        form->chbxBuiltDoc->setChecked(true);
        // Day 40920 is 12.01.2012, the text looked for in the saved sheets at the end. A date far
        // from today shows that the cards take it from step 2.
        form->edtDocDate->SetDate(40920);
        form->chbxViewDocAfterBuilt->setChecked(true);
        // The backup is on by default; it is switched off here so that the run goes straight to
        // the accounts.
        form->chbxBackupDatabase->setChecked(false);
        form->ShowPage(2);
        TMessageScript script;
        form->btnGenerate->click();
        QCOMPARE(script.count(), 0);
        // The form and its close button must be usable again once the run is over.
        QVERIFY(form->isEnabled());
        QVERIFY(form->btnClose->isEnabled());

        QCOMPARE(f.changeNumber(10001), 2);
        QCOMPARE(f.changeNumber(10003), 2);
        QCOMPARE(f.changeNumber(10002), 2); // not checked: as it was
        // Splitting by line lets the totals and the separators be matched as whole lines, not as
        // fragments of longer ones.
        const QStringList memo = form->TfWizard::mProtocol->toPlainText().split(u'\n');
        QVERIFY(memo.contains("Всего сгенерировано паролей: 2 из 2"));
        QVERIFY(memo.contains(QStringLiteral("===== Формирование документов ") + QString(50, u'=')));
        QCOMPARE(memo.last(), QString(80, u'='));
        QCOMPARE(f.files("Логи").size(), 1);
        // The log holds the memo's text with one newline added at the end, so joining the lines
        // again and appending a newline must give the file exactly.
        QCOMPARE(textOfFile(form->LastLogFileName()), memo.join(u'\n') + u'\n');

        // One card per employee of the checked accounts, dated as step 2 says, and opened.
        QVERIFY(form->FirstDocID() > 0);
        // Document numbers from FirstDocID upwards belong to this run; sample documents with lower
        // numbers stay out of the count.
        const vt::Rows docs = f.db().query("SELECT DataTypeID, DataID, FileName FROM tDoc WHERE DocID>="
            + QString::number(form->FirstDocID()) + " ORDER BY DocID");
        QCOMPARE(docs.rowCount(), 2);
        QCOMPARE(docs.value(0, "DataID").toInt(), 101);
        QCOMPARE(docs.value(1, "DataID").toInt(), 102);
        QCOMPARE(form->LastDocID(), f.scalar("SELECT MAX(DocID) FROM tDoc").toInt());
        QVERIFY(!f.opened.isEmpty());
        for (const MemorySheetData& sheet : f.store->saved)
            QCOMPARE(sheet.text(1, 3), QStringLiteral("12.01.2012"));
    }

    // Each preset lists the accounts of the record it is given, all of them checked.
    void presets_data()
    {
        // A second id of 0 means no narrowing. With 101 it turns division 102 into department 101,
        // and with 102 it turns resource 101 into access level 102. The last column is the
        // condition that selects the same accounts in SQL.
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("id2");
        QTest::addColumn<QString>("where");
        QTest::newRow("division") << "division" << 102 << 0 << "DivisionID=102";
        QTest::newRow("department") << "division" << 102 << 101 << "DepID=101";
        QTest::newRow("resource") << "resource" << 101 << 0 << "ResourceID=101";
        QTest::newRow("access level") << "resource" << 101 << 102 << "AccessLevelID=102";
        QTest::newRow("employee") << "employee" << 101 << 0 << "EmployerID=101";
        QTest::newRow("account") << "account" << 10003 << 0 << "AccountID=10003";
    }
    void presets()
    {
        QFETCH(QString, preset);
        QFETCH(int, id);
        QFETCH(int, id2);
        QFETCH(QString, where);
        Fixture f;
        Wizard w(f);
        TfPassGeneratorMaster* form = w.form;
        if (preset == "division")
            form->PresetDivision(id, id2);
        if (preset == "resource")
            form->PresetResource(id, id2);
        if (preset == "employee")
            form->PresetEmployer(id);
        if (preset == "account")
            form->PresetAccount(id);
        // The expected accounts come from the view itself, so the test follows the sample data and
        // doesn't repeat its ids.
        const vt::Rows rows = f.db().query("SELECT AccountID FROM vAccount WHERE " + where + " ORDER BY AccountID");
        QVector<int> expected;
        for (int r = 0; r < rows.rowCount(); ++r)
            expected << rows.value(r, 0).toInt();
        // A division may have no accounts of its own, in which case the grid has to be empty too.
        // The other presets must find at least one, or the comparisons would prove nothing.
        QVERIFY(!expected.isEmpty() || preset == "division");
        // The Wizard helper switched the all-accounts filter on, so its going off shows that the
        // preset has replaced it. The wait gives queued events time to run.
        QTRY_VERIFY_WITH_TIMEOUT(!form->frFilter->IsFilterOn(fkAll), 5000);
        QVector<int> listed = form->frData->grdData->GetAllIDs();
        // Sorted like the query, because the grid's own row order is not what is tested.
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, expected);
        QVector<int> checked = form->frData->grdData->GetCheckedIDs();
        std::sort(checked.begin(), checked.end());
        QCOMPARE(checked, expected);
        // The account preset also sets the resource filter, which set mode demands; the division
        // and employee presets leave it off.
        QCOMPARE(form->ResourceFilterOn(), preset == "resource" || preset == "account");
    }

    // Set mode through the resource filter: the calculated password is set exactly as shown.
    void setModeWithCalculatedPassword()
    {
        Fixture f;
        // Changed before the wizard opens. With both length limits at 6, the calculated password
        // has a known size although its characters are not known.
        f.db().exec("UPDATE tPassGenerator SET PassGeneratorTypeID=10, UserSet='%a', NotRepeat=0, ExcludeSimilar=0, "
                    "PasswordLengthFrom=6, PasswordLengthTo=6 WHERE PassGeneratorID=101");
        Wizard w(f);
        TfPassGeneratorMaster* form = w.form;
        // This preset both checks the account and switches on the resource filter, without which
        // set mode would be refused.
        form->PresetAccount(10001);
        QTRY_COMPARE_WITH_TIMEOUT(form->frData->grdData->GetCheckedIDs(), (QVector<int>{10001}), 5000);
        form->ShowPage(2);
        form->rbtnPassSet->setChecked(true);
        form->chbxBackupDatabase->setChecked(false);
        TMessageScript script;
        form->sbtnCalcPass->click();
        QCOMPARE(script.count(), 0);
        // The edit holds a template, where a literal percent sign is written twice. A password
        // a%b1c2 would be shown as a%%b1c2, seven characters for six, so the pairs are folded
        // before the size is checked and the shown text may be longer than 6.
        const QString shown = form->edtPassword->text();
        QString password = shown;
        password.replace("%%", "%");
        QCOMPARE(password.size(), 6);
        QVERIFY(shown.size() >= 6);
        form->btnGenerate->click();
        QCOMPARE(script.count(), 0);
        // The stored password must be the folded text: the run reads each doubled percent sign
        // back as one.
        QCOMPARE(f.password(10001), password);
        QVERIFY(form->TfWizard::mProtocol->toPlainText().contains("Всего установлено паролей: 1 из 1"));
    }

    // Opened from the menu: while the accounts are written the progress window tells the time
    // passed and the time left from the first account on, and counts the time on: the run is
    // held after its first account until a second has gone by, however slow the machine.
    void progressTimesDuringTheRun()
    {
        Fixture f;
        RegisteredCommand registered(f);
        TMessageScript script;
        QString passed, remained, later, info;
        bool held = false;
        // With an interval of 0 the timer fires whenever events are processed, so it looks at the
        // progress window from inside the run.
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            TfProgress* p = fProgress();
            // Waits for the window to be visible and the first account counted, then acts once.
            if (held || !p->isVisible() || p->Position() == 0)
                return;
            // Set before the wait below, because that wait runs the event loop and this timer
            // would otherwise enter the handler again.
            held = true;
            info = p->InfoText();
            passed = p->PassedTimeText();
            remained = p->RemainedTimeText();
            (void)QTest::qWaitFor([p] { return p->PassedTimeText() >= QStringLiteral("00:01"); }, 20000);
            later = p->PassedTimeText();
        });
        // RunCommand blocks while the wizard is open as a modal window. This call is queued
        // beforehand and so runs inside the wizard's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TfPassGeneratorMaster*>(QApplication::activeModalWidget());
            if (!form)
                return;
            form->frFilter->EnableFilter(fkAll, true);
            form->frData->grdData->CheckAll();
            form->ShowPage(2);
            form->chbxBackupDatabase->setChecked(false);
            // The watch runs just around the click, which returns when the run has ended. Closing
            // the form afterwards lets RunCommand return.
            watch.start();
            form->btnGenerate->click();
            watch.stop();
            form->btnClose->click();
        });
        QVERIFY(RunCommand("PassGeneratorMaster"));
        QVERIFY(held);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^Генерация паролей. Обработано \\d+ из \\d+$")).match(info).hasMatch(),
            qPrintable(info));
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
        QVERIFY2(time.match(passed).hasMatch(), qPrintable(passed));
        QVERIFY2(time.match(remained).hasMatch(), qPrintable(remained));
        // Comparing the times as text works because both parts have two digits: "00:01" sorts
        // before "00:10", and that before "01:00".
        QVERIFY2(time.match(later).hasMatch() && later >= QStringLiteral("00:01"), qPrintable(later));
        QVERIFY(!fProgress()->isVisible());
        QCOMPARE(script.count(), 0);
    }

    // Opened from the menu with the backup on (the default): the progress window is up and says
    // that the database is being backed up while the archiver runs, and its stop button ends the
    // run there, with no account written, no copy left and no log saved.
    void backupUnderTheProgressWindow()
    {
        Fixture f;
        // The returned path names a file that appears once the archiver has been started; the
        // watch below uses it as its signal.
        const QString args = f.hangingArchiver();
        Param.Common.CompressDataAfterArchive = true;
        // A snapshot of the accounts, compared after the stop to show that none was changed.
        const QString before = f.accountRows();
        RegisteredCommand registered(f);
        TMessageScript script;
        bool seen = false, visible = false, backupChecked = false;
        QString info;
        QElapsedTimer elapsed;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (seen || !QFile::exists(args))
                return;
            // Set before the click, so that events handled during it can't press the stop button a
            // second time.
            seen = true;
            TfProgress* p = fProgress();
            visible = p->isVisible();
            info = p->InfoText();
            QTest::mouseClick(p->sbtnStop, Qt::LeftButton);
        });
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TfPassGeneratorMaster*>(QApplication::activeModalWidget());
            if (!form)
                return;
            form->frFilter->EnableFilter(fkAll, true);
            form->frData->grdData->CheckAll();
            form->ShowPage(2);
            // Read and not set, since the test depends on the backup being on by default.
            backupChecked = form->chbxBackupDatabase->isChecked();
            watch.start();
            elapsed.start();
            QTest::mouseClick(form->btnGenerate, Qt::LeftButton);
            watch.stop();
            form->btnClose->click();
        });
        QVERIFY(RunCommand("PassGeneratorMaster"));
        QVERIFY(backupChecked);
        QVERIFY2(seen, "the archiver never ran");
        // The archiver hangs, so finishing within 20 seconds means that the stop button ended it.
        QVERIFY2(elapsed.elapsed() < 20000, "the archiver was waited for, not ended");
        QVERIFY(visible);
        QCOMPARE(info, QStringLiteral("Резервное копирование базы данных"));
        QCOMPARE(f.accountRows(), before);
        QCOMPARE(f.files("Логи"), QStringList());
        // Hidden files are listed too, so a leftover copy counts even if it is not visible
        // normally.
        QCOMPARE(QDir(Param.Common.PathDatabase).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!fProgress()->isVisible());
        QCOMPARE(script.count(), 0);
    }

    void commandOpensTheWizard()
    {
        Fixture f;
        TFrameDataSource source;
        source.Connection = f.dm.Connection();
        SetDirectoryDataSource(&source);
        RegisterPassGeneratorMaster();
        QStringList shown;
        // Replaces the modal loop: the dialog's name and caption are recorded and it counts as
        // rejected at once, so RunCommand returns without anyone closing a window.
        SetModalRunner([&](QDialog* d) {
            shown << d->objectName() + "|" + d->findChild<QLabel*>("lbStepName")->text();
            return int(QDialog::Rejected);
        });
        QVERIFY(Commands().Has("PassGeneratorMaster"));
        QVERIFY(RunCommand("PassGeneratorMaster"));
        QCOMPARE(shown, (QStringList{"fPassGeneratorMaster|  Шаг 1: выбор учетных записей"}));
        // An empty runner removes the replacement before the list it captures by reference goes
        // out of scope. The command, the forms and the data source then follow in that order.
        SetModalRunner({});
        Commands().Unregister("PassGeneratorMaster");
        FreeForms();
        SetDirectoryDataSource(nullptr);
    }
};

QTEST_MAIN(TestPassGeneratorMaster)
#include "test_pass_generator_master.moc"
