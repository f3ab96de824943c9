#include "database/base/ObjectHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace db {
namespace {

TEST(ObjectHeapTest, EverySizeHasTheSmallestClassThatHoldsIt)
{
    std::size_t previous = 0;
    for (std::size_t size = 1; size <= ObjectHeap::kLargest; ++size) {
        const std::size_t sizeClass = ObjectHeap::classOf(size);
        ASSERT_LT(sizeClass, ObjectHeap::kClassCount) << size;
        const std::size_t bytes = ObjectHeap::classBytes(sizeClass);
        ASSERT_GE(bytes, size);
        ASSERT_EQ(bytes % ObjectHeap::kAlignment, 0u) << size;
        // No smaller class holds the size, and classes grow with the size.
        if (sizeClass > 0) {
            ASSERT_LT(ObjectHeap::classBytes(sizeClass - 1), size);
        }
        ASSERT_GE(sizeClass, previous);
        previous = sizeClass;
        // Past the fine classes a block wastes at most an eighth.
        if (size > 1024) {
            ASSERT_LE(bytes - size, size / 8) << size;
        }
    }
    EXPECT_EQ(ObjectHeap::classOf(ObjectHeap::kLargest), ObjectHeap::kClassCount - 1);
}

TEST(ObjectHeapTest, BlocksAreAlignedApartAndReusedOnlyWithinTheirClass)
{
    ObjectHeap heap;
    std::vector<std::pair<std::byte*, std::size_t>> blocks;
    for (std::size_t size : {1u, 16u, 17u, 112u, 1000u, 1025u, 5000u, 65536u}) {
        auto* block = static_cast<std::byte*>(heap.allocate(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % ObjectHeap::kAlignment, 0u) << size;
        std::memset(block, int(size & 0x7f), size);
        blocks.emplace_back(block, size);
    }
    // Each block keeps what was written into it: none overlaps another.
    for (const auto& [block, size] : blocks)
        EXPECT_TRUE(std::all_of(block, block + size, [expected = std::byte(size & 0x7f)](std::byte b) {
            return b == expected;
        })) << size;

    // A freed block serves the next block of its class, not another class.
    heap.release(blocks[3].first, 112);
    void* other = heap.allocate(200);
    EXPECT_NE(other, blocks[3].first);
    void* same = heap.allocate(100); // 100 and 112 share a class
    EXPECT_EQ(same, blocks[3].first);
    heap.release(other, 200);
    heap.release(same, 100);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (i != 3)
            heap.release(blocks[i].first, blocks[i].second);
    heap.release(nullptr, 16);
}

TEST(ObjectHeapTest, RegionsAreAddedAsNeededAndLargeBlocksComeFromTheProcessHeap)
{
    ObjectHeap heap;
    EXPECT_EQ(heap.regionCount(), 0u);
    void* large = heap.allocate(ObjectHeap::kLargest + 1);
    EXPECT_EQ(heap.regionCount(), 0u);
    heap.release(large, ObjectHeap::kLargest + 1);

    // More than one region's worth of blocks; all are kept apart.
    const std::size_t count = ObjectHeap::kRegionBytes / ObjectHeap::kLargest + 4;
    std::vector<std::byte*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        blocks.push_back(static_cast<std::byte*>(heap.allocate(ObjectHeap::kLargest)));
        blocks.back()[0] = std::byte(i & 0xff);
        blocks.back()[ObjectHeap::kLargest - 1] = std::byte(i & 0xff);
    }
    EXPECT_EQ(heap.regionCount(), 2u);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(blocks[i][0], std::byte(i & 0xff));
        EXPECT_EQ(blocks[i][ObjectHeap::kLargest - 1], std::byte(i & 0xff));
    }
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
    for (std::byte* block : blocks)
        heap.release(block, ObjectHeap::kLargest);
}

} // namespace
} // namespace db
