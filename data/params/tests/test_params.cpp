/*
 * Checks loading and saving of the parameters against the real settings store, in both directions.
 * Some tests write raw values through Registry and look at the loaded record; others save a record
 * and look at the raw values. Each test starts with an empty store because init deletes its file,
 * so a test must write all the stored values it relies on.
 */
#include "data/params/ParamStorage.h"
#include "data/passgen/StoredPassword.h"
#include "foundation/files/RUtils.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QtTest>

using vt::Registry;

namespace {
const QString Key = "\\Software\\Vortelin";
const QString TreeKey = Key + "\\ControlTree";
} // namespace

class TestParams : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and before every data row, so rows cannot see
    // each other's values.
    void init() { QFile::remove(Registry::filePath()); }
    void emptyStoreKeepsDefaults();
    void saveAndLoadGiveTheSameRecord();
    void iconIndexesStayInTheirGroups_data();
    void iconIndexesStayInTheirGroups();
    void rememberedNodesNeedPositiveNumbers();
    void onlyExpandedNodesOfTheirKindsAreStored();
    void filterSets_data();
    void filterSets();
    void passwordIsNeverStoredPlain();
    void malformedValuesKeepDefaults();
    void missingGroupStaysAsItIs();
    void storedNamesAndForms();
};

void TestParams::emptyStoreKeepsDefaults()
{
    SetProgramDir("/opt/vortelin/");
    TParam p;
    // A value unlike the default of 8, to show that LoadParam resets the record before reading.
    p.Common.TabNumLength = 99;
    LoadParam(p);
    QCOMPARE(p.MSAccess.ConnectionType, quint8(2));
    QCOMPARE(p.MSAccess.DatabasePath, QStringLiteral("<Программа Vortelin>\\Data\\vortelin.db"));
    QCOMPARE(p.MSAccess.Password, QString());
    QCOMPARE(p.ProgramDir, QStringLiteral("/opt/vortelin"));
    QCOMPARE(p.ControlTree.FontName, QStringLiteral("Tahoma"));
    QCOMPARE(p.ControlTree.DivisionSortType, quint8(1));
    QCOMPARE(p.ControlTree.ResourceSortType, quint8(2));
    QVERIFY(p.ControlTree.DivisionViewShortName && p.ControlTree.ResourceViewCode);
    QCOMPARE(p.ControlTree.AccessLevelImage, 40);
    QCOMPARE(p.Colors.FirstRow, 0xD8FFFF);
    QCOMPARE(quint32(p.Colors.Text), 0xFF000008u);
    QCOMPARE(p.Colors.FieldLabelChanged, 0x808000);
    QCOMPARE(p.Common.TabNumLength, 8);
    QCOMPARE(p.Common.MaxDocViewCount, 3);
    QCOMPARE(p.Common.MainControlTreeWidth, 250);
    QCOMPARE(p.Common.PathLog, QStringLiteral("<Программа Vortelin>\\Архив\\Логи\\"));
    QCOMPARE(p.Common.PathDocTemplate, QStringLiteral("<Программа Vortelin>\\Шаблоны\\"));
    QVERIFY(p.Common.BackupDatabaseBeforeMultiAction && !p.Common.ViewPasswordInTable);
    // The default of a filter set is all ten kinds, not an empty set.
    QCOMPARE(p.PassExportMasterFilters.members(), (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    QVERIFY(!QFile::exists(Registry::filePath())); // reading creates nothing
    // The folder set above is shared by the whole program, so it is replaced with an empty one
    // before later tests run.
    SetProgramDir({});
}

void TestParams::saveAndLoadGiveTheSameRecord()
{
    TParam p;
    SetDefaultParam(p);
    // The values set in this test differ from the defaults, so a field that was not stored would
    // come back as its default and fail the comparison.
    p.MSAccess = {0, "vortelin-dsn", "/data/v.db", QStringLiteral("пароль БД")};
    p.ControlTree.DataType = 1;
    p.ControlTree.DivisionShowEmployerCount = true;
    p.ControlTree.ResourceViewCode = false;
    p.ControlTree.FontName = "DejaVu Sans";
    p.ControlTree.FontSize = 12;
    // Has to lie within 14 to 20, the group of DepImage; any other number would come back as 19.
    p.ControlTree.DepImage = 15;
    p.User = {7, "ivanov", QStringLiteral("Иванов И.И.")};
    p.Colors.Selected = 0x123456;
    p.Colors.Text = 0;
    p.Common.TabNumLength = 6;
    p.Common.CheckTabNumByDivision = true;
    p.Common.SaveMultiDeleteProtocol = false;
    p.Common.PathExport = "/srv/export/";
    p.Common.ViewEmployerMainTable = 2;
    p.BuiltDocMasterFilters = {20, 90};
    // An empty set is saved as an empty value, which counts as found when loading, so it must not
    // turn back into the full default set.
    p.PassGeneratorMasterFilters = {};
    SaveParam(p);

    // A fresh record, so everything compared below comes from the store or from the defaults.
    TParam q;
    LoadParam(q);
    QCOMPARE(q.MSAccess.ConnectionType, quint8(0));
    QCOMPARE(q.MSAccess.ODBCDataSource, QStringLiteral("vortelin-dsn"));
    QCOMPARE(q.MSAccess.DatabasePath, QStringLiteral("/data/v.db"));
    QCOMPARE(q.MSAccess.Password, QStringLiteral("пароль БД"));
    QCOMPARE(q.ControlTree.DataType, quint8(1));
    QVERIFY(q.ControlTree.DivisionShowEmployerCount && !q.ControlTree.ResourceViewCode);
    QCOMPARE(q.ControlTree.FontName, QStringLiteral("DejaVu Sans"));
    QCOMPARE(q.ControlTree.FontSize, 12);
    QCOMPARE(q.ControlTree.DepImage, 15);
    QCOMPARE(q.User.ID, 7);
    QCOMPARE(q.User.Code, QStringLiteral("ivanov"));
    QCOMPARE(q.User.FIO, QString()); // not stored
    QCOMPARE(q.Colors.Selected, 0x123456);
    QCOMPARE(q.Colors.Text, 0);
    QCOMPARE(q.Common.TabNumLength, 6);
    QVERIFY(q.Common.CheckTabNumByDivision && !q.Common.SaveMultiDeleteProtocol);
    QCOMPARE(q.Common.PathExport, QStringLiteral("/srv/export/"));
    QCOMPARE(q.Common.ViewEmployerMainTable, quint8(2));
    QCOMPARE(q.BuiltDocMasterFilters.members(), (QList<int>{20, 90}));
    QVERIFY(q.PassGeneratorMasterFilters.isEmpty());
    QCOMPARE(q.PassExportMasterFilters, AllFilterKinds());
}

// The groups hold seven icons each and start at 0, 7, 14, 21, 28 and 35. The rows take numbers at
// the edges of a group and just beyond them; a number outside gives the field's default.
void TestParams::iconIndexesStayInTheirGroups_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("department outside") << "DepImage" << 25 << 19;
    QTest::newRow("access level at the group end") << "AccessLevelImage" << 41 << 41;
    // 34 is the last icon of the group before, as the access level group runs from 35 to 41.
    QTest::newRow("access level below its group") << "AccessLevelImage" << 34 << 40;
    QTest::newRow("division group negative") << "DivisionGroupImage" << -1 << 2;
    QTest::newRow("division group first") << "DivisionGroupImage" << 0 << 0;
    // 14 is already the first department icon, since the division group ends at 13.
    QTest::newRow("division beyond") << "DivisionImage" << 14 << 8;
    QTest::newRow("resource group start") << "ResourceGroupImage" << 21 << 21;
    QTest::newRow("resource last") << "ResourceImage" << 34 << 34;
    QTest::newRow("resource next group") << "ResourceImage" << 35 << 29;
}

void TestParams::iconIndexesStayInTheirGroups()
{
    QFETCH(QString, name);
    QFETCH(int, stored);
    QFETCH(int, expected);
    // One value is enough to create the ControlTree key, and the other settings keep their
    // defaults.
    Registry::writeInteger(TreeKey, name, stored);
    TParam p;
    LoadParam(p);
    // Maps the stored names to the loaded fields, so that one test body serves all six settings.
    const QMap<QString, int> images{{"DivisionGroupImage", p.ControlTree.DivisionGroupImage},
        {"DivisionImage", p.ControlTree.DivisionImage}, {"DepImage", p.ControlTree.DepImage},
        {"ResourceGroupImage", p.ControlTree.ResourceGroupImage}, {"ResourceImage", p.ControlTree.ResourceImage},
        {"AccessLevelImage", p.ControlTree.AccessLevelImage}};
    QCOMPARE(images.value(name), expected);
}

void TestParams::rememberedNodesNeedPositiveNumbers()
{
    const QString nodes = TreeKey + "\\DivisionNodes";
    Registry::writeInteger(nodes, "12", 2);
    // "abc" is not a number, while "0" and "-4" are numbers but not positive; all three must be
    // skipped and node 12 kept.
    Registry::writeInteger(nodes, "abc", 1);
    Registry::writeInteger(nodes, "0", 1);
    Registry::writeInteger(nodes, "-4", 1);
    Registry::writeInteger(TreeKey + "\\ResourceNodes", "7", 5);
    TParam p;
    LoadParam(p);
    // The stored 2 comes back as the kind, and the final 1 marks the node as expanded.
    QCOMPARE(p.ControlTree.DivisionNodes, (TParamControlTreeNodes{{12, 2, 1}}));
    QCOMPARE(p.ControlTree.ResourceNodes, (TParamControlTreeNodes{{7, 5, 1}}));
}

void TestParams::onlyExpandedNodesOfTheirKindsAreStored()
{
    // Must be gone after saving, which shows that the old subkeys are deleted and not just added
    // to.
    Registry::writeInteger(TreeKey + "\\DivisionNodes", "999", 2); // from an earlier run
    TParam p;
    SetDefaultParam(p);
    // Nodes 1 and 2 qualify. Node 3 is expanded but of kind 3, a department, and node 4 is
    // collapsed.
    p.ControlTree.DivisionNodes = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 2, 0}};
    // Only node 6 is both expanded and of kind 5, a resource.
    p.ControlTree.ResourceNodes = {{5, 4, 1}, {6, 5, 1}, {7, 6, 1}, {8, 5, 0}};
    SaveParamControlTree(p);
    QCOMPARE(Registry::valueNames(TreeKey + "\\DivisionNodes"), (QStringList{"1", "2"}));
    QCOMPARE(Registry::readInteger(TreeKey + "\\DivisionNodes", "2"), 2);
    QCOMPARE(Registry::valueNames(TreeKey + "\\ResourceNodes"), (QStringList{"6"}));
    QCOMPARE(Registry::readInteger(TreeKey + "\\ResourceNodes", "6"), 5);
    // The sixteen plain values of the tree settings; the node values sit in subkeys and are not
    // counted here.
    QCOMPARE(Registry::valueNames(TreeKey).size(), 16);
}

