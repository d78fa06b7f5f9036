// Tab-number normalisation and the four conversions, each checked afterwards with plain SQL.
#include "testsupport/DMFixture.h"

#include "foundation/message/RMessage.h"

using namespace dmtest;

namespace {

// Runs the data module's tab-number reformatting and its division, department, resource and
// access-level conversions against a small database filled from SQL text. A test opens a Fixture
// with that text, calls one operation on f.dm and then reads the tables through the same
// connection, so the asserts see stored rows and not cached objects. TMessageScript counts the
// messages raised meanwhile: none for a success, one error for a refusal. The global Param steers
// the tab-number rules, so it is reset before each test and changed before the operation is
// called.
const char* tabNumSql =
    "INSERT INTO tDivision (DivisionID, ShortName) VALUES (1, 'Север'), (2, 'Юг');"
    "INSERT INTO tEmployer (EmployerID, DivisionID, TabNum, FIO) VALUES (1, 1, '0012', 'Аистов'), (2, 2, '012', "
    "'Бобров'),"
    "  (3, 1, '1234567', 'Волков'), (4, 1, '0000', 'Гусев'), (5, 1, '', 'Дроздов'), (6, 1, '000099', 'Ежов');";

// Joins the stored numbers in EmployerID order, so the position in the result is the employee's
// ID: the second entry belongs to employee 2, whatever order the operation worked in.
QString tabNums(Fixture& f)
{
    const vt::Rows rows = f.dm.Connection()->query(QStringLiteral("SELECT TabNum FROM tEmployer ORDER BY EmployerID"));
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, 0).toString();
    return out.join(u',');
}

// Divisions: Центр 1 with Кадры 2 (10 employees, a key and its history) and Склад 5 (a
// department); the group 3 with Филиал 4; Отдельный 6 at the top. Resources: Почта 1
// (generator 7) with Почта-Web 2 (3 accounts) and Архив 3 (an access level); level Чтение 10
// of Почта with 2 accounts.
QString convertSql()
{
    // Employee 100 sits in department 1 of division 5 and owns the six accounts: 1 to 3 on
    // resource 2 without a level, 4 and 5 on resource 1 with level 10, 6 on resource 3 with level
    // 11. The counts 3 and 2 in the conversion tests come from here, so a new account changes
    // them.
    QString sql = QStringLiteral(
        "INSERT INTO tPassGenerator (PassGeneratorID, Name) VALUES (7, 'Стандарт');"
        "INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, ShortName, FullName) VALUES "
        "  (1, 0, 10, 'Центр', 'Центральный офис'), (2, 1, 10, 'Кадры', 'Отдел кадров центра'),"
        "  (3, 0, 20, 'Группа', ''), (4, 3, 10, 'Филиал', ''), (5, 1, 10, 'Склад', ''), (6, 0, 10, 'Отдельный', '');"
        "INSERT INTO tDepName (DepNameID, ShortName, FullName) VALUES (1, 'Учёт', 'Учёт');"
        "INSERT INTO tDep (DepID, DivisionID, DepNameID) VALUES (1, 5, 1);"
        "INSERT INTO tKey (KeyID, DivisionID, SerialNumber) VALUES (1, 2, 'K-1'), (2, 1, 'K-2');"
        "INSERT INTO tKeyHistory (KeyID, DivisionID) VALUES (1, 2);"
        "INSERT INTO tEmployer (EmployerID, DivisionID, DepID, TabNum, FIO) VALUES (100, 5, 1, '100', 'Складской');"
        "INSERT INTO tResource (ResourceID, UpResourceID, Code, Name, PassGeneratorID, UserCodeTemplate) VALUES "
        "  (1, 0, 'Почта', 'Почта', 7, '<фио>'), (2, 1, 'Почта-Web', 'Почта-Web', 0, '<ТабНом>'),"
        "  (3, 1, 'Архив', 'Архив', 0, '');"
        "INSERT INTO tAccessLevel (AccessLevelID, ResourceID, Name, UserCodeTemplate) VALUES (10, 1, 'Чтение', "
        "'<ФИО>'),"
        "  (11, 3, 'Запись', '');"
        "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID) VALUES "
        "  (1, 100, 2, 0), (2, 100, 2, 0), (3, 100, 2, 0), (4, 100, 1, 10), (5, 100, 1, 10), (6, 100, 3, 11);");
    // QString::arg replaces every %1 in the text at once, so i = 3 gives employee 3 of division 2
    // with number '3' and name 'Сотрудник 3'. IDs 1 to 10 stay clear of employee 100.
    for (int i = 1; i <= 10; ++i)
        sql += QStringLiteral(
            "INSERT INTO tEmployer (EmployerID, DivisionID, TabNum, FIO) VALUES (%1, 2, '%1', 'Сотрудник %1');")
                   .arg(i);
    return sql;
}

}

