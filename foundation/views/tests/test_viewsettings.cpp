/*
 * Turns a view's layout into one binary value and reads it back, to check that the user's changes
 * survive and that damaged data leaves a usable view. Define builds the program's own columns,
 * Customise lays user changes over them, and SettingsValue or SaveSettings gives the bytes that a
 * newly defined view then reads. The columns have to be defined before reading, because a stored
 * value rearranges and adjusts existing columns and adds none. The slots that use the registry
 * share one key, which init deletes before each slot.
 */
#include "foundation/message/RMessage.h"
#include "foundation/views/TableView.h"
#include "platform/registry/Registry.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The key shared by the slots that use the registry. The value name under it is the view's
// SettingsName.
const QString kKey = QStringLiteral("\\Software\\Vortelin\\Tables");

// The definition a stored value is read into.
std::unique_ptr<TTableView> Define(bool withPhone = false, bool withDep = true)
{
    // With the default flags this gives five fields: EmployerID, TabNum, FIO, DepName and
    // BirthDate, the key and BirthDate hidden. The flags imitate a program whose columns changed
    // after the settings were stored.
    auto v = std::make_unique<TTableView>(
        QStringLiteral("vEmployer"), QStringLiteral("Сотрудники"), QStringLiteral("EmployerID"));
    v->AddField(QStringLiteral("TabNum"), QStringLiteral("Табельный номер"), tvftString, 80, taCenter, 1);
    v->AddField(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), tvftString, 140, taCenter, 1);
    if (withDep)
        v->AddField(QStringLiteral("DepName"), QStringLiteral("Отдел"), tvftList, 160, taCenter, 1);
    v->AddField(QStringLiteral("BirthDate"), QStringLiteral("Дата рождения"), tvftDate, 100, taCenter, 0);
    if (withPhone)
        v->AddField(QStringLiteral("Phone"), QStringLiteral("Телефон"), tvftString, 100, taCenter, 1);
    // Search index 0 is TabNum and 1 is FIO. Both columns exist whatever the flags, so the search
    // list has two entries in each variant.
    v->SetSearchFields(QStringLiteral("TabNum;FIO"));
    // Used as the name of the registry value, so views saved under one key need different names.
    v->SettingsName = QStringLiteral("EmployerMain");
    return v;
}

// The user's changes: order, captions, widths, fonts, sorts, filters, schemes.
void Customise(TTableView& v)
{
    // FIO moves ahead of the key, so the stored order differs from the defined one.
    v.MoveField(v.IndexOfField(QStringLiteral("FIO")), 0);
    TTableViewField* fio = v.FieldByName(QStringLiteral("FIO"));
    fio->Caption = QStringLiteral("Фамилия И.О.");
    fio->Width = 333;
    fio->Alignment = taLeftJustify;
    fio->FontDefault = false;
    fio->Font.Name = QStringLiteral("Tahoma");
    fio->Font.Size = 11;
    fio->Font.Bold = true;
    fio->Font.Underline = true;
    fio->Fixed = true;
    v.FieldByName(QStringLiteral("BirthDate"))->Visible = true;
    // Writing the member directly skips the check that SetVisible makes for the last visible
    // column.
    v.FieldByName(QStringLiteral("TabNum"))->Visible = false;
    v.Font.Name = QStringLiteral("Courier New");
    v.Font.Size = 9;
    v.SetSavedSearchIndex(1);

    TTableViewSort s1, s2;
    s1.Add(QStringLiteral("FIO"), 1);
    s1.Caption = QStringLiteral("По имени");
    s2.Add(QStringLiteral("DepName"), 0);
    // Of the two sorts this one is checked, so it has to be the active one after loading.
    s2.Checked = true;
    s2.Caption = QStringLiteral("По отделу");
    v.AddSort(&s1);
    v.AddSort(&s2);

    TTableViewFilter f;
    f.Caption = QStringLiteral("Иваны");
    f.Mode = ltOr;
    const int c = f.Add(QStringLiteral("FIO"), tvftString, QStringLiteral("Иван"), tvctSubStr);
    f.GetField(c).AddValue(QStringLiteral("Пётр")); // only the first value is stored
    const int d = f.Add(QStringLiteral("BirthDate"), tvftDate, 45000, tvctLess);
    // With this kind the 45000 is not used when the condition is resolved, so the kind has to be
    // stored along with the value.
    f.GetField(d).ValueKind = fvkToday;
    f.GetField(d).LinkType = ltOr;
    v.AddFilter(&f);
    // The filter is in use when the view is saved. The round trip expects it back in the list, but
    // neither active nor checked.
    v.ApplyFilter(v.GetFilter(0));

    TTableViewColorScheme cs;
    cs.Caption = QStringLiteral("Отделы");
    cs.Checked = true;
    TTableViewColorSchemeField r;
    r.FieldName = QStringLiteral("DepName");
    r.FieldType = tvftList;
    r.UseCondition = true;
    r.ApplyToRow = true;
    r.CompareType = tvctBeginStr;
    r.Value = QStringLiteral("Бух");
    r.TextColor = 0x0000FF;
    r.SelectedColor = 0x00FF00;
    r.ColorSetIndex = 3;
    cs.AddField(r);
    v.AddColorScheme(&cs);
    // SaveSettings writes nothing while this flag is false.
    v.Modified = true;
}

