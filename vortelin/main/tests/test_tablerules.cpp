/*
 * Checks which defaults and editable flags PrepareEmployerEdit and PrepareAccountEdit leave on the
 * fields of a table edit, given the edit kind, the data type and the selected tree node. The tests
 * fill a local TTableEdit from tEmployer or tAccount, so InitTables has to run first, which
 * initTestCase does on a fixture database. Stale defaults are planted before the calls, so a row
 * passes only if they are replaced or cleared.
 */
#include "vortelin/main/TableRules.h"

#include "data/constants/CodeTables.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/Database.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The default a field would give a new record, or "-" when it has none.
QString defaultOf(const TTableEdit& t, const char* field)
{
    // The result is used at once, so the name must be a field of the table.
    const TTableEditField* f = t.FieldByName(QLatin1String(field));
    // A default of 102 reads as "102", so one string column can expect either a value or its
    // absence.
    return f->HasDefault ? f->DefaultValue.toString() : QStringLiteral("-");
}
} // namespace

class TestTableRules : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the database is closed before the temporary
    // directory is removed.
    std::unique_ptr<vt::Database> m_db;

private slots:
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("sample.db"));
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        m_db = vt::Database::openFile(path);
        // Only a raw pointer is passed on; m_db keeps ownership and stays alive past DoneTables,
        // since it goes with the test object.
        InitTables(m_db.get());
    }
    void cleanupTestCase() { DoneTables(); }

    void employer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("nodeKind");
        QTest::addColumn<QString>("division");
        QTest::addColumn<QString>("dep");
        QTest::newRow("add on a division") << int(TMainEditKind::Add) << 0 << int(nkDivision) << "102"
                                           << "-";
        QTest::newRow("add on a department") << int(TMainEditKind::Add) << 0 << int(nkDep) << "102"
                                             << "101";
        QTest::newRow("multi-edit on a department") << int(TMainEditKind::MultiEdit) << 0 << int(nkDep) << "102"
                                                    << "101";
        // The node is department 101, yet both fields must end without a default: the planted 999
        // is removed, not replaced by 102.
        QTest::newRow("edit clears") << int(TMainEditKind::Edit) << 0 << int(nkDep) << "-"
                                     << "-";
        QTest::newRow("resources tree") << int(TMainEditKind::Add) << 1 << int(nkResource) << "-"
                                        << "-";
    }
    void employer()
    {
        QFETCH(int, kind);
        QFETCH(int, dataType);
        QFETCH(int, nodeKind);
        QFETCH(QString, division);
        QFETCH(QString, dep);
        TTableEdit employer;
        employer.Assign(*tEmployer);
        // No row expects 999, so a call that left DivisionID alone would fail in each of them.
        employer.FieldByName("DivisionID")->SetDefaultValue(999);
        // The second value is the node's own id, the third its parent's: department 101 in
        // division 102 gives DepID 101 and DivisionID 102. A division node has 102 as its own id,
        // and its 101 must not turn up in DepID.
        const TTreeSelection node =
            nodeKind == nkDep ? TTreeSelection{nkDep, 101, 102} : TTreeSelection{nodeKind, 102, 101};
        TMessageScript script;
        QVERIFY(PrepareEmployerEdit(employer, TMainEditKind(kind), dataType, node));
        QCOMPARE(script.count(), 0);
        QCOMPARE(defaultOf(employer, "DivisionID"), division);
        QCOMPARE(defaultOf(employer, "DepID"), dep);
    }

    // A refusal is a false return together with exactly one information message; employer() checks
    // the opposite, true and no message.
    void employerIntoGroupRefused()
    {
        TTableEdit employer;
        employer.Assign(*tEmployer);
        TMessageScript script;
        QVERIFY(!PrepareEmployerEdit(employer, TMainEditKind::Add, cdtDivisions, {nkDivisionGroup, 101, 0}));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Нельзя добавить сотрудника в группу подразделений"));
        QCOMPARE(script.last().kind, int(mkInformation));
    }

    void account_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("nodeKind");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("employer");
        QTest::addColumn<bool>("resourceEditable");
        QTest::newRow("add on a resource") << int(TMainEditKind::Add) << 1 << int(nkResource) << "102"
                                           << "-"
                                           << "101" << false;
        QTest::newRow("add on an access level") << int(TMainEditKind::Add) << 1 << int(nkAccessLevel) << "102"
                                                << "103"
                                                << "101" << false;
        QTest::newRow("multi-edit on an access level")
            << int(TMainEditKind::MultiEdit) << 1 << int(nkAccessLevel) << "102"
            << "103"
            << "101" << false;
        // The only row where ResourceID stays editable: the tree gives no resource for the new
        // account, so the field has no default and is left open. Multi-edit on the same node locks
        // it.
        QTest::newRow("add in the organisation tree") << int(TMainEditKind::Add) << 0 << int(nkDivision) << "-"
                                                      << "-"
                                                      << "101" << true;
        QTest::newRow("multi-edit in the organisation tree")
            << int(TMainEditKind::MultiEdit) << 0 << int(nkDivision) << "-"
            << "-"
            << "101" << false;
        // Edit takes nothing from the node or the employer argument: resource 102 and employer 101
        // are both passed, and all three fields still end without a default.
        QTest::newRow("edit") << int(TMainEditKind::Edit) << 1 << int(nkResource) << "-"
                              << "-"
                              << "-" << false;
    }
    void account()
    {
        QFETCH(int, kind);
        QFETCH(int, dataType);
        QFETCH(int, nodeKind);
        QFETCH(QString, resource);
        QFETCH(QString, level);
        QFETCH(QString, employer);
        QFETCH(bool, resourceEditable);
        TTableEdit account;
        account.Assign(*tAccount);
        account.FieldByName("AccessLevelID")->SetDefaultValue(777); // left from an earlier add
        // Access level 103 under resource 102 fills both fields. That node holds no 101, so the
        // 101 expected in EmployerID can only come from the last argument of the call below.
        const TTreeSelection node =
            nodeKind == nkAccessLevel ? TTreeSelection{nkAccessLevel, 103, 102} : TTreeSelection{nodeKind, 102, 101};
        PrepareAccountEdit(account, TMainEditKind(kind), dataType, node, 101);
        QCOMPARE(defaultOf(account, "ResourceID"), resource);
        QCOMPARE(defaultOf(account, "AccessLevelID"), level);
        QCOMPARE(defaultOf(account, "EmployerID"), employer);
        QCOMPARE(account.FieldByName("ResourceID")->Editable, resourceEditable);
        // Holds for every row, even for Edit, where EmployerID has no default.
        QVERIFY(!account.FieldByName("EmployerID")->Editable);
    }
};

QTEST_MAIN(TestTableRules)
#include "test_tablerules.moc"