void TestParams::filterSets_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QList<int>>("members");
    // The bytes are 10, 200 and 40, and 200 is above the limit of 103. The length is given
    // explicitly in these rows because a zero byte, as in the next one, would otherwise end the
    // array early.
    QTest::newRow("large bytes ignored") << QByteArray("\x0A\xC8\x28", 3) << QList<int>{10, 40};
    // 103 is the largest accepted code, 104 is dropped, and 0 is a valid member.
    QTest::newRow("up to 103") << QByteArray("\x67\x68\x00", 3) << QList<int>{0, 103};
    QTest::newRow("empty value: empty set") << QByteArray() << QList<int>{};
}

void TestParams::filterSets()
{
    QFETCH(QByteArray, stored);
    QFETCH(QList<int>, members);
    Registry::writeBinary(Key, "PassGeneratorMasterFilters", stored);
    TParam p;
    LoadParam(p);
    QCOMPARE(p.PassGeneratorMasterFilters.members(), members);
    QCOMPARE(p.BuiltDocMasterFilters, AllFilterKinds()); // absent: the default

    // Listed out of order and with 101, which is above the limit for writing.
    p.PassGeneratorMasterFilters = {100, 101, 30, 0};
    SaveParam(p);
    // The bytes are 0, 30 and 100: ascending, without 101.
    QCOMPARE(Registry::readBinary(Key, "PassGeneratorMasterFilters"), QByteArray("\x00\x1E\x64", 3));
    QCOMPARE(
        Registry::readBinary(Key, "BuiltDocMasterFilters"), QByteArray("\x0A\x14\x1E\x28\x32\x3C\x46\x50\x5A\x64"));
}

