#include "foundation/griddata/GridBlockArena.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

// The chunk's header at its start: its blocks and the arena filling it hold one reference each.
struct TGridBlockArena::Chunk {
    std::atomic<int> Refs{1};
};

namespace {

std::atomic<qint64> g_chunkBytes{0}; // chunks arenas took
std::atomic<qint64> g_spareBytes{0}; // chunks made ready for them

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

// The first write to fresh memory costs a page fault and the zeroing of the page, which on some
// machines is as dear as reading the rows themselves. Once a large load has begun, a worker thread
// keeps a few chunks mapped and written ahead of it, so that the load takes them ready.
class TChunkSupplier {
public:
    static constexpr std::size_t Ahead = 2;

    // Chunks are wanted from now on.
    void Expect()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        StartLocked();
    }

    void Prefault(void* memory, std::size_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        StartLocked();
        m_prefault = memory;
        m_prefaultBytes = bytes;
        m_wake.notify_one();
    }

    // A chunk, written through when one was ready; null when none can be mapped.
    void* Get()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            StartLocked();
            if (!m_ready.empty()) {
                void* chunk = m_ready.back();
                m_ready.pop_back();
                g_spareBytes.fetch_sub(qint64(TGridBlockArena::ChunkSize), std::memory_order_relaxed);
                m_wake.notify_one();
                return chunk;
            }
        }
        return MapChunk();
    }

private:
    void StartLocked()
    {
        if (m_started)
            return;
        m_started = true;
        try {
            m_ready.reserve(Ahead);
            std::thread([this] { Run(); }).detach();
        } catch (...) {
            // No worker: every chunk is mapped when it is needed.
        }
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_prefaultBytes > 0 || m_ready.size() < Ahead; });
            if (m_prefaultBytes > 0) {
                const auto start = reinterpret_cast<std::uintptr_t>(m_prefault);
                const std::uintptr_t from = (start + 4095) & ~std::uintptr_t(4095);
                const std::uintptr_t to = (start + m_prefaultBytes) & ~std::uintptr_t(4095);
                m_prefaultBytes = 0;
                lock.unlock();
#ifdef Q_OS_LINUX
                // Faults the pages in as a write would, but writes nothing: the array's owner may
                // be writing its rows there already, or have moved it (then it is wasted work).
                if (to > from)
                    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
                lock.lock();
                continue;
            }
            lock.unlock();
            void* chunk = MapChunk();
            if (chunk) {
                volatile char* page = static_cast<char*>(chunk);
                for (std::size_t at = 0; at < TGridBlockArena::ChunkSize; at += 4096)
                    page[at] = 0;
            }
            lock.lock();
            if (!chunk)
                return;
            m_ready.push_back(chunk);
            g_spareBytes.fetch_add(qint64(TGridBlockArena::ChunkSize), std::memory_order_relaxed);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<void*> m_ready;
    void* m_prefault = nullptr;
    std::size_t m_prefaultBytes = 0;
    bool m_started = false;
};

// Lives as long as the process, as its worker does.
TChunkSupplier& Supplier()
{
    static TChunkSupplier* supplier = new TChunkSupplier;
    return *supplier;
}

} // namespace

TGridBlockArena::~TGridBlockArena()
{
    if (m_chunk)
        Unref(m_chunk);
}

void TGridBlockArena::Expect() { Supplier().Expect(); }

void TGridBlockArena::Prefault(void* memory, std::size_t bytes) noexcept
{
    try {
        Supplier().Prefault(memory, bytes);
    } catch (...) {
        // Only a hint.
    }
}

TGridBlockArena::Chunk* TGridBlockArena::NewChunk()
{
    void* memory = Supplier().Get();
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

qint64 TGridBlockArena::SpareBytes() noexcept { return g_spareBytes.load(std::memory_order_relaxed); }
