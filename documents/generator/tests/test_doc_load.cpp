// Loading a template run's data from the sample database: the blocks, their links and cross
// joins, the special values and how values become text.
#include "testsupport/DocFixture.h"

#include "data/passgen/StoredPassword.h"

using namespace vt::test;
using doctest::Fixture;

namespace {

// A run of the template on a one-row body holding the tags given, loaded but not written.
struct Run {
    Fixture& f;
    std::unique_ptr<TDoc> doc;

    Run(Fixture& f, TDocTemplate t, const TIntValues& ids, const QStringList& bodyTags,
        const QStringList& tableTags = {}, double docDate = 40909)
        : f(f)
    {
        QVector<QStringList> rows{
            {QStringLiteral("<%1:%2>").arg(qMax(1, int(bodyTags.size()))).arg(tableTags.isEmpty() ? 1 : 2)}};
        rows.append(QStringList{""} + bodyTags);
        if (!tableTags.isEmpty())
            rows.append(QStringList{"<ТД>"} + tableTags);
        f.addTemplate("load.xlt", TemplateSheet(rows));
        t.DocDate = docDate;
        doc = std::make_unique<TDoc>(f.context(), t, ids);
        doc->ExcelDoc().LoadTemplate(f.app, f.templateFolder() + "load.xlt");
        doc->LoadData();
    }

    // The text tag becomes for a record.
    QString value(TDataType type, int id, const QString& tag) const
    {
        QString text = tag;
        doc->ReplaceTags(type, id, text);
        return text;
    }
    const TDocData& block(TDataType type) const { return *doc->Block(type); }
};

TDBTemplate Kind(quint8 valueKind, const QString& modifier = {})
{
    TDBTemplate t;
    t.ValueKind = valueKind;
    t.Modifier = modifier;
    return t;
}

} // namespace

Q_DECLARE_METATYPE(TDBTemplate)

