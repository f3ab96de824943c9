/*
 * Reads heap use from the allocator afresh on each call, so the single tracker holds no figures of
 * its own. With neither glibc nor the sanitizer's allocator, getInstance() gives null, so its
 * result needs a test before use.
 */
#include "platform/kqutils/MemoryTracker.h"

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define KQUTILS_SANITIZER_HEAP 1
#endif

namespace KQutils {

MemoryTracker* MemoryTracker::getInstance()
{
#if defined(__GLIBC__) || defined(KQUTILS_SANITIZER_HEAP)
    static MemoryTracker tracker;
    return &tracker;
#else
    return nullptr;
#endif
}

long MemoryTracker::getCurrentBytesUsed() const
{
#if defined(KQUTILS_SANITIZER_HEAP)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Separately mapped blocks are not part of uordblks, so hblkhd is added to count them.
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
}

long MemoryTracker::getCurrentAllocationCount() const
{
#if defined(KQUTILS_SANITIZER_HEAP)
    return -1;
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.ordblks + info.smblks + info.hblks);
#endif
}

} // namespace KQutils
