/*
 * Drives the user record form and the directory window against a fixture database and checks the
 * outcome by reading tUser back with SQL. The form tests fill the boxes, call Execute() and look
 * at the row and the messages the fixture collected. The window test goes through the registered
 * directory instead, so it also covers the hook that guards the built-in administrator.
 */
#include "data/passgen/UserPasswordHash.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "testsupport/DirectoryFixture.h"
#include "shell/users/TfUserEditRec.h"
#include "shell/users/UserDirectory.h"
#include "ui_TfUserEditRec.h"

#include <QtTest>

class TestUserForm : public QObject {
    Q_OBJECT
    std::unique_ptr<dirtest::Fixture> m_f;

    // Reads the column from the database itself, so a check sees what was written and not what the
    // form holds.
    QString stored(int id)
    {
        return m_f->scalar(QStringLiteral("SELECT Password FROM tUser WHERE UserID=%1").arg(id)).toString();
    }
    void edit(TfUserEditRec& form, int id)
    {
        form.AssignTableEdit(*tUser);
        form.PrepareEdit(id);
    }

private slots:
    // QtTest runs this before each test function and each data row. A row that changes the
    // password of user 102 therefore leaves "op1234" in place for the next one.
    void init()
    {
        m_f = std::make_unique<dirtest::Fixture>();
        RegisterUserDirectory();
    }
    void cleanup() { m_f.reset(); }

