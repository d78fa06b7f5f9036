/*
 * Drives the real key form against a test database and checks what lands in tKey and tKeyHistory.
 * Each test opens a key through edit(), works the widgets as a user would, calls Execute and reads
 * the rows back with key() and history(). The fixture also collects the messages shown, so
 * refusals can be checked by their text. A Ui reference taken from the first edit() is used after
 * later ones, so the tests depend on RecordForm handing out the same form object again.
 */
#include "data/passgen/StoredPassword.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryFind.h"
#include "foundation/frame/RFrameEditTable.h"
#include "testsupport/DirectoryFixture.h"
#include "shell/generators/GeneratorDirectory.h"
#include "shell/keys/KeyDirectories.h"
#include "shell/keys/KeyRules.h"
#include "shell/keys/TfKeyEditRec.h"
#include "shell/resources/ResourceDirectories.h"
#include "ui_TfKeyEditRec.h"

#include <QtTest>

class TestKeyForm : public QObject {
    Q_OBJECT
    std::unique_ptr<dirtest::Fixture> m_f;

    // The table model is assigned before PrepareEdit loads the record, and again on every call, so
    // a second edit of the same key starts from the stored row and not from the widgets' last
    // contents.
    TfKeyEditRec* edit(int id)
    {
        auto* form = qobject_cast<TfKeyEditRec*>(RecordForm(QStringLiteral("Key")));
        form->AssignTableEdit(*tKey);
        form->PrepareEdit(id);
        return form;
    }
    // The field name is pasted into the SQL as a column, so it must be a literal column name of
    // tKey.
    QVariant key(int id, const char* field)
    {
        return m_f->scalar(
            QStringLiteral("SELECT %1 FROM tKey WHERE KeyID=%2").arg(QString::fromLatin1(field)).arg(id));
    }
    // Joins each history row into one string, description/state/division/employer/user, oldest
    // first, so last() is the newest row. A key without a holder is expected to end in /0/0/ and
    // the user code, which means the zeros are stored and not NULL: a NULL part would blank the
    // whole string.
    QStringList history(int id)
    {
        const auto rows = m_f->db().query(
            QStringLiteral("SELECT Description || '/' || KeyStateID || '/' || DivisionID || '/' || EmployerID || '/' "
                           "|| _UserCode FROM tKeyHistory WHERE KeyID=%1 ORDER BY KeyHistoryID")
                .arg(id));
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.at(i, 0).toString();
        return out;
    }
    // The key value can be read only for the current row, so the combo is stepped from row 0 until
    // the value matches. The match stays selected, and the rows passed on the way have been
    // current for a moment too.
    static void choose(TRLookupCombo* combo, int id)
    {
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            if (combo->KeyValue().toInt() == id)
                return;
        }
        QFAIL("no such row");
    }

