/*
 * Hands out heap blocks with their size stored in a header in front, and on free puts them on a
 * list for that size instead of releasing them. A later alloc of exactly that size takes the most
 * recently freed one. Only the destructor gives memory back to the heap.
 */
#include "database/fuzz/RecyclingBlockAllocator.h"

#include <sanitizer/asan_interface.h>

#include <cstring>

namespace db::fuzz {

unsigned& RecyclingBlockAllocator::sizeOf(void* block)
{
    return *reinterpret_cast<unsigned*>(static_cast<unsigned char*>(block) - kHeader);
}

RecyclingBlockAllocator::~RecyclingBlockAllocator()
{
    for (auto& [size, sizeClass] : m_sizes)
        for (void* block : sizeClass.kept) {
            auto* start = static_cast<unsigned char*>(block) - kHeader;
            ASAN_UNPOISON_MEMORY_REGION(start, kHeader + size);
            // The heap handed out the start of the header, so that address goes back, not the
            // block's.
            m_heap.free(start);
        }
}

void* RecyclingBlockAllocator::alloc(unsigned size)
{
    SizeClass& sizeClass = m_sizes[size];
    if (!sizeClass.kept.empty()) {
        void* block = sizeClass.kept.back();
        sizeClass.kept.pop_back();
        ASAN_UNPOISON_MEMORY_REGION(static_cast<unsigned char*>(block) - kHeader, kHeader + size);
        return block;
    }
    // Room on the list for every block made, so that giving one back never
    // takes memory from the heap.
    if (sizeClass.kept.capacity() <= sizeClass.made)
        sizeClass.kept.reserve(2 * sizeClass.made + 8);
    auto* start = static_cast<unsigned char*>(m_heap.alloc(kHeader + size));
    if (!start)
        return nullptr;
    // The reserve above asks for 8 places at the first block and 24 at the ninth (2 * 8 + 8).
    ++sizeClass.made;
    void* block = start + kHeader;
    sizeOf(block) = size;
    return block;
}

void* RecyclingBlockAllocator::calloc(unsigned size)
{
    void* block = alloc(size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void RecyclingBlockAllocator::free(void* block)
{
    if (!block)
        return;
    // The size must be read before poisoning, which covers the header too.
    const unsigned size = sizeOf(block);
    m_sizes[size].kept.push_back(block);
    ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(block) - kHeader, kHeader + size);
}

} // namespace db::fuzz
