#include "database/base/ObjectHeap.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <thread>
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
    ObjectHeap heap(0); // no quarantine: a freed block serves at once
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
    // The region whose blocks all came back is given back; the one blocks
    // are carved from stays.
    EXPECT_EQ(heap.regionCount(), 1u);
    EXPECT_EQ(heap.spareRegionCount(), 1u);
}

// Memory goes back as documents close: a region is given back when its
// last block comes back, whatever the order; its free blocks serve no more,
// and the next region needed is carved from it again.
TEST(ObjectHeapTest, ARegionWhoseBlocksAllCameBackIsGivenBack)
{
    for (const std::size_t quarantine : {std::size_t{0}, std::size_t{1} << 20}) {
        ObjectHeap heap(quarantine);
        constexpr std::size_t kSize = 4000;
        const std::size_t perRegion = ObjectHeap::kRegionBytes / ObjectHeap::classBytes(ObjectHeap::classOf(kSize));
        // A first document fills one region and part of a second, a second
        // document the rest of the second.
        std::vector<void*> first;
        std::vector<void*> second;
        for (std::size_t i = 0; i < perRegion + 10; ++i)
            first.push_back(heap.allocate(kSize));
        for (std::size_t i = 0; i < 10; ++i)
            second.push_back(heap.allocate(kSize));
        ASSERT_EQ(heap.regionCount(), 2u) << quarantine;
        // Closed out of order: the first region empties and goes.
        for (const std::size_t parity : {1u, 0u})
            for (std::size_t i = parity; i < first.size(); i += 2)
                heap.release(first[i], kSize);
        EXPECT_EQ(heap.regionCount(), 1u) << quarantine;
        EXPECT_EQ(heap.spareRegionCount(), 1u) << quarantine;
        // Blocks freed in the kept region still serve; none of the given
        // back region's does.
        for (std::size_t i = 0; i < 20; ++i) {
            auto* block = static_cast<std::byte*>(heap.allocate(kSize));
            block[0] = std::byte{1};
            block[kSize - 1] = std::byte{2};
            second.push_back(block);
        }
        EXPECT_EQ(heap.regionCount(), 1u) << quarantine;
        // A document larger than the rest of the region is carved on into
        // the spare region: no region is mapped anew.
        for (std::size_t i = 0; i < perRegion; ++i)
            second.push_back(heap.allocate(kSize));
        EXPECT_EQ(heap.regionCount(), 2u) << quarantine;
        EXPECT_EQ(heap.spareRegionCount(), 0u) << quarantine;
        for (void* block : second)
            heap.release(block, kSize);
        EXPECT_EQ(heap.regionCount(), 1u) << quarantine;
    }
}

// Regions are given back through their own free lists, not a walk over
// every free block: under churn of documents opened and closed in any
// order, no block served lies over another in use or over a free block of a
// given-back region that was carved again, every block keeps its contents,
// and once all is closed only the carving region is left, the others spare
// and carved again before any region is mapped anew.
TEST(ObjectHeapTest, ChurnOfDocumentsNeverServesABlockTwiceAndGivesEveryEmptyRegionBack)
{
    struct Live {
        std::size_t size;
        std::size_t document;
        std::uint32_t stamp;
    };
    for (const std::size_t quarantine : {std::size_t{0}, std::size_t{1} << 20}) {
        ObjectHeap heap(quarantine);
        std::map<std::byte*, Live> live;
        std::uint32_t stamps = 0;
        std::uint32_t random = 12345;
        const auto next = [&random] { return random = random * 1664525u + 1013904223u; };
        const auto take = [&](std::size_t size, std::size_t document) {
            auto* block = static_cast<std::byte*>(heap.allocate(size));
            const auto after = live.lower_bound(block);
            ASSERT_TRUE(after == live.end() || block + size <= after->first) << quarantine;
            if (after != live.begin()) {
                const auto before = std::prev(after);
                ASSERT_LE(before->first + before->second.size, block) << quarantine;
            }
            const std::uint32_t stamp = ++stamps;
            std::memcpy(block, &stamp, sizeof stamp);
            std::memcpy(block + size - sizeof stamp, &stamp, sizeof stamp);
            live.emplace(block, Live{size, document, stamp});
        };
        const auto close = [&](std::size_t document) {
            for (auto it = live.begin(); it != live.end();) {
                if (it->second.document != document) {
                    ++it;
                    continue;
                }
                std::uint32_t head = 0;
                std::uint32_t tail = 0;
                std::memcpy(&head, it->first, sizeof head);
                std::memcpy(&tail, it->first + it->second.size - sizeof tail, sizeof tail);
                EXPECT_EQ(head, it->second.stamp);
                EXPECT_EQ(tail, it->second.stamp);
                heap.release(it->first, it->second.size);
                it = live.erase(it);
            }
        };
        constexpr std::size_t kSizes[] = {16, 40, 112, 700, 3000, 20000};
        const auto make = [&](std::size_t document) {
            for (std::size_t bytes = 0; bytes < 12u * 1024 * 1024;) {
                const std::size_t size = kSizes[next() % std::size(kSizes)];
                take(size, document);
                bytes += size;
            }
        };
        for (std::size_t round = 0; round < 6; ++round) {
            // Two documents one after the other; the first closes and leaves
            // whole regions empty, which a third document carves again while
            // the second's freed blocks serve too; one of the two left stays
            // open into the next round.
            const std::size_t first = round * 3;
            make(first);
            make(first + 1);
            close(first);
            make(first + 2);
            close(first + 1 + round % 2);
        }
        for (std::size_t document = 0; document < 18; ++document)
            close(document);
        EXPECT_EQ(heap.regionCount(), 1u) << quarantine;
        const std::size_t regions = heap.regionCount() + heap.spareRegionCount();
        ASSERT_GT(regions, 2u) << quarantine;
        // A document as large as all spare regions carves them again and
        // maps none.
        for (std::size_t bytes = 0; bytes < (regions - 1) * (ObjectHeap::kRegionBytes - ObjectHeap::kLargest);) {
            take(20000, 0);
            bytes += ObjectHeap::classBytes(ObjectHeap::classOf(20000));
        }
        EXPECT_EQ(heap.regionCount() + heap.spareRegionCount(), regions) << quarantine;
        close(0);
    }
}