QStringList Order(const TTableView& v)
{
    // Hidden columns get a minus after the name, so comparing one list checks order and visibility
    // together.
    QStringList names;
    for (int i = 0; i < v.FieldCount(); ++i)
        names << v.GetField(i)->FieldName + (v.GetField(i)->Visible ? QString() : QStringLiteral("-"));
    return names;
}

// Spaces are taken out first, so the expected bytes can be grouped for reading.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

} // namespace

class TestViewSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function. Without it a value stored by one slot would
    // still be there when savesOnlyWhenModified expects none.
    void init() { vt::Registry::deleteKey(kKey); }
    void writesTheTaggedLayout();
    void roundTripThroughRegistry();
    void savesOnlyWhenModified();
    void definitionChangesAfterStoring();
    void fontOutsideTheFiveNames();
    void dateValuesKeepTheirDay();
    void readsOldFixedBlocks();
    void cutValuesLeaveTheDefinition();
    void randomValuesLeaveTheDefinition();
    void noVisibleColumnKeepsTheLast();
};

void TestViewSettings::writesTheTaggedLayout()
{
    // One column besides the key and one entry of each kind keep the value short enough to be
    // written out byte by byte.
    TTableView v(QStringLiteral("t"), QStringLiteral("T"), QStringLiteral("ID"));
    v.AddField(QStringLiteral("FIO"), QStringLiteral("Ф"), tvftString, 100, taLeftJustify, 1);
    TTableViewField* f = v.FieldByName(QStringLiteral("FIO"));
    f->FontDefault = false;
    f->Font.Name = QStringLiteral("Arial");
    f->Font.Size = 10;
    f->Font.Bold = true;
    f->Main = true;
    TTableViewSort s;
    s.Checked = true;
    s.Caption = QStringLiteral("s");
    s.Add(QStringLiteral("FIO"), 1);
    v.AddSort(&s);
    TTableViewFilter flt;
    flt.Caption = QStringLiteral("f");
    flt.Add(QStringLiteral("FIO"), tvftString, QStringLiteral("и"), tvctBeginStr);
    flt.Add(QStringLiteral("ID"), tvftInteger, QVariant(), tvctGreater); // no value: stored as 0
    v.AddFilter(&flt);
    TTableViewColorScheme cs;
    cs.Caption = QStringLiteral("c");
    TTableViewColorSchemeField r;
    r.FieldName = QStringLiteral("FIO");
    r.FieldType = tvftString;
    r.UseCondition = true;
    r.CompareType = tvctEqual;
    r.Value = QStringLiteral("и");
    r.TextColor = 0x0000FF;
    cs.AddField(r);
    v.AddColorScheme(&cs);
    // Pins the stored form exactly. Values written earlier have to stay readable, so a failure
    // here means that the form itself has changed, even if the round trip still works.
    const QByteArray expected =
        Hex("FF 40 03 FF 50 02 03 03 08 04 00 FF"
            " 41 01 02 49 44 02 02 49 44 03 00 04 28 00 06 02 07 01 10 00 11 05 FF"
            " 41 01 03 46 49 4F 02 01 D4 03 01 04 64 00 06 00 07 00 50 02 01 03 0A 04 01 FF 10 01 11 05 FF"
            " 43 02 01 01 01 73 51 01 03 46 49 4F 02 01 FF FF"
            " 44 01 01 66 02 00"
            " 52 01 03 46 49 4F 02 06 03 00 04 00 22 01 E8 FF"
            " 52 01 02 49 44 02 00 03 00 04 00 20 00 00 00 00 FF FF"
            " 45 02 00 01 01 63 53 01 03 46 49 4F 02 01 03 00 04 00 05 FF 00 00 00 06 FF FF FF FF"
            " 07 FF FF FF FF 08 FF FF FF FF 09 FF FF FF FF 0A 02 0B 00 22 01 E8 FF FF"
            " FF");
    // Both sides are compared as spaced hex text, so that a failure prints bytes that can be read.
    QCOMPARE(v.SettingsValue().toHex(' '), expected.toHex(' '));
}

