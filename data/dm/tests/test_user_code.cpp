// User codes from templates: the tokens on an employee of our own, the counter against the
// codes already used on the resource, merged templates, and the messages when none can be made.
#include "testsupport/DMFixture.h"

#include "data/dm/UserCode.h"
#include "foundation/message/RMessage.h"

#include <QRegularExpression>

using namespace dmtest;

namespace {

// An employee without a patronymic, which leaves one initial in <фам_ио> and an underscore for the
// missing one in <фио>. The surname has blanks around it and a small first letter, so the rows
// show that it is trimmed and that the token decides the case. Fields not set here stay empty, as
// the empty-code row needs.
TUserCodeData ivanov()
{
    TUserCodeData d;
    d.TabNum = QStringLiteral("00012345");
    d.Fam = QStringLiteral(" иванов ");
    d.Name = QStringLiteral("Пётр");
    d.OrgCode = QStringLiteral("77");
    d.DivisionCode = QStringLiteral("12");
    d.DivisionCodeEx = QStringLiteral("С");
    d.DepCode = QStringLiteral("305");
    return d;
}

}

// templates() tests the builder alone, with the used codes handed in as a set. fromDatabase and
// sampleTemplatesUseKnownTags go through GenerateUserCode, where the employee, the templates and
// the used codes come from rows. The last slot covers saving and loading the organisation's
// parameters.
class TestUserCode : public QObject {
    Q_OBJECT

private slots:
    // Runs before each slot and each data row, so a parameter changed by one of them does not
    // carry over to the next.
    void init() { SetDefaultParam(Param); }

    void templates_data()
    {
        QTest::addColumn<QString>("codeTemplate");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("unique");
        // The number after the colon is a width: 4 keeps the last four digits of 00012345, 10 pads
        // with zeros on the left, and 0 counts as 1.
        QTest::newRow("last digits of the tab number") << "u<ТабНом:4>" << QStringList{} << "u2345" << true;
        QTest::newRow("tab number padded") << "<ТабНом:10>" << QStringList{} << "0000012345" << true;
        QTest::newRow("tab number spec 0") << "<ТабНом:0>" << QStringList{} << "5" << true;
        QTest::newRow("small name and initials") << "<фам_ио>" << QStringList{} << "иванов_п" << true;
        QTest::newRow("capital initials") << "<ФИО>" << QStringList{} << "ИП_" << true;
        QTest::newRow("small initials") << "<фио>" << QStringList{} << "ип_" << true;
        QTest::newRow("transliterated") << "<Fam_IO>" << QStringList{} << "Ivanov_P" << true;
        QTest::newRow("transliterated small") << "<fio>" << QStringList{} << "ip_" << true;
        // The counter starts at 1 and moves on while the whole code is among the used ones.
        QTest::newRow("counter past used codes")
            << "<Фам_ИО><ПорНом>" << QStringList{"Иванов_П1", "Иванов_П2"} << "Иванов_П3" << true;
        // The text after the colon gives the counter both its first value and its least width: 001
        // starts at 1 with three digits, and 9 in the next row starts at 9 and grows to 10.
        QTest::newRow("counter with width") << "<КодПодр>-<ПорНом:001>" << QStringList{"12-001"} << "12-002" << true;
        QTest::newRow("counter grows past its width") << "a<ПорНом:9>" << QStringList{"a9"} << "a10" << true;
        QTest::newRow("counter compares exactly") << "a<ПорНом>" << QStringList{"A1"} << "a1" << true;
        QTest::newRow("organisation and department codes")
            << "<КодОрг><КодОтд:2><КодПодрДоп>" << QStringList{} << "7705С" << true;
        QTest::newRow("part naming no token") << "<abc>" << QStringList{} << "abc" << true;
        QTest::newRow("literal with a colon") << "<a:b>" << QStringList{} << "a" << true;
        // A stretch outside brackets is read as a token when the whole of it is a token's name;
        // the added hyphen in the next row makes it plain text.
        QTest::newRow("token outside brackets") << "ТабНом<ПорНом>" << QStringList{} << "000123451" << true;
        QTest::newRow("literal outside brackets") << "ТабНом-<ПорНом>" << QStringList{} << "ТабНом-1" << true;
        QTest::newRow("negative spec dropped") << "<ТабНом:-2>" << QStringList{} << "00012345" << true;
        // With no counter to vary the code, the clash cannot be resolved: the code is still
        // returned, but with Unique false. The next row shows that an empty code is not unique
        // either, even when no codes are used.
        QTest::newRow("used without counter") << "<фам_ио>" << QStringList{"иванов_п"} << "иванов_п" << false;
        QTest::newRow("empty code") << "<КодОргДоп>" << QStringList{} << "" << false;
    }

