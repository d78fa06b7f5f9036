#include "foundation/grid/GridState.h"
#include "foundation/griddata/GridBlockArena.h"
#include "foundation/griddata/SqlGridDataSet.h"
#include "platform/database/Database.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

class TestGridBlockArena : public QObject {
    Q_OBJECT
private slots:
    void blocksKeepTheirBytesAndChunksGoBack();
    void largeLoadKeepsItsRowsAndLetsThemGo();
};

// Blocks of mixed sizes, written whole and checked after all are taken: none overlaps another,
// each is aligned for the cells' numbers, and the chunks return when the last holder lets go,
// whether the blocks or the arena go first.
void TestGridBlockArena::blocksKeepTheirBytesAndChunksGoBack()
{
    const qint64 before = TGridBlockArena::ChunkBytes();
    const std::size_t sizes[] = {1, 7, 8, 9, 250, 4096, 100000, TGridBlockArena::ChunkSize / 3};
    QVector<std::pair<unsigned char*, std::size_t>> blocks;
    {
        TGridBlockArena arena;
        QVERIFY(!arena.Take(0));
        QVERIFY(!arena.Take(TGridBlockArena::ChunkSize)); // more than a chunk holds: the heap's
        for (int round = 0; round < 40; ++round)
            for (const std::size_t size : sizes) {
                auto* block = static_cast<unsigned char*>(arena.Take(size));
                QVERIFY(block);
                QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % 8, std::uintptr_t(0));
                std::memset(block, int(blocks.size() % 251), size);
                blocks.append({block, size});
            }
        QVERIFY(TGridBlockArena::ChunkBytes() - before >= qint64(10 * TGridBlockArena::ChunkSize));
        // The first half goes while the arena still fills its chunk, the rest after it is gone.
        for (int i = 0; i < blocks.size(); ++i) {
            const auto [block, size] = blocks[i];
            for (std::size_t k = 0; k < size; ++k)
                if (block[k] != (i % 251))
                    QFAIL(qPrintable(QStringLiteral("block %1 overwritten at %2").arg(i).arg(k)));
        }
        for (int i = 0; i < blocks.size() / 2; ++i)
            TGridBlockArena::Release(blocks[i].first);
        QVERIFY(TGridBlockArena::ChunkBytes() > before);
    }
    QVERIFY(TGridBlockArena::ChunkBytes() > before);
    for (int i = int(blocks.size()) / 2; i < blocks.size(); ++i)
        TGridBlockArena::Release(blocks[i].first);
    QCOMPARE(TGridBlockArena::ChunkBytes(), before);

    {
        TGridBlockArena unused; // an arena that took nothing holds nothing
    }
    QCOMPARE(TGridBlockArena::ChunkBytes(), before);
}

// A load large enough for its rows to go to chunks: every cell reads back what the table holds,
// a record changed or copied afterwards keeps its values, and the chunks are given back when the
// rows are replaced by a smaller load, but for the two kept ready.
void TestGridBlockArena::largeLoadKeepsItsRowsAndLetsThemGo()
{
    QTemporaryDir dir;
    auto db = vt::Database::createFile(dir.filePath(QStringLiteral("t.db")));
    db->exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name TEXT, N INTEGER)"));
    db->exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 30000) "
                            "INSERT INTO t SELECT i, 'Сотрудник №' || i || printf('%.*c', i % 50, 'ё'), i * 3 FROM k"));
    const qint64 before = TGridBlockArena::ChunkBytes();
    TSqlGridDataSet ds(db->sqlDatabase(), QStringLiteral("SELECT [ID], [Name], [N] FROM t ORDER BY ID"));
    TGridState grid;
    grid.DataSource = &ds;
    grid.IDFieldName = QStringLiteral("ID");
    TGridField name, number;
    name.FieldName = QStringLiteral("Name");
    number.FieldName = QStringLiteral("N");
    number.Kind = gfkInteger;
    grid.SetFields({name, number});
    grid.LoadData(0);
    QCOMPARE(grid.RecordCount(), 30000);
    QVERIFY(TGridBlockArena::ChunkBytes() > before);
    const vt::Rows rows = db->query(QStringLiteral("SELECT ID, Name, N FROM t ORDER BY ID"));
    for (int i = 0; i < grid.RecordCount(); ++i) {
        const TGridRecord& r = grid.GetRecord(i);
        if (r.ID != rows.at(i, 0).toInt() || r.Values.Text(0) != rows.at(i, 1).toString()
            || r.Values.IntValue(1) != rows.at(i, 2).toInt() || r.Values.Text(1) != rows.at(i, 2).toString())
            QFAIL(qPrintable(QStringLiteral("row %1 reads back otherwise").arg(i)));
    }
    const TGridRecord copy = grid.GetRecord(29999);
    grid.RecordRef(29998).Values.SetText(0, QStringLiteral("изменён"));
    QCOMPARE(grid.GetCellText(29998, QStringLiteral("Name")), QStringLiteral("изменён"));
    QCOMPARE(grid.GetCellText(29997, QStringLiteral("Name")), rows.at(29997, 1).toString());

    ds.SetSQL(QStringLiteral("SELECT [ID], [Name], [N] FROM t WHERE ID <= 3 ORDER BY ID"));
    grid.LoadData(0);
    QCOMPARE(grid.RecordCount(), 3);
    QCOMPARE(TGridBlockArena::ChunkBytes(), before);
    QCOMPARE(copy.Values.Text(0), rows.at(29999, 1).toString());
    QCOMPARE(copy.Values.IntValue(1), 90000);
    QCOMPARE(grid.GetCellText(2, QStringLiteral("Name")), QStringLiteral("Сотрудник №3ёёё"));
    // What is kept ready for the next large load stays bounded.
    QTRY_COMPARE_WITH_TIMEOUT(TGridBlockArena::SpareBytes(), qint64(2 * TGridBlockArena::ChunkSize), 30000);
}

QTEST_GUILESS_MAIN(TestGridBlockArena)
#include "test_gridblockarena.moc"
