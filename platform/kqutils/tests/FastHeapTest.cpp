#include "platform/kqutils/FastHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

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

// Every block of a run of mixed sizes, across chunk boundaries and through a
// chunk of its own, is aligned for any fundamental type and overlaps no other
// block; the same holds for the process heap when no scope is active.
TEST(FastHeapTest, EveryBlockIsAlignedAndSeparate)
{
    const std::size_t sizes[] = {1, 3, 7, 16, 17, 33, 100, 5000, 2, 15, 64, 1};
    for (bool scoped : {true, false}) {
        SCOPED_TRACE(scoped ? "fast heap" : "process heap");
        std::unique_ptr<ScopedFastHeap> scope;
        if (scoped)
            scope = std::make_unique<ScopedFastHeap>(256, 256);
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            auto* block = static_cast<unsigned char*>(fastAlloc(sizes[i]));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << i;
            std::memset(block, static_cast<int>(i + 1), sizes[i]);
            blocks.push_back(block);
        }
        auto* grown = static_cast<unsigned char*>(fastRealloc(blocks[0], 40));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grown) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(grown[0], 1);
        blocks[0] = grown;
        for (std::size_t i = 1; i < blocks.size(); ++i)
            for (std::size_t b = 0; b < sizes[i]; ++b)
                ASSERT_EQ(blocks[i][b], i + 1) << "block " << i << " byte " << b;
        for (unsigned char* block : blocks)
            fastFree(block);
    }
}

// Three nested scopes: whatever order they end in, the newest scope still
// alive is the active heap and serves fastAlloc; none is left active at the
// end.
TEST(FastHeapTest, ThreeNestedScopesEndingInAnyOrder)
{
    struct Case {
        int endOrder[3];
        int activeAfter[3]; ///< index of the active scope after each end, -1 none
    };
    const Case cases[] = {
        {{2, 1, 0}, {1, 0, -1}}, // innermost first
        {{1, 2, 0}, {2, 0, -1}},
        {{0, 1, 2}, {2, 2, -1}}, // creation order
        {{0, 2, 1}, {2, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.endOrder[0] << c.endOrder[1] << c.endOrder[2]);
        std::unique_ptr<ScopedFastHeap> scopes[3];
        for (auto& scope : scopes)
            scope = std::make_unique<ScopedFastHeap>(256, 256);
        EXPECT_EQ(activeFastHeap(), &scopes[2]->heap());
        for (int step = 0; step < 3; ++step) {
            scopes[c.endOrder[step]].reset();
            const int active = c.activeAfter[step];
            if (active < 0) {
                EXPECT_EQ(activeFastHeap(), nullptr) << step;
                continue;
            }
            ASSERT_EQ(activeFastHeap(), &scopes[active]->heap()) << step;
            const std::size_t before = scopes[active]->heap().bytesUsed();
            void* block = fastAlloc(8);
            EXPECT_GT(scopes[active]->heap().bytesUsed(), before) << step;
            fastFree(block);
        }
    }
}
