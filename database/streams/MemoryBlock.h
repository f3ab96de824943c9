#pragma once
/// \file
/// db::MemoryBlock: the growable byte block under the memory streams and the
/// undo items.

#include <cstdint>

namespace db {

/// A heap block of bytes with a used size and an allocated size. Bytes are
/// appended at the insertion point (block + used size) after ensureSpace().
/// There are no move operations: a move copies, so a moved-from block stays a
/// valid block with storage.
class MemoryBlock {
public:
    /// An empty block with 1024 bytes allocated.
    MemoryBlock();
    /// A new block of the other's allocated size holding its used bytes.
    MemoryBlock(const MemoryBlock& other);
    /// A block of exactly `size` bytes (one at least), all used: a copy of
    /// the other's used bytes, as a copy then minimiseAllocatedSpace() gives,
    /// in one allocation.
    static MemoryBlock exactCopyOf(const MemoryBlock& other) { return MemoryBlock(other, ExactSize{}); }
    /// Frees this block and copies the other as the copy constructor does.
    MemoryBlock& operator=(const MemoryBlock& other);
    ~MemoryBlock();

    /// The storage; null only when an allocation failed.
    unsigned char* getBlock() const { return m_block; }
    /// Number of bytes in use.
    std::uint32_t getUsedSize() const { return m_usedSize; }
    /// Number of bytes allocated.
    std::uint32_t getAllocatedSize() const { return m_allocatedSize; }
    /// Where the next bytes go: block + used size.
    unsigned char* getInsertionPoint() const { return m_block + m_usedSize; }

    /// Counts `n` more bytes as used; they must have been written at the
    /// insertion point after ensureSpace(n) succeeded.
    void incrementUsedSize(unsigned n);
    /// Makes room for `n` more bytes. When used + n exceeds the allocated
    /// size, the block grows to 2 x (used + n) bytes (capped at the largest
    /// 32-bit size), keeping its contents. Answers false, leaving the block
    /// as it was, when the size does not fit in 32 bits or the allocation
    /// fails.
    bool ensureSpace(unsigned n);
    /// Shrinks the allocation to the used size, which becomes the allocated
    /// size.
    void minimiseAllocatedSpace();
    /// Frees the block and starts over with 1024 fresh bytes, none used.
    void reset();
    /// Counts no byte as used; the allocation stays for the next writes.
    void clear() { m_usedSize = 0; }

    /// True when both hold the same used bytes; allocated sizes don't matter.
    bool operator==(const MemoryBlock& other) const;

private:
    struct ExactSize {};
    MemoryBlock(const MemoryBlock& other, ExactSize);
    /// A copy of the other's used bytes in a new block of `allocatedSize`
    /// bytes (at least the used size).
    void copyFrom(const MemoryBlock& other, std::uint32_t allocatedSize);
    void allocateInitial();

    unsigned char* m_block = nullptr;
    std::uint32_t m_usedSize = 0;
    std::uint32_t m_allocatedSize = 0;
};

} // namespace db
