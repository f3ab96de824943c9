// The memory tracker follows the heap: a large block raises the bytes in
// use by at least its size while it lives, and freeing it gives them back.

#include "platform/kqutils/MemoryTracker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace memory_tracker_test {

// A block nobody reads may be left out by an optimising compiler
// (allocation elision): storing its address here keeps it.
char* volatile keptBlock = nullptr;

TEST(MemoryTrackerTest, BytesInUseFollowALargeBlock)
{
    KQutils::MemoryTracker* tracker = KQutils::MemoryTracker::getInstance();
    ASSERT_NE(tracker, nullptr) << "glibc and the sanitizer's heap both report";
    EXPECT_EQ(tracker, KQutils::MemoryTracker::getInstance());
    constexpr long size = 8L << 20;
    const long before = tracker->getCurrentBytesUsed();
    auto block = std::make_unique<char[]>(size);
    std::memset(block.get(), 1, size);
    keptBlock = block.get();
    const long during = tracker->getCurrentBytesUsed();
    EXPECT_GE(during - before, size);
    const long countDuring = tracker->getCurrentAllocationCount();
    block.reset();
    EXPECT_LT(tracker->getCurrentBytesUsed(), during - size / 2);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(countDuring, -1) << "the sanitizer's heap counts no blocks";
#else
    EXPECT_GE(countDuring, 1) << "the large block is mapped on its own";
#endif
}

} // namespace memory_tracker_test
