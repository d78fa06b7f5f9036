#pragma once
// The memory of the control tree's items. A refresh frees the tens of thousands of items of the
// old tree and makes as many new ones; from the heap they would land in the holes that the freed
// items and their texts leave, scattered, and every later walk over the tree would jump
// between them. Here they come from chunks of their own, one after another in the order they
// are made. A freed slot is used again first; when no item is left, the next one starts at the
// beginning again. The chunks are kept for the next tree, so the store holds as much as the
// largest tree had. Only the GUI thread makes and frees tree items.
#include <cstddef>
#include <memory>
#include <vector>

class TNodeItemStore {
public:
    // Every slot holds slotSize bytes (rounded up to 16).
    explicit TNodeItemStore(size_t slotSize);

    void* Take(size_t size);
    void Give(void* slot);
    size_t LiveCount() const { return m_live; }
    size_t ChunkCount() const { return m_chunks.size(); }

    static constexpr size_t SlotsPerChunk = 4096;

private:
    struct FreeSlot {
        FreeSlot* Next;
    };
    size_t m_slotSize;
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    size_t m_next = 0; // slots handed out from the chunks in order
    FreeSlot* m_free = nullptr;
    size_t m_live = 0;
};