void TestViewSettings::roundTripThroughRegistry()
{
    auto a = Define();
    Customise(*a);
    a->SaveSettings(kKey);
    // The registry holds the bytes of SettingsValue unchanged, which is why other slots can test
    // reading without the registry.
    QCOMPARE(vt::Registry::readBinary(kKey, QStringLiteral("EmployerMain")), a->SettingsValue());

    auto b = Define();
    // Loading has to clear this flag, or a view that was only loaded would be written again at the
    // next save.
    b->Modified = true;
    b->LoadSettings(kKey);
    QVERIFY(!b->Modified);
    QCOMPARE(Order(*b),
        QStringList({QStringLiteral("FIO"), QStringLiteral("EmployerID-"), QStringLiteral("TabNum-"),
            QStringLiteral("DepName"), QStringLiteral("BirthDate")}));
    const TTableViewField* fio = b->FieldByName(QStringLiteral("FIO"));
    QCOMPARE(fio->Caption, QStringLiteral("Фамилия И.О."));
    // The user's caption does not replace the default one, so the program's own caption is still
    // known after loading.
    QCOMPARE(fio->DefaultCaption, QStringLiteral("Ф.И.О."));
    QCOMPARE(fio->Width, 333);
    QCOMPARE(fio->Alignment, taLeftJustify);
    QVERIFY(!fio->FontDefault);
    QCOMPARE(fio->Font, a->FieldByName(QStringLiteral("FIO"))->Font);
    QVERIFY(fio->Fixed);
    QCOMPARE(b->Font.Name, QStringLiteral("Courier New"));
    QCOMPARE(b->Font.Size, 9);
    QCOMPARE(b->SavedSearchIndex(), 1);
    QCOMPARE(b->SearchIndex(), 1);
    // two sorts of one field each; the checked one is in use
    QCOMPARE(b->SortCount(), 2);
    QCOMPARE(b->GetSort(0)->FieldCount(), 1);
    QCOMPARE(b->GetSort(1)->Caption, QStringLiteral("По отделу"));
    QVERIFY(b->SortActive);
    // Nothing here calls ApplySort: loading itself puts the checked sort into the working sort.
    QCOMPARE(b->Sort()->GetOrderBy(), QStringLiteral("[DepName] ASC"));
    // the filter keeps the first value of each condition and is not in use
    QCOMPARE(b->FilterCount(), 1);
    const TTableViewFilter* f = b->GetFilter(0);
    QCOMPARE(f->Mode, ltOr);
    QCOMPARE(f->FieldCount(), 2);
    QCOMPARE(f->GetField(0).ValueCount(), 1);
    QCOMPARE(f->GetField(0).FirstValue().toString(), QStringLiteral("Иван"));
    QCOMPARE(f->GetField(0).FieldType, tvftString);
    QCOMPARE(f->GetField(1).FieldType, tvftDate);
    QCOMPARE(f->GetField(1).ValueKind, fvkToday);
    QCOMPARE(f->GetField(1).LinkType, ltOr);
    QVERIFY(!b->FilterActive);
    QVERIFY(!f->Checked);
    // the checked scheme is merged
    QVERIFY(b->ColorSchemeActive);
    QCOMPARE(b->ColorScheme()->FieldCount(), 1);
    const TTableViewColorSchemeField& r = b->ColorScheme()->GetField(0);
    QCOMPARE(r.Value.toString(), QStringLiteral("Бух"));
    QCOMPARE(r.TextColor, 0x0000FF);
    QCOMPARE(r.SelectedColor, 0x00FF00);
    // A colour that was not set comes back as -1. Read as 0 it would be a real colour, black.
    QCOMPARE(r.FirstRowColor, -1);
    QCOMPARE(r.ColorSetIndex, 3);
    QVERIFY(r.ApplyToRow);
    QCOMPARE(r.CompareType, tvctBeginStr);
    // read and written again, the value is the same
    QCOMPARE(b->SettingsValue(), a->SettingsValue());
}

