/*
 * Checks three helpers of the control tree: the SQL conditions built from the selected nodes, the
 * menu items offered for a selection, and the search for a free name. The conditions are tested
 * twice, first as text and then by running them against a sample database that is made once and
 * afterwards only read. Most tests are tables, where a _data function supplies the rows and the
 * function of the same name runs once for each.
 */
#include "shell/controltree/EmployerFilter.h"
#include "shell/controltree/TreeMenuState.h"
#include "shell/controltree/UniqueName.h"

#include "data/constants/CodeTables.h"
#include "data/schema/SchemaBuilder.h"
#include "platform/database/Database.h"

#include <QTemporaryDir>
#include <QTest>

using Nodes = QList<TControlTreeNodeRef>;
// addColumn and QFETCH pass values through Qt's meta-type system, which has to know the list type.
// The declaration belongs at global scope, outside the namespace below.
Q_DECLARE_METATYPE(Nodes)

namespace {
// Takes the kind first, while the struct holds the ID first: node(nkDep, 9) becomes {9, nkDep}.
TControlTreeNodeRef node(int kind, int id) { return {id, static_cast<quint8>(kind)}; }
} // namespace

class TestEmployerFilter : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after the directory and so destroyed before it: the database is released before its
    // file is removed.
    std::unique_ptr<vt::Database> m_db;

    // Runs the conditions as a WHERE clause and returns the matching IDs in rising order. DISTINCT
    // counts an employer once even if the source has several rows for it.
    QList<int> employers(const QString& source, const TStrValues& conditions)
    {
        QString sql = QStringLiteral("SELECT DISTINCT EmployerID FROM ") + source;
        // Each condition gets its own brackets because it may be a chain of ORs, which binds
        // weaker than AND. The conditions "a OR b" and "c" become "(a OR b) AND (c)"; without
        // brackets, a alone would satisfy the clause.
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(") AND (")) + u')';
        sql += QStringLiteral(" ORDER BY EmployerID");
        QList<int> ids;
        const vt::Rows rows = m_db->query(sql);
        for (int r = 0; r < rows.rowCount(); ++r)
            ids << rows.value(r, 0).toInt();
        return ids;
    }

