/*
 * Hands out equal slots from chunks, reusing returned ones first through a list kept inside the
 * free slots themselves.
 */
#include "shell/controltree/TNodeItemStore.h"

#include <QtGlobal>

#include <new>

// Rounded up to a multiple of 16: 40 becomes 55 / 16 * 16 = 48.
TNodeItemStore::TNodeItemStore(size_t slotSize) : m_slotSize((std::max(slotSize, sizeof(FreeSlot)) + 15) / 16 * 16) { }

void* TNodeItemStore::Take(size_t size)
{
    Q_ASSERT(size <= m_slotSize);
    ++m_live;
    if (m_free) {
        FreeSlot* slot = m_free;
        m_free = slot->Next;
        return slot;
    }
    const size_t chunk = m_next / SlotsPerChunk;
    if (chunk == m_chunks.size())
        m_chunks.emplace_back(new std::byte[SlotsPerChunk * m_slotSize]);
    return m_chunks[chunk].get() + (m_next++ % SlotsPerChunk) * m_slotSize;
}

void TNodeItemStore::Give(void* slot)
{
    if (!slot)
        return;
    if (--m_live == 0) {
        // The whole tree is gone: the next one is laid out from the start again.
        m_free = nullptr;
        // The chunks stay allocated and are filled again from the first.
        m_next = 0;
        return;
    }
    m_free = new (slot) FreeSlot{m_free};
}