void TestViewSettings::savesOnlyWhenModified()
{
    auto a = Define();
    // Building a view with Define does not count as a modification, so this call must not create
    // the value.
    a->SaveSettings(kKey);
    QVERIFY(!vt::Registry::valueExists(kKey, QStringLiteral("EmployerMain")));
    auto b = Define();
    b->LoadSettings(kKey); // nothing stored: the definition stays
    QCOMPARE(Order(*b), Order(*Define()));
    TTableViewList list;
    const int i = list.Add(QStringLiteral("vEmployer"), QStringLiteral("Сотрудники"), QStringLiteral("EmployerID"));
    // SaveModified takes the value name from the view, so the name is set before the call.
    list.GetView(i)->SettingsName = QStringLiteral("Other");
    list.GetView(i)->Modified = true;
    list.SaveModified(kKey);
    QVERIFY(vt::Registry::valueExists(kKey, QStringLiteral("Other")));
    QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, list.GetView(1));
}

void TestViewSettings::definitionChangesAfterStoring()
{
    auto a = Define();
    Customise(*a);
    a->SaveSettings(kKey);
    // the program now has a Phone column and no DepName column
    auto b = Define(true, false);
    b->LoadSettings(kKey);
    // Columns known to the stored value come first, in its order, and DepName is skipped because
    // it is no longer defined. Phone is missing from the value, so it goes to the end and is
    // hidden, although its definition shows it.
    QCOMPARE(Order(*b),
        QStringList({QStringLiteral("FIO"), QStringLiteral("EmployerID-"), QStringLiteral("TabNum-"),
            QStringLiteral("BirthDate"), QStringLiteral("Phone-")}));
    // the sort on DepName lost its only field and is gone; the rule on DepName too
    QCOMPARE(b->SortCount(), 1);
    // The sort that was dropped was the checked one. The sort on FIO that remains is unchecked, so
    // no sort is active.
    QVERIFY(!b->SortActive);
    QCOMPARE(b->ColorSchemeCount(), 0);
    // Both filter conditions use columns that still exist, FIO and BirthDate.
    QCOMPARE(b->GetFilter(0)->FieldCount(), 2);
}

void TestViewSettings::fontOutsideTheFiveNames()
{
    auto a = Define();
    // This name is not in the font list, so it is stored as index 0 and the name itself is lost.
    a->Font.Name = QStringLiteral("DejaVu Sans");
    a->FieldByName(QStringLiteral("FIO"))->FontDefault = false;
    // Matched without regard to case as index 5, so it comes back in the spelling of the list.
    a->FieldByName(QStringLiteral("FIO"))->Font.Name = QStringLiteral("times new roman");
    const QByteArray value = a->SettingsValue();
    QCOMPARE(quint8(value[6]), quint8(0)); // the view font's name index
    auto b = Define();
    b->Font.Name = QStringLiteral("Arial");
    // Index 0 does not mean that the current font is kept: it is read as MS Sans Serif and
    // replaces the Arial set just before.
    b->ReadSettingsValue(value);
    QCOMPARE(b->Font.Name, QStringLiteral("MS Sans Serif"));
    QCOMPARE(b->FieldByName(QStringLiteral("FIO"))->Font.Name, QStringLiteral("Times New Roman"));
}

