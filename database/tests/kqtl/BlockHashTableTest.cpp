/*
 * Pins down how a chained hash table of 32-slot blocks places, finds, grows and frees its entries,
 * and how the allocators beneath it behave. The table tests look into the bucket chains and block
 * masks as well as at lookups, so a change of layout shows up too. Memory is observed by
 * installing a counting allocator as the global one, building the table inside that scope and
 * comparing the counts once the table is gone. The counter must outlive both, hence the nested
 * braces.
 */
#include "database/kqtl/Allocator.h"
#include "database/kqtl/BlockHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kqtl {
namespace {

/// Counts the blocks it hands out and takes back.
class CountingAllocator : public KQTLCRTAllocator {
public:
    // Requests through calloc are expected to arrive here too: the forwarding test makes one
    // globalAlloc and one globalCalloc and counts two.
    void* alloc(unsigned size) override
    {
        ++allocated;
        return KQTLCRTAllocator::alloc(size);
    }
    void free(void* block) override
    {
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
    // The previous allocator is read before the new one is set, as initialisers run before the
    // constructor's body. Scopes can therefore nest, each restoring what it found.
    explicit ScopedAllocator(allocator* a) : m_previous(getGlobalAllocator()) { setGlobalAllocator(a); }
    ~ScopedAllocator() { setGlobalAllocator(m_previous); }

private:
    allocator* m_previous;
};

/// The first `count` keys that fall into `bucket` of a table of `buckets`.
std::vector<std::int32_t> keysInBucket(unsigned bucket, unsigned buckets, size_t count)
{
    // Needs `bucket` below `buckets`: otherwise no key matches and the loop never gathers its
    // keys.
    std::vector<std::int32_t> keys;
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
    // Key -1 covers negative keys. Keys 0, 1 and 2 land in different buckets, which the free list
    // test relies on to get a block for each.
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
    // A block has 32 slots, one for each mask bit, so 33 keys in one bucket are the fewest that
    // need a second block.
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
        BlockHashTable<int> table(32, 1);
        table.insert(0, 1); // bucket 28
        table.insert(1, 2); // bucket 30
        EXPECT_EQ(counting.allocated, 2);
        table.remove(0);
        EXPECT_EQ(table.chainLength(28), 0u);
        EXPECT_EQ(table.freeListSize(), 1u);
        EXPECT_EQ(counting.freed, 0);
        table.remove(1); // the free list is full: back to the allocator
        EXPECT_EQ(table.freeListSize(), 1u);
        EXPECT_EQ(counting.freed, 1);
        // Key 2 belongs to bucket 11, so a kept block is not tied to bucket 28, which it came
        // from.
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
        for (BlockHashTable<int>* table : {&growing, &fixed, &reserved}) {
            table->insert(5, 50);
            // The 302 pairs are the two under key 5 and the 300 keys from 100 to 399. At 2 pairs
            // per bucket, 128 buckets would take only 256 of them, so the doubling from 4 goes on
            // to 256 buckets.
            if (table != &growing)
                table->reserve(302);
            table->insert(5, 51);
            for (std::int32_t k = 100; k < 400; ++k)
                ASSERT_TRUE(table->insert(k, k * 2));
        }
        EXPECT_EQ(fixed.getBucketCount(), 4u);
        for (const BlockHashTable<int>* table : {&growing, &reserved}) {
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
            // Moving pairs to new buckets must keep equal keys in their order; 51 answering first
            // would mean that growth had swapped them.
            EXPECT_EQ(table->find(5), 50);
            EXPECT_TRUE(table->remove(5));
            EXPECT_EQ(table->find(5), 51);
        }
    }
    EXPECT_EQ(counting.allocated, counting.freed);
}

TEST(BlockHashTable, KeepsTheAllocatorItWasBuiltWith)
{
    CountingAllocator first;
    CountingAllocator second;
    {
        ScopedAllocator scopedFirst(&first);
        // A free list of size 0 keeps no emptied block, so clear gives it straight back. The
        // insert is the telling step: `second` is the global allocator then, yet the block has to
        // come from `first`.
        BlockHashTable<int> table(32, 0);
        {
            ScopedAllocator scopedSecond(&second);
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
        // The byte in front of the block holds the offset. It is at least 1, since that byte needs
        // room itself, and at most 16, the alignment.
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
    EXPECT_EQ(counting.allocated, 2);
    EXPECT_EQ(counting.freed, 2);
}

} // namespace
} // namespace kqtl
