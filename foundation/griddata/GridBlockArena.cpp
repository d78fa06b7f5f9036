#include "foundation/griddata/GridBlockArena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

// The chunk's header at its start: its blocks and the arena filling it hold one reference each.
struct TGridBlockArena::Chunk {
    std::atomic<int> Refs{1};
};

namespace {

std::atomic<qint64> g_chunkBytes{0};

constexpr std::size_t HeaderBytes = (sizeof(std::atomic<int>) + 7) & ~std::size_t(7);

void* MapChunk()
{
    constexpr std::size_t size = TGridBlockArena::ChunkSize;
#ifdef Q_OS_LINUX
    // Twice the size mapped and trimmed to an aligned chunk, so that a large page can back it.
    void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + 2 * size - (aligned + size))
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* chunk = reinterpret_cast<void*>(aligned);
    madvise(chunk, size, MADV_HUGEPAGE);
    return chunk;
#else
    return std::aligned_alloc(size, size);
#endif
}

void UnmapChunk(void* chunk)
{
#ifdef Q_OS_LINUX
    munmap(chunk, TGridBlockArena::ChunkSize);
#else
    std::free(chunk);
#endif
}

} // namespace

TGridBlockArena::~TGridBlockArena()
{
    if (m_chunk)
        Unref(m_chunk);
}

TGridBlockArena::Chunk* TGridBlockArena::NewChunk()
{
    void* memory = MapChunk();
    if (!memory)
        return nullptr;
    g_chunkBytes.fetch_add(qint64(ChunkSize), std::memory_order_relaxed);
    return new (memory) Chunk;
}

void* TGridBlockArena::Take(std::size_t bytes)
{
    bytes = (bytes + 7) & ~std::size_t(7);
    if (bytes == 0 || bytes > ChunkSize - HeaderBytes)
        return nullptr;
    if (!m_chunk || std::size_t(m_end - m_next) < bytes) {
        Chunk* chunk = NewChunk();
        if (!chunk)
            return nullptr;
        if (m_chunk)
            Unref(m_chunk);
        m_chunk = chunk;
        m_next = reinterpret_cast<char*>(chunk) + HeaderBytes;
        m_end = reinterpret_cast<char*>(chunk) + ChunkSize;
    }
    void* block = m_next;
    m_next += bytes;
    m_chunk->Refs.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void TGridBlockArena::Release(void* block) noexcept
{
    if (block)
        Unref(reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(ChunkSize - 1)));
}

void TGridBlockArena::Unref(Chunk* chunk) noexcept
{
    if (chunk->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    chunk->~Chunk();
    UnmapChunk(chunk);
    g_chunkBytes.fetch_sub(qint64(ChunkSize), std::memory_order_relaxed);
}

qint64 TGridBlockArena::ChunkBytes() noexcept { return g_chunkBytes.load(std::memory_order_relaxed); }