void TestViewSettings::dateValuesKeepTheirDay()
{
    // a condition and a rule on the date column given a calendar date keep that day when stored
    auto a = Define();
    TTableViewFilter f;
    // Dates are stored as day counts: this one becomes 45000, and the rule's date and time at noon
    // becomes 45000.5.
    f.Add(QStringLiteral("BirthDate"), tvftDate, QDate(2023, 3, 15), tvctLess);
    a->AddFilter(&f);
    TTableViewColorScheme cs;
    TTableViewColorSchemeField r;
    r.FieldName = QStringLiteral("BirthDate");
    r.FieldType = tvftDate;
    r.Value = QDateTime(QDate(2023, 3, 15), QTime(12, 0));
    cs.AddField(r);
    a->AddColorScheme(&cs);
    auto b = Define();
    b->ReadSettingsValue(a->SettingsValue());
    QCOMPARE(b->GetFilter(0)->GetField(0).FirstValue().toDouble(), 45000.0);
    QCOMPARE(b->GetColorScheme(0)->GetField(0).Value.toDouble(), 45000.5);
    // The loaded value goes into the SQL as a bare day number and not as quoted date text.
    QCOMPARE(b->GetFilter(0)->GetSQL(), QStringLiteral("((([BirthDate] < 45000)))"));
}

