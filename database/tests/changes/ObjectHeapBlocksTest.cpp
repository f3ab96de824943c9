// The runtime-ID table's blocks from the object heap: whole blocks that never
// overlap, refused when asked for more than the block size, poisoned for
// AddressSanitizer once given back, and a table over them answering as one
// over the process heap.

#include "database/changes/ObjectHeapBlocks.h"
#include "database/kqtl/BlockHashTable.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace db {
namespace {

using Table = kqtl::BlockHashTable<std::int64_t>;

TEST(ObjectHeapBlocksTest, BlocksAreAlignedWholeAndApart)
{
    ObjectHeapBlocks blocks(sizeof(Table::Block));
    const unsigned size = static_cast<unsigned>(blocks.blockSize());
    std::vector<unsigned char*> taken;
    for (unsigned i = 0; i < 300; ++i) {
        auto* block = static_cast<unsigned char*>(i % 2 ? blocks.calloc(size) : blocks.alloc(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        if (i % 2) {
            EXPECT_TRUE(std::all_of(block, block + size, [](unsigned char b) { return b == 0; }));
        }
        std::memset(block, static_cast<int>(i & 0xFF), size);
        taken.push_back(block);
    }
    // Each keeps what was written into it: none overlaps another.
    for (unsigned i = 0; i < taken.size(); ++i)
        EXPECT_TRUE(std::all_of(taken[i], taken[i] + size, [i](unsigned char b) { return b == (i & 0xFF); })) << i;
    // Smaller asks take a whole block; a larger one is refused.
    void* smaller = blocks.alloc(size / 2);
    EXPECT_NE(smaller, nullptr);
    EXPECT_EQ(blocks.alloc(size + 1), nullptr);
    blocks.free(smaller);
    blocks.free(nullptr);
    for (unsigned char* block : taken)
        blocks.free(block);
}

#if defined(__SANITIZE_ADDRESS__)
// A use of a block given back, or past its end, is caught as on the
// process heap.
TEST(ObjectHeapBlocksTest, UnderTheSanitizerAGivenBackBlockAndWhatFollowsABlockArePoisoned)
{
    ObjectHeapBlocks blocks(100); // served from a class of 112 bytes
    auto* block = static_cast<unsigned char*>(blocks.alloc(100));
    EXPECT_FALSE(__asan_address_is_poisoned(block));
    EXPECT_FALSE(__asan_address_is_poisoned(block + 99));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 100));
    blocks.free(block);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
}
#endif

// Filled, emptied in part and filled again, a table over the object heap's
// blocks answers every key as one over the process heap.
TEST(ObjectHeapBlocksTest, ATableOverThemAnswersAsOneOverTheProcessHeap)
{
    ObjectHeapBlocks blocks(sizeof(Table::Block));
    Table pooled(&blocks, 16, 8, 4);
    Table plain(16, 8, 4);
    const auto both = [&](auto&& step) {
        step(pooled);
        step(plain);
    };
    both([](Table& t) {
        for (std::int32_t key = 0; key < 5000; ++key)
            ASSERT_TRUE(t.insert(key, key * 3));
    });
    both([](Table& t) {
        for (std::int32_t key = 0; key < 5000; key += 3)
            ASSERT_TRUE(t.remove(key));
    });
    both([](Table& t) {
        const std::size_t stored = t.insertRun(2000, [](std::size_t i) {
            return std::pair<std::int32_t, std::int64_t>(static_cast<std::int32_t>(7000 + i), -1);
        });
        ASSERT_EQ(stored, 2000u);
    });
    ASSERT_EQ(pooled.size(), plain.size());
    for (std::int32_t key = -1; key < 9100; ++key)
        ASSERT_EQ(pooled.find(key), plain.find(key)) << key;
    EXPECT_EQ(pooled.getAllocator(), &blocks);
}

} // namespace
} // namespace db
