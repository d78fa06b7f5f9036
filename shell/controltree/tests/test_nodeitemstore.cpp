#include "shell/controltree/TNodeItemStore.h"

#include <QSet>
#include <QTest>

#include <cstring>
#include <vector>

class TestNodeItemStore : public QObject {
    Q_OBJECT
private slots:
    // Slots are distinct and in the order taken, across chunks; a freed one is taken again
    // first; once none is left the store starts from its first slot and makes no new chunk.
    void slotsInOrderReusedAndRestarted()
    {
        TNodeItemStore store(200);
        const size_t count = TNodeItemStore::SlotsPerChunk + 10;
        std::vector<char*> taken;
        for (size_t i = 0; i < count; ++i) {
            auto* slot = static_cast<char*>(store.Take(200));
            memset(slot, int(i), 200); // the whole slot is the caller's
            taken.push_back(slot);
        }
        QCOMPARE(store.ChunkCount(), size_t(2));
        QCOMPARE(store.LiveCount(), count);
        for (size_t i = 1; i < TNodeItemStore::SlotsPerChunk; ++i)
            QCOMPARE(taken[i] - taken[i - 1], std::ptrdiff_t(208));
        for (size_t i = 0; i < count; ++i)
            QCOMPARE(quint8(taken[i][199]), quint8(i));
        QSet<char*> distinct(taken.begin(), taken.end());
        QCOMPARE(size_t(distinct.size()), count);

        store.Give(taken[5]);
        store.Give(taken[7]);
        QCOMPARE(store.Take(200), static_cast<void*>(taken[7]));
        QCOMPARE(store.Take(200), static_cast<void*>(taken[5]));

        for (char* slot : taken)
            store.Give(slot);
        QCOMPARE(store.LiveCount(), size_t(0));
        QCOMPARE(store.Take(16), static_cast<void*>(taken[0]));
        QCOMPARE(store.Take(16), static_cast<void*>(taken[1]));
        QCOMPARE(store.ChunkCount(), size_t(2));
    }
};

QTEST_APPLESS_MAIN(TestNodeItemStore)
#include "test_nodeitemstore.moc"