void TestViewSettings::readsOldFixedBlocks()
{
    // Builds by hand a value in the fixed-block form. It starts with the font number, here 2,
    // where the tagged form starts with 0xFF. The order matters: the header with its counts, then
    // the columns, the sort, the filter and the scheme, as many of each as the header says.
    TByteArray o;
    auto header = [&](quint8 font, quint8 size, quint8 cols, quint8 sorts, quint8 filters, quint8 search,
                      quint8 schemes) {
        // Ten bytes of data, then zeros up to a fixed size of 32.
        o.WriteByte(font);
        o.WriteByte(size);
        o.WriteBoolean(true);
        o.WriteBoolean(false);
        o.WriteBoolean(false);
        o.WriteByte(cols);
        o.WriteByte(sorts);
        o.WriteByte(filters);
        o.WriteByte(search);
        o.WriteByte(schemes);
        for (int i = 10; i < 32; ++i)
            o.WriteByte(0);
    };
    auto column = [&](bool visible, quint16 width, quint8 align, const QString& name, const QString& caption) {
        // Ten bytes of data, the width taking two of them, then filler up to 16, with the name and
        // the caption after the fixed part. The filler is not zero, so a reader that took it for
        // settings would pick up odd values.
        o.WriteBoolean(visible);
        o.WriteWord(width);
        o.WriteByte(align);
        o.WriteBoolean(true);
        o.WriteByte(3);
        o.WriteByte(8);
        o.WriteBoolean(false);
        o.WriteBoolean(false);
        o.WriteBoolean(false);
        for (int i = 10; i < 16; ++i)
            o.WriteByte(0xEE);
        o.WriteString(name);
        o.WriteString(caption);
    };
    // Font 2 is Courier New at size 10. Two columns follow, then one sort, one filter and one
    // scheme; search index 1 is FIO.
    header(2, 10, 2, 1, 1, 1, 1);
    column(true, 200, 1, QStringLiteral("DepName"), QStringLiteral("Отдел (старый)"));
    column(true, 90, 0, QStringLiteral("TabNum"), QStringLiteral("Таб. №"));
    o.WriteBoolean(true);
    // Two sort fields are announced. Both have to be read to reach the filter behind them,
    // although Gone has no column and is dropped.
    o.WriteByte(2);
    o.WriteByte(0);
    o.WriteByte(0); // sort
    o.WriteString(QStringLiteral("Старая"));
    // The direction stands before the field name, and 1 means descending.
    o.WriteByte(1);
    o.WriteString(QStringLiteral("TabNum"));
    o.WriteByte(0);
    o.WriteString(QStringLiteral("Gone"));
    o.WriteByte(ltOr);
    o.WriteByte(1);
    o.WriteByte(0);
    o.WriteByte(0); // filter
    o.WriteString(QStringLiteral("Ф"));
    // Type, comparison, value kind and link take one byte each and come before the field name and
    // the value.
    o.WriteByte(tvftString);
    o.WriteByte(tvctBeginStr);
    o.WriteByte(fvkValue);
    o.WriteByte(ltAnd);
    o.WriteString(QStringLiteral("FIO"));
    o.WriteString(QStringLiteral("Ив"));
    o.WriteBoolean(true);
    o.WriteByte(1);
    o.WriteByte(0);
    o.WriteByte(0); // scheme
    o.WriteString(QStringLiteral("Цвет"));
    o.WriteBoolean(true);
    o.WriteBoolean(false);
    o.WriteByte(2);
    // Five colours in a row with -1 for none. The fourth is the second row colour that is checked
    // at the end.
    for (int c : {0xFF, -1, -1, 0x00FFFF, -1})
        o.WriteInteger(c);
    o.WriteByte(tvftDate);
    o.WriteByte(tvctLess);
    o.WriteByte(fvkToday);
    o.WriteString(QStringLiteral("BirthDate"));
    // The value of a date rule is written as a day count, where the string condition above has
    // text. The reader has to go by the field type, which comes earlier in the rule.
    o.WriteDateTime(45000);

    auto v = Define();
    const TTableViewField* fio = v->FieldByName(QStringLiteral("FIO"));
    const bool fixedBefore = fio->Fixed;
    vt::Registry::writeBinary(kKey, QStringLiteral("EmployerMain"), o.Data());
    v->LoadSettings(kKey);
    // DepName and TabNum lead in the stored order. The other three follow in the order of the
    // definition and are hidden, FIO too, although its definition shows it.
    QCOMPARE(Order(*v),
        QStringList({QStringLiteral("DepName"), QStringLiteral("TabNum"), QStringLiteral("EmployerID-"),
            QStringLiteral("FIO-"), QStringLiteral("BirthDate-")}));
    QCOMPARE(v->Font.Name, QStringLiteral("Courier New"));
    QCOMPARE(v->Font.Size, 10);
    QVERIFY(v->Font.Bold);
    QCOMPARE(v->FieldByName(QStringLiteral("DepName"))->Caption, QStringLiteral("Отдел (старый)"));
    QCOMPARE(v->FieldByName(QStringLiteral("DepName"))->Width, 200);
    // The stored alignment number 1 is read as right-justified.
    QCOMPARE(v->FieldByName(QStringLiteral("DepName"))->Alignment, taRightJustify);
    QCOMPARE(fio->Fixed, fixedBefore);
    QCOMPARE(v->SearchIndex(), 1);
    QCOMPARE(v->SortCount(), 1);
    // The field Gone has disappeared from the sort, while TabNum keeps its descending direction.
    QCOMPARE(v->Sort()->GetOrderBy(), QStringLiteral("[TabNum] DESC"));
    QCOMPARE(v->GetFilter(0)->GetField(0).FirstValue().toString(), QStringLiteral("Ив"));
    QCOMPARE(v->GetFilter(0)->Mode, ltOr);
    QCOMPARE(v->ColorScheme()->GetField(0).Value.toDouble(), 45000.0);
    QCOMPARE(v->ColorScheme()->GetField(0).ValueKind, fvkToday);
    QCOMPARE(v->ColorScheme()->GetField(0).SecondRowColor, 0x00FFFF);
    // written back in the tagged form
    v->Modified = true;
    // Loading does not leave the view marked as modified, so without the flag set above this save
    // would keep the old block.
    v->SaveSettings(kKey);
    const QByteArray now = vt::Registry::readBinary(kKey, QStringLiteral("EmployerMain"));
    QCOMPARE(now.left(2), Hex("FF 40"));
    auto w = Define();
    w->LoadSettings(kKey);
    QCOMPARE(Order(*w), Order(*v));
    // The converted value is stable: loaded and composed again, it gives the same bytes.
    QCOMPARE(w->SettingsValue(), now);
}