    void templates()
    {
        QFETCH(QString, codeTemplate);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QFETCH(bool, unique);
        const TUserCodeResult r = MakeUserCode(codeTemplate, ivanov(), QSet<QString>(existing.begin(), existing.end()));
        QCOMPARE(r.Code, expected);
        QCOMPARE(r.Unique, unique);
    }

    // Through the data module: the employee, division, department and organisation rows, the
    // resource's and the access level's templates, and the codes of other accounts.
    void fromDatabase()
    {
        Fixture f;
        // Rows that are referred to come before those that refer to them. The patronymic gives
        // this employee two initials, so his codes begin with Иванов_ПС. Account 3 holds an empty
        // code, and account 4 takes 77 on resource 2.
        f.open(QStringLiteral(
            "UPDATE tParam SET ParamValue='77' WHERE ParamID='OrgCode';"
            "INSERT INTO tDivision (DivisionID, Code, ShortName) VALUES (1, '12', 'Север');"
            "INSERT INTO tDepName (DepNameID, ShortName, Code) VALUES (1, 'ИТ', '305');"
            "INSERT INTO tDep (DepID, DivisionID, DepNameID) VALUES (1, 1, 1);"
            "INSERT INTO tEmployer (EmployerID, DivisionID, DepID, TabNum, Fam, Name, Otch) "
            "  VALUES (1, 1, 1, '00012345', 'Иванов', 'Пётр', 'Сергеевич');"
            "INSERT INTO tResource (ResourceID, Name, UserCodeTemplate) VALUES (1, 'АБС', '<Фам_ИО><ПорНом>'),"
            "  (2, 'Почта', '<КодОрг>'), (3, 'Пустой', '');"
            "INSERT INTO tAccessLevel (AccessLevelID, ResourceID, Name, UserCodeTemplate, MergeUserCodeTemplate) "
            "VALUES "
            "  (1, 2, 'merged', '<ТабНом>', 1), (2, 2, 'own', '<КодОтд>', 0), (3, 2, 'blank', ' ', 0);"
            "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, UserCode) VALUES "
            "  (1, 1, 1, 'Иванов_ПС1'), (2, 1, 1, 'Иванов_ПС2'), (3, 1, 1, ''), (4, 1, 2, '77');"));
        TMessageScript script;
        // The arguments are the employee, the resource, the access level and the account the code
        // is for, with 0 for no level or no account. Counters 1 and 2 are used, so account 3 gets
        // 3.
        QCOMPARE(f.dm.GenerateUserCode(1, 1, 0, 3), QStringLiteral("Иванов_ПС3"));
        QCOMPARE(f.dm.GenerateUserCode(1, 1, 0, 2), QStringLiteral("Иванов_ПС2")); // its own code is free
        // The merge flag of level 1 puts the resource's part first: 77, then 00012345. Level 2 has
        // no flag, so its own template replaces the resource's and gives 305.
        QCOMPARE(f.dm.GenerateUserCode(1, 2, 1, 0), QStringLiteral("7700012345"));
        QCOMPARE(f.dm.GenerateUserCode(1, 2, 2, 0), QStringLiteral("305"));
        QCOMPARE(script.count(), 0);

        QCOMPARE(f.dm.GenerateUserCode(1, 2, 3, 0), QString()); // blank level template: 77 is taken
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText,
            QStringLiteral("По заданному шаблону невозможно сгенерировать уникальный код пользователя"));
        // The detail shows the template that was applied, which is the resource's and not the
        // level's blank one, and the code that clashed.
        QCOMPARE(script.last().detailText,
            QStringLiteral("Шаблон кода пользователя: <КодОрг>\nСгенерированный код: 77\n\n"
                           "Для устранения этой проблемы необходимо изменить шаблон в параметрах ресурса."));
        QCOMPARE(script.last().kind, int(mkInformation));