// Blocks may be taken and given back on any thread: threads taking and
// giving back blocks of a few classes at once are never served a block
// another holds (each fills its blocks with its own stamp and finds it
// intact when it gives them back), and the heap ends with every block back.
TEST(ObjectHeapTest, ThreadsTakingAndGivingBackAtOnceNeverShareABlock)
{
    for (const std::size_t quarantine : {std::size_t{0}, std::size_t{1} << 16}) {
        ObjectHeap heap(quarantine);
        constexpr int kThreads = 4;
        constexpr std::size_t kSizes[] = {16, 96, 224, 1024};
        std::atomic<int> shared{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&heap, &shared, t, &kSizes] {
                const auto stamp = static_cast<unsigned char>(0x40 + t);
                std::vector<std::pair<unsigned char*, std::size_t>> held;
                for (int round = 0; round < 2000; ++round) {
                    const std::size_t size = kSizes[static_cast<std::size_t>(round + t) % std::size(kSizes)];
                    auto* block = static_cast<unsigned char*>(heap.allocate(size));
                    std::memset(block, stamp, size);
                    held.emplace_back(block, size);
                    if (held.size() < 8)
                        continue;
                    for (const auto& [taken, bytes] : held) {
                        if (std::any_of(taken, taken + bytes, [stamp](unsigned char b) { return b != stamp; }))
                            shared.fetch_add(1);
                        heap.release(taken, bytes);
                    }
                    held.clear();
                }
                for (const auto& [taken, bytes] : held)
                    heap.release(taken, bytes);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(shared.load(), 0) << quarantine;
        EXPECT_EQ(heap.regionCount(), 1u) << quarantine;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the shipping heap runs: freed blocks and the tail
// of a block beyond its size are poisoned, and a freed block waits in the
// quarantine before it serves again, so that a use after free is caught.
TEST(ObjectHeapTest, UnderTheSanitizerFreedBlocksArePoisonedAndQuarantined)
{
    ObjectHeap heap(1024);
    auto* block = static_cast<std::byte*>(heap.allocate(100)); // a class of 112 bytes
    EXPECT_FALSE(__asan_address_is_poisoned(block + 99));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 100));
    heap.release(block, 100);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    // While quarantined it does not serve; once more than the quarantine's
    // bytes were freed after it, it does.
    std::vector<void*> others;
    for (int i = 0; i < 9; ++i) {
        others.push_back(heap.allocate(100));
        EXPECT_NE(others.back(), block);
    }
    for (void* other : others)
        heap.release(other, 100);
    bool servedAgain = false;
    for (int i = 0; i < 20; ++i)
        servedAgain = servedAgain || heap.allocate(100) == block;
    EXPECT_TRUE(servedAgain);
}

TEST(ObjectHeapDeathTest, AUseAfterFreeOfADatabaseObjectIsCaught)
{
    auto* block = static_cast<volatile char*>(allocateObject(48));
    block[0] = 1;
    releaseObject(const_cast<char*>(block), 48);
    EXPECT_DEATH(block[0] = 2, "use-after-poison");
}
#endif

} // namespace
} // namespace db