private slots:
    // Runs before every test function and every data row, so no test sees another's keys or
    // history. The user code set here is the last part of each history string the tests expect.
    void init()
    {
        m_f = std::make_unique<dirtest::Fixture>();
        Param.User.Code = QStringLiteral("Тест");
        RegisterResourceDirectories();
        RegisterGeneratorDirectory();
        RegisterKeyDirectories();
    }
    void cleanup() { m_f.reset(); }

    // An employee decides the state first, then a division: 102 with 101 gives 120, 102 alone
    // gives 110, and neither gives 210.
    void stateFromHolder_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<int>("employer");
        QTest::addColumn<int>("state");
        QTest::newRow("employee") << 102 << 101 << 120;
        QTest::newRow("division only") << 102 << 0 << 110;
        QTest::newRow("nobody") << 0 << 0 << 210;
    }
    void stateFromHolder()
    {
        QFETCH(int, division);
        QFETCH(int, employer);
        QTEST(KeyStateFromHolder(division, employer), "state");
    }

    // Changes of holder must show in the state box at once, before anything is saved, and then
    // reach the history.
    void holderDrivesStateAndHistory()
    {
        TfKeyEditRec* form = edit(1002); // division 102, no holder
        Ui::TfKeyEditRec& ui = form->ui();
        // The fixture may already hold history for this key, so the tests count from here and not
        // from zero.
        const int before = int(history(1002).size());
        choose(ui.edtEmployerID, 102);
        QCOMPARE(ui.edtKeyStateID->currentText(), QStringLiteral("Выдан сотруднику"));
        form->Execute();
        QVERIFY2(m_f->messages.count() == 0, qPrintable(m_f->messages.count() ? m_f->messages.last().text : QString()));
        QCOMPARE(history(1002).size(), before + 1);
        QCOMPARE(history(1002).last(), QStringLiteral("Передача другому сотруднику/120/102/102/Тест"));

        form = edit(1002);
        // The division is still 102 after the employee is cleared, so the state falls to 110
        // first. Clearing the division as well gives 210. Both steps go into one Execute, and the
        // last history row carries only the final values.
        ui.btnEmployerIDClear->click();
        QCOMPARE(ui.edtKeyStateID->currentText(), QStringLiteral("Выдан подразделению"));
        ui.btnDivisionIDClear->click();
        QCOMPARE(ui.edtKeyStateID->currentText(), QStringLiteral("Возвращен"));
        form->Execute();
        QCOMPARE(key(1002, "KeyStateID").toInt(), 210);
        QCOMPARE(history(1002).last(), QStringLiteral("Изменение состояния/210/0/0/Тест"));
    }

    // Covers a state set by hand, an edit that touches neither state nor holder, and moves between
    // divisions, each continuing from what the step before it saved.
    void stateByHandAndMoves()
    {
        const int before = int(history(1002).size());
        TfKeyEditRec* form = edit(1002);
        Ui::TfKeyEditRec& ui = form->ui();
        ui.edtKeyStateID->setCurrentIndex(ui.edtKeyStateID->findText(QStringLiteral("Утерян")));
        form->Execute();
        QCOMPARE(key(1002, "KeyStateID").toInt(), 310);
        QCOMPARE(history(1002).size(), before + 1);
        // Only the description and the state matter here, so the holder part of the row is left
        // open.
        QVERIFY(history(1002).last().startsWith(QStringLiteral("Изменение состояния/310/")));

        form = edit(1002);
        ui.edtDescription->setPlainText(QStringLiteral("только примечание"));
        // The count stays at before + 1: a changed note alone must not write a history row.
        form->Execute();
        QCOMPARE(history(1002).size(), before + 1);

        // No holder: the key goes to the new division.
        form = edit(1002);
        // The key is still in state 310 from the first step. The move is expected to replace the
        // state set by hand with 110, derived from division 103 without an employee.
        choose(ui.edtDivisionID, 103);
        form->Execute();
        QCOMPARE(key(1002, "KeyStateID").toInt(), 110);
        QCOMPARE(history(1002).last(), QStringLiteral("Передача в другое подразделение/110/103/0/Тест"));

        // A holder who does not work in the new division is released with the move.
        form = edit(1001);
        // Key 1001 starts in division 102 with employee 101. The test sets only the division, so
        // the employee's 0 and the state 110 must come from the form.
        choose(ui.edtDivisionID, 103);
        form->Execute();
        QCOMPARE(key(1001, "EmployerID").toInt(), 0);
        QCOMPARE(history(1001).last(), QStringLiteral("Передача в другое подразделение/110/103/0/Тест"));
    }

    // Follows one key through a plain stored password, a generated one and two refusals to
    // generate.
    void adminPasswordAndPin()
    {
        TfKeyEditRec* form = edit(1001);
        Ui::TfKeyEditRec& ui = form->ui();
        QCOMPARE(ui.edtAdminPass->text(), QStringLiteral("adm001"));
        QCOMPARE(ui.edtAdminPass->echoMode(), QLineEdit::Password);
        ui.cbShowPassword->click();
        QCOMPARE(ui.edtPIN->echoMode(), QLineEdit::Normal);
        // An edit that leaves both boxes alone leaves the stored values as they were.
        ui.edtDescription->setPlainText(QStringLiteral("проверен"));
        form->Execute();
        // The stored value was plain text and must still be so; an untouched box may not cause it
        // to be encoded on the way.
        QCOMPARE(key(1001, "AdminPass").toString(), QStringLiteral("adm001"));

        form = edit(1001);
        ui.btnAdminPassGet->click(); // key type 101: the four-digit generator
        // The generated text is not known beforehand, so only its length is checked, and it is
        // kept for comparison with the stored and the later displayed value.
        const QString made = ui.edtAdminPass->text();
        QCOMPARE(made.size(), 4);
        ui.edtPIN->clear();
        // insert() validates its result as typing does, so the refused character leaves 9876 in
        // the box.
        ui.edtPIN->insert(QStringLiteral("9876"));
        ui.edtPIN->insert(QStringLiteral("✓")); // refused
        form->Execute();
        QCOMPARE(m_f->messages.count(), 0);
        QVERIFY(IsEncodedPassword(key(1001, "AdminPass").toString()));
        QCOMPARE(DecodePassword(key(1001, "AdminPass").toString()), made);
        QCOMPARE(DecodePassword(key(1001, "PIN").toString()), QStringLiteral("9876"));

        // A key type without a usable generator: the message, the password stays.
        m_f->db().exec("INSERT INTO tPassGenerator (PassGeneratorID, PassGeneratorTypeID, Name, UserSet) VALUES "
                       "(190, 10, 'Пустой', '')");
        // Key 1001 is of type 101, so changing that type's generator is enough to reach it.
        m_f->db().exec("UPDATE tKeyType SET PassGeneratorID=190 WHERE KeyTypeID=101");
        form = edit(1001);
        ui.btnAdminPassGet->click();
        // One message exactly: none had been collected up to the save above.
        QCOMPARE(m_f->messages.count(), 1);
        QCOMPARE(m_f->messages.last().mainText, QStringLiteral("Пароль не был сгенерирован. Ошибка данных."));
        QCOMPARE(ui.edtAdminPass->text(), made);

        form->AssignTableEdit(*tKey);
        // A new record has no key type yet, so there is no generator to ask.
        form->PrepareAdd(0);
        m_f->messages.clear();
        ui.btnAdminPassGet->click();
        QCOMPARE(m_f->messages.last().mainText, QStringLiteral("Для генерации пароля необходимо выбрать тип ключа"));
    }

    // The pick form lists the keys of the division, else of the employee; a key added in it
    // gets the given holder fixed.
    void pickFormRestriction_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<int>("employer");
        QTest::addColumn<TIntValues>("listed");
        QTest::newRow("no restriction") << 0 << 0 << TIntValues{1001, 1002, 1003};
        QTest::newRow("division") << 102 << 0 << TIntValues{1001, 1002};
        QTest::newRow("employee") << 0 << 101 << TIntValues{1001};
        QTest::newRow("division counts first") << 102 << 101 << TIntValues{1001, 1002};
        QTest::newRow("employee without keys") << 0 << 103 << TIntValues();
    }
    // Checks both halves of the restriction: the rows listed, and the fields of a key added from
    // the pick form.
    void pickFormRestriction()
    {
        QFETCH(int, division);
        QFETCH(int, employer);
        QFETCH(TIntValues, listed);
        TfDirectoryFind* find = EnsureDirectoryFindForm(QStringLiteral("Key"));
        // The restriction is set before LocateID, after which the grid's ids are read.
        find->DivisionID = division;
        find->EmployerID = employer;
        find->LocateID(0);
        TIntValues shown = find->frFind->grdData->GetAllIDs();
        // The order of the grid is not under test; the expected lists are ascending.
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, listed);

        TTableEdit model;
        model.Assign(*tKey);
        bool go = true;
        // Calls the handler directly for an add, with a model of the test's own, so no record form
        // has to be opened.
        find->frFind->OnBeforeTableEdit(model, tvacAdd, go);
        for (const auto& [name, restriction] : {std::pair{"DivisionID", division}, std::pair{"EmployerID", employer}}) {
            const TTableEditField* f = model.FieldByName(QString::fromLatin1(name));
            // With 0 the field stays editable and defaults to 0; with 102 it is locked and
            // defaults to 102. When both are given, both are locked, though only the division
            // filters the list.
            QCOMPARE(f->Editable, restriction == 0);
            QCOMPARE(f->DefaultValue.toInt(), restriction);
        }
    }

    void multiEditLeavesPasswordsAlone()
    {
        // edit() is not used here because it prepares a single record.
        auto* form = qobject_cast<TfKeyEditRec*>(RecordForm(QStringLiteral("Key")));
        form->AssignTableEdit(*tKey);
        form->PrepareMultiEdit({1001, 1002});
        form->ui().edtDescription->setPlainText(QStringLiteral("партия"));
        form->Execute();
        // What a multi-edit writes: the fields marked as set.
        QVERIFY(form->TableEdit().FieldByName("Description")->Assigned);
        QVERIFY(!form->TableEdit().FieldByName("AdminPass")->Assigned);
        QVERIFY(!form->TableEdit().FieldByName("PIN")->Assigned);
        // The SQL text is checked as well as the flags, since it is what would overwrite the
        // passwords of both keys.
        QVERIFY(!form->TableEdit().SetListSQL().contains(QStringLiteral("AdminPass")));
    }
};

QTEST_MAIN(TestKeyForm)
#include "test_keyform.moc"