class TestDocLoad : public QObject {
    Q_OBJECT

private slots:
    void formatValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<TDBTemplate>("tmpl");
        QTest::addColumn<QString>("text");
        const QVariant date = 40909.75; // 1 January 2012, 18:00
        QTest::newRow("date") << date << Kind(tvkDate) << "01.01.2012";
        QTest::newRow("date in words") << date << Kind(tvkDate, "ПОЛН") << "1 января 2012 г.";
        QTest::newRow("short date") << date << Kind(tvkDate, "СОКР") << "01.01.12";
        QTest::newRow("date, other modifier") << date << Kind(tvkDate, "Д10") << "01.01.2012";
        QTest::newRow("no date") << QVariant(0.0) << Kind(tvkDate) << "00.00.0000";
        QTest::newRow("no date in words") << QVariant() << Kind(tvkDate, "ПОЛН") << "<нет даты>";
        QTest::newRow("no short date") << QVariant(QMetaType(QMetaType::Double)) << Kind(tvkDate, "СОКР") << "00.00.00";
        QTest::newRow("yes") << QVariant(1) << Kind(tvkBoolean) << "Да";
        QTest::newRow("no") << QVariant(0) << Kind(tvkBoolean) << "Нет";
        QTest::newRow("null is no") << QVariant() << Kind(tvkBoolean) << "Нет";
        QTest::newRow("stored password") << QVariant(EncodePassword("Qw7-rty")) << Kind(tvkPassword) << "Qw7-rty";
        QTest::newRow("plain stored password") << QVariant("Pa55word") << Kind(tvkPassword) << "Pa55word";
        QTest::newRow("text") << QVariant("0012") << Kind(tvkText) << "0012";
        QTest::newRow("whole float") << QVariant(3.0) << Kind(tvkText) << "3";
        QTest::newRow("null text") << QVariant() << Kind(tvkText) << "";
    }
    void formatValue()
    {
        QFETCH(QVariant, value);
        QFETCH(TDBTemplate, tmpl);
        QFETCH(QString, text);
        Fixture f;
        TDoc doc(f.context(), TDocTemplate(), {});
        QCOMPARE(doc.FormatValue(value, tmpl), text);
    }

    void passCardBlocks()
    {
        // Division files, employee documents, account rows: the path runs through the keys.
        Fixture f;
        Run run(f, Fixture::levels(40, 20, 40, 0, 0, 80), {101, 102, 104},
            {"<ТабНом>", "<ФИО>", "<НаимПодр>", "<ДатаДок:Полн>"}, {"<КодПольз>", "<Пароль>", "<НаимРес>"});
        QCOMPARE(run.doc->Path, (TDataTypes{40, 80, 50, 20}));
        QCOMPARE(run.block(dtEmployer).Level, dlDoc);
        QCOMPARE(run.block(dtAccount).Level, dlTable);
        QCOMPARE(run.block(dtKey).Level, dlNone);
        QCOMPARE(run.block(dtDivision).Level, dlFile);
        // Employees in the default order (FIO), accounts that are printed, by resource code.
        QCOMPARE(run.block(dtEmployer).IDs, (TIntValues{101, 104, 102}));
        QCOMPARE(run.block(dtAccount).IDs, (TIntValues{10001, 10002}));
        QCOMPARE(run.block(dtDivision).IDs, (TIntValues{102, 104}));
        QCOMPARE(run.value(dtEmployer, 101, "<ТабНом> <ФИО>"), QString("00000012 Иванова А.П."));
        QCOMPARE(run.value(dtEmployer, 101, "[<ДатаДок:Полн>]"), QString("[]")); // set while writing
        QCOMPARE(run.value(dtAccount, 10002, "<КодПольз>/<Пароль>/<НаимРес>"),
            QString("ivanova_b/Zx8cvb12/Бухгалтерский модуль"));
        // Accounts learnt the division of their employee; divisions reach accounts without a cross join.
        QCOMPARE(run.doc->LinkedIDs(dtDivision, dtAccount, 102), (TIntValues{10001, 10002}));
        QCOMPARE(run.doc->LinkedIDs(dtEmployer, dtAccount, 101), (TIntValues{10001, 10002}));
        QCOMPARE(run.doc->LinkedIDs(dtDivision, dtEmployer, 104), (TIntValues{104}));
        QCOMPARE(run.doc->LinkedIDs(dtOrganization, dtEmployer, 0), (TIntValues{101, 104, 102}));
        run.doc->PushRecord(dtDivision, 102);
        QCOMPARE(run.doc->GetChildIDs(dtEmployer), (TIntValues{101, 102}));
        run.doc->PushRecord(dtEmployer, 102);
        QCOMPARE(run.doc->GetChildIDs(dtAccount), TIntValues{}); // petrov's account is not printed
        run.doc->PopRecord();
        run.doc->PopRecord();
    }

    void crossJoinThroughAnotherBlock()
    {
        // Resource files with employee documents: employees and resources meet only in accounts.
        Fixture f;
        Run run(f, Fixture::levels(80, 60, 40, 0, 0, 0), {10001, 10002, 10005}, {"<ФИО>"});
        QCOMPARE(run.doc->Path, (TDataTypes{40, 80, 60}));
        QCOMPARE(run.doc->LinkedIDs(dtResource, dtEmployer, 101), (TIntValues{101, 105}));
        QCOMPARE(run.doc->LinkedIDs(dtResource, dtEmployer, 102), (TIntValues{101}));
        QVERIFY(!run.block(dtEmployer).CrossJoins.isEmpty());
    }

    void crossJoinThroughLinksOfAnotherLevel()
    {
        // Division files with resource documents: accounts learn their employee's division and
        // so link divisions to resources.
        Fixture f;
        Run run(f, Fixture::levels(20, 20, 60, 0, 0, 0), {102, 104}, {"<КодРес>"});
        QCOMPARE(run.doc->Path, (TDataTypes{20, 40, 80, 60}));
        QCOMPARE(run.doc->LinkedIDs(dtDivision, dtResource, 102), (TIntValues{101, 102}));
        QCOMPARE(run.doc->LinkedIDs(dtDivision, dtResource, 104), (TIntValues{101}));
    }

    void crossJoinAlongTheShortestPath()
    {
        // Account files with employee documents: no block links accounts, so the walk goes
        // from each account up to its employee.
        Fixture f;
        Run run(f, Fixture::levels(80, 80, 40, 0, 0, 0), {10001, 10002, 10005}, {"<ФИО>"});
        QCOMPARE(run.doc->Path, (TDataTypes{80, 40}));
        QCOMPARE(run.doc->LinkedIDs(dtAccount, dtEmployer, 10002), (TIntValues{101}));
        QCOMPARE(run.doc->LinkedIDs(dtAccount, dtEmployer, 10005), (TIntValues{105}));
        run.doc->PushRecord(dtAccount, 10005);
        QCOMPARE(run.doc->GetChildIDs(dtEmployer), (TIntValues{105}));
        run.doc->PopRecord();
    }

    void manyChosenRecordsReadTheWholeView()
    {
        // 201 accounts: no identifier list in the statement, the printing conditions stay, and
        // only the chosen printed accounts are kept.
        QString sql;
        for (int i = 0; i < 300; ++i)
            sql += QStringLiteral("INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, UserCode, "
                                  "PrintInDoc) VALUES (%1, 102, %2, 101, 'u%1', %3);\n")
                       .arg(20000 + i)
                       .arg(i % 10 == 0 ? 103 : 101)
                       .arg(i % 7 == 0 ? 0 : 1);
        Fixture f(sql);
        TIntValues ids;
        for (int i = 0; i < 201; ++i)
            ids.append(20000 + i);
        QStringList statements;
        f.db->setTrace([&](const QString& s) {
            if (s.contains("vDocAccount"))
                statements.append(s);
        });
        Run run(f, Fixture::levels(80, 0, 80, 0, 0, 0), ids, {"<КодПольз>"});
        f.db->setTrace({});
        QCOMPARE(statements.size(), 1);
        QVERIFY(!statements[0].contains("20000"));
        QVERIFY(statements[0].contains("(PrintInDoc=1) AND (ResourcePrintInDoc=1)"));
        int expected = 0;
        for (int i = 0; i < 201; ++i)
            expected += (i % 10 != 0 && i % 7 != 0) ? 1 : 0;
        const TDocData& accounts = run.block(dtAccount);
        QCOMPARE(int(accounts.Rows.size()), expected);
        for (int id : accounts.IDs)
            QVERIFY(id >= 20000 && id < 20201);
    }

    void resourcesNotPrinted()
    {
        Fixture f;
        Run run(f, Fixture::levels(60, 0, 60, 0, 0, 0), {101, 102, 103}, {"<КодРес>"});
        QCOMPARE(run.block(dtResource).IDs, (TIntValues{101, 102}));
        // Access levels have no printing condition, even under a resource that is not printed.
        Run levels(f, Fixture::levels(70, 0, 70, 0, 0, 0), {101, 104}, {"<НаимУрДост>"});
        QCOMPARE(levels.block(dtAccessLevel).IDs, (TIntValues{101, 104}));
    }

    void employerSpecialValues()
    {
        Fixture f("UPDATE tPerson SET FIO='Главный Г.Г.' WHERE DataTemplate='РукОрг';");
        Run run(f, Fixture::levels(40, 20, 40, 0, 0, 0), {101, 102, 104},
            {"<ДатаНачПер>", "<ДатаКонПер>", "<ДатаКонПер:Полн>", "<НаимРодПодр>", "<КодРодПодр>", "<КолУчЗап>",
                "<КолКл>", "<ДатаДок:Д10>", "<ПорНомДок:Д10>", "<НомДок:Д10>"});
        // Ivanova: two accounts (one of them not printed makes no difference to the periods).
        QCOMPARE(run.value(dtEmployer, 101, "<ДатаНачПер>|<ДатаКонПер>"), QString("01.01.2011|31.01.2011"));
        QCOMPARE(run.value(dtEmployer, 101, "<КолУчЗап>/<КолКл>"), QString("2/1"));
        // Orlova has no accounts: no begin date, the no-date texts for the end.
        QCOMPARE(run.value(dtEmployer, 104, "[<ДатаНачПер>]"), QString("[]"));
        QCOMPARE(run.value(dtEmployer, 104, "<ДатаКонПер>"), QString("00.00.0000"));
        QCOMPARE(run.value(dtEmployer, 104, "<ДатаКонПер:Полн>"), QString("<нет даты>"));
        QCOMPARE(run.value(dtEmployer, 104, "[<КолУчЗап>]"), QString("[]"));
        // Parent division: Северный lies under Филиалы; Центр has no parent and names itself.
        QCOMPARE(run.value(dtEmployer, 101, "<НаимРодПодр> <КодРодПодр>"), QString("Филиалы 01"));
        QCOMPARE(run.value(dtEmployer, 104, "<НаимРодПодр> <КодРодПодр>"), QString("Центр 04"));
        // The latest password card of Ivanova; Petrov has none.
        QCOMPARE(run.value(dtEmployer, 101, "<ДатаДок:Д10> №<ПорНомДок:Д10> <НомДок:Д10>"),
            QString("05.01.2011 №1 00000012/1"));
        QCOMPARE(run.value(dtEmployer, 102, "[<ДатаДок:Д10>]"), QString("[]"));
    }

    void organisationAndPersons()
    {
        Fixture f("UPDATE tPerson SET FIO='Главный Г.Г.', Post='Директор' WHERE DataTemplate='РукОрг';");
        TDocTemplate t = Fixture::levels(20, 10, 20, 0, 0, 0);
        Run run(f, t, {102, 104},
            {"<НаимОрг> <КодОрг>/<КодОргДоп>", "<ФИОРукОрг>, <ДолжРукОрг>", "<ФИОРукФил>", "<ОбщКолСотр>", "<КолСотр>",
                "<ФИОПольз> <КодПольз>", "<ДатаДок:Сокр>", "<АдресОрг>"});
        const TDocData& org = run.block(dtOrganization);
        QCOMPARE(org.Rows.size(), 1);
        QCOMPARE(
            run.value(dtOrganization, 0, "<НаимОрг> <КодОрг>/<КодОргДоп>"), QString("ООО \"Северный порт\" 0101/СП"));
        QCOMPARE(run.value(dtOrganization, 0, "<ФИОРукОрг>, <ДолжРукОрг>"), QString("Главный Г.Г., Директор"));
        QCOMPARE(run.value(dtOrganization, 0, "<ОбщКолСотр>"), QString("5"));
        QCOMPARE(run.value(dtOrganization, 0, "<ФИОПольз> <КодПольз>"), QString("Иванов И.И. Администратор"));
        QCOMPARE(run.value(dtOrganization, 0, "<ДатаДок:Сокр>"), QString("01.01.12"));
        QCOMPARE(run.value(dtOrganization, 0, "[<АдресОрг>]"), QString("[]"));
        // The division's own person; a division without one gets an empty text.
        QCOMPARE(run.value(dtDivision, 102, "<ФИОРукФил>"), QString("Петров О.И."));
        QCOMPARE(run.value(dtDivision, 104, "[<ФИОРукФил>]"), QString("[]"));
        QCOMPARE(run.value(dtDivision, 102, "<КолСотр>"), QString("2"));
    }

    void chosenSortOrder()
    {
        Fixture f;
        TDocTemplate t = Fixture::levels(40, 0, 40, 0, 0, 0);
        t.DocDataSort = 402; // by tab number
        Run run(f, t, {101, 102, 104, 105}, {"<ТабНом>"});
        QCOMPARE(run.block(dtEmployer).IDs, (TIntValues{101, 102, 104, 105}));
        // A sort text that is not a column list is not put into the statement.
        f.db->exec("UPDATE tDocDataSort SET FieldNames='TabNum; DROP TABLE tDoc' WHERE DocDataSortID=402;");
        Run bad(f, t, {101, 102, 104, 105}, {"<ТабНом>"});
        QCOMPARE(bad.block(dtEmployer).IDs, (TIntValues{101, 105, 104, 102}));
        QVERIFY(f.scalar("SELECT COUNT(*) FROM tDoc").toInt() > 0);
    }
};

QTEST_GUILESS_MAIN(TestDocLoad)
#include "test_doc_load.moc"
