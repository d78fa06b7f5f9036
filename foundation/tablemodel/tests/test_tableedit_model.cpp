// The definition and value model, without a database.
#include "TableFixture.h"

#include <QTest>

// Tests field definitions, checks, unique rules, joins and value handling of TTableEdit with no
// database attached. Most tests build a fresh TTableEdit, through the employer fixture or
// CreateFor, change it and compare the resulting state, so no test depends on another. The _data
// slots feed rows to the slot of the same name, which fetches the columns by name and type. Errors
// show up in two ways: the Add methods answer a bad definition with -1, while FieldByName,
// GetField, GetJoin and SetLookup throw.
class TestTableEditModel : public QObject {
    Q_OBJECT
private slots:
    void building()
    {
        TTableEdit t;
        fixture::defineEmployer(t);
        QCOMPARE(t.GetField(0)->Name, QStringLiteral("EmployerID"));
        QCOMPARE(t.GetField(0)->FieldType, teftKey);
        QCOMPARE(t.AddField("fio", "again", teftString, 5), -1); // names ignore case
        // The argument is spelled in Cyrillic letters, and ignoring case does not make them equal
        // to the Latin FIO.
        QCOMPARE(t.IndexOfField("фио"), -1);
        QCOMPARE(t.FieldByName("tabnum")->Caption, QStringLiteral("Табельный номер"));
        QVERIFY_THROWS_EXCEPTION(ERIndexNotFound, t.FieldByName("Nope"));
        QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, t.GetField(t.FieldCount()));
        QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, t.GetJoin(-1));
        QCOMPARE(t.AddCheck("Nope", 0, tectGreater, tesError, ""), -1);
        QCOMPARE(t.AddUnique("", "", tesError, ""), -1);
        // One unknown name in the list rejects the whole rule, even though FIO exists.
        QCOMPARE(t.AddUnique("Nope;FIO", "", tesError, ""), -1);
        QCOMPARE(t.AddJoin("  ", "", tejkBlocked, 0), -1);
        t.AddUnique("TabNum", "", tesError, "");
        t.AddUnique("TabNum;DepID", "", tesError, "");
        t.AddUnique("FIO", "", tesError, "");
        // Deleting by field name removes both rules that begin with TabNum, the single one and
        // "TabNum;DepID", so of three rules only the one on FIO is left.
        t.DeleteUnique("tabnum");
        QCOMPARE(t.UniqueCount(), 1);
        QCOMPARE(t.GetUnique(0)->FirstField, QStringLiteral("FIO"));
        // The list alternates keys and texts. Here "x" stands where the second key belongs and is
        // no number, so the call throws.
        QVERIFY_THROWS_EXCEPTION(Exception, t.SetLookup("StateID", teltList, "10;Работает;x;Уволен"));
    }

    void fieldNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("as written") << "TabNum" << 1;
        QTest::newRow("Latin case") << "TABnum" << 1;
        QTest::newRow("Cyrillic case") << "пАРОЛЬ" << 3;
        // Ё and ё differ only in case and match, but Е is a letter of its own, so the next row
        // finds nothing.
        QTest::newRow("ё for Ё") << "ёмкость" << 4;
        QTest::newRow("Е is not Ё") << "Емкость" << -1;
        QTest::newRow("alike but the last letter") << "TabNuz" << -1;
        QTest::newRow("a shorter name") << "Tab" << -1;
        QTest::newRow("a longer name") << "TabNumber" << -1;
        QTest::newRow("a Cyrillic lookalike") << "ТabNum" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void fieldNames()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        TTableEdit t;
        // CreateFor puts the key field at index 0, so the added fields get 1 to 4, the numbers
        // expected in the data rows. TabNup differs from TabNum in the last letter alone, which
        // catches a comparison that stops early.
        t.CreateFor("tX", "", "ID");
        t.AddField("TabNum", "", teftString, 10);
        t.AddField("TabNup", "", teftString, 10);
        t.AddField("Пароль", "", teftString, 10);
        t.AddField("Ёмкость", "", teftInteger, 0);
        QCOMPARE(t.IndexOfField(name), index);
        // FindField returns a null pointer for an unknown name, where FieldByName throws.
        QCOMPARE(t.FindField(name), index < 0 ? nullptr : t.GetField(index));
    }

    void joinSpecs_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QStringList>("expected"); // parent table, parent field, child table, child field
        QTest::newRow("parent and child")
            << "tDep>tEmployer(DepID)" << QStringList{"tDep", "DepID", "tEmployer", "DepID"};
        QTest::newRow("self join") << "tDivision(DivisionID)>tDivision(UpDivisionID)"
                                   << QStringList{"tDivision", "DivisionID", "tDivision", "UpDivisionID"};
        // A bare table name is taken as the child. The parent table and both field names then come
        // from CreateFor: tDivision and DivisionID.
        QTest::newRow("child only, defaults")
            << "tAccount" << QStringList{"tDivision", "DivisionID", "tAccount", "DivisionID"};
        QTest::newRow("blanks trimmed") << " tA ( X ) > tB ( Y ) " << QStringList{"tA", "X", "tB", "Y"};
    }
    void joinSpecs()
    {
        QFETCH(QString, spec);
        QFETCH(QStringList, expected);
        TTableEdit t;
        t.CreateFor("tDivision", "Подразделения", "DivisionID");
        // AddJoin returns the new index, which goes straight into GetJoin. A refused specification
        // would give -1 and end the test with an out-of-bounds exception.
        const TTableEditJoin* j = t.GetJoin(t.AddJoin(spec, "c", tejkDeleteRows, 0));
        QCOMPARE((QStringList{j->ParentTable, j->ParentField, j->ChildTable, j->ChildField}), expected);
    }

    void joinSeverities_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("severity");
        QTest::addColumn<int>("stored");
        // A blocked join is raised from 0 to 5 whatever was asked for. The joins of kinds 0 and 1
        // below never keep a stopping severity: 4 and 5 are stored as 3, 1 falls to 0 and 2 is
        // kept.
        QTest::newRow("blocked always stops") << 2 << 0 << 5;
        QTest::newRow("warning becomes question") << 0 << 4 << 3;
        QTest::newRow("error becomes question") << 1 << 5 << 3;
        QTest::newRow("information becomes silent") << 0 << 1 << 0;
        QTest::newRow("confirmation stays") << 1 << 2 << 2;
    }
    void joinSeverities()
    {
        QFETCH(int, kind);
        QFETCH(int, severity);
        QFETCH(int, stored);
        TTableEdit t;
        t.CreateFor("tA", "", "ID");
        QCOMPARE(int(t.GetJoin(t.AddJoin("tB", "", quint8(kind), quint8(severity)))->Severity), stored);
    }

    void valuesNormalised()
    {
        TTableEdit t;
        fixture::defineEmployer(t);
        TTableEditField* fio = t.FieldByName("FIO"); // Size 20
        fio->SetValue("Константинопольский Александр");
        // The text is cut to 20 characters. The first word has 19, so the blank after it is the
        // twentieth and stays.
        QCOMPARE(fio->Value.toString(), QStringLiteral("Константинопольский "));
        QVERIFY(fio->Assigned);
        TTableEditField* dep = t.FieldByName("DepID");
        dep->SetValue("12");
        QCOMPARE(dep->Value, QVariant(12));
        dep->SetValue("abc");
        // Text that is no number turns into 0, and for a reference 0 means that nothing is chosen,
        // so HasValue is false.
        QCOMPARE(dep->Value, QVariant(0));
        QVERIFY(!dep->HasValue());
        TTableEditField* state = t.FieldByName("StateID");
        state->SetValue(30);
        // The list of this field holds 10 and 20. A key outside it, such as 30, is replaced by 0.
        QCOMPARE(state->Value, QVariant(0));
        state->SetValue(20);
        QCOMPARE(state->Value, QVariant(20));
        // SetValue leaves the raw number as display text. The list text appears only once
        // RefreshDisplayValue has been called.
        QCOMPARE(state->DisplayValue(), QStringLiteral("20"));
        t.RefreshDisplayValue("StateID");
        QCOMPARE(state->DisplayValue(), QStringLiteral("Уволен"));
        TTableEditField* key = t.GetField(0);
        key->SetValue(5);
        // Setting the key field does not mark it as assigned, unlike FIO above.
        QVERIFY(!key->Assigned);
    }

    void hasValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("has");
        QTest::newRow("reference 0") << int(teftReference) << QVariant(0) << false;
        QTest::newRow("reference 3") << int(teftReference) << QVariant(3) << true;
        QTest::newRow("string empty") << int(teftString) << QVariant("") << false;
        QTest::newRow("string blank") << int(teftString) << QVariant("  ") << true;
        QTest::newRow("trim string blank") << int(teftTrimString) << QVariant("  ") << false;
        // Integer and boolean fields count as filled even when the variant is invalid, unlike
        // references, dates and strings, which have an empty state.
        QTest::newRow("integer unassigned") << int(teftInteger) << QVariant() << true;
        QTest::newRow("boolean unassigned") << int(teftBoolean) << QVariant() << true;
        QTest::newRow("date 0") << int(teftDate) << QVariant(0) << false;
        QTest::newRow("date today") << int(teftDate) << QVariant(40250) << true;
        // Dates have a valid range: 0 and 1000000 fall outside it, 40250 lies inside.
        QTest::newRow("date-time too large") << int(teftDateTime) << QVariant(1000000.0) << false;
        QTest::newRow("key blank text") << int(teftKey) << QVariant(" ") << false;
        QTest::newRow("key 0") << int(teftKey) << QVariant(0) << false;
        // For an image the flag alone is not enough: with value 1 but a null Picture the field has
        // no value.
        QTest::newRow("image without picture") << int(teftImage) << QVariant(1) << false;
    }
    void hasValue()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(bool, has);
        TTableEdit t;
        t.CreateFor("tX", "", "ID");
        TTableEditField* f = t.GetField(t.AddField("F", "F", TTableEditFieldType(type), 0));
        f->SetValue(value);
        QCOMPARE(f->HasValue(), has);
    }

    void defaultsAndChanges()
    {
        TTableEdit t;
        fixture::defineEmployer(t);
        t.FieldByName("StateID")->SetDefaultValue(10);
        t.FieldByName("StateID")->SetDefaultValue(99); // not in the list: normalised to 0
        QCOMPARE(t.FieldByName("StateID")->DefaultValue, QVariant(0));
        t.FieldByName("IsMain")->SetDefaultValue(true);
        // Storing a default does not touch the current value. SetDefaults copies the defaults into
        // the values, and only then is the table modified.
        QVERIFY(!t.IsModified());
        t.SetDefaults();
        QVERIFY(t.IsModified());
        QCOMPARE(t.FieldByName("IsMain")->Value, QVariant(true));
        QCOMPARE(t.FieldByName("IsMain")->DisplayValue(), QStringLiteral("Да"));
        t.SetAssigned(false);
        QVERIFY(!t.HasChanges(false));
        t.FieldByName("TabNum")->Service = true;
        t.FieldByName("TabNum")->SetValue("1");
        QVERIFY(t.HasChanges(false));
        // With true, HasChanges leaves service fields out, and TabNum is the only assigned field
        // here, so nothing remains to report.
        QVERIFY(!t.HasChanges(true));
        t.ClearValues();
        QVERIFY(!t.IsModified());
        QVERIFY(!t.FieldByName("TabNum")->Value.isValid());
    }

    void listLookupPositions()
    {
        TTableEdit t;
        fixture::defineEmployer(t);
        TTableEditField* state = t.FieldByName("StateID");
        QCOMPARE(state->LookupValue(1), QVariant(20));
        // Position 2 lies past the two list entries and gives 0 instead of an error.
        QCOMPARE(state->LookupValue(2), QVariant(0));
        state->NullText = "<нет>";
        QCOMPARE(state->LookupValue(0), QVariant(0));
        // NullText takes position 0, so each list entry moves up by one: 10 goes from position 0
        // to 1.
        QCOMPARE(state->LookupValue(1), QVariant(10));
        QStringList strings{"old"};
        t.FillListStrings("StateID", strings);
        // The previous content "old" is replaced, not appended to, and the null text comes first.
        QCOMPARE(strings, (QStringList{"<нет>", "Работает", "Уволен"}));
        QVERIFY(!t.FieldByName("FIO")->LookupValue(0).isValid());
    }

    void assignIsDeep()
    {
        TTableEdit a;
        fixture::defineEmployer(a);
        a.AddCheck("FIO", "", tectNotEqual, tesError, "");
        a.FieldByName("FIO")->SetValue("Иванов");
        a.FieldByName("Photo")->Picture = QImage(4, 3, QImage::Format_RGB32);
        a.ShowMessages = false;
        a.ErrorCode = teecCheck;
        TTableEdit b;
        b.Assign(a);
        QCOMPARE(b.FieldCount(), a.FieldCount());
        QCOMPARE(b.JoinCount(), a.JoinCount());
        QCOMPARE(b.CheckCount(), 1);
        QCOMPARE(b.FieldByName("FIO")->Value.toString(), QStringLiteral("Иванов"));
        QCOMPARE(b.FieldByName("Photo")->Picture.size(), QSize(4, 3));
        // The copied fields must point to their new owner. A pointer to the source would dangle
        // once that is destroyed.
        QCOMPARE(b.FieldByName("FIO")->Table, &b);
        // Definitions, values and pictures are copied, but the message switch and the last error
        // are not: b keeps its own true and teecNone.
        QVERIFY(b.ShowMessages);
        QCOMPARE(b.ErrorCode, teecNone);
        b.FieldByName("FIO")->SetValue("Петров");
        QCOMPARE(a.FieldByName("FIO")->Value.toString(), QStringLiteral("Иванов"));
    }

    void imageFlags()
    {
        TTableEdit t;
        fixture::defineEmployer(t);
        TTableEditField* photo = t.FieldByName("Photo");
        photo->Picture = QImage(2, 2, QImage::Format_RGB32);
        photo->SetImageFlag(false);
        QVERIFY(photo->Picture.isNull());
        // Clearing the flag drops the picture, stores 0 and marks the field as assigned, so the
        // removal counts as a change.
        QCOMPARE(photo->Value, QVariant(0));
        QVERIFY(photo->Assigned);
    }

    void noConnectionRunsNothing()
    {
        TTableEdit t;
        fixture::defineEmployer(t);
        t.FieldByName("FIO")->SetValue("x");
        QCOMPARE(t.Insert(), 0);
        QVERIFY(!t.ExecSQL("DELETE FROM tEmployer;", true));
        QCOMPARE(t.CountWhere(""), 0);
        QVariant v = 5;
        QVERIFY(!t.GetFieldValue("FIO", 1, v));
        // The output argument is reset on failure, so the 5 put in before does not survive as a
        // seeming result.
        QVERIFY(!v.isValid());
        QVERIFY(t.OpenSQL("SELECT 1;") == nullptr);
        QCOMPARE(t.BeginTrans(), 0);
        QVERIFY(!t.LoadByID(1));
        // A locked field cannot be compared with its stored value: the change is refused.
        t.FieldByName("DepID")->SetValue(3);
        t.FieldByName("DepID")->Editable = false;
        QVERIFY(!t.CheckLocked(1));
    }
};

// No GUI application is created. QImage works without one, whereas QPixmap would not.
QTEST_GUILESS_MAIN(TestTableEditModel)
#include "test_tableedit_model.moc"