        QCOMPARE(f.dm.GenerateUserCode(1, 3, 0, 0), QString());
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.last().text,
            QStringLiteral("Невозможно сгенерировать код пользователя.\nШаблон кода пользователя пуст."));
    }

    // "Получить значение" on every employee of the filled sample, for each of its resources and
    // access levels that has a template: the code is made, and no tag of the template is left in
    // it as its own name (a tag the builder does not know stays as text).
    void sampleTemplatesUseKnownTags()
    {
        Fixture f;
        QVERIFY(f.connectFile(f.make(QStringLiteral("sample.db"), {}, vt::DatabaseKind::Sample)));
        vt::Database& db = *f.dm.Connection();
        TMessageScript script;
        // One row for each resource alone, with level 0 and no level template, and one for each
        // access level. Both halves give the same four columns, which the loop reads by number.
        const vt::Rows targets = db.query(QStringLiteral(
            "SELECT ResourceID, 0, UserCodeTemplate, '' FROM tResource UNION ALL "
            "SELECT l.ResourceID, l.AccessLevelID, r.UserCodeTemplate, l.UserCodeTemplate FROM tAccessLevel l "
            "JOIN tResource r ON r.ResourceID=l.ResourceID"));
        const vt::Rows employees = db.query(QStringLiteral("SELECT EmployerID FROM tEmployer"));
        // Captures the name up to a colon and passes over the rest of the bracket: <ПорНом:001>
        // gives ПорНом.
        static const QRegularExpression tag(QStringLiteral("<([^<>:]*)[^<>]*>"));
        int made = 0;
        for (int t = 0; t < targets.rowCount(); ++t) {
            const QString templates = targets.value(t, 2).toString() + targets.value(t, 3).toString();
            if (templates.trimmed().isEmpty())
                continue;
            QStringList tags;
            for (auto m = tag.globalMatch(templates); m.hasNext();)
                tags << m.next().captured(1);
            // Without a tag, the check on names below would have nothing to compare and would pass
            // for any code.
            QVERIFY2(!tags.isEmpty(), qPrintable(templates));
            for (int e = 0; e < employees.rowCount(); ++e) {
                const QString code = f.dm.GenerateUserCode(
                    employees.value(e, 0).toInt(), targets.value(t, 0).toInt(), targets.value(t, 1).toInt(), 0);
                QVERIFY2(!code.isEmpty(), qPrintable(templates));
                for (const QString& name : std::as_const(tags))
                    QVERIFY2(!code.contains(name), qPrintable(templates + QStringLiteral(" gives ") + code));
                ++made;
            }
        }
        // Had the sample no employees or templates, the loops would check nothing and the slot
        // would still pass.
        QVERIFY(made > 0);
        QCOMPARE(script.count(), 0);
    }

    void organisationRequisites()
    {
        Fixture f;
        // Removes one row so that the first save must add it.
        f.open(QStringLiteral("DELETE FROM tParam WHERE ParamID='OrgCodeEx';"));
        TParamOrg org;
        org.OrgName = QStringLiteral("ООО \"Ромашка\" и 'сыновья'");
        org.OrgAddress = QStringLiteral("г. Москва");
        org.OrgCode = QStringLiteral("01");
        org.OrgCodeEx = QStringLiteral("lost");
        f.dm.SaveParamOrg(org);
        const TParamOrg back = f.dm.LoadParamOrg();
        QCOMPARE(back.OrgName, org.OrgName);
        QCOMPARE(back.OrgAddress, org.OrgAddress);
        QCOMPARE(back.OrgCode, org.OrgCode);
        // The missing row is written, and only once.
        QCOMPARE(back.OrgCodeEx, org.OrgCodeEx);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tParam WHERE ParamID='OrgCodeEx'")).toInt(), 1);
        // The row exists by now, so the second save must change it instead of adding another.
        org.OrgCodeEx = QStringLiteral("второй");
        // The cleared text must overwrite the old address instead of being passed over. QString()
        // compares equal to an empty text, so NULL and '' would both satisfy the check.
        org.OrgAddress.clear();
        f.dm.SaveParamOrg(org);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tParam WHERE ParamID='OrgCodeEx'")).toInt(), 1);
        QCOMPARE(f.scalar(QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID='OrgCodeEx'")).toString(),
            QStringLiteral("второй"));
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID='OrgAddress'")).toString(), QString());

        // Without a connection, saving and loading must both return without throwing, and the
        // loaded name must be empty.
        f.dm.Disconnect();
        f.dm.SaveParamOrg(org); // not connected: nothing
        QCOMPARE(f.dm.LoadParamOrg().OrgName, QString());
    }
};

QTEST_MAIN(TestUserCode)
#include "test_user_code.moc"
