#pragma once
/// \file
/// kqtl::BlockHashTable: a hash table with int32 keys whose pairs live in
/// fixed blocks of 32 slots, chained per bucket. Emptied blocks are kept on
/// a bounded free list, so filling and emptying the table allocates little;
/// new blocks come from the allocator that was current when the table was
/// built (or the one it was given) and go back to it.
///
/// Keys are not tested for duplicates: find and remove take the pair in the
/// lowest used slot of the first block along the chain that holds the key.
///
/// A table built with a growth load keeps its chains short as it fills: when
/// it holds more pairs than that many per bucket, the bucket count doubles
/// and every pair moves to its bucket under the same placement function
/// (bucketOf with the new count). The move keeps the order in which pairs of
/// one key are found. Without a growth load the bucket count never changes.
///
/// The placement of a key is MixedPlacement unless the table names another:
/// an owner whose buckets nobody sees may place its keys to suit them.

#include "database/kqtl/Allocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

namespace kqtl {

/// The bucket of a key: its bits mixed, then the low bits kept.
struct MixedPlacement {
    static unsigned bucketOf(std::int32_t key, unsigned bucketCount)
    {
        std::uint32_t h = static_cast<std::uint32_t>(key);
        h = h ^ (h >> 16) ^ 0xE995u;
        h = h * 9u;
        h = h ^ (h >> 4);
        h = h * 0x27D4EB2Du;
        h = h ^ (h >> 15);
        return h & (bucketCount - 1);
    }
};

template <typename Value, typename Placement = MixedPlacement>
class BlockHashTable {
    static_assert(std::is_trivially_copyable_v<Value>, "blocks are raw memory: values must be trivial");

public:
    static constexpr unsigned kSlotsPerBlock = 32;

    /// One block of a bucket's chain.
    struct Block {
        std::uint32_t mask;                 ///< bit i set when slot i is used
        std::int32_t keys[kSlotsPerBlock];
        Value values[kSlotsPerBlock];
        Block* previous;
        Block* next;
    };

    /// `bucketCount` must be a power of two; `freeListLimit` bounds the
    /// number of emptied blocks kept for reuse; a `growthLoad` above 0 lets
    /// the table grow (see the file comment).
    BlockHashTable(unsigned bucketCount, unsigned freeListLimit, unsigned growthLoad = 0)
        : BlockHashTable(getGlobalAllocator(), bucketCount, freeListLimit, growthLoad)
    {
    }
    /// As above, with the blocks from `blocks` (which must outlive the
    /// table) instead of the current allocator.
    BlockHashTable(allocator* blocks, unsigned bucketCount, unsigned freeListLimit, unsigned growthLoad = 0)
        : m_allocator(blocks), m_bucketCount(bucketCount), m_freeListLimit(freeListLimit), m_growthLoad(growthLoad),
          m_buckets(std::make_unique<Block*[]>(bucketCount))
    {
    }
    BlockHashTable(const BlockHashTable&) = delete;
    BlockHashTable& operator=(const BlockHashTable&) = delete;

    /// Empties every bucket, then returns the free list to the allocator.
    ~BlockHashTable()
    {
        clear();
        while (m_freeList) {
            Block* next = m_freeList->next;
            m_allocator->free(m_freeList);
            m_freeList = next;
        }
    }

    /// The bucket of `key` in a table of `bucketCount` buckets.
    static unsigned bucketOf(std::int32_t key, unsigned bucketCount)
    {
        return Placement::bucketOf(key, bucketCount);
    }

    /// Stores the pair in the lowest free slot of the first block with room;
    /// a new block goes in front of the chain when all are full. False only
    /// when the allocator has no memory.
    bool insert(std::int32_t key, Value value)
    {
        if (m_growthLoad && m_bucketCount < kMaxBuckets &&
            m_size >= static_cast<std::size_t>(m_bucketCount) * m_growthLoad)
            grow();
        Block* block = roomIn(bucketOf(key, m_bucketCount));
        if (!block)
            return false;
        const unsigned slot = static_cast<unsigned>(__builtin_ctz(~block->mask));
        block->keys[slot] = key;
        block->values[slot] = value;
        block->mask |= 1u << slot;
        ++m_size;
        return true;
    }

