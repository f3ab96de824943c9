// The fast heap with separate blocks, as the fuzz targets use it:
// AddressSanitizer reports a write past a block instead of letting it land in
// the next block of the chunk.

#include "platform/kqutils/FastHeap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace KQutils {
namespace {

TEST(FastHeapSeparateBlocksDeathTest, WritePastABlockIsReported)
{
    separateFastHeapBlocks(true);
    FastHeap heap(1 << 20, 1 << 20);
    char* first = static_cast<char*>(heap.allocate(10));
    char* second = static_cast<char*>(heap.allocate(10));
    std::memset(first, 'a', 10);
    std::memset(second, 'b', 10);
    volatile char* past = first + 10;
    EXPECT_DEATH(*past = 'x', "heap-buffer-overflow");
    // Blocks still work as memory of their own size.
    EXPECT_EQ(second[0], 'b');
    separateFastHeapBlocks(false);
}

} // namespace
} // namespace KQutils
