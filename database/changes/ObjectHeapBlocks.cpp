/*
 * Serves requests of up to one fixed size from the object heap, taking and releasing each block
 * with that full size, so the two calls agree whatever size was asked for.
 */
#include "database/changes/ObjectHeapBlocks.h"

#include "database/base/ObjectHeap.h"

#include <cassert>
#include <cstring>

namespace db {

ObjectHeapBlocks::ObjectHeapBlocks(std::size_t blockSize) : m_blockSize(blockSize)
{
    assert(blockSize >= 1 && blockSize <= ObjectHeap::kLargest);
}

void* ObjectHeapBlocks::alloc(unsigned size)
{
    if (size > m_blockSize)
        return nullptr;
    return tryAllocateObject(m_blockSize);
}

void* ObjectHeapBlocks::calloc(unsigned size)
{
    void* block = alloc(size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void ObjectHeapBlocks::free(void* block)
{
    if (block)
        releaseObject(block, m_blockSize);
}

} // namespace db
