/*
 * Tests the account form and its password dialog on a sample database: the tests work the widgets
 * as a user would, then read the tables back. A new database file is made before each test and its
 * fixture dropped afterwards, so a test may write freely and depends on no other. PasswordScript
 * answers the modal password dialog and TMessageScript deals with the message boxes; each has to
 * exist before the click that needs it. Expected numbers such as account 10001 and resource 101
 * are rows of the sample.
 */
#include "testsupport/DMFixture.h"
#include "data/constants/PassEndDate.h"
#include "data/passgen/StoredPassword.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/message/RMessage.h"
#include "platform/dates/DayCount.h"
#include "shell/resources/AccountPassword.h"
#include "shell/resources/TfAccountEditRec.h"
#include "shell/resources/TfAccountSetPassword.h"
#include "ui_TfAccountEditRec.h"
#include "ui_TfAccountSetPassword.h"

#include <QClipboard>
#include <QTimer>
#include <QGuiApplication>
#include <QtTest>

namespace {
// Answers the set-password dialog by typing into it and pressing OK.
struct PasswordScript {
    QString typed;
    // The runner keeps a pointer to this object, so the script must live through each click that
    // may open the dialog. A local variable declared before the click does that.
    PasswordScript(const QString& text) : typed(text)
    {
        SetModalRunner([this](QDialog* d) {
            auto* dialog = qobject_cast<TfAccountSetPassword*>(d);
            // Another kind of modal dialog is rejected at once and not typed into.
            if (!dialog)
                return int(QDialog::Rejected);
            // Starts from Rejected, so an entry that OK refuses is reported as a cancelled dialog.
            // accept() inside btnOKClick turns it into Accepted.
            d->setResult(QDialog::Rejected);
            d->show();
            // Typing comes after show(), because showing the dialog clears both fields. insert()
            // passes through the validator, as setText() would not.
            dialog->ui().edtPassword->insert(typed);
            dialog->ui().edtConfirm->insert(typed);
            dialog->btnOKClick();
            d->hide();
            return d->result();
        });
    }
    // Takes the runner away before its pointer to this object goes stale, and keeps it from
    // answering dialogs of later tests.
    ~PasswordScript() { SetModalRunner({}); }
};

const int kAccount = 10001; // resource 101: generator 101, quarterly period ending with the month
}

// Qt Test runs each private slot as a test, apart from init and cleanup, which run around each
// one, and the slots ending in _data, which supply rows. With rows, init and cleanup run for each
// row, so each row starts from a new database.
class TestAccountForm : public QObject {
    Q_OBJECT
    std::unique_ptr<dmtest::Fixture> m_f;

    QVariant scalar(const QString& sql) { return m_f->scalar(sql); }
    // Without a description all history rows of the account are counted, otherwise those with
    // exactly that text. The text goes between quotes in the SQL as it is, so it must hold no
    // apostrophe.
    int historyRows(int id, const QString& description = QString())
    {
        return scalar(
            QStringLiteral("SELECT Count(*) FROM tAccountHistory WHERE AccountID=%1%2")
                .arg(id)
                .arg(description.isEmpty() ? QString() : QStringLiteral(" AND Description='%1'").arg(description)))
            .toInt();
    }
    // The table is assigned before the record is opened. A test may call this again on the same
    // form to see how a reopening behaves.
    void edit(TfAccountEditRec& form, int id)
    {
        form.AssignTableEdit(*tAccount);
        form.PrepareEdit(id);
    }

private slots:
    void init()
    {
        // Param is shared by the whole program, so each test starts it from the defaults. The user
        // code set next is the one expected later in the _UserCode columns.
        SetDefaultParam(Param);
        Param.User.Code = QStringLiteral("Тест");
        m_f = std::make_unique<dmtest::Fixture>();
        const QString file = m_f->make(QStringLiteral("test.db"), QString(), vt::DatabaseKind::Sample);
        QVERIFY(m_f->connectFile(file));
        // Needed for each test, as the connection of the previous one went with its fixture.
        InitTables(m_f->dm.Connection());
    }
    void cleanup() { m_f.reset(); }