private slots:
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("sample.db"));
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        m_db = vt::Database::openFile(path);
    }

    void conditionText_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<Nodes>("selected");
        QTest::addColumn<int>("stateFilter");
        QTest::addColumn<QStringList>("conditions");
        // An empty selection has to show nobody, so it yields a condition that matches no row, not
        // an empty list, which would show everybody.
        QTest::newRow("nothing selected") << int(cdtDivisions) << Nodes{} << 0 << QStringList{"[EmployerID]=0"};
        // Groups share the DivisionID column with divisions. Selected as 5, 9, 7, the nodes come
        // out as 5, 7 and then department 9.
        QTest::newRow("divisions then departments in one chain")
            << int(cdtDivisions) << Nodes{node(nkDivision, 5), node(nkDep, 9), node(nkDivisionGroup, 7)} << 0
            << QStringList{"([DivisionID]=5) OR ([DivisionID]=7) OR ([DepID]=9)"};
        // State filter 1 adds a second list entry, which is joined by AND and so narrows the whole
        // chain.
        QTest::newRow("resources and access levels")
            << int(cdtResources) << Nodes{node(nkAccessLevel, 3), node(nkResource, 2)} << 1
            << QStringList{"([ResourceID]=2) OR ([AccessLevelID]=3)", "[EmployerStateID]<>20"};
        // In this mode the selected division leaves no trace; only the state filter counts.
        QTest::newRow("all employers, working only")
            << int(cdtAllEmployers) << Nodes{node(nkDivision, 5)} << 2 << QStringList{"[EmployerStateID]=10"};
        QTest::newRow("all employers, no filter") << int(cdtAllEmployers) << Nodes{} << 0 << QStringList{};
    }
    void conditionText()
    {
        QFETCH(int, dataType);
        QFETCH(Nodes, selected);
        QFETCH(int, stateFilter);
        QFETCH(QStringList, conditions);
        QCOMPARE(EmployerMainConditions(dataType, selected, stateFilter), conditions);
    }

    void selectsEmployees_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<Nodes>("selected");
        QTest::addColumn<int>("stateFilter");
        QTest::addColumn<QList<int>>("expected");
        // The group's divisions are not searched, so a group without employees of its own gives an
        // empty result.
        QTest::newRow("group: own employees only")
            << int(cdtDivisions) << Nodes{node(nkDivisionGroup, 101)} << 0 << QList<int>{};
        QTest::newRow("three divisions") << int(cdtDivisions)
                                         << Nodes{node(nkDivision, 102), node(nkDivision, 103), node(nkDivision, 104)}
                                         << 0 << QList<int>{101, 102, 103, 104, 105};
        QTest::newRow("not dismissed") << int(cdtDivisions) << Nodes{node(nkDivision, 104)} << 1 << QList<int>{105};
        QTest::newRow("working only") << int(cdtDivisions) << Nodes{node(nkDivision, 103), node(nkDivision, 104)} << 2
                                      << QList<int>{105};
        QTest::newRow("department") << int(cdtDivisions) << Nodes{node(nkDep, 102)} << 0 << QList<int>{102};
        QTest::newRow("nothing") << int(cdtDivisions) << Nodes{} << 0 << QList<int>{};
        QTest::newRow("resource") << int(cdtResources) << Nodes{node(nkResource, 101)} << 0
                                  << QList<int>{101, 102, 105};
        QTest::newRow("access level") << int(cdtResources) << Nodes{node(nkAccessLevel, 103)} << 0 << QList<int>{101};
        // Employer 104 appears in the unfiltered row of three divisions and is dropped here by the
        // state filter.
        QTest::newRow("all, not dismissed") << int(cdtAllEmployers) << Nodes{} << 1 << QList<int>{101, 102, 103, 105};
    }
    void selectsEmployees()
    {
        QFETCH(int, dataType);
        QFETCH(Nodes, selected);
        QFETCH(int, stateFilter);
        QFETCH(QList<int>, expected);
        // Resource conditions name columns such as ResourceID and AccessLevelID, so they are run
        // against the account view.
        const QString source =
            dataType == cdtResources ? QStringLiteral("vEmployerAccount") : QStringLiteral("vEmployer");
        QCOMPARE(employers(source, EmployerMainConditions(dataType, selected, stateFilter)), expected);
    }

    void longSelectionStaysValidSql()
    {
        Nodes selected;
        // Each turn adds two nodes, so with the one below the chain has 901 terms. Only division
        // 102 is meant to match, which shows that the last part of a long chain still counts.
        for (int i = 0; i < 450; ++i)
            selected << node(nkDivision, 1000 + i) << node(nkDep, 5000 + i);
        selected << node(nkDivision, 102);
        const TStrValues conditions = EmployerMainConditions(cdtDivisions, selected, 1);
        QCOMPARE(employers(QStringLiteral("vEmployer"), conditions), (QList<int>{101, 102}));
    }

    void menuItems_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<Nodes>("selected");
        QTest::addColumn<int>("items");
        // The four items that every row with a single node and a connection has in common; the
        // rows add what is special to their kind.
        const int common = tmiRefresh | tmiEdit | tmiCopy | tmiDelete;
        QTest::newRow("not connected") << false << Nodes{node(nkDivision, 1)} << 0;
        QTest::newRow("none") << true << Nodes{} << int(tmiRefresh | tmiAddNode);
        QTest::newRow("several") << true << Nodes{node(nkDivision, 1), node(nkDep, 2)} << int(tmiRefresh | tmiAddNode);
        QTest::newRow("group") << true << Nodes{node(nkDivisionGroup, 1)} << int(common | tmiAddNode);
        QTest::newRow("division") << true << Nodes{node(nkDivision, 1)}
                                  << int(common | tmiGenerate | tmiDocuments | tmiAddNode | tmiAddChild
                                         | tmiConvertDown);
        QTest::newRow("department") << true << Nodes{node(nkDep, 1)}
                                    << int(common | tmiGenerate | tmiDocuments | tmiAddChild | tmiConvertUp);
        QTest::newRow("resource") << true << Nodes{node(nkResource, 1)}
                                  << int(common | tmiGenerate | tmiDocuments | tmiAddNode | tmiAddChild
                                         | tmiConvertDown);
        QTest::newRow("access level") << true << Nodes{node(nkAccessLevel, 1)}
                                      << int(common | tmiGenerate | tmiDocuments | tmiAddChild | tmiConvertUp);
    }
    void menuItems()
    {
        QFETCH(bool, connected);
        QFETCH(Nodes, selected);
        QFETCH(int, items);
        QCOMPARE(ControlTreeMenuItems(connected, selected), items);
    }

    void uniqueName_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        QTest::newRow("free") << QStringList{"Бухгалтерия"} << "Кадры";
        QTest::newRow("taken twice") << QStringList{"Кадры", "Кадры_1"} << "Кадры_2";
        // The first free number is taken, not one past the highest: with 2 in use and 1 free, the
        // result ends in 1.
        QTest::newRow("gap") << QStringList{"Кадры", "Кадры_2"} << "Кадры_1";
    }
    void uniqueName()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        QCOMPARE(UniqueName(QStringLiteral("Кадры"), [&](const QString& n) { return taken.contains(n); }), name);
    }
};

QTEST_MAIN(TestEmployerFilter)
#include "test_employerfilter.moc"