    void passwordBoxesOnSave_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("verifies"); // what the stored value verifies afterwards
        // User 102 starts with the password "op1234", so a row that expects it afterwards expects
        // the stored value to be left alone.
        QTest::newRow("nothing typed keeps the stored form") << ""
                                                             << "" << true << "op1234";
        QTest::newRow("new password, confirmed") << "Новый пароль"
                                                 << "Новый пароль" << true << "Новый пароль";
        QTest::newRow("confirmation missing") << "x1"
                                              << "" << false << "op1234";
        QTest::newRow("confirmation differs") << "x1"
                                              << "x2" << false << "op1234";
        QTest::newRow("confirmation only") << ""
                                           << "x2" << false << "op1234";
    }
    void passwordBoxesOnSave()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, saved);
        QFETCH(QString, verifies);
        TfUserEditRec form;
        edit(form, 102);
        Ui::TfUserEditRecPage& ui = *form.ui();
        QCOMPARE(ui.edtPassword->text(), QString()); // the stored value is never shown
        if (password == QStringLiteral("\b")) {
            ui.edtPassword->insert(QStringLiteral("z"));
            ui.edtPassword->backspace();
        } else {
            // insert() passes the text through the box's validator, as typing does; setText()
            // would bypass it.
            ui.edtPassword->insert(password);
        }
        ui.edtPasswordConfirm->insert(confirmation);
        // The description is the sign that the record was written: with both password boxes empty,
        // the password cannot show whether a save took place.
        ui.edtDescription->setPlainText(QStringLiteral("смена"));
        m_f->messages.clear();
        form.Execute();
        const QString description =
            m_f->scalar(QStringLiteral("SELECT Description FROM tUser WHERE UserID=102")).toString();
        // Checked both ways: a refused password must hold back the whole record, the description
        // included.
        QCOMPARE(description == QStringLiteral("смена"), saved);
        if (!saved) {
            QCOMPARE(m_f->messages.count(), 1);
            QCOMPARE(m_f->messages.last().mainText, QStringLiteral("Ошибка ввода данных"));
            QCOMPARE(m_f->messages.last().detailText,
                QStringLiteral("Значения в полях \"Пароль\" и \"Подтверждение пароля\" не совпадают"));
            QCOMPARE(form.focusWidget(), ui.edtPassword);
        }
        QVERIFY(VerifyUserPassword(stored(102), verifies));
        // The fixture keeps "op1234" in a form that is not a hash, and only a newly typed password
        // is written as one. With nothing typed, saved is true but verifies is "op1234", so false
        // is expected; with "Новый пароль" both parts are true and a hash is expected.
        QCOMPARE(IsUserPasswordHash(stored(102)), saved && verifies != QStringLiteral("op1234"));
    }

    void addWritesTheUser()
    {
        TfUserEditRec form;
        // Answers the button's choice without opening a window. This 101 picks the person whose
        // name fills edtFIO; it is not the administrator's user identifier.
        form.PickEmployer = [](int) { return 101; };
        form.AssignTableEdit(*tUser);
        form.PrepareAdd(0);
        Ui::TfUserEditRecPage& ui = *form.ui();
        ui.edtCode->insert(QStringLiteral("Кассир"));
        ui.btnFIOTable->click();
        QCOMPARE(ui.edtFIO->text(), QStringLiteral("Иванова А.П."));
        ui.edtPassword->insert(QStringLiteral("k1"));
        ui.edtPasswordConfirm->insert(QStringLiteral("k1"));
        // Were the character accepted, the password would read "k1✓" against the confirmation
        // "k1", and Execute() would report a mismatch instead of saving.
        ui.edtPassword->insert(QStringLiteral("✓")); // refused: not in the code page
        ui.edtDescription->setPlainText(QStringLiteral("касса"));
        form.Execute();
        QCOMPARE(m_f->messages.count(), 0);
        const auto row = m_f->db().query(
            QStringLiteral("SELECT UserTypeID, FIO, Password, Description FROM tUser WHERE Code='Кассир'"));
        QCOMPARE(row.rowCount(), 1);
        // The test fills in no user type, so 10 is what a new user gets by default.
        QCOMPARE(row.at(0, 0).toInt(), 10);
        QCOMPARE(row.at(0, 1).toString(), QStringLiteral("Иванова А.П."));
        QVERIFY(IsUserPasswordHash(row.at(0, 2).toString()));
        QVERIFY(VerifyUserPassword(row.at(0, 2).toString(), QStringLiteral("k1")));
        QCOMPARE(row.at(0, 3).toString(), QStringLiteral("касса"));
    }

    void builtInAdministratorIsProtected()
    {
        TfDirectoryEdit* window = EnsureDirectoryEditForm(QStringLiteral("User"));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("\"Пользователи\": редактирование"));
        window->Frame->RefreshTable(0, 0);
        // Starts as true so that the first check fails if the handler never runs; the second check
        // then needs the handler to turn false back into true.
        bool codeEditable = true;
        m_f->handlers.insert(QStringLiteral("fUserEditRec"),
            [&codeEditable](QDialog* d) { codeEditable = !d->findChild<QLineEdit*>("edtCode")->isReadOnly(); });

        window->Frame->LocateID(kBuiltInAdministratorID);
        window->Frame->ExecuteAction(tvacEdit);
        QVERIFY(!codeEditable);
        // The order matters: opening an ordinary user right after the administrator shows that the
        // lock on Code does not carry over.
        window->Frame->LocateID(102);
        window->Frame->ExecuteAction(tvacEdit);
        QVERIFY(codeEditable);

        m_f->messages.clear();
        window->Frame->LocateID(kBuiltInAdministratorID);
        window->Frame->ExecuteAction(tvacDelete);
        QCOMPARE(m_f->messages.count(), 1);
        QCOMPARE(m_f->messages.last().mainText, QStringLiteral("Ошибка удаления пользователя"));
        QCOMPARE(
            m_f->messages.last().detailText, QStringLiteral("Пользователя с кодом [Администратор] удалить нельзя"));
        // The message alone does not prove the refusal, so the row is counted too.
        QCOMPARE(m_f->count("tUser", "UserID=101"), 1);

        // Another user is deleted through the record form.
        m_f->handlers.insert(
            QStringLiteral("fUserEditRec"), [](QDialog* d) { static_cast<TRFormEditRec*>(d)->Execute(); });
        // Deleting asks for confirmation, and no one is there to answer it.
        m_f->messages.setDefaultAnswer(mrYes);
        window->Frame->LocateID(102);
        window->Frame->ExecuteAction(tvacDelete);
        QCOMPARE(m_f->count("tUser", "UserID=102"), 0);
    }
};

// The macro supplies a main with the QApplication that widgets need. The moc output is included
// below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestUserForm)
#include "test_userform.moc"
