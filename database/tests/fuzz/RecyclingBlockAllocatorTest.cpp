#include "database/fuzz/RecyclingBlockAllocator.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <cstring>

namespace db::fuzz {
namespace {

// A block given back serves the next request of its size and no other; it
// is aligned, zeroed by calloc, and poisoned while it is kept (a use after
// free is still reported). What is kept goes back to the heap with the
// allocator (the leak checker of the sanitized build holds it to that).
TEST(RecyclingBlockAllocatorTest, KeepsGivenBlocksForTheirSizeOnly)
{
    RecyclingBlockAllocator blocks;
    void* small = blocks.alloc(48);
    void* large = blocks.alloc(400);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % 16, 0u);
    std::memset(small, 0xab, 48);
    std::memset(large, 0xcd, 400);

    blocks.free(small);
    blocks.free(large);
    blocks.free(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(small));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(large) + 399));
#endif

    void* other = blocks.alloc(64); // no kept block of this size
    EXPECT_NE(other, small);
    EXPECT_NE(other, large);
    void* again = blocks.calloc(48);
    EXPECT_EQ(again, small);
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(static_cast<unsigned char*>(again)[i], 0) << i;
    EXPECT_EQ(blocks.alloc(400), large);
    void* fresh = blocks.alloc(400); // none kept any more: a new one
    EXPECT_NE(fresh, large);

    for (void* block : {again, other, large, fresh})
        blocks.free(block);
}

} // namespace
} // namespace db::fuzz
