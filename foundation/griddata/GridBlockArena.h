#pragma once
// Blocks of one load's records taken one after the other from large chunks. A chunk goes back to
// the system with the last of its blocks, so a load's rows are let go chunk by chunk as they are
// freed. Hundreds of thousands of rows each in a heap block of its own cost a call to malloc per
// row and a page fault per few rows the first time the memory is touched; chunks that the system
// may back with large pages, written through ahead of the load by a worker thread, cost neither.
// Up to two such chunks stay ready for the next large load.

#include <QtGlobal>

#include <cstddef>

class TGridBlockArena {
public:
    // Chunks are aligned to their size, so a block finds its chunk from its own address.
    static constexpr std::size_t ChunkSize = std::size_t(2) << 20;

    TGridBlockArena() = default;
    TGridBlockArena(const TGridBlockArena&) = delete;
    TGridBlockArena& operator=(const TGridBlockArena&) = delete;
    ~TGridBlockArena();

    // A block of bytes (rounded up to 8), or null when it does not fit a chunk or no chunk can
    // be had: the caller takes it from the heap then.
    void* Take(std::size_t bytes);
    // A large load is under way: chunks are made ready ahead of it from now on.
    static void Expect();
    // Memory about to be written (the free room of a growing array of rows): the worker faults its
    // pages in ahead without changing what they hold. Where the system cannot, nothing is done.
    static void Prefault(void* memory, std::size_t bytes) noexcept;
    // Gives back a block Take returned, from any arena and after its arena is gone.
    static void Release(void* block) noexcept;

    // Bytes of the chunks that hold blocks or are being filled, and of those made ready ahead,
    // for the figures of the benchmarks.
    static qint64 ChunkBytes() noexcept;
    static qint64 SpareBytes() noexcept;

private:
    struct Chunk;
    static Chunk* NewChunk();
    static void Unref(Chunk* chunk) noexcept;

    Chunk* m_chunk = nullptr; // the chunk blocks are taken from; the arena holds one reference to it
    char* m_next = nullptr;
    char* m_end = nullptr;
};