    /// Inserts `count` pairs in turn, `pairAt(i)` giving the i-th as a pair
    /// of key and value: every find answers afterwards as after `count`
    /// inserts in that order, but the table grows at most once, ahead, and a
    /// run of keys of one bucket fills its block without seeking it again
    /// for each (a subtree's runtime IDs come in such runs). Returns the
    /// number stored: fewer only when the allocator has no memory, and then
    /// no pair from that one on is stored.
    template <typename PairAt>
    std::size_t insertRun(std::size_t count, PairAt&& pairAt)
    {
        reserve(m_size + count);
        Block* block = nullptr;
        unsigned bucket = 0;
        std::uint32_t mask = 0; // the block's mask, stored back as the block is left
        std::size_t stored = 0;
        for (; stored < count; ++stored) {
            const auto [key, value] = pairAt(stored);
            const unsigned at = bucketOf(key, m_bucketCount);
            if (!block || at != bucket || mask == 0xFFFFFFFFu) {
                if (block)
                    block->mask = mask;
                block = roomIn(at);
                if (!block)
                    break;
                bucket = at;
                mask = block->mask;
            }
            const unsigned slot = static_cast<unsigned>(__builtin_ctz(~mask));
            block->keys[slot] = key;
            block->values[slot] = value;
            mask |= 1u << slot;
        }
        if (block)
            block->mask = mask;
        m_size += stored;
        return stored;
    }

    /// For a table with a growth load: grows now as far as `pairs` pairs
    /// in all would make it grow. Filling a table of few buckets pair by
    /// pair moves every pair at each doubling; a caller that knows many
    /// pairs are coming has them placed once. Pairs stay findable as before
    /// (growth moves them as insert would).
    void reserve(std::size_t pairs)
    {
        while (m_growthLoad && m_bucketCount < kMaxBuckets &&
               pairs > static_cast<std::size_t>(m_bucketCount) * m_growthLoad) {
            const unsigned before = m_bucketCount;
            grow();
            if (m_bucketCount == before)
                return; // out of memory: the table keeps its buckets
        }
    }

    /// The value of the first pair with `key`, or nothing.
    std::optional<Value> find(std::int32_t key) const
    {
        unsigned slot = 0;
        if (Block* block = locate(key, slot))
            return block->values[slot];
        return std::nullopt;
    }

    /// Removes the first pair with `key`; an emptied block is unlinked and
    /// kept on the free list (or freed when the list is full). False when
    /// the key is absent.
    bool remove(std::int32_t key)
    {
        unsigned slot = 0;
        Block* block = locate(key, slot);
        if (!block)
            return false;
        --m_size;
        block->mask &= ~(1u << slot);
        if (block->mask == 0) {
            Block*& head = m_buckets[bucketOf(key, m_bucketCount)];
            if (block->previous)
                block->previous->next = block->next;
            else
                head = block->next;
            if (block->next)
                block->next->previous = block->previous;
            releaseBlock(block);
        }
        return true;
    }

    /// Moves every block to the free list (or the allocator when full).
    void clear()
    {
        for (unsigned b = 0; b < m_bucketCount; ++b) {
            Block* block = m_buckets[b];
            while (block) {
                Block* next = block->next;
                releaseBlock(block);
                block = next;
            }
            m_buckets[b] = nullptr;
        }
        m_size = 0;
    }

    unsigned getBucketCount() const { return m_bucketCount; }
    /// Number of pairs stored.
    std::size_t size() const { return m_size; }
    /// The first block of a bucket's chain, or null (for inspection).
    const Block* chainHead(unsigned bucket) const { return m_buckets[bucket]; }
    /// Number of blocks in a bucket's chain.
    unsigned chainLength(unsigned bucket) const
    {
        unsigned n = 0;
        for (const Block* b = m_buckets[bucket]; b; b = b->next)
            ++n;
        return n;
    }
    /// Number of blocks waiting on the free list.
    unsigned freeListSize() const { return m_freeListSize; }
    /// The allocator the table was built with.
    allocator* getAllocator() const { return m_allocator; }

private:
    /// The largest bucket count growth goes to.
    static constexpr unsigned kMaxBuckets = 1u << 24;