    // An answer of 0 means that no reply is scripted, and an empty box that no message is
    // expected. The last column names the field that must hold the focus after a refusal.
    void passwordDialog_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("focused");
        QTest::newRow("match") << "Ab1&x"
                               << "Ab1&x" << 0 << "" << true << "";
        QTest::newRow("case differs") << "abc"
                                      << "ABC" << 0 << "Пароль и подтверждение пароля не совпадают" << false
                                      << "edtConfirm";
        QTest::newRow("empty, No") << ""
                                   << "" << mrNo << "Установить пустой пароль?" << false << "edtPassword";
        QTest::newRow("empty, Yes") << ""
                                    << "" << mrYes << "Установить пустой пароль?" << true << "";
    }
    void passwordDialog()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(int, answer);
        QFETCH(QString, box);
        TfAccountSetPassword dialog;
        // A leftover value, to prove that showing the dialog is what clears it.
        dialog.Password = QStringLiteral("old");
        dialog.show();
        QCOMPARE(dialog.Password, QString()); // cleared on show
        // The focus is checked further down, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.ui().edtPassword->insert(password);
        dialog.ui().edtConfirm->insert(confirmation);
        TMessageScript messages;
        // The row with differing case expects a box but has no answer: that box only informs, and
        // nothing depends on the button pressed.
        if (answer)
            messages.answer(answer);
        dialog.btnOKClick();
        QCOMPARE(messages.count(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QCOMPARE(messages.last().mainText, box);
        QFETCH(bool, accepted);
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // Password is compared only after an accepted entry. For the confirmed empty password it
        // must be the empty text.
        if (accepted)
            QCOMPARE(dialog.Password, password);
        QFETCH(QString, focused);
        if (!focused.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    void passwordRefusesCharactersOutsideTheCodePage()
    {
        TfAccountSetPassword dialog;
        dialog.ui().edtPassword->insert(QStringLiteral("Пароль1"));
        // The check mark has no place in Windows-1251. insert() drops a text the validator refuses
        // as a whole, so the seven characters from before remain. The dialog need not be shown, as
        // the validator is set in its constructor.
        dialog.ui().edtPassword->insert(QStringLiteral("✓"));
        QCOMPARE(dialog.ui().edtPassword->text(), QStringLiteral("Пароль1"));
    }

    void displayOfAPassword()
    {
        QSet<int> lengths;
        // A password of one character is masked by 10 to 19 stars, so the stars do not tell its
        // length. The 200 rounds check the range and, through the set, that more than one length
        // occurs.
        for (int i = 0; i < 200; ++i) {
            const QString masked = MaskedPassword(EncodePassword(QStringLiteral("x")));
            QVERIFY(masked.size() >= 10 && masked.size() <= 19);
            QCOMPARE(masked, QString(masked.size(), u'*'));
            lengths.insert(int(masked.size()));
        }
        QVERIFY(lengths.size() > 1);
        // An account without a password shows no stars at all, which sets it apart from one with a
        // password.
        QCOMPARE(MaskedPassword(QString()), QString());
        // One sample for each class: Latin, Cyrillic, digit, special character, and a character
        // that belongs to none of them.
        QCOMPARE(PasswordCharColor(u'q'), kLatinColor);
        QCOMPARE(PasswordCharColor(u'Ж'), kKirilColor);
        QCOMPARE(PasswordCharColor(u'7'), kDigitColor);
        QCOMPARE(PasswordCharColor(u'!'), kSpecialColor);
        QCOMPARE(PasswordCharColor(u'✓'), kNoClassColor);

        // The row is written directly, so the version on the label must come from the record and
        // not from CurrentPassVersion.
        m_f->dm.Connection()->exec(
            QStringLiteral("UPDATE tAccount SET Password=?, PassVersion=1 WHERE AccountID=%1").arg(kAccount),
            {EncodePassword(QStringLiteral("a&Б1"))});
        TfAccountEditRec form;
        edit(form, kAccount);
        auto& ui = form.ui();
        // Ten characters or more can only be the mask, as the password has four. The password
        // itself appears after the click below.
        QVERIFY(ui.lbPassword->text().size() >= 10);
        QCOMPARE(ui.lbVersion->text(), QStringLiteral("ver. 1"));
        ui.cbShowPassword->click();
        QCOMPARE(ui.lbPassword->text(), QStringLiteral("a&Б1")); // the ampersand is shown as it is
        // With automatic format detection a password that looks like markup would be rendered
        // instead of shown.
        QCOMPARE(ui.lbPassword->textFormat(), Qt::PlainText);
    }

    // The change number counts saved changes, not clicks. If the row holds 3, both clicks leave
    // the label at 4, and the save writes 4 together with a single history row.
    void generateTwiceRaisesTheChangeNumberOnce()
    {
        const int before =
            scalar(QStringLiteral("SELECT ChangeNumber FROM tAccount WHERE AccountID=%1").arg(kAccount)).toInt();
        const int rowsBefore = historyRows(kAccount);
        TfAccountEditRec form;
        edit(form, kAccount);
        auto& ui = form.ui();
        TMessageScript messages;
        ui.btnGeneratePassword->click();
        ui.btnGeneratePassword->click();
        QCOMPARE(ui.lbChangeNumber->text(), QString::number(before + 1));
        // Generating ticks this box by itself, so the label now shows the password in clear. That
        // text is kept for comparison with the stored one.
        QVERIFY(ui.cbShowPassword->isChecked());
        const QString shown = ui.lbPassword->text();
        QCOMPARE(shown.size(), 8); // generator 101 makes 8 characters
        form.Execute();
        // A refused save would have shown a box, so a count of 0 means that the checks passed.
        QCOMPARE(messages.count(), 0);
        const auto row = m_f->dm.Connection()->query(
            QStringLiteral("SELECT Password, PassVersion, ChangeNumber, BeginDate, EndDate, _UserCode FROM tAccount "
                           "WHERE AccountID=%1")
                .arg(kAccount));
        QCOMPARE(DecodePassword(row.at(0, 0).toString()), shown);
        QVERIFY(row.at(0, 0).toString() != shown); // stored encoded
        QCOMPARE(row.at(0, 1).toInt(), CurrentPassVersion);
        QCOMPARE(row.at(0, 2).toInt(), before + 1);
        // Read after the save, so both have to fall on the same day. The expected end is worked
        // out from it with the program's own function, which lets the test hold on whatever day it
        // runs.
        const double today = vt::todayDayCount();
        QCOMPARE(row.at(0, 3).toDouble(), today);
        QCOMPARE(row.at(0, 4).toDouble(), CalcPassEndDate(30, true, today));
        QCOMPARE(row.at(0, 5).toString(), QStringLiteral("Тест"));
        // The password replaced by the second click leaves no trace: one save, one row.
        QCOMPARE(historyRows(kAccount), rowsBefore + 1);
        QCOMPARE(historyRows(kAccount, QStringLiteral("Генерация пароля")), 1);
        // The number and the user are joined in SQL, so one comparison covers both columns: 4 and
        // Тест give "4Тест".
        QCOMPARE(scalar(QStringLiteral("SELECT ChangeNumber || _UserCode FROM tAccountHistory WHERE AccountID=%1 "
                                       "AND Description='Генерация пароля'")
                            .arg(kAccount))
                     .toString(),
            QString::number(before + 1) + QStringLiteral("Тест"));
    }

    // A second administrator changes the password while the form is open: the form's change is
    // counted after it, never over it.
    void changeNumberCountsAChangeMadeWhileTheFormIsOpen()
    {
        const int before =
            scalar(QStringLiteral("SELECT ChangeNumber FROM tAccount WHERE AccountID=%1").arg(kAccount)).toInt();
        TfAccountEditRec form;
        edit(form, kAccount);
        TMessageScript messages;
        form.ui().btnGeneratePassword->click();
        // The form's lists finish their reads in the event loop, as they do while the user types.
        QCoreApplication::processEvents();
        {
            // A second connection to the same file plays the other administrator. Its transaction
            // is committed before the form saves, so the raised number is already in the table by
            // then.
            auto other = vt::Database::openFile(m_f->path(QStringLiteral("test.db")));
            other->beginTrans();
            other->exec(
                QStringLiteral("UPDATE tAccount SET ChangeNumber=ChangeNumber+1 WHERE AccountID=%1").arg(kAccount));
            other->exec(QStringLiteral("INSERT INTO tAccountHistory (AccountID, AccountStateID, ChangeNumber, "
                                       "Description, _UserCode) VALUES (%1, 10, %2, 'Генерация пароля', 'Другой')")
                            .arg(kAccount)
                            .arg(before + 1));
            other->commitTrans();
        }
        form.Execute();
        QCOMPARE(messages.count(), 0);
        // If the number was 3 when the form opened, the other change makes it 4 and the form has
        // to save 5. Saving the 4 it worked out at opening would give two changes the same number.
        QCOMPARE(scalar(QStringLiteral("SELECT ChangeNumber FROM tAccount WHERE AccountID=%1").arg(kAccount)).toInt(),
            before + 2);
        // The inner SELECT puts the rows in order before they are joined. Starting from 3 the
        // result is "4Другой,5Тест", which shows both the numbers and who made each change.
        QCOMPARE(scalar(QStringLiteral("SELECT group_concat(ChangeNumber || _UserCode) FROM (SELECT ChangeNumber, "
                                       "_UserCode FROM tAccountHistory WHERE AccountID=%1 AND ChangeNumber > %2 "
                                       "ORDER BY ChangeNumber)")
                            .arg(kAccount)
                            .arg(before))
                     .toString(),
            QStringLiteral("%1Другой,%2Тест").arg(before + 1).arg(before + 2));
    }

    // The lists are kept between openings when they hold the same rows; a row changed, added or
    // removed in between shows at the next opening, and nothing typed before can be undone.
    void reopeningShowsTheListsAsTheyAreNow()
    {
        TfAccountEditRec form;
        edit(form, kAccount);
        auto& ui = form.ui();
        // The counts and texts of the first opening are what the later openings are measured
        // against.
        const int resources = ui.edtResourceID->count();
        const int levels = ui.edtAccessLevelID->count();
        const QString resource = ui.edtResourceID->currentText();
        // With empty lists the comparisons below would pass without proving anything.
        QVERIFY(resources > 0 && levels > 0 && !resource.isEmpty());
        const QString code = ui.edtUserCode->text();
        const QString print = ui.edtPrintTemplate->text();
        const QString note = ui.edtDescription->toPlainText();
        // Left in the field unsaved, so the reopening has to bring back the code of the record.
        ui.edtUserCode->insert(QStringLiteral("x"));
        // Typed and taken back: the same text as the record's, with something to undo.
        ui.edtPrintTemplate->insert(QStringLiteral("y"));
        ui.edtPrintTemplate->backspace();
        ui.edtDescription->moveCursor(QTextCursor::End);
        ui.edtDescription->insertPlainText(QStringLiteral("z"));
        ui.edtDescription->textCursor().deletePreviousChar();
        QCOMPARE(ui.edtPrintTemplate->text(), print);
        QCOMPARE(ui.edtDescription->toPlainText(), note);

        edit(form, kAccount); // the same lists again
        QCOMPARE(ui.edtResourceID->count(), resources);
        QCOMPARE(ui.edtResourceID->currentText(), resource);
        QCOMPARE(ui.edtAccessLevelID->count(), levels);
        QCOMPARE(ui.edtUserCode->text(), code);
        // Two of these fields already hold the text of the record, so setting the text only where
        // it differs would leave their undo steps in place. The history has to be emptied in that
        // case too.
        QVERIFY(!ui.edtUserCode->isUndoAvailable());
        QVERIFY(!ui.edtPrintTemplate->isUndoAvailable());
        QVERIFY(!ui.edtDescription->document()->isUndoAvailable());
        QCOMPARE(ui.edtPrintTemplate->text(), print);

        auto* db = m_f->dm.Connection();
        const int resourceID =
            scalar(QStringLiteral("SELECT ResourceID FROM tAccount WHERE AccountID=%1").arg(kAccount)).toInt();
        const int levelID =
            scalar(QStringLiteral("SELECT AccessLevelID FROM tAccount WHERE AccountID=%1").arg(kAccount)).toInt();
        // A new name leaves the number of rows as it was, so comparing counts alone would miss
        // this change. The new level below covers the opposite case, where the count does change.
        db->exec(QStringLiteral("UPDATE tResource SET Name='Переименованный' WHERE ResourceID=%1").arg(resourceID));
        db->exec(
            QStringLiteral("INSERT INTO tAccessLevel (ResourceID, Name) VALUES (%1, 'Новый уровень')").arg(resourceID));
        edit(form, kAccount);
        QCOMPARE(ui.edtResourceID->count(), resources);
        QCOMPARE(ui.edtResourceID->currentText(), QStringLiteral("Переименованный"));
        QCOMPARE(ui.edtAccessLevelID->count(), levels + 1);
        QVERIFY(ui.edtAccessLevelID->findText(QStringLiteral("Новый уровень")) >= 0);
        // The chosen level keeps its key although the list has grown. An account without a level
        // has an empty key, not "0".
        QCOMPARE(ui.edtAccessLevelID->KeyValue(), levelID > 0 ? QString::number(levelID) : QString());

        // With the added row gone, the list must shrink back to its first length.
        db->exec(QStringLiteral("DELETE FROM tAccessLevel WHERE Name='Новый уровень'"));
        edit(form, kAccount);
        QCOMPARE(ui.edtAccessLevelID->count(), levels);
        QCOMPARE(ui.edtAccessLevelID->findText(QStringLiteral("Новый уровень")), -1);
    }

    // When state and password change in one save, the history row is described by the password. A
    // change of the description alone writes no history row.
    void historyRowOfAnEdit_data()
    {
        QTest::addColumn<bool>("changeState");
        QTest::addColumn<bool>("setPassword");
        QTest::addColumn<QString>("description");
        QTest::newRow("state and password") << true << true << "Установка пароля";
        QTest::newRow("state only") << true << false << "Изменение состояния";
        QTest::newRow("password only") << false << true << "Установка пароля";
        QTest::newRow("description only") << false << false << "";
    }
    void historyRowOfAnEdit()
    {
        QFETCH(bool, changeState);
        QFETCH(bool, setPassword);
        QFETCH(QString, description);
        const int rowsBefore = historyRows(kAccount);
        TfAccountEditRec form;
        edit(form, kAccount);
        auto& ui = form.ui();
        // Set up for each row of data, though it comes into play only when the password button is
        // clicked.
        PasswordScript script(QStringLiteral("Новый1"));
        TMessageScript messages;
        ui.edtDescription->setPlainText(QStringLiteral("правка"));
        // The account must not be in this state to begin with, or nothing would change and no
        // history row would be written.
        if (changeState)
            ui.edtAccountStateID->setCurrentIndex(ui.edtAccountStateID->findText(QStringLiteral("Заблокирована")));
        if (setPassword)
            ui.btnSetPassword->click();
        form.Execute();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(historyRows(kAccount), rowsBefore + (description.isEmpty() ? 0 : 1));
        // A count of exactly one also relies on the sample having no earlier row with this text
        // for the account.
        if (!description.isEmpty())
            QCOMPARE(historyRows(kAccount, description), 1);
        if (setPassword)
            QCOMPARE(
                DecodePassword(scalar(QStringLiteral("SELECT Password FROM tAccount WHERE AccountID=%1").arg(kAccount))
                                   .toString()),
                QStringLiteral("Новый1"));
        QCOMPARE(scalar(QStringLiteral("SELECT Description FROM tAccount WHERE AccountID=%1").arg(kAccount)).toString(),
            QStringLiteral("правка"));
    }

    // Dates are day counts: an end of 44990 lies ten days before the beginning at 45000 and is
    // refused, while an equal pair is accepted. An end of 0 stands for no date and makes the test
    // press the clear button.
    void periodCheck_data()
    {
        QTest::addColumn<double>("begin");
        QTest::addColumn<double>("end");
        QTest::addColumn<bool>("saved");
        QTest::newRow("begin after end") << 45000.0 << 44990.0 << false;
        QTest::newRow("same day") << 45000.0 << 45000.0 << true;
        QTest::newRow("no end") << 45000.0 << 0.0 << true;
    }
    void periodCheck()
    {
        QFETCH(double, begin);
        QFETCH(double, end);
        QFETCH(bool, saved);
        TfAccountEditRec form;
        edit(form, kAccount);
        auto& ui = form.ui();
        TMessageScript messages;
        ui.edtBeginDate->SetDate(begin);
        if (end > 0)
            ui.edtEndDate->SetDate(end);
        else
            ui.btnEndDateClear->click();
        // QDate(1899, 12, 30) is day 0 of the day count. A cleared field shows only its input
        // mask.
        QCOMPARE(ui.edtEndDate->displayText(),
            end > 0 ? QDate(1899, 12, 30).addDays(qint64(end)).toString("dd.MM.yyyy") : QStringLiteral("__.__.____"));
        form.Execute();
        QCOMPARE(messages.count(), saved ? 0 : 1);
        const QVariant stored =
            scalar(QStringLiteral("SELECT BeginDate FROM tAccount WHERE AccountID=%1").arg(kAccount));
        // A refused save leaves the former date in the row. This works because the sample account
        // does not begin on day 45000.
        QCOMPARE(stored.toDouble() == begin, saved);
        if (!saved) {
            QCOMPARE(messages.last().mainText, QStringLiteral("Ошибка ввода в поле \"Период действия пароля\""));
            QCOMPARE(messages.last().detailText,
                QStringLiteral("Дата начала периода должна быть меньшей или равной дате окончания периода"));
        } else if (end == 0) {
            // A cleared date is stored as day 0, which the program reads as no date.
            QCOMPARE(scalar(QStringLiteral("SELECT EndDate FROM tAccount WHERE AccountID=%1").arg(kAccount)).toDouble(),
                0.0);
        }
    }

    void addWritesTheAccountAndItsHistory()
    {
        TfAccountEditRec form;
        // Replaces the employee picker with a fixed answer, so the button below yields employee
        // 101 without opening a list.
        form.PickEmployer = [](int) { return 101; };
        form.AssignTableEdit(*tAccount);
        form.PrepareAdd(0);
        auto& ui = form.ui();
        QVERIFY(!form.PageControl->isTabVisible(2)); // no history while adding
        PasswordScript script(QStringLiteral("Старт&1"));
        TMessageScript messages;
        // The resource comes first, because an access level belongs to a resource and is looked up
        // by name right after.
        ui.edtResourceID->setCurrentIndex(ui.edtResourceID->findText(QStringLiteral("Автоматизированная система")));
        ui.edtAccessLevelID->setCurrentIndex(ui.edtAccessLevelID->findText(QStringLiteral("Администратор")));
        // The keys offered depend on the employee, so the employee is picked before the key.
        ui.btnEmployerIDTable->click();
        QVERIFY(ui.edtKeyID->count() > 0); // the employee's keys
        ui.edtKeyID->setCurrentIndex(0);
        ui.edtUserCode->insert(QStringLiteral("ivanova2"));
        ui.edtAuthenTypeID->setCurrentIndex(ui.edtAuthenTypeID->findText(QStringLiteral("Электронный ключ")));
        // Emptied first, so the token put in by the next click is all the field holds and can be
        // compared as a whole.
        ui.edtPrintTemplate->clear();
        ui.sbtnPrintKeySerial->click();
        ui.edtLockGen->click();
        ui.edtAccessReason->insert(QStringLiteral("Приказ 7"));
        ui.edtDescription->setPlainText(QStringLiteral("новая"));
        // Has to follow the choice of a resource; without one the button only shows a message, as
        // passwordButtonsNeedAResource checks.
        ui.btnSetPassword->click();
        ui.btnEndDateClear->click(); // a cleared date
        form.Execute();
        // If the save is refused, the text of the last box is printed as the reason for the
        // failure.
        QVERIFY2(messages.count() == 0, qPrintable(messages.count() ? messages.last().text : QString()));
        const auto row = m_f->dm.Connection()->query(QStringLiteral(
            "SELECT AccountID, ResourceID, AccessLevelID, EmployerID, KeyID, UserCode, AuthenTypeID, PrintTemplate, "
            "LockGen, AccessReason, Description, Password, ChangeNumber, BeginDate, EndDate FROM tAccount "
            "WHERE UserCode='ivanova2'"));
        // The account is looked up by its new user code, as its ID is not known beforehand. One
        // row must be found before its cells are read.
        QCOMPARE(row.rowCount(), 1);
        const int id = row.at(0, 0).toInt();
        // These are the IDs behind the names picked above: resource 101, level 102, employee 101
        // from PickEmployer and key 1001 as the first in the list.
        QCOMPARE(row.at(0, 1).toInt(), 101);
        QCOMPARE(row.at(0, 2).toInt(), 102);
        QCOMPARE(row.at(0, 3).toInt(), 101);
        QCOMPARE(row.at(0, 4).toInt(), 1001);
        QCOMPARE(row.at(0, 6).toInt(), 20);
        QCOMPARE(row.at(0, 7).toString(), QStringLiteral("<СерНомКл>"));
        QCOMPARE(row.at(0, 8).toInt(), 1);
        QCOMPARE(row.at(0, 9).toString(), QStringLiteral("Приказ 7"));
        QCOMPARE(row.at(0, 10).toString(), QStringLiteral("новая"));
        QCOMPARE(DecodePassword(row.at(0, 11).toString()), QStringLiteral("Старт&1"));
        QCOMPARE(row.at(0, 12).toInt(), 2);
        QCOMPARE(row.at(0, 13).toDouble(), vt::todayDayCount());
        // The cleared end date of a new account is stored as NULL.
        QVERIFY(row.at(0, 14).isNull());
        // Setting a password during the add gives no row of its own: the one history row is
        // described as the creation.
        QCOMPARE(historyRows(id), 1);
        QCOMPARE(historyRows(id, QStringLiteral("Создание учетной записи")), 1);
    }

    void passwordButtonsNeedAResource()
    {
        TfAccountEditRec form;
        form.AssignTableEdit(*tAccount);
        form.PrepareAdd(0);
        TMessageScript messages;
        // No PasswordScript is set up here, as the refusal has to come before the password dialog
        // would open.
        form.ui().btnSetPassword->click();
        form.ui().btnGeneratePassword->click();
        form.ui().btnUserCodeGet->click();
        // One box for each click, kept in the order of the clicks, so the indexes 0 to 2 below
        // match the three buttons.
        QCOMPARE(messages.count(), 3);
        QCOMPARE(messages.shown(0).mainText, QStringLiteral("Для установки пароля необходимо выбрать ресурс"));
        QCOMPARE(messages.shown(1).mainText, QStringLiteral("Для генерации пароля необходимо выбрать ресурс"));
        QCOMPARE(messages.shown(2).mainText,
            QStringLiteral("Для вычисления кода пользователя необходимо выбрать сотрудника и ресурс"));
        // A refused click must leave the password field of the new record empty.
        QVERIFY(TableEdit(form).FieldByName("Password")->Value.toString().isEmpty());
    }

    // A code made from the template has to fit the 40 characters of the field: a longer one is
    // refused with a message and the code shown stays.
    void userCodeLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("taken");
        QTest::newRow("40") << 40 << true;
        QTest::newRow("41") << 41 << false;
        QTest::newRow("60") << 60 << false;
    }
    void userCodeLength()
    {
        QFETCH(int, length);
        QFETCH(bool, taken);
        // A template without tokens comes out as it is written, so its length is the length of the
        // code made from it.
        const QString code = QString(length, u'к');
        m_f->dm.Connection()->exec(
            QStringLiteral("UPDATE tResource SET UserCodeTemplate=? WHERE ResourceID=101"), {code});
        // Access levels have templates of their own. They are emptied so that the resource's
        // template alone makes the code.
        m_f->dm.Connection()->exec(
            QStringLiteral("UPDATE tAccessLevel SET UserCodeTemplate='', MergeUserCodeTemplate=0"));
        TfAccountEditRec form;
        edit(form, kAccount);
        TMessageScript messages;
        form.ui().btnUserCodeGet->click();
        // The sample account has the code "ivanova", which must still be in the field after a
        // refusal.
        QCOMPARE(form.ui().edtUserCode->text(), taken ? code : QStringLiteral("ivanova"));
        QCOMPARE(messages.count(), taken ? 0 : 1);
        if (!taken) {
            QCOMPARE(messages.last().mainText, QStringLiteral("Код пользователя не помещается в поле"));
            QCOMPARE(messages.last().kind, int(mkWarning));
        }
    }

    void multiEditOffersNoPassword()
    {
        TfAccountEditRec form;
        form.AssignTableEdit(*tAccount);
        form.PrepareMultiEdit({kAccount, 10002});
        // The form is never shown here, so isVisible() would be false in any case. isVisibleTo()
        // tells whether the button would appear along with the form.
        QVERIFY(!form.ui().btnSetPassword->isVisibleTo(&form));
        QVERIFY(!form.ui().btnGeneratePassword->isVisibleTo(&form));
        // The same form goes back to a single account, so the buttons hidden for several have to
        // return.
        form.PrepareEdit(kAccount);
        QVERIFY(form.ui().btnSetPassword->isVisibleTo(&form));
    }

    void copiedPasswordLeavesTheClipboard()
    {
        m_f->dm.Connection()->exec(QStringLiteral("UPDATE tAccount SET Password=? WHERE AccountID=%1").arg(kAccount),
            {EncodePassword("Секрет9")});
        TfAccountEditRec form;
        // Set before the copy, so the timer runs for a fifth of a second.
        form.ClipboardClearMs = 200;
        edit(form, kAccount);
        QClipboard* clipboard = QGuiApplication::clipboard();
        form.ui().btnCopyPassword->click();
        QCOMPARE(clipboard->text(), QStringLiteral("Секрет9"));
        // The clipboard is polled for up to ten seconds, which leaves a slow machine plenty of
        // time beyond the 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT(clipboard->text().isEmpty(), 10000);

        // Something the user copied afterwards stays.
        form.ui().btnCopyPassword->click();
        clipboard->setText(QStringLiteral("другое"));
        auto* timer = form.findChild<QTimer*>(QStringLiteral("tmClipboard"));
        QVERIFY(timer);
        // When the clipboard is left alone, nothing visible marks the moment the timer fires. The
        // test waits for the timer to stop, because an unchanged text proves something only after
        // that.
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 10000);
        QCOMPARE(clipboard->text(), QStringLiteral("другое"));
    }

private:
    static TTableEdit& TableEdit(TfAccountEditRec& form) { return form.TableEdit(); }
};

// The class with Q_OBJECT is declared in this source and not in a header, so its moc output has to
// be included at the end.
QTEST_MAIN(TestAccountForm)
#include "test_accountform.moc"
