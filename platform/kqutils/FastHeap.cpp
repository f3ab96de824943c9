#include "platform/kqutils/FastHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace KQutils {
namespace {

bool g_separateBlocks = false;

// Every block starts with this header so that free and realloc know the
// block's size and whether an arena or the process heap owns it.
struct alignas(std::max_align_t) BlockHeader {
    std::size_t size;
    FastHeap* owner; // null: the process heap
};

// Scoped heaps in creation order; the newest one still alive is active.
// Scopes usually end in reverse order, but a scope that ends early (two
// loaders with overlapping lifetimes) must not leave a freed heap active.
std::vector<FastHeap*> g_scopes;
FastHeap* g_activeHeap = nullptr;

BlockHeader* headerOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

void* heapAllocate(std::size_t size)
{
    if (size > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header)
        return nullptr;
    header->size = size;
    header->owner = nullptr;
    return header + 1;
}

} // namespace

FastHeap::FastHeap(std::size_t firstChunkSize, std::size_t growSize)
    : m_firstChunkSize(firstChunkSize), m_growSize(std::max<std::size_t>(growSize, 4096))
{
}

FastHeap::~FastHeap() = default;

void* FastHeap::allocate(std::size_t size)
{
    constexpr std::size_t align = alignof(std::max_align_t);
    if (size > SIZE_MAX / 2)
        return nullptr;
    // A separate block ends where its chunk ends, so that AddressSanitizer
    // sees a read or write past it.
    const std::size_t need = sizeof(BlockHeader) + (g_separateBlocks ? size : (size + align - 1) & ~(align - 1));
    if (g_separateBlocks || m_chunks.empty() || m_chunks.back().size - m_chunks.back().offset < need) {
        const std::size_t base = m_chunks.empty() ? m_firstChunkSize : m_growSize;
        const std::size_t chunkSize = g_separateBlocks ? need : std::max(base, need);
        std::unique_ptr<std::byte[]> data(new (std::nothrow) std::byte[chunkSize]);
        if (!data)
            return nullptr;
        m_chunks.push_back(Chunk{std::move(data), chunkSize, 0});
    }
    Chunk& chunk = m_chunks.back();
    auto* header = reinterpret_cast<BlockHeader*>(chunk.data.get() + chunk.offset);
    chunk.offset += need;
    m_used += need;
    header->size = size;
    header->owner = this;
    return header + 1;
}

ScopedFastHeap::ScopedFastHeap(std::size_t firstChunkSize, std::size_t growSize)
    : m_heap(firstChunkSize, growSize)
{
    g_scopes.push_back(&m_heap);
    g_activeHeap = &m_heap;
}

ScopedFastHeap::~ScopedFastHeap()
{
    std::erase(g_scopes, &m_heap);
    g_activeHeap = g_scopes.empty() ? nullptr : g_scopes.back();
}

FastHeap* activeFastHeap() { return g_activeHeap; }

void separateFastHeapBlocks(bool separate) { g_separateBlocks = separate; }

void* fastAlloc(std::size_t size)
{
    return g_activeHeap ? g_activeHeap->allocate(size) : heapAllocate(size);
}

void* fastRealloc(void* block, std::size_t size)
{
    if (!block)
        return fastAlloc(size);
    BlockHeader* header = headerOf(block);
    if (!header->owner) {
        if (size > SIZE_MAX - sizeof(BlockHeader))
            return nullptr;
        auto* grown = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + size));
        if (!grown)
            return nullptr;
        grown->size = size;
        return grown + 1;
    }
    if (size <= header->size)
        return block;
    void* grown = header->owner->allocate(size);
    if (grown)
        std::memcpy(grown, block, header->size);
    return grown;
}

void fastFree(void* block)
{
    if (!block)
        return;
    BlockHeader* header = headerOf(block);
    if (!header->owner)
        std::free(header);
    // Arena blocks are released together with their heap.
}

} // namespace KQutils