    /// The first block of the bucket's chain with a free slot; a new block
    /// goes in front of the chain when all are full. Null only when the
    /// allocator has no memory.
    Block* roomIn(unsigned bucket)
    {
        Block*& head = m_buckets[bucket];
        Block* block = head;
        while (block && block->mask == 0xFFFFFFFFu)
            block = block->next;
        if (block)
            return block;
        block = takeBlock();
        if (!block)
            return nullptr;
        block->next = head;
        if (head)
            head->previous = block;
        head = block;
        return block;
    }

    Block* locate(std::int32_t key, unsigned& slot) const
    {
        for (Block* block = m_buckets[bucketOf(key, m_bucketCount)]; block; block = block->next) {
            std::uint32_t mask = block->mask;
            if (mask != 0xFFFFFFFFu) {
                for (; mask; mask &= mask - 1) {
                    const unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
                    if (block->keys[i] == key) {
                        slot = i;
                        return block;
                    }
                }
                continue;
            }
            // A full block is compared in one pass without branches.
            std::uint32_t equal = 0;
            for (unsigned i = 0; i < kSlotsPerBlock; ++i)
                equal |= static_cast<std::uint32_t>(block->keys[i] == key) << i;
            if (equal) {
                slot = static_cast<unsigned>(__builtin_ctz(equal));
                return block;
            }
        }
        return nullptr;
    }

    /// Doubles the bucket count. Each old chain is read in find order and
    /// its pairs are appended to the end of their new chains, so pairs of one
    /// key keep their order. Stays as it is when memory runs out.
    void grow()
    {
        const unsigned count = m_bucketCount * 2;
        std::unique_ptr<Block*[]> buckets(new (std::nothrow) Block*[count]());
        std::unique_ptr<Block*[]> tails(new (std::nothrow) Block*[count]());
        if (!buckets || !tails)
            return;
        for (unsigned b = 0; b < m_bucketCount; ++b) {
            for (Block* block = m_buckets[b]; block;) {
                for (std::uint32_t mask = block->mask; mask; mask &= mask - 1) {
                    const unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
                    const unsigned target = bucketOf(block->keys[i], count);
                    Block* tail = tails[target];
                    if (!tail || tail->mask == 0xFFFFFFFFu) {
                        Block* added = takeBlock();
                        if (!added) {
                            abandonGrowth(buckets.get(), count);
                            return;
                        }
                        added->previous = tail;
                        (tail ? tail->next : buckets[target]) = added;
                        tails[target] = tail = added;
                    }
                    const unsigned slot = static_cast<unsigned>(__builtin_ctz(~tail->mask));
                    tail->keys[slot] = block->keys[i];
                    tail->values[slot] = block->values[i];
                    tail->mask |= 1u << slot;
                }
                block = block->next;
            }
        }
        for (unsigned b = 0; b < m_bucketCount; ++b) {
            for (Block* block = m_buckets[b]; block;) {
                Block* next = block->next;
                releaseBlock(block);
                block = next;
            }
        }
        m_buckets = std::move(buckets);
        m_bucketCount = count;
    }

    /// Gives back the blocks of a growth that ran out of memory; the old
    /// chains were not touched.
    void abandonGrowth(Block** buckets, unsigned count)
    {
        for (unsigned b = 0; b < count; ++b) {
            for (Block* block = buckets[b]; block;) {
                Block* next = block->next;
                releaseBlock(block);
                block = next;
            }
        }
    }

    Block* takeBlock()
    {
        Block* block = m_freeList;
        if (block) {
            m_freeList = block->next;
            --m_freeListSize;
        } else {
            void* memory = m_allocator->alloc(sizeof(Block));
            if (!memory)
                return nullptr;
            block = new (memory) Block;
        }
        block->mask = 0;
        block->previous = nullptr;
        block->next = nullptr;
        return block;
    }

    void releaseBlock(Block* block)
    {
        if (m_freeListSize < m_freeListLimit) {
            block->previous = nullptr;
            block->next = m_freeList;
            m_freeList = block;
            ++m_freeListSize;
        } else {
            m_allocator->free(block);
        }
    }

    allocator* m_allocator;
    unsigned m_bucketCount;
    unsigned m_freeListLimit;
    unsigned m_growthLoad;
    std::size_t m_size = 0;
    std::unique_ptr<Block*[]> m_buckets;
    Block* m_freeList = nullptr;
    unsigned m_freeListSize = 0;
};

} // namespace kqtl
