#include "platform/kqutils/FastHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

using namespace KQutils;

TEST(FastHeapTest, ScopedHeapServesAndRestores)
{
    EXPECT_EQ(activeFastHeap(), nullptr);
    void* outside = fastAlloc(32); // process heap
    {
        ScopedFastHeap outer(1024, 1024);
        EXPECT_EQ(activeFastHeap(), &outer.heap());
        {
            ScopedFastHeap inner(1024, 1024);
            EXPECT_EQ(activeFastHeap(), &inner.heap());
        }
        EXPECT_EQ(activeFastHeap(), &outer.heap());

        void* a = fastAlloc(10);
        void* b = fastAlloc(10);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
        EXPECT_NE(a, b);
        std::memset(a, 0xAB, 10);

        // A block from the process heap can still be grown and freed while an
        // arena is active.
        outside = fastRealloc(outside, 64);
        ASSERT_NE(outside, nullptr);
        fastFree(b); // arena blocks are released with their heap
    }
    EXPECT_EQ(activeFastHeap(), nullptr);
    fastFree(outside);
}

TEST(FastHeapTest, ReallocKeepsContentsAcrossChunks)
{
    ScopedFastHeap scope(64, 64);
    auto* p = static_cast<char*>(fastAlloc(8));
    std::memcpy(p, "kalvora", 8);
    // Larger than a chunk: gets a chunk of its own.
    auto* grown = static_cast<char*>(fastRealloc(p, 10000));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "kalvora");
    EXPECT_EQ(fastRealloc(grown, 4), grown) << "shrinking keeps the block";
    EXPECT_GE(scope.heap().bytesUsed(), 10000u);
}

TEST(FastHeapTest, ProcessHeapWithoutScope)
{
    auto* p = static_cast<char*>(fastRealloc(nullptr, 4));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "abc", 4);
    p = static_cast<char*>(fastRealloc(p, 4096));
    EXPECT_STREQ(p, "abc");
    fastFree(p);
    fastFree(nullptr);
}

// Two loaders with overlapping lifetimes may end in creation order; the heap
// that ended must not stay active.
TEST(FastHeapTest, ScopesEndingOutOfOrder)
{
    auto first = std::make_unique<ScopedFastHeap>(256, 256);
    auto second = std::make_unique<ScopedFastHeap>(256, 256);
    FastHeap* secondHeap = &second->heap();
    first.reset();
    EXPECT_EQ(activeFastHeap(), secondHeap);
    void* p = fastAlloc(16);
    ASSERT_NE(p, nullptr);
    fastFree(p);
    second.reset();
    EXPECT_EQ(activeFastHeap(), nullptr);
}
