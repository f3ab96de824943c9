#pragma once
/// \file
/// db::ObjectHeapBlocks: a kqtl allocator that serves blocks of one size
/// from the object heap (ObjectHeap.h) instead of the process heap. The
/// runtime-ID table takes its blocks from one: a large load needs a block
/// for every few dozen attributes, and from the object heap each costs a
/// pop from a size class instead of a malloc, and lies beside the
/// attributes made with it. Under AddressSanitizer the object heap poisons
/// and quarantines freed blocks as it does for attributes, so a use of a
/// block after it went back is still caught.

#include "database/kqtl/Allocator.h"

#include <cstddef>

namespace db {

class ObjectHeapBlocks : public kqtl::allocator {
public:
    /// Blocks of up to `blockSize` bytes (1 to ObjectHeap::kLargest).
    explicit ObjectHeapBlocks(std::size_t blockSize);

    /// A 16-byte aligned block of `blockSize` bytes; null when the system has
    /// no memory or `size` exceeds the block size.
    void* alloc(unsigned size) override;
    void* calloc(unsigned size) override;
    /// Gives back a block of this allocator; null is ignored.
    void free(void* block) override;

    std::size_t blockSize() const { return m_blockSize; }

private:
    std::size_t m_blockSize;
};

} // namespace db
