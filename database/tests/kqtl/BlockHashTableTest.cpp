/*
 * Pins down where a hash table built of chained 32-slot blocks puts its pairs, how it grows, and
 * how its blocks move between bucket chains, a bounded free list and an allocator. The tests that
 * watch memory install a counting allocator as the global one, use it in an inner scope and
 * compare the counts afterwards. Others feed the same pairs to several tables by different routes
 * and require equal answers. The closing tests turn to the allocator itself and to the global
 * functions that forward to it.
 */
#include "database/kqtl/Allocator.h"
#include "database/kqtl/BlockHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kqtl {
namespace {

/// Counts the blocks it hands out and takes back.
class CountingAllocator : public KQTLCRTAllocator {
public:
    void* alloc(unsigned size) override
    {
        ++allocated;
        return KQTLCRTAllocator::alloc(size);
    }
    void free(void* block) override
    {
        // Null is left out because no alloc was counted for it; the allocated and freed totals
        // would otherwise not match.
        if (block)
            ++freed;
        KQTLCRTAllocator::free(block);
    }
    int allocated = 0;
    int freed = 0;
};

/// Installs an allocator for the scope and restores the previous one.
class ScopedAllocator {
public:
    // The initializer reads the current allocator before the body replaces it. The pointer is not
    // owned, so the allocator has to outlive this scope.
    explicit ScopedAllocator(allocator* a) : m_previous(getGlobalAllocator()) { setGlobalAllocator(a); }
    ~ScopedAllocator() { setGlobalAllocator(m_previous); }

private:
    allocator* m_previous;
};

/// The first `count` keys that fall into `bucket` of a table of `buckets`.
std::vector<std::int32_t> keysInBucket(unsigned bucket, unsigned buckets, size_t count)
{
    std::vector<std::int32_t> keys;
    // Tries 0, 1, 2 and so on, so the keys come out ascending and distinct. bucket must be below
    // buckets: no key would match otherwise and the loop would find nothing to stop it.
    for (std::int32_t k = 0; keys.size() < count; ++k)
        if (BlockHashTable<int>::bucketOf(k, buckets) == bucket)
            keys.push_back(k);
    return keys;
}

TEST(BlockHashTable, BucketPlacementFollowsTheMixingFunction)
{
    struct Case {
        std::int32_t key;
        unsigned bucket;
    };
    // The larger table must agree in the low five bits: key 0 sits in bucket 28 of 32, so among
    // 4096 buckets it may be in 28, 60 or 92, but not in 29.
    const Case cases[] = {{0, 28}, {1, 30}, {2, 11}, {-1, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(BlockHashTable<int>::bucketOf(c.key, 32), c.bucket) << c.key;
    // The runtime-ID table keeps the low 12 bits of the same mix.
    for (const Case& c : cases)
        EXPECT_EQ(BlockHashTable<int>::bucketOf(c.key, 4096) & 31u, c.bucket) << c.key;
}

TEST(BlockHashTable, FullBlockChainsANewerBlockInFront)
{
    BlockHashTable<int> table(32, 64);
    const std::vector<std::int32_t> keys = keysInBucket(7, 32, 33);
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(table.insert(keys[i], static_cast<int>(i)));
    ASSERT_EQ(table.chainLength(7), 2u);
    const auto* head = table.chainHead(7);
    EXPECT_EQ(head->mask, 1u);           // the newer block holds only the 33rd key
    EXPECT_EQ(head->keys[0], keys[32]);
    EXPECT_EQ(head->next->mask, 0xFFFFFFFFu);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(table.find(keys[i]), static_cast<int>(i));
}

TEST(BlockHashTable, DuplicateKeysAnswerAndLeaveInSlotOrder)
{
    BlockHashTable<int> table(32, 64);
    // insert does not replace a stored key: 50 takes the lower slot and 51 the next, and find and
    // remove both take the lower one first.
    table.insert(5, 50);
    table.insert(5, 51);
    EXPECT_EQ(table.find(5), 50);
    EXPECT_TRUE(table.remove(5));
    EXPECT_EQ(table.find(5), 51);
    EXPECT_TRUE(table.remove(5));
    EXPECT_FALSE(table.find(5).has_value());
    EXPECT_FALSE(table.remove(5));
}

TEST(BlockHashTable, EmptiedBlocksGoToTheFreeListUntilItIsFull)
{
    CountingAllocator counting;
    {
        ScopedAllocator scoped(&counting);
        // The second argument caps the free list, here at one block.
        BlockHashTable<int> table(32, 1);
        table.insert(0, 1); // bucket 28
        table.insert(1, 2); // bucket 30
        // One block for each of the two buckets; the bucket array itself does not come from this
        // allocator.
        EXPECT_EQ(counting.allocated, 2);
        table.remove(0);
        EXPECT_EQ(table.chainLength(28), 0u);
        EXPECT_EQ(table.freeListSize(), 1u);
        EXPECT_EQ(counting.freed, 0);
        table.remove(1); // the free list is full: back to the allocator
        EXPECT_EQ(table.freeListSize(), 1u);
        EXPECT_EQ(counting.freed, 1);
        table.insert(2, 3); // reuses the kept block
        EXPECT_EQ(counting.allocated, 2);
    }
    EXPECT_EQ(counting.allocated, counting.freed);
}

TEST(BlockHashTable, GrowingTableKeepsPlacementAndTheOrderOfDuplicates)
{
    CountingAllocator counting;
    {
        ScopedAllocator scoped(&counting);
        BlockHashTable<int> growing(4, 8, 2);
        BlockHashTable<int> fixed(4, 8);
        // Grown at once for all its pairs after the first (reserve), a table
        // must end as the one grown pair by pair; one without a growth load
        // does not grow.
        BlockHashTable<int> reserved(4, 8, 2);
        // The first pair of key 5 is stored before reserve, so the growth has to move a pair
        // already there. The 302 counts that pair too: two of key 5 and the 300 keys from 100 to
        // 399.
        for (BlockHashTable<int>* table : {&growing, &fixed, &reserved}) {
            table->insert(5, 50);
            if (table != &growing)
                table->reserve(302);
            table->insert(5, 51);
            for (std::int32_t k = 100; k < 400; ++k)
                ASSERT_TRUE(table->insert(k, k * 2));
        }
        EXPECT_EQ(fixed.getBucketCount(), 4u);
        for (const BlockHashTable<int>* table : {&growing, &reserved}) {
            // 302 pairs exceed 2 * 128 = 256 but not 2 * 256 = 512, so the doubling from 4 stops
            // at 256.
            EXPECT_EQ(table->getBucketCount(), 256u); // doubled while above 2 pairs per bucket
            EXPECT_EQ(table->size(), 302u);
            for (unsigned b = 0; b < table->getBucketCount(); ++b) {
                for (const auto* block = table->chainHead(b); block; block = block->next) {
                    for (unsigned i = 0; i < 32; ++i) {
                        if (block->mask & (1u << i)) {
                            ASSERT_EQ(BlockHashTable<int>::bucketOf(block->keys[i], 256), b);
                        }
                    }
                }
            }
        }
        for (BlockHashTable<int>* table : {&growing, &fixed, &reserved}) {
            for (std::int32_t k = 100; k < 400; ++k)
                ASSERT_EQ(table->find(k), k * 2);
            EXPECT_EQ(table->find(5), 50);
            EXPECT_TRUE(table->remove(5));
            EXPECT_EQ(table->find(5), 51);
        }
    }
    EXPECT_EQ(counting.allocated, counting.freed);
}

// A run inserted at once ends as the same pairs inserted one by one: every
// key finds the same value, and pairs of one key leave in the same order.
TEST(BlockHashTable, RunInsertedAtOnceAnswersAsInsertsOneByOne)
{
    struct Case {
        const char* what;
        unsigned buckets;
        unsigned growthLoad;
        std::vector<std::int32_t> before; // inserted one by one first
        std::vector<std::int32_t> run;
    };
    std::vector<std::int32_t> neighbours;
    for (std::int32_t k = 1000; k < 1100; ++k)
        neighbours.push_back(k);
    std::vector<std::int32_t> twoRuns = neighbours;
    // Each insertion shifts the rest by one, hence the step of two: the result starts 5000, 1000,
    // 5001, 1001 and ends with 1040 to 1099 uninterrupted.
    for (std::int32_t k = 5000; k < 5040; ++k)
        twoRuns.insert(twoRuns.begin() + (k - 5000) * 2, k); // interleaved with the first
    // With a growth load of 0 the 8 buckets stay, so the 70 keys share bucket 3: two go in first,
    // 30 of the run fill that block, 32 the next and 6 the third.
    std::vector<std::int32_t> oneBucket = keysInBucket(3, 8, 70);
    const Case cases[] = {
        {"empty run", 8, 2, {1, 2}, {}},
        {"neighbouring keys growing the table", 4, 2, {1, 2}, neighbours},
        {"two runs in turn", 8, 4, {}, twoRuns},
        {"one bucket over three blocks, a partly full block first", 8, 0, {oneBucket[0], oneBucket[1]},
         {oneBucket.begin() + 2, oneBucket.end()}},
        {"duplicates in the run and before it", 8, 2, {7, 9}, {7, 7, 9, 8, 7}},
        {"negative keys", 16, 2, {-1}, {-5, -4, -3, -2, -1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockHashTable<int> oneByOne(c.buckets, 8, c.growthLoad);
        BlockHashTable<int> atOnce(c.buckets, 8, c.growthLoad);
        int value = 0;
        for (std::int32_t key : c.before) {
            ASSERT_TRUE(oneByOne.insert(key, value));
            ASSERT_TRUE(atOnce.insert(key, value));
            ++value;
        }
        // Values number the pairs in insertion order, so pair i of the run carries first + i in
        // both tables. In the duplicates row 7 and 9 hold 0 and 1, the run starts at 2, and key 7
        // must give up 0, 2, 3 and 6 in that order.
        const int first = value;
        for (std::int32_t key : c.run)
            ASSERT_TRUE(oneByOne.insert(key, value++));
        EXPECT_EQ(atOnce.insertRun(c.run.size(),
                                   [&](std::size_t i) {
                                       return std::pair<std::int32_t, int>(c.run[i], first + static_cast<int>(i));
                                   }),
                  c.run.size());
        EXPECT_EQ(atOnce.size(), oneByOne.size());
        EXPECT_EQ(atOnce.getBucketCount(), oneByOne.getBucketCount());
        std::vector<std::int32_t> keys = c.before;
        keys.insert(keys.end(), c.run.begin(), c.run.end());
        // Removing every key in turn shows the order in which each answers.
        for (std::int32_t key : keys) {
            EXPECT_EQ(atOnce.find(key), oneByOne.find(key)) << key;
            EXPECT_EQ(atOnce.remove(key), oneByOne.remove(key)) << key;
        }
        EXPECT_EQ(atOnce.size(), 0u);
    }
}

// Out of memory partway through a run: the pairs before stay stored and
// found, the count stored is answered, and no block is lost.
TEST(BlockHashTable, RunStopsWhereTheAllocatorFails)
{
    class FailingAfter : public CountingAllocator {
    public:
        // The limit is tested before the count goes up, so a refused request is not counted and
        // allocated stays at 2, which lets it equal freed at the end.
        void* alloc(unsigned size) override { return allocated < 2 ? CountingAllocator::alloc(size) : nullptr; }
    } failing;
    {
        ScopedAllocator scoped(&failing);
        BlockHashTable<int> table(8, 8);
        const std::vector<std::int32_t> keys = keysInBucket(5, 8, 80);
        const std::size_t stored =
            table.insertRun(keys.size(), [&](std::size_t i) { return std::pair<std::int32_t, int>(keys[i], 1); });
        EXPECT_EQ(stored, 64u); // two blocks of the bucket
        EXPECT_EQ(table.size(), 64u);
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(table.find(keys[i]).has_value(), i < 64) << i;
    }
    EXPECT_EQ(failing.allocated, failing.freed);
}

TEST(BlockHashTable, KeepsTheAllocatorItWasBuiltWith)
{
    CountingAllocator first;
    CountingAllocator second;
    {
        ScopedAllocator scopedFirst(&first);
        BlockHashTable<int> table(32, 0);
        {
            ScopedAllocator scopedSecond(&second);
            // The global allocator is now second, yet the new block must come from first, which
            // the table took hold of when it was built.
            table.insert(3, 1);
        }
        table.clear();
    }
    EXPECT_EQ(first.allocated, 1);
    EXPECT_EQ(first.freed, 1);
    EXPECT_EQ(second.allocated, 0);
}

TEST(Allocator, BlocksAreAlignedAndRecordTheirOffset)
{
    KQTLCRTAllocator a;
    for (unsigned size : {0u, 1u, 17u, 268u}) {
        auto* block = static_cast<unsigned char*>(a.alloc(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        // The byte before the block holds its distance from the start of the raw allocation. The
        // distance is at least 1, so that this byte lies inside the allocation.
        EXPECT_GE(block[-1], 1);
        EXPECT_LE(block[-1], 16);
        a.free(block);
    }
    a.free(nullptr);
}

TEST(Allocator, CallocZeroesTheRequestedBytes)
{
    KQTLCRTAllocator a;
    auto* block = static_cast<unsigned char*>(a.calloc(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(block[i], 0);
    a.free(block);
}

TEST(Allocator, GlobalFunctionsForwardToTheCurrentAllocator)
{
    CountingAllocator counting;
    {
        ScopedAllocator scoped(&counting);
        EXPECT_EQ(getGlobalAllocator(), &counting);
        void* p = globalAlloc(8);
        void* q = globalCalloc(8);
        globalFree(p);
        globalFree(q);
    }
    // One plain and one zeroed request make two, so the zeroed one passes through the overridden
    // alloc as well.
    EXPECT_EQ(counting.allocated, 2);
    EXPECT_EQ(counting.freed, 2);
}

} // namespace
} // namespace kqtl