void TestParams::passwordIsNeverStoredPlain()
{
    const QString msKey = Key + "\\MSAccessConnection";
    TParam p;
    SetDefaultParam(p);
    p.MSAccess.Password = "secret";
    SaveParamMSAccess(p);
    const QString stored = Registry::readString(msKey, "Password");
    // The encoded text begins with the character of code 1, whereas "plain-old" below has no such
    // start and is loaded unchanged.
    QCOMPARE(stored.at(0).unicode(), ushort(1));
    QVERIFY(!stored.contains("secret"));

    // Clearing the password must overwrite the stored value; if the write were skipped, the
    // earlier password would return at the next load.
    p.MSAccess.Password.clear();
    SaveParamMSAccess(p);
    QVERIFY(Registry::valueExists(msKey, "Password"));
    QCOMPARE(Registry::readString(msKey, "Password"), QString());

    Registry::writeString(msKey, "Password", "plain-old"); // written by hand or an older program
    LoadParam(p);
    QCOMPARE(p.MSAccess.Password, QStringLiteral("plain-old"));
}

void TestParams::malformedValuesKeepDefaults()
{
    // Text where a number is expected makes the read fall back to the field's present value, here
    // the default 8.
    Registry::writeString(Key + "\\ParamCommon", "TabNumLength", "eight");
    // For a boolean the fallback is its present state as 1 or 0, so CheckTabNum stays on.
    Registry::writeString(Key + "\\ParamCommon", "CheckTabNum", "");
    // 0x101 is 257, whose low byte is 1. The default is 2, so the result also shows that the value
    // was read.
    Registry::writeInteger(Key + "\\ParamCommon", "MainWindowState", 0x101); // a byte keeps the low byte
    Registry::writeInteger(TreeKey, "DivisionShowDivisionCode", 5); // any non-zero is on
    TParam p;
    LoadParam(p);
    QCOMPARE(p.Common.TabNumLength, 8);
    QVERIFY(p.Common.CheckTabNum);
    QCOMPARE(p.Common.MainWindowState, quint8(1));
    QVERIFY(p.ControlTree.DivisionShowDivisionCode);
}