// Qt Test calls the private slots by name: init before each test and each data row, and a slot
// ending in _data to fill the table for its namesake. Tests share no database, so they may run in
// any order.
class TestDMConvert : public QObject {
    Q_OBJECT

private slots:
    // Param is global and reformatTabNumsByRules overwrites its flags; without this reset the next
    // row or test would inherit them.
    void init()
    {
        SetDefaultParam(Param);
        // Width that numbers are padded to: 0012 becomes 000012, while the seven digits of 1234567
        // stay as they are.
        Param.Common.TabNumLength = 6;
    }

    // Runs on the default uniqueness rules, which here treat employees 1 and 2 as a clash although
    // their divisions differ.
    void reformatTabNums()
    {
        Fixture f;
        f.openWithTables(QString::fromUtf8(tabNumSql));
        QStringList progress;
        // Percent and text are joined into one string, so that one lookup checks the pair and not
        // two values that might belong to different employees.
        f.dm.OnProgress = [&](int percent, const QString& text) { progress << QString::number(percent) + u' ' + text; };
        TMessageScript script;
        const QString report = f.dm.ReformatTabNums();
        // Two numbers change, 0012 and 0000. 000099 already has six digits, 1234567 is too long to
        // pad, and 012 is the one uniqueness error, because 000012 is taken by then.
        QCOMPARE(report,
            QStringLiteral("Результат выполнения операции:$$Всего сотрудников: 6\nИзменено табельных номеров: 2\n"
                           "Ошибок уникальности табельных номеров: 1"));
        // 0012 first (order by number), so 012 is the duplicate and keeps its number; zeros stay a number.
        QCOMPARE(tabNums(f), QStringLiteral("000012,012,1234567,000000,,000099"));
        // The duplicate is told in the returned report and raises no message, so a long run is not
        // stopped by a dialog for one employee.
        QCOMPARE(script.count(), 0);
        QCOMPARE(progress.size(), 6);
        // The percentages prove the processing order, which is that of the numbers as text:
        // 1234567 is last of six (100), 012 is fifth (5 * 100 / 6 = 83) and 0000 is second (33).
        // The progress text shows the number without its leading zeros.
        QVERIFY(progress.contains(QStringLiteral("100 Сотрудник: 1234567, Волков")));
        QVERIFY(progress.contains(QStringLiteral("83 Сотрудник: 12, Бобров")));
        QVERIFY(progress.contains(QStringLiteral("33 Сотрудник: 0, Гусев")));
        // The shared employee definition keeps its messages and its rules.
        QVERIFY(tEmployer->ShowMessages);
        // The operation works through the shared tEmployer definition; a uniqueness rule left
        // behind in it would act on later saves of employees.
        QCOMPARE(tEmployer->UniqueCount(), 0);
    }

    // The rows differ just in the fate of employee 2: his 012 becomes 000012 where the rules allow
    // a second one, and stays 012 where they do not.
    void reformatTabNumsByRules_data()
    {
        QTest::addColumn<bool>("checkTabNum");
        QTest::addColumn<bool>("byOrg");
        QTest::addColumn<bool>("byDivision");
        QTest::addColumn<QString>("expected");
        // With the check off the organisation flag has no effect, so both employees end with
        // 000012.
        QTest::newRow("no check") << false << true << false << "000012,000012,1234567,000000,,000099";
        // Employee 1 is in division 1 and employee 2 in division 2, so a check within the division
        // finds no clash.
        QTest::newRow("division only, other division")
            << true << false << true << "000012,000012,1234567,000000,,000099";
        // With both scopes on, the wider one decides: the clash across divisions is enough to
        // refuse the change.
        QTest::newRow("organisation and division") << true << true << true << "000012,012,1234567,000000,,000099";
    }

