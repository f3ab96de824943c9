/*
 * Manages a malloc'ed byte buffer whose allocation and used count are tracked apart. Appending
 * takes ensureSpace, a write at the insertion point, then incrementUsedSize, in that order, since
 * growth may move the storage and make earlier pointers stale. When construction, copying or reset
 * cannot allocate, the result is a null block with both sizes zero, not an exception.
 */
#include "database/streams/MemoryBlock.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace db {

namespace {

constexpr std::uint32_t kInitialSize = 1024;

} // namespace

MemoryBlock::MemoryBlock() { allocateInitial(); }

MemoryBlock::MemoryBlock(const MemoryBlock& other) { copyFrom(other, other.m_allocatedSize); }

MemoryBlock::MemoryBlock(const MemoryBlock& other, ExactSize) { copyFrom(other, other.m_usedSize); }

MemoryBlock& MemoryBlock::operator=(const MemoryBlock& other)
{
    if (this != &other) {
        // copyFrom overwrites m_block without freeing it, so the old storage has to be released
        // first.
        std::free(m_block);
        m_block = nullptr;
        copyFrom(other, other.m_allocatedSize);
    }
    return *this;
}

MemoryBlock::~MemoryBlock() { std::free(m_block); }

void MemoryBlock::allocateInitial()
{
    m_block = static_cast<unsigned char*>(std::malloc(kInitialSize));
    m_usedSize = 0;
    m_allocatedSize = m_block ? kInitialSize : 0;
}

void MemoryBlock::copyFrom(const MemoryBlock& other, std::uint32_t allocatedSize)
{
    // At least one byte, so that a copy of a minimised empty block still has
    // storage.
    const std::uint32_t size = allocatedSize > 0 ? allocatedSize : 1;
    m_block = static_cast<unsigned char*>(std::malloc(size));
    if (!m_block) {
        m_usedSize = 0;
        m_allocatedSize = 0;
        return;
    }
    if (other.m_usedSize > 0)
        std::memcpy(m_block, other.m_block, other.m_usedSize);
    m_usedSize = other.m_usedSize;
    m_allocatedSize = allocatedSize;
}

void MemoryBlock::incrementUsedSize(unsigned n) { m_usedSize += n; }

bool MemoryBlock::ensureSpace(unsigned n)
{
    const std::uint64_t needed = std::uint64_t(m_usedSize) + n;
    // A null block, left by a failed allocation, goes on to realloc, which then allocates as
    // malloc does.
    if (m_block && needed <= m_allocatedSize)
        return true;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (needed > kMax)
        return false;
    // Doubling spaces out the reallocations: 1000 used bytes plus 100 more need 1100, over the
    // initial 1024, so the block grows to 2200.
    const std::uint64_t grown = 2 * needed > kMax ? kMax : 2 * needed;
    const std::size_t bytes = grown > 0 ? static_cast<std::size_t>(grown) : 1;
    auto* block = static_cast<unsigned char*>(std::realloc(m_block, bytes));
    if (!block)
        return false;
    m_block = block;
    m_allocatedSize = static_cast<std::uint32_t>(grown);
    return true;
}

void MemoryBlock::minimiseAllocatedSpace()
{
    // realloc to zero bytes would free the block; keep one byte of storage.
    const std::size_t bytes = m_usedSize > 0 ? m_usedSize : 1;
    if (auto* block = static_cast<unsigned char*>(std::realloc(m_block, bytes))) {
        m_block = block;
        // An empty block reports size 0 here despite its one byte of storage, so the next append
        // of a byte or more reallocates.
        m_allocatedSize = m_usedSize;
    }
}

void MemoryBlock::reset()
{
    std::free(m_block);
    allocateInitial();
}

bool MemoryBlock::operator==(const MemoryBlock& other) const
{
    if (m_usedSize != other.m_usedSize)
        return false;
    return m_usedSize == 0 || std::memcmp(m_block, other.m_block, m_usedSize) == 0;
}

} // namespace db
