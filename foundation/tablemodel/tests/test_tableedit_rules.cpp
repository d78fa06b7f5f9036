// Value rules, uniqueness, dependants and cascades, locked fields: decisions and messages,
// with the message boxes answered by script.
#include "TableFixture.h"

#include <QTest>


// Tests the decisions TTableEdit takes before a record is saved or deleted, and the cascades that
// follow a delete. TMessageScript supplies the answers to message boxes and records what they
// showed, so a test sets an answer before the call and reads the last box after it. Tests that
// need rows open their own database through the fixture and attach it with SetConnection. There,
// take() hands over the statements sent since the previous take(), which is why it is also called
// just to discard setup traffic. The Check methods return true when the operation may go on, and
// leave the reason for a refusal in the Error members.
class TestTableEditRules : public QObject {
    Q_OBJECT

private slots:
    // Rows added here are global test data: Qt repeats every test function of the class for each
    // of them, in combination with the function's own rows.
    void initTestCase_data() { vt::testing::addConnectionKinds(); }

    void referenceCheck()
    {
        TMessageScript script;
        TTableEdit e;
        fixture::defineEmployer(e);
        e.AddCheck("DepID", 0, tectGreater, tesError, "");
        QVERIFY(e.CheckValues()); // not changed by the user: satisfied whatever the value
        QCOMPARE(script.count(), 0);
        // Assigning marks the field as changed, so the rule now applies. 0 is not greater than 0,
        // and the check fails.
        e.FieldByName("DepID")->SetValue(0);
        QVERIFY(!e.CheckValues());
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText, QStringLiteral("Ошибка ввода в поле \"Отдел\""));
        // The rule was added with an empty message, so the detail is a built-in text. For this
        // reference it asks the user to choose a value rather than naming the limit 0.
        QCOMPARE(script.last().detailText, QStringLiteral("Необходимо выбрать значение"));
        QCOMPARE(script.last().buttonSet, mbsOK);
        QCOMPARE(e.ErrorCode, teecCheck);
        QCOMPARE(e.ErrorField, QStringLiteral("DepID"));
    }

    void checkTexts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("ruleValue");
        QTest::addColumn<int>("compareType");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail"); // empty: the rule is satisfied
        QTest::newRow("blank string") << "FIO" << QVariant("") << int(tectNotEqual) << QVariant("") << ""
                                      << "Поле не должно быть пустым";
        // The rule asks for a value greater than "Я", and "А" sorts before it, so the check fails.
        // For strings this comparison has no built-in detail, hence the empty text.
        QTest::newRow("string other compare: no detail")
            << "FIO" << QVariant("Я") << int(tectGreater) << QVariant("А") << ""
            << "";
        QTest::newRow("string order by single-byte codes")
            << "FIO" << QVariant("Я") << int(tectGreater) << QVariant("ёж") << ""
            << "";
        QTest::newRow("string greater satisfied") << "FIO" << QVariant("Ёж") << int(tectGreater) << QVariant("Я") << ""
                                                  << "-";
        QTest::newRow("string satisfied") << "FIO" << QVariant("") << int(tectNotEqual) << QVariant("Иванов") << ""
                                          << "-";
        // Rule value and field value are both trimmed before they are compared. One blank and
        // three blanks become equal, which breaks the "not equal" rule.
        QTest::newRow("trimmed blank") << "TabNum" << QVariant(" ") << int(tectNotEqual) << QVariant("   ") << ""
                                       << "Поле не должно быть пустым";
        QTest::newRow("integer greater or equal")
            << "StateID" << QVariant(10) << int(tectGreaterOrEqual) << QVariant(0) << ""
            << "Значение поля должно быть больше или равно 10";
        // The two numbers differ by 1e-10, less than the tolerance of 1e-8, and count as equal.
        // The same pair therefore fails the "not equal" rule in the next row.
        QTest::newRow("float equal within 1e-8")
            << "Salary" << QVariant(0.1) << int(tectEqual) << QVariant(0.1 + 1e-10) << ""
            << "-";
        QTest::newRow("float not equal") << "Salary" << QVariant(0.1) << int(tectNotEqual) << QVariant(0.1 + 1e-10)
                                         << ""
                                         << "Значение поля должно быть не равно 0.1";
        // 150 is not less than 100. The limit is printed in its short form, as 100 without
        // decimals.
        QTest::newRow("float less") << "Salary" << QVariant(100.0) << int(tectLess) << QVariant(150.0) << ""
                                    << "Значение поля должно быть меньше 100";
        // Booleans have no order here: a "greater" rule is skipped and passes, although false is
        // not greater than true.
        QTest::newRow("boolean greater is not checked")
            << "IsMain" << QVariant(true) << int(tectGreater) << QVariant(false) << ""
            << "-";
        // A message of the rule's own replaces the built-in text. <Caption> is put in double
        // quotes and <DisplayValue> in square brackets, while <FIOValue> takes the value of
        // another field, FIO, in single quotes. The display value is the bare 10 because no list
        // text has been looked up.
        QTest::newRow("own message with placeholders")
            << "StateID" << QVariant(20) << int(tectEqual) << QVariant(10) << "<Caption> = <DisplayValue>, <FIOValue>"
            << "\"Состояние\" = [10], 'Сидоров'";
    }
    void checkTexts()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, ruleValue);
        QFETCH(int, compareType);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        TMessageScript script;
        TTableEdit e;
        fixture::defineEmployer(e);
        // Gives <FIOValue> something to show in the row with placeholders. Rows that test FIO
        // itself set it below.
        if (field != "FIO")
            e.FieldByName("FIO")->SetValue("Сидоров");
        e.AddCheck(field, ruleValue, quint8(compareType), tesError, message);
        e.FieldByName(field)->SetValue(value);
        const bool ok = e.CheckValues();
        // A detail of "-" marks a satisfied rule: the check must pass without a box. Other rows
        // must fail, and an empty detail there means a failure without explanatory text.
        if (detail == "-") {
            QVERIFY(ok);
            QCOMPARE(script.count(), 0);
            return;
        }
        QVERIFY(!ok);
        QCOMPARE(e.ErrorDetail, detail);
        QCOMPARE(script.last().detailText, detail);
    }

    void severities_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<bool>("showMessages");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<int>("kind"); // -1: no box
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("silent") << 0 << true << 0 << true << -1 << QStringList();
        QTest::newRow("information") << 1 << true << int(mrOk) << true << int(mkInformation) << QStringList{"ОК"};
        QTest::newRow("confirmation yes")
            << 2 << true << int(mrYes) << true << int(mkConfirmation) << QStringList{"Да", "Нет"};
        QTest::newRow("confirmation no") << 2 << true << int(mrNo) << false << int(mkConfirmation)
                                         << QStringList{"Да", "Нет"};
        // 3 and 4 both show a warning box, but 3 asks and leaves the choice to the user, while 4
        // offers only OK and stops.
        QTest::newRow("warning question yes")
            << 3 << true << int(mrYes) << true << int(mkWarning) << QStringList{"Да", "Нет"};
        QTest::newRow("warning stops") << 4 << true << int(mrOk) << false << int(mkWarning) << QStringList{"ОК"};
        QTest::newRow("error stops") << 5 << true << int(mrOk) << false << int(mkError) << QStringList{"ОК"};
        // A number outside the known severities refuses the operation without a box, so a bad rule
        // cannot let a record through.
        QTest::newRow("unknown severity stops silently") << 9 << true << 0 << false << -1 << QStringList();
        // With messages switched off a question cannot be put, and it counts as answered with No.
        // A silent rule still lets the operation go on.
        QTest::newRow("confirmation without messages") << 2 << false << 0 << false << -1 << QStringList();
        QTest::newRow("silent without messages") << 0 << false << 0 << true << -1 << QStringList();
    }
    void severities()
    {
        QFETCH(int, severity);
        QFETCH(bool, showMessages);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(int, kind);
        QFETCH(QStringList, buttons);
        TMessageScript script;
        script.answer(answer);
        TTableEdit e;
        fixture::defineEmployer(e);
        e.ShowMessages = showMessages;
        e.AddCheck("FIO", "", tectNotEqual, quint8(severity), "");
        // Even an empty string has to be assigned, because an unchanged field is not checked.
        e.FieldByName("FIO")->SetValue("");
        QCOMPARE(e.CheckValues(), goesOn);
        QCOMPARE(script.count(), kind < 0 ? 0 : 1);
        if (kind < 0)
            return;
        QCOMPARE(script.last().kind, kind);
        QCOMPARE(script.last().buttons, buttons);
        // Only severities 2 and 3 leave the decision to the user, so only their text ends with the
        // question whether to continue.
        const bool asks = severity == 2 || severity == 3;
        QCOMPARE(script.last().text.endsWith("\r\n\r\nПродолжить выполнение операции?"), asks);
        QCOMPARE(e.MessageText, script.last().text);
    }

    void uniqueness()
    {
        auto d = fixture::openDb();
        TMessageScript script;
        d->db->exec("INSERT INTO tDep (DepID, Name, Code) VALUES (12, 'Отдел', 'A1');");
        TTableEdit dep;
        fixture::defineDep(dep);
        dep.SetConnection(d->db.get());
        // No field of the rule changed: no query at all.
        d->take();
        QVERIFY(dep.CheckUniques(0));
        QVERIFY(d->take().isEmpty());
        // "Отдел" and "отдел" are the same name.
        dep.FieldByName("Name")->SetValue("отдел");
        // With key 0 no record is excluded from the count, so the stored row 12 is found as a
        // duplicate.
        QVERIFY(!dep.CheckUniques(0));
        QCOMPARE(d->take(), QStringList{"SELECT Count(*) AS RecCount FROM [tDep] WHERE (Name='отдел');"});
        QCOMPARE(dep.ErrorCode, teecUnique);
        QCOMPARE(dep.ErrorField, QStringLiteral("Name"));
        QCOMPARE(dep.ErrorHeader, QStringLiteral("Ошибка уникальности значения поля \"Наименование\""));
        QCOMPARE(dep.ErrorDetail, QStringLiteral("Отдел 'отдел' уже есть"));
        QCOMPARE(dep.GetUnique(0)->LastMessage, dep.ErrorDetail);
        // The unique rule keeps its text in LastMessage as well as in ErrorDetail, with the
        // placeholders already filled in.
        QCOMPARE(script.last().kind, int(mkError));
        // Editing record 12 itself excludes its key.
        QVERIFY(dep.CheckUniques(12));
        QCOMPARE(
            d->take(), QStringList{"SELECT Count(*) AS RecCount FROM [tDep] WHERE (Name='отдел') AND (DepID<>12);"});

        // Several fields: an unchanged field takes its stored value.
        dep.AddUnique("Code;DivisionID", "([Name]<>'')", tesConfirmation, "Код <Value> занят");
        // Name is still assigned from the steps above. Clearing the flags leaves DivisionID as the
        // only changed field, so Code has to be read from the stored record.
        dep.SetAssigned(false);
        dep.FieldByName("DivisionID")->SetValue(0);
        // Record 12 is excluded as the one being edited, so a second row with Code 'A1' is needed
        // to produce a duplicate.
        d->db->exec("INSERT INTO tDep (DepID, Name, Code) VALUES (13, 'Склад', 'A1');");
        d->take();
        script.answer(mrNo);
        QVERIFY(!dep.CheckUnique(1, 12));
        // The count is the second statement, since the first fetches the stored Code of record 12.
        // Its conditions are the rule's fields in order, then the excluded key, then the rule's
        // own filter. value(1) yields an empty string if fewer statements were sent, so the
        // comparison fails instead of crashing.
        QCOMPARE(d->take().value(1),
            QStringLiteral("SELECT Count(*) AS RecCount FROM [tDep] WHERE (Code='A1') AND (DivisionID=0) AND "
                           "(DepID<>12) AND ([Name]<>'');"));
        QCOMPARE(dep.ErrorHeader, QStringLiteral("Ошибка уникальности значений полей \"Код\",  \"Подразделение\""));
        QCOMPARE(script.last().kind, int(mkConfirmation));
        // The duplicate is still there. For a confirmation the answer alone decides, and Yes lets
        // the record through.
        script.answer(mrYes);
        QVERIFY(dep.CheckUnique(1, 12));
    }

    void dependantsOfEmployee()
    {
        auto d = fixture::openDb();
        TMessageScript script;
        // Employee 1 owns accounts 10, 11 and 12, two history rows under account 10, key 20 with
        // one history row, and one history row of his own. Employee 2 has account 13 with one
        // history row, which must not be counted or deleted with employee 1.
        d->db->execScript(R"(
            INSERT INTO tEmployer (EmployerID, FIO) VALUES (1, 'Иванов');
            INSERT INTO tEmployer (EmployerID, FIO) VALUES (2, 'Петров');
            INSERT INTO tAccount (AccountID, EmployerID) VALUES (10, 1);
            INSERT INTO tAccount (AccountID, EmployerID) VALUES (11, 1);
            INSERT INTO tAccount (AccountID, EmployerID) VALUES (12, 1);
            INSERT INTO tAccount (AccountID, EmployerID) VALUES (13, 2);
            INSERT INTO tAccountHistory (AccountID) VALUES (10);
            INSERT INTO tAccountHistory (AccountID) VALUES (10);
            INSERT INTO tAccountHistory (AccountID) VALUES (13);
            INSERT INTO tKey (KeyID, EmployerID) VALUES (20, 1);
            INSERT INTO tKeyHistory (KeyID) VALUES (20);
            INSERT INTO tEmployerHistory (EmployerID) VALUES (1);
        )");
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        script.answer(mrNo);
        QVERIFY(!e.CheckDelete(1));
        QCOMPARE(e.ErrorCode, teecDependants);
        QCOMPARE(e.GetJoin(0)->Count, 3);
        // This join is one level deeper: its rows are reached through the accounts of employee 1.
        // Both rows of account 10 count, the one of account 13 does not.
        QCOMPARE(e.GetJoin(1)->Count, 2);
        QCOMPARE(script.last().kind, int(mkConfirmation));
        QCOMPARE(script.last().mainText, QStringLiteral("Обнаружены подчиненные данные"));
        QCOMPARE(e.ErrorDetail,
            QStringLiteral("Удаление записи повлечет изменение подчиненных таблиц:\r\n"
                           "   1. \"Учетные записи\" (3) - удаление записей. \r\n"
                           "   2. \"История учетных записей\" (2) - удаление записей. \r\n"
                           "   3. \"Электронные ключи\" (1) - удаление связей. \r\n"
                           "   4. \"История ключей\" (1) - удаление записей. \r\n"
                           "   5. \"История сотрудника\" (1) - удаление записей."));
        // CheckDelete only counts and asks. The same rows are still there for the second call, and
        // it is Delete that removes them.
        script.answer(mrYes);
        QVERIFY(e.CheckDelete(1));

        // The cascade takes several statements over several tables. Inside one transaction they
        // take effect together or not at all.
        e.BeginTrans();
        e.Delete(1);
        e.CommitTrans();
        QCOMPARE(d->count("SELECT Count(*) FROM tEmployer;"), 1);
        QCOMPARE(d->count("SELECT Count(*) FROM tAccount;"), 1);
        QCOMPARE(d->count("SELECT Count(*) FROM tAccountHistory;"), 1); // Петров's stays
        // This join removes the link, not the row: key 20 stays with EmployerID 0. Its history is
        // deleted all the same, as the next line shows.
        QCOMPARE(d->count("SELECT Count(*) FROM tKey WHERE KeyID=20 AND EmployerID=0;"), 1);
        QCOMPARE(d->count("SELECT Count(*) FROM tKeyHistory;"), 0);
        QCOMPARE(d->count("SELECT Count(*) FROM tEmployerHistory;"), 0);

        // Only silent dependants: nothing shown, and they go.
        script.clear();
        TTableEdit quiet;
        fixture::defineEmployer(quiet);
        quiet.GetJoin(0)->Severity = tesSilent;
        quiet.SetConnection(d->db.get());
        QVERIFY(quiet.CheckDelete(2));
        QCOMPARE(script.count(), 0);
        // Silence concerns the message only. The cascade still removes account 13 and its history
        // row.
        quiet.Delete(2);
        QCOMPARE(d->count("SELECT Count(*) FROM tAccount;"), 0);
        QCOMPARE(d->count("SELECT Count(*) FROM tAccountHistory;"), 0);
    }

    void blockedDivision()
    {
        auto d = fixture::openDb();
        TMessageScript script;
        d->db->execScript(R"(
            INSERT INTO tDivision (DivisionID, ShortName, UpDivisionID) VALUES (1, 'Главное', 0);
            INSERT INTO tDivision (DivisionID, ShortName, UpDivisionID) VALUES (2, 'Филиал', 1);
            INSERT INTO tDep (DivisionID, Name) VALUES (1, 'Отдел');
        )");
        TTableEdit div;
        fixture::defineDivision(div);
        // Kind and Severity are set together because a plain assignment to Kind does not adjust
        // the severity, as AddJoin does for a blocked join.
        div.GetJoin(0)->Kind = tejkBlocked;
        div.GetJoin(0)->Severity = tesError;
        div.SetConnection(d->db.get());
        script.answer(mrYes); // would allow a question; a blocked join asks none
        QVERIFY(!div.CheckDelete(1));
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText,
            QStringLiteral("Обнаружены заблокированные подчиненные данные. Удаление невозможно."));
        // Once one join blocks, the list still names the other dependants too. Division 1 has one
        // child division, which blocks, and one department, which would simply be deleted.
        QCOMPARE(script.last().detailText,
            QStringLiteral("Связи с подчиненными таблицами:\r\n"
                           "   1. \"Дочерние подразделения\" (1) - заблокировано. \r\n"
                           "   2. \"Отделы\" (1) - удаление записей."));
        QVERIFY(div.CheckDelete(2)); // a leaf has no dependants
    }

    // A table that refers to itself: the walk ends and every row goes exactly once.
    void cyclicCascades_data()
    {
        QTest::addColumn<QString>("rows"); // NodeID:ParentID pairs
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("nodesLeft");
        QTest::newRow("own parent") << "1:1 2:0 3:0" << 1 << 2;
        // Node 2 hangs under node 1, which is its own parent. The walk from 1 meets 1 again and 2,
        // so only node 3 is left.
        QTest::newRow("own parent with a child") << "1:1 2:1 3:0" << 1 << 1;
        QTest::newRow("cycle of two") << "1:2 2:1 3:0" << 1 << 1;
        // From 1 the walk reaches 2, then 3 and 4, then 5 under 4. Node 3 leads back to 1, where
        // it must stop. Only node 6 lies outside, so one node is left.
        QTest::newRow("cycle of three under a tree") << "1:3 2:1 3:2 4:2 5:4 6:0" << 1 << 1;
        // Without a cycle the walk takes 2 and 4, then 3 under 2, and leaves the separate root 5.
        QTest::newRow("plain tree") << "1:0 2:1 3:2 4:1 5:0" << 1 << 1;
    }
    void cyclicCascades()
    {
        QFETCH(QString, rows);
        QFETCH(int, deleted);
        QFETCH(int, nodesLeft);
        auto d = fixture::openDb();
        int nodes = 0;
        // Each node gets exactly one leaf, so after the delete the number of leaves must equal the
        // number of nodes.
        for (const QString& pair : rows.split(' ')) {
            const QStringList p = pair.split(':');
            d->db->exec("INSERT INTO tNode (NodeID, ParentID) VALUES (" + p[0] + ", " + p[1] + ");");
            d->db->exec("INSERT INTO tLeaf (NodeID) VALUES (" + p[0] + ");");
            ++nodes;
        }
        TTableEdit node;
        fixture::defineNode(node);
        node.SetConnection(d->db.get());
        QVERIFY(node.CheckDelete(deleted));
        node.BeginTrans();
        node.Delete(deleted);
        node.CommitTrans();
        QCOMPARE(d->count("SELECT Count(*) FROM tNode;"), nodesLeft);
        // Each row deleted once: no identifier twice in the deletion log.
        QCOMPARE(d->count("SELECT Count(*) FROM tGone WHERE What='node';"), nodes - nodesLeft);
        // The inner query lists what was logged more than once, for any kind of row in the log.
        // The node total alone would not show a repeated leaf.
        QCOMPARE(
            d->count("SELECT Count(*) FROM (SELECT What, ID FROM tGone GROUP BY What, ID HAVING Count(*) > 1);"), 0);
        // No leaf may point to a deleted node. Together with the total below, this shows that the
        // surviving nodes kept their leaves.
        QCOMPARE(d->count("SELECT Count(*) FROM tLeaf WHERE NodeID NOT IN (SELECT NodeID FROM tNode);"), 0);
        QCOMPARE(d->count("SELECT Count(*) FROM tLeaf;"), nodesLeft);
    }

    void cascadeBatches()
    {
        auto d = fixture::openDb();
        TTableEdit node;
        fixture::defineNode(node);
        node.SetConnection(d->db.get());
        // One transaction around the 451 inserts avoids a commit for each of them.
        d->db->beginTrans();
        d->db->exec("INSERT INTO tNode (NodeID, ParentID) VALUES (1, 0);");
        // Numbers 2 to 451 make 450 children of node 1, which is two full batches of 200 and one
        // of 50.
        for (int i = 2; i <= 451; ++i)
            d->db->exec(QStringLiteral("INSERT INTO tNode (NodeID, ParentID) VALUES (%1, 1);").arg(i));
        d->db->commitTrans();
        d->take();
        node.CountDependantsWhere("[NodeID]>1"); // 450 parents
        QStringList sent = d->take();
        const QStringList counts = sent.filter("Count(*)");
        // Per join: three count statements over batches of 200, 200 and 50.
        QCOMPARE(counts.filter("FROM [tNode]").size(), 3);
        QCOMPARE(counts.filter("FROM [tLeaf]").size(), 3);
        // A full batch names 200 identifiers joined by 199 ORs, so 200 or more in one statement
        // would mean that a batch had grown too large. This keeps the length of the conditions
        // bounded.
        for (const QString& s : sent)
            QVERIFY2(s.count(" OR ") < 200, qPrintable(s.left(80)));
        node.DeleteDependantsWhere("[NodeID]>1");
        sent = d->take();
        // The deletes are sent for each batch even when they match nothing: no leaf was inserted,
        // and no node has one of 2 to 451 as its parent.
        QCOMPARE(sent.filter("DELETE FROM [tLeaf]").size(), 3);
        QCOMPARE(sent.filter("DELETE FROM [tNode]").size(), 3);
        // Both joins hang under the child nodes (their children and their leaves): two reads per batch.
        QCOMPARE(sent.filter("SELECT DISTINCT [NodeID] FROM [tNode] WHERE ([ParentID]=").size(), 6);
    }

    void lockedField()
    {
        auto d = fixture::openDb();
        TMessageScript script;
        d->db->exec("INSERT INTO tEmployer (EmployerID, DepID, FIO) VALUES (5, 3, 'Иванов');");
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        QVERIFY(e.CheckLocked(5)); // nothing locked
        e.FieldByName("DepID")->Editable = false;
        // The value equals the stored 3. Assigning it marks the field as changed, but the locked
        // check compares values and finds no difference.
        e.FieldByName("DepID")->SetValue(3);
        e.FieldByName("FIO")->Editable = false;
        e.FieldByName("FIO")->SetValue("Другой"); // locked fields other than references are not compared
        d->take();
        QVERIFY(e.CheckLocked(5));
        // One statement reads all locked fields of the record. FIO is fetched too, although its
        // new value differs from the stored one and is not held against the record.
        QCOMPARE(d->take(), QStringList{"SELECT [FIO], [DepID] FROM [tEmployer] WHERE [EmployerID]=5;"});
        QVERIFY(e.CheckLocked(99)); // no such row: may go ahead
        e.FieldByName("DepID")->SetValue(4);
        // Now 4 is compared with the stored 3. The reference is locked, so the change is refused,
        // and the message names the field by its caption.
        QVERIFY(!e.CheckLocked(5));
        QCOMPARE(e.ErrorCode, teecLocked);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText, QStringLiteral("Ошибка изменения данных"));
        QCOMPARE(script.last().detailText, QStringLiteral("Поле \"Отдел\" заблокировано для редактирования"));
    }

    void reportError()
    {
        TMessageScript script;
        TTableEdit e;
        fixture::defineEmployer(e);
        e.FieldByName("TabNum")->SetValue("0042");
        // An unknown field name gives false without a box, so the caller stops although nothing
        // was shown.
        QVERIFY(!e.ReportError("Nope", "x", "y", tesError));
        QCOMPARE(script.count(), 0);
        script.answer(mrYes);
        // The result follows the severity and the answer: a warning question answered with Yes
        // returns true. Placeholders are filled in both header and detail, and the question is
        // added to the detail only.
        QVERIFY(e.ReportError("TabNum", "Номер <Caption>", "<Value> / <DisplayValue>", tesWarningQuestion));
        QCOMPARE(script.last().mainText, QStringLiteral("Номер \"Табельный номер\""));
        QCOMPARE(script.last().detailText, QStringLiteral("'0042' / [0042]\r\n\r\nПродолжить выполнение операции?"));
    }
};

// QTEST_GUILESS_MAIN creates only a core application, so no real window could open. The message
// boxes have to be answered by the script.
QTEST_GUILESS_MAIN(TestTableEditRules)
#include "test_tableedit_rules.moc"
