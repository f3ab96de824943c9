#pragma once
/// \file
/// db::fuzz::RecyclingBlockAllocator: a kqtl allocator that keeps the blocks
/// given back to it and hands them out again, by size, instead of returning
/// them to the process heap. The load checker makes the tables of its
/// databases (the runtime-ID tables) take their blocks from one: how many
/// blocks a new database's table needs depends on where its runtime IDs
/// fall, so without it a database made again for the next input could
/// take one heap block more than the one it replaced, which the fuzzer's
/// leak check takes for a possible leak (it then runs the input again with
/// a full leak scan). Kept blocks are poisoned for AddressSanitizer until
/// handed out again, so a use after free is still reported.

#include "database/kqtl/Allocator.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace db::fuzz {

class RecyclingBlockAllocator : public kqtl::allocator {
public:
    RecyclingBlockAllocator() = default;
    /// Returns every kept block to the process heap. Blocks still handed out
    /// must have been given back first.
    ~RecyclingBlockAllocator() override;
    RecyclingBlockAllocator(const RecyclingBlockAllocator&) = delete;
    RecyclingBlockAllocator& operator=(const RecyclingBlockAllocator&) = delete;

    /// A kept block of `size` bytes, or a new one; 16-byte aligned.
    void* alloc(unsigned size) override;
    void* calloc(unsigned size) override;
    /// Keeps the block for the next alloc of its size; null is ignored.
    void free(void* block) override;

private:
    /// Each block is preceded by this many bytes holding its size.
    static constexpr unsigned kHeader = 16;
    /// The blocks of one size.
    struct SizeClass {
        std::vector<void*> kept;
        /// Blocks of the size taken from the heap; the list has room for all.
        std::size_t made = 0;
    };
    static unsigned& sizeOf(void* block);

    kqtl::KQTLCRTAllocator m_heap;
    std::unordered_map<unsigned, SizeClass> m_sizes;
};

} // namespace db::fuzz