void TestParams::missingGroupStaysAsItIs()
{
    // Creates the User key with ID alone, while the Colors key does not exist at all. This covers
    // both cases: a missing group and a missing value in an existing group.
    Registry::writeInteger(Key + "\\User", "ID", 5);
    TParam p;
    SetDefaultParam(p);
    p.Colors.FirstRow = 1;
    p.User.Code = "kept";
    // The group loaders are called directly, because LoadParam would first reset FirstRow and Code
    // to their defaults.
    LoadParamColors(p);
    LoadParamUser(p);
    QCOMPARE(p.Colors.FirstRow, 1);
    QCOMPARE(p.User.ID, 5);
    QCOMPARE(p.User.Code, QStringLiteral("kept")); // the key exists, the value does not
}

void TestParams::storedNamesAndForms()
{
    TParam p;
    SetDefaultParam(p);
    p.Common.BackupDatabaseBeforeMultiAction = false;
    p.ControlTree.FontSize = 11;
    SaveParam(p);
    // The fallback of -1 tells a stored 0 from an absent value; with a fallback of 0 the two would
    // look the same.
    QCOMPARE(Registry::readInteger(Key + "\\ParamCommon", "BackupDatabaseBeforeMultiAction", -1), 0);
    QCOMPARE(Registry::readInteger(Key + "\\ParamCommon", "CompressDataAfterArchive", -1), 1);
    // The path is stored with the program folder placeholder still in it.
    QCOMPARE(Registry::readString(Key + "\\ParamCommon", "PathDatabase"),
        QStringLiteral("<Программа Vortelin>\\Архив\\БД\\"));
    QCOMPARE(Registry::readInteger(TreeKey, "FontSize"), 11);
    // The high byte 0xFF makes this colour negative as a signed integer, so the expected value is
    // converted to int before comparing.
    QCOMPARE(Registry::readInteger(Key + "\\Colors", "Text"), int(0xFF000008u));
    // The counts here and below catch a table entry that is added or lost; a new setting has to
    // raise its number.
    QCOMPARE(Registry::valueNames(Key + "\\ParamCommon").size(), 24);
    QCOMPARE(Registry::valueNames(Key + "\\Colors").size(), 13);
    const QStringList userNames = Registry::valueNames(Key + "\\User");
    // Compared as sets, so the order in which the store lists the names does not matter. FIO must
    // not be among them.
    QCOMPARE(QSet<QString>(userNames.begin(), userNames.end()), (QSet<QString>{"ID", "Code"}));
    // The three values of the connection table and the password, which is written separately.
    QCOMPARE(Registry::valueNames(Key + "\\MSAccessConnection").size(), 4);
}

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code has to be included
// after it.
QTEST_MAIN(TestParams)
#include "test_params.moc"
