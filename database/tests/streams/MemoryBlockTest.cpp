/*
 * Checks the growable byte buffer that memory streams write into: how its allocation grows and
 * shrinks, how copies relate to their source, and what counts as equal. Used size and allocated
 * size are followed separately, since clearing, resetting and minimising treat them differently.
 */
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryOutputStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace db {
namespace {

// The order matters: ensureSpace may move the buffer, so the insertion point is fetched after it,
// and the used size is advanced once the bytes are there. A failed ASSERT leaves this helper, not
// the calling test.
void append(MemoryBlock& block, unsigned count, char fill)
{
    const std::vector<char> bytes(count, fill);
    ASSERT_TRUE(block.ensureSpace(count));
    std::memcpy(block.getInsertionPoint(), bytes.data(), count);
    block.incrementUsedSize(count);
}

TEST(MemoryBlockTest, StartsWith1024EmptyBytes)
{
    MemoryBlock block;
    ASSERT_NE(block.getBlock(), nullptr);
    EXPECT_EQ(block.getUsedSize(), 0u);
    EXPECT_EQ(block.getAllocatedSize(), 1024u);
    EXPECT_EQ(block.getInsertionPoint(), block.getBlock());
}

TEST(MemoryBlockTest, GrowsToTwiceWhatItThenNeedsAndKeepsContents)
{
    MemoryBlock block;
    append(block, 1000, 'a');
    EXPECT_EQ(block.getAllocatedSize(), 1024u);
    append(block, 100, 'b');
    // Twice the size needed (1000 + 100), not twice the old 1024.
    EXPECT_EQ(block.getAllocatedSize(), 2200u);
    EXPECT_EQ(block.getUsedSize(), 1100u);
    EXPECT_EQ(block.getBlock()[999], 'a');
    EXPECT_EQ(block.getBlock()[1000], 'b');

    block.minimiseAllocatedSpace();
    EXPECT_EQ(block.getAllocatedSize(), 1100u);
    EXPECT_EQ(block.getBlock()[1099], 'b');
}

// exactCopyOf is one allocation for what a copy then minimiseAllocatedSpace
// gives; clear keeps the allocation for the next writes.
TEST(MemoryBlockTest, ExactCopyAgreesWithACopyMinimised)
{
    // The sizes lie around the initial 1024 bytes; 1100 forces a growth, so the original then has
    // spare space that the exact copy must not take over.
    for (const unsigned used : {0u, 1u, 1023u, 1024u, 1100u}) {
        MemoryBlock original;
        if (used > 0)
            append(original, used, 'e');
        MemoryBlock minimised(original);
        minimised.minimiseAllocatedSpace();
        const MemoryBlock exact = MemoryBlock::exactCopyOf(original);
        EXPECT_TRUE(exact == minimised) << used;
        // Equality ignores spare space, so the allocated sizes need a check of their own.
        EXPECT_EQ(exact.getAllocatedSize(), minimised.getAllocatedSize()) << used;
        EXPECT_EQ(exact.getUsedSize(), used);
        ASSERT_NE(exact.getBlock(), nullptr);
        EXPECT_NE(exact.getBlock(), original.getBlock());

        const std::uint32_t allocated = original.getAllocatedSize();
        original.clear();
        EXPECT_EQ(original.getUsedSize(), 0u);
        EXPECT_EQ(original.getAllocatedSize(), allocated);
    }
}

TEST(MemoryBlockTest, MemoryStreamGrowsBlockOverManyWrites)
{
    MemoryBlock block;
    MemoryOutputStream out(block, UCS2Encoding);
    const std::vector<char> chunk(300, 'x');
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(out.write(chunk.data(), static_cast<unsigned>(chunk.size())));
    EXPECT_EQ(block.getUsedSize(), 30000u);
    // Just a lower bound, since the final allocation depends on the steps in which the block grew.
    EXPECT_GE(block.getAllocatedSize(), 30000u);
    EXPECT_EQ(block.getBlock()[29999], 'x');
}

TEST(MemoryBlockTest, RefusesSizesBeyond32Bits)
{
    MemoryBlock block;
    append(block, 16, 'a');
    // 16 + 0xFFFFFFFF wraps to 15 in 32 bits, which would seem to fit in the 1024 bytes. The
    // request must fail and leave the block as it was.
    EXPECT_FALSE(block.ensureSpace(0xFFFFFFFFu));
    EXPECT_EQ(block.getAllocatedSize(), 1024u);
    EXPECT_EQ(block.getUsedSize(), 16u);
}

TEST(MemoryBlockTest, EqualityLooksAtUsedBytesOnly)
{
    MemoryBlock a;
    MemoryBlock b;
    append(a, 10, 'q');
    append(b, 10, 'q');
    b.minimiseAllocatedSpace();
    EXPECT_NE(a.getAllocatedSize(), b.getAllocatedSize());
    EXPECT_TRUE(a == b);
    // Eleven equal letters against ten: the common part matches, so the length must decide. The
    // block below has the same length but other bytes.
    append(b, 1, 'q');
    EXPECT_FALSE(a == b);
    MemoryBlock c;
    append(c, 10, 'r');
    EXPECT_FALSE(a == c);
}

TEST(MemoryBlockTest, CopiesAreDeepAndKeepSizes)
{
    MemoryBlock original;
    append(original, 2000, 'z');
    MemoryBlock copy(original);
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(copy.getAllocatedSize(), original.getAllocatedSize());
    EXPECT_NE(copy.getBlock(), original.getBlock());

    MemoryBlock assigned;
    append(assigned, 5, 'y');
    // Assignment replaces earlier content entirely; none of the five bytes may survive.
    assigned = original;
    EXPECT_TRUE(assigned == original);
    original.getBlock()[0] = 'w';
    EXPECT_EQ(assigned.getBlock()[0], 'z');
    EXPECT_EQ(copy.getBlock()[0], 'z');
}

TEST(MemoryBlockTest, MinimisedEmptyBlockStaysUsable)
{
    MemoryBlock block;
    block.minimiseAllocatedSpace();
    EXPECT_EQ(block.getAllocatedSize(), 0u);
    ASSERT_NE(block.getBlock(), nullptr);
    MemoryBlock copy(block);
    ASSERT_NE(copy.getBlock(), nullptr);
    append(block, 3, 'k');
    // Growth from nothing follows the same rule: 3 bytes needed, twice that allocated.
    EXPECT_EQ(block.getAllocatedSize(), 6u);
}

// Unlike clear, reset also gives up the grown allocation and returns to the initial size.
TEST(MemoryBlockTest, ResetStartsOver)
{
    MemoryBlock block;
    append(block, 5000, 'a');
    block.reset();
    EXPECT_EQ(block.getUsedSize(), 0u);
    EXPECT_EQ(block.getAllocatedSize(), 1024u);
}

} // namespace
} // namespace db
