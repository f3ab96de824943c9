#pragma once
/// \file
/// The fast heap: an arena that hands out memory by bumping a pointer and
/// releases everything at once when it ends. A ScopedFastHeap makes its
/// arena the global fast heap for its lifetime; fastAlloc, fastRealloc and
/// fastFree serve from the global fast heap, or from the process heap when
/// none is active. Blocks remember where they came from, so a block freed or
/// reallocated after the active heap changed is still handled correctly;
/// arena blocks must not be used after their heap ends.
///
/// After separateFastHeapBlocks(true) (every fuzz target calls it), a heap
/// gives every block an allocation of its own, exactly as large as the block
/// and its header, so that AddressSanitizer reports an overflow of one block
/// instead of letting it run into the next.

#include <cstddef>
#include <memory>
#include <vector>

namespace KQutils {

class FastHeap {
public:
    /// firstChunkSize is the size of the first chunk, growSize that of every
    /// further one (a larger request gets a chunk of its own size).
    FastHeap(std::size_t firstChunkSize, std::size_t growSize);
    ~FastHeap();
    FastHeap(const FastHeap&) = delete;
    FastHeap& operator=(const FastHeap&) = delete;

    /// Memory for size bytes, aligned for any fundamental type; null when the
    /// system is out of memory.
    void* allocate(std::size_t size);
    /// Bytes handed out so far (headers and alignment included).
    std::size_t bytesUsed() const { return m_used; }

private:
    struct Chunk {
        std::unique_ptr<std::byte[]> data;
        std::size_t size;
        std::size_t offset;
    };
    std::vector<Chunk> m_chunks;
    std::size_t m_firstChunkSize;
    std::size_t m_growSize;
    std::size_t m_used = 0;
};

/// Makes a new FastHeap the global fast heap for the scope's lifetime. When it
/// ends, the newest scoped heap still alive (if any) becomes active again, so
/// scopes may also end out of order.
class ScopedFastHeap {
public:
    ScopedFastHeap(std::size_t firstChunkSize, std::size_t growSize);
    ~ScopedFastHeap();
    ScopedFastHeap(const ScopedFastHeap&) = delete;
    ScopedFastHeap& operator=(const ScopedFastHeap&) = delete;

    FastHeap& heap() { return m_heap; }

private:
    FastHeap m_heap;
};

/// The active global fast heap, or null.
FastHeap* activeFastHeap();

/// Whether the heaps give every block from now on an allocation of its own
/// (off unless asked). Either way each block works alike: only the chunks
/// they share differ.
void separateFastHeapBlocks(bool separate);

void* fastAlloc(std::size_t size);
void* fastRealloc(void* block, std::size_t size);
void fastFree(void* block);

} // namespace KQutils