void TestViewSettings::cutValuesLeaveTheDefinition()
{
    auto a = Define();
    Customise(*a);
    const QByteArray full = a->SettingsValue();
    // The value of an untouched definition. Comparing whole values shows a change in any setting
    // that is stored.
    const QByteArray pristine = Define()->SettingsValue();
    // Stops one byte short of the full value. A value cut at any point has to be refused as a
    // whole: if columns were changed before the missing end was noticed, a late cut would leave a
    // half-applied layout.
    for (int n = 1; n < full.size(); ++n) {
        auto v = Define();
        v->ReadSettingsValue(full.left(n));
        QVERIFY2(v->SettingsValue() == pristine, qPrintable(QStringLiteral("cut at %1").arg(n)));
    }
    auto v = Define();
    // The uncut value is accepted, so the refusals above come from the cut and not from the
    // content.
    v->ReadSettingsValue(full);
    QCOMPARE(v->SettingsValue(), full);
}

void TestViewSettings::randomValuesLeaveTheDefinition()
{
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    QRandomGenerator rnd(20240517);
    TMessageScript script;
    // Random bytes may hide each column, which raises a warning; the default answer lets the loop
    // go on.
    script.setDefaultAnswer(mrOk);
    auto a = Define();
    Customise(*a);
    const QByteArray good = a->SettingsValue();
    for (int i = 0; i < 3000; ++i) {
        // Between 1 and 400 bytes, since bounded(400) gives 0 to 399.
        QByteArray value(1 + int(rnd.bounded(400)), '\0');
        for (char& c : value)
            c = char(rnd.bounded(256));
        // The tagged form starts with 0xFF, so these values are sure to reach its reader. The last
        // third keeps its random first byte.
        if (i % 3 == 0)
            value[0] = char(0xFF);
        if (i % 3 == 1) { // a good value with a few bytes spoilt
            value = good;
            // The places may coincide and a new byte may equal the old one, so at most three bytes
            // differ.
            for (int k = 0; k < 3; ++k)
                value[int(rnd.bounded(int(good.size())))] = char(rnd.bounded(256));
        }
        auto v = Define();
        v->ReadSettingsValue(value);
        // A spoilt value can still be readable, so its content is not compared. The checks are
        // that no column was gained or lost, that at least one is visible, that the search index
        // fits its list, that the SQL can be composed and that the alignments stay within the
        // enumeration.
        QCOMPARE(v->FieldCount(), 5);
        QVERIFY(v->VisibleFieldCount() >= 1);
        QVERIFY(v->SearchIndex() >= 0 && v->SearchIndex() < v->SearchFieldCount());
        v->GetSelectSQL();
        for (int k = 0; k < v->FieldCount(); ++k)
            QVERIFY(v->GetField(k)->Alignment <= taWidthJustify);
    }
}

void TestViewSettings::noVisibleColumnKeepsTheLast()
{
    TMessageScript script;
    // Supplies the answer to the one warning that reading raises.
    script.answer(mrOk);
    auto a = Define();
    // The member is written directly because SetVisible would refuse to hide the last visible
    // column.
    for (int i = 0; i < a->FieldCount(); ++i)
        a->GetField(i)->Visible = false;
    const QByteArray value = a->SettingsValue();
    auto b = Define();
    b->ReadSettingsValue(value);
    // BirthDate, the last of the five, is shown although both the definition and the stored value
    // hide it. The rule that a table keeps one visible column outranks them.
    QCOMPARE(b->VisibleFieldCount(), 1);
    QVERIFY(b->GetField(b->FieldCount() - 1)->Visible);
    // One warning is raised for the whole value and not one for each hidden column.
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().kind, int(mkWarning));
    QCOMPARE(script.last().mainText, QStringLiteral("В таблице должно присутствовать хотя бы одно поле"));
    QCOMPARE(script.last().detailText, QStringLiteral("Таблица: \"Сотрудники\"\r\rДействие не выполнено"));
    QCOMPARE(script.last().buttonSet, mbsOK);
}

// Nothing here needs a GUI application. The moc include has to stay because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestViewSettings)
#include "test_viewsettings.moc"