    // The flags have to be in Param before ReformatTabNums is called, and init must have run
    // first, since it would overwrite them.
    void reformatTabNumsByRules()
    {
        QFETCH(bool, checkTabNum);
        QFETCH(bool, byOrg);
        QFETCH(bool, byDivision);
        QFETCH(QString, expected);
        Param.Common.CheckTabNum = checkTabNum;
        Param.Common.CheckTabNumByOrg = byOrg;
        Param.Common.CheckTabNumByDivision = byDivision;
        Fixture f;
        f.openWithTables(QString::fromUtf8(tabNumSql));
        f.dm.ReformatTabNums();
        QCOMPARE(tabNums(f), expected);
    }

    // Division 2 fits the conversion: it has a parent of type 10, no sub-divisions and no
    // departments. Its employees move to the parent, and its name becomes a department name.
    void divisionToDep()
    {
        Fixture f;
        f.openWithTables(convertSql());
        TMessageScript script;
        const int depID = f.dm.ConvertDivisionToDep(2);
        QVERIFY(depID > 0);
        QCOMPARE(script.count(), 0);
        const vt::Rows dep = f.dm.Connection()->query(
            QStringLiteral("SELECT p.DivisionID, n.ShortName, n.FullName, p.Description FROM tDep p "
                           "JOIN tDepName n ON n.DepNameID = p.DepNameID WHERE p.DepID=")
            + QString::number(depID));
        // The new department hangs under the parent of the converted division, which is 1, and not
        // under the division that disappears.
        QCOMPARE(dep.value(0, 0).toInt(), 1);
        QCOMPARE(dep.value(0, 1).toString(), QStringLiteral("Кадры"));
        QCOMPARE(dep.value(0, 2).toString(), QStringLiteral("Отдел кадров центра"));
        QCOMPARE(dep.value(0, 3).toString(), QStringLiteral("Отдел преобразован из подразделения [Кадры]"));
        // Both columns must change together: DivisionID from 2 to 1 and DepID to the new
        // department. Employee 100 is in division 5 and does not count.
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tEmployer WHERE DivisionID=1 AND DepID=%1").arg(depID))
                     .toInt(),
            10);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tDivision WHERE DivisionID=2")).toInt(), 0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tKey WHERE DivisionID=2")).toInt(), 0);
        // The key of the removed division is released and reads as division 0; it does not pass to
        // the parent. Key 2 was in division 1 from the start and shows that other keys stay
        // untouched.
        QCOMPARE(f.scalar(QStringLiteral("SELECT DivisionID FROM tKey WHERE KeyID=1")).toInt(), 0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT DivisionID FROM tKey WHERE KeyID=2")).toInt(), 1);

        // A department name that exists is reused.
        f.dm.Connection()->exec(
            QStringLiteral("INSERT INTO tDivision (DivisionID, UpDivisionID, ShortName) VALUES (20, 1, 'учёт')"));
        // The division is called 'учёт' and the stored name is 'Учёт', so the lookup has to ignore
        // case, for Cyrillic letters too. A case-sensitive one would add a third name.
        const int second = f.dm.ConvertDivisionToDep(20);
        QCOMPARE(f.scalar(QStringLiteral("SELECT DepNameID FROM tDep WHERE DepID=%1").arg(second)).toInt(), 1);
        // Two names in total: 'Учёт' from the start and 'Кадры' from the first conversion.
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tDepName")).toInt(), 2);
    }

    // Refusals leave the database as it was and say why.
    void refusedConversions_data()
    {
        QTest::addColumn<QString>("conversion");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<QString>("detail");
        QTest::newRow("division holding a department")
            << "division" << 5 << "Ошибка преобразования подразделения в отдел"
            << ""
            << "";
        // Division 4 has neither children nor departments, but its parent 3 is of type 20, which
        // cannot take a department.
        QTest::newRow("division below a group") << "division" << 4 << "Ошибка преобразования подразделения в отдел"
                                                << ""
                                                << "";
        QTest::newRow("division at the top") << "division" << 6 << "Ошибка преобразования подразделения в отдел"
                                             << ""
                                             << "";
        QTest::newRow("division with a sub-division")
            << "division" << 1 << "Ошибка преобразования подразделения в отдел"
            << ""
            << "";
        // The department is to be called 'Центр', the short name of division 1.
        QTest::newRow("department to a taken name") << "dep" << 1 << "Ошибка преобразования отдела в подразделение"
                                                    << ""
                                                    << "";
        QTest::newRow("resource with child resources")
            << "resource" << 1 << "Ошибка преобразования ресурса в уровень доступа"
            << ""
            << "";
        QTest::newRow("resource with an access level")
            << "resource" << 3 << "Ошибка преобразования ресурса в уровень доступа"
            << ""
            << "";
        // Accounts 1 and 4 share ivanov, accounts 2 and 5 share Петров. Merging resource 2 into
        // its parent 1 would put each pair on one resource. The code sidorov has no twin there,
        // and the detail text has to list the codes that clash.
        QTest::newRow("resource whose user codes the parent holds")
            << "resource" << 2 << "Ошибка преобразования ресурса в уровень доступа"
            << "UPDATE tAccount SET UserCode='ivanov' WHERE AccountID IN (1, 4);"
               "UPDATE tAccount SET UserCode='Петров' WHERE AccountID IN (2, 5);"
               "UPDATE tAccount SET UserCode='sidorov' WHERE AccountID=3;"
            << "родительского ресурса: \"ivanov\", \"Петров\"";
        QTest::newRow("level to a taken resource name")
            << "level" << 10 << "Ошибка преобразования уровня доступа в ресурс"
            << ""
            << "";
        // An ID without a row is refused with a message like the other cases, and not passed over
        // silently.
        QTest::newRow("missing access level") << "level" << 99 << "Ошибка преобразования уровня доступа в ресурс"
                                              << ""
                                              << "";
    }

    // One body serves the four conversions: the row's first column picks the call, and the asserts
    // after it are common.
    void refusedConversions()
    {
        QFETCH(QString, conversion);
        QFETCH(int, id);
        QFETCH(QString, mainText);
        QFETCH(QString, extraSql);
        QFETCH(QString, detail);
        Fixture f;
        f.openWithTables(convertSql() + extraSql);
        // Packs the keys and links of the tables into one string, so one comparison finds a moved,
        // added or lost row. In SQLite a NULL operand makes the whole || chain NULL, so the tables
        // read with group_concat need at least one row each, as convertSql gives them.
        const QString snapshot = QStringLiteral(
            "SELECT (SELECT group_concat(DivisionID || ':' || UpDivisionID) FROM tDivision) || '|' ||"
            " (SELECT group_concat(DepID || ':' || DivisionID) FROM tDep) || '|' ||"
            " (SELECT group_concat(EmployerID || ':' || DivisionID || ':' || DepID) FROM tEmployer) || '|' ||"
            " (SELECT group_concat(ResourceID) FROM tResource) || '|' || (SELECT group_concat(AccessLevelID) FROM "
            "tAccessLevel)"
            " || '|' || (SELECT group_concat(AccountID || ':' || ResourceID || ':' || AccessLevelID) FROM tAccount)"
            " || '|' || (SELECT group_concat(KeyID || ':' || DivisionID) FROM tKey) || (SELECT Count(*) FROM "
            "tDepName)");
        const QString before = f.scalar(snapshot).toString();
        TMessageScript script;
        // Starts at a value the asserts do not accept, so the 0 below has to come from the
        // conversion.
        int result = -1;
        if (conversion == QLatin1String("division"))
            result = f.dm.ConvertDivisionToDep(id);
        else if (conversion == QLatin1String("dep"))
            result = f.dm.ConvertDepToDivision(id, QStringLiteral("Центр"));
        else if (conversion == QLatin1String("resource"))
            result = f.dm.ConvertResourceToAccessLevel(id, QString());
        else
            result = f.dm.ConvertAccessLevelToResource(id, QStringLiteral("Почта-Web"));
        // 0 is the refusal value, and successful conversions return the new row's ID, which is
        // above 0.
        QCOMPARE(result, 0);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText, mainText);
        QVERIFY(!script.last().detailText.isEmpty());
        QVERIFY2(script.last().detailText.contains(detail), qPrintable(script.last().detailText));
        QCOMPARE(f.scalar(snapshot).toString(), before);
        // The refusal must also close its transaction; one left open would swallow later writes on
        // this connection.
        QCOMPARE(f.dm.Connection()->transLevel(), 0);
    }

    void depToDivision()
    {
        Fixture f;
        f.openWithTables(convertSql());
        TMessageScript script;
        // A null name means that the department's own name is kept, here 'Учёт'.
        const int divisionID = f.dm.ConvertDepToDivision(1, QString());
        QVERIFY(divisionID > 0);
        const vt::Rows d =
            f.dm.Connection()->query(QStringLiteral("SELECT UpDivisionID, ShortName, FullName, Description, "
                                                    "DivisionTypeID FROM tDivision WHERE DivisionID=")
                + QString::number(divisionID));
        // The new division goes below division 5, which held the department, and gets type 10 like
        // it.
        QCOMPARE(d.value(0, 0).toInt(), 5);
        QCOMPARE(d.value(0, 1).toString(), QStringLiteral("Учёт"));
        QCOMPARE(d.value(0, 3).toString(), QStringLiteral("Подразделение преобразовано из отдела [Учёт]"));
        QCOMPARE(d.value(0, 4).toInt(), 10);
        // Employee 100 follows into the new division, and his DepID drops to 0 because department
        // 1 is gone.
        QCOMPARE(f.scalar(QStringLiteral("SELECT DivisionID || ':' || DepID FROM tEmployer WHERE EmployerID=100"))
                     .toString(),
            QStringLiteral("%1:0").arg(divisionID));
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tDep")).toInt(), 0);
        QCOMPARE(script.count(), 0);
    }

    // Same resource 2 as in the refused row, but here its accounts have no user codes, so nothing
    // clashes with the parent's accounts.
    void resourceToAccessLevel()
    {
        Fixture f;
        f.openWithTables(convertSql());
        TMessageScript script;
        // The given name replaces the resource's own name; the description still records the old
        // one, 'Почта-Web'.
        const int levelID = f.dm.ConvertResourceToAccessLevel(2, QStringLiteral("Web"));
        QVERIFY(levelID > 0);
        QCOMPARE(script.count(), 0);
        const vt::Rows l = f.dm.Connection()->query(
            QStringLiteral(
                "SELECT ResourceID, Name, UserCodeTemplate, Description FROM tAccessLevel WHERE AccessLevelID=")
            + QString::number(levelID));
        QCOMPARE(l.value(0, 0).toInt(), 1);
        QCOMPARE(l.value(0, 1).toString(), QStringLiteral("Web"));
        QCOMPARE(l.value(0, 2).toString(), QStringLiteral("<ТабНом>"));
        QCOMPARE(l.value(0, 3).toString(), QStringLiteral("Уровень доступа преобразован из ресурса [Почта-Web]"));
        // Accounts 1 to 3 move to parent 1 under the new level. Accounts 4 and 5 are on resource 1
        // as well, but with level 10, so the level in the condition keeps them out.
        QCOMPARE(
            f.scalar(
                 QStringLiteral("SELECT Count(*) FROM tAccount WHERE ResourceID=1 AND AccessLevelID=%1").arg(levelID))
                .toInt(),
            3);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tResource WHERE ResourceID=2")).toInt(), 0);
    }

    // The reverse direction: the level becomes a child of the resource it belonged to, and the
    // accounts that had the level move along.
    void accessLevelToResource()
    {
        Fixture f;
        f.openWithTables(convertSql());
        TMessageScript script;
        const int resourceID = f.dm.ConvertAccessLevelToResource(10, QString());
        QVERIFY(resourceID > 0);
        QCOMPARE(script.count(), 0);
        const vt::Rows r = f.dm.Connection()->query(
            QStringLiteral(
                "SELECT UpResourceID, Code, Name, UserCodeTemplate, PassGeneratorID, Description FROM tResource "
                "WHERE ResourceID=")
            + QString::number(resourceID));
        QCOMPARE(r.value(0, 0).toInt(), 1);
        // A level has one name, so it serves as both the code and the name of the resource.
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("Чтение"));
        QCOMPARE(r.value(0, 2).toString(), QStringLiteral("Чтение"));
        QCOMPARE(r.value(0, 3).toString(), QStringLiteral("<ФИО>"));
        QCOMPARE(r.value(0, 4).toInt(), 7); // the generator of the old resource
        QCOMPARE(r.value(0, 5).toString(), QStringLiteral("Ресурс преобразован из уровня доступа [Чтение]"));
        // Accounts 4 and 5 now point to the new resource, and their level is cleared to 0, because
        // level 10 no longer exists.
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tAccount WHERE ResourceID=%1 AND AccessLevelID=0")
                              .arg(resourceID))
                     .toInt(),
            2);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tAccessLevel WHERE AccessLevelID=10")).toInt(), 0);
    }
};

QTEST_MAIN(TestDMConvert)
#include "test_dm_convert.moc"
