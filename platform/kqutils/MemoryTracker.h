#pragma once
/// \file
/// KQutils::MemoryTracker: the C library heap's present use, read from the
/// allocator that serves the process: glibc (`mallinfo2`) or, in a build
/// with AddressSanitizer, the sanitizer's allocator (which replaces glibc's
/// and leaves `mallinfo2` at zero). Any thread may ask.

namespace KQutils {

class MemoryTracker {
public:
    /// The tracker of the process; null when the allocator reports nothing.
    static MemoryTracker* getInstance();

    MemoryTracker(const MemoryTracker&) = delete;
    MemoryTracker& operator=(const MemoryTracker&) = delete;

    /// The bytes handed out by malloc and operator new and not yet freed.
    long getCurrentBytesUsed() const;
    /// The blocks the allocator keeps: glibc counts no blocks in use, so
    /// this is its free chunks plus its separately mapped (large, in-use)
    /// blocks; -1 when the allocator counts none (AddressSanitizer).
    long getCurrentAllocationCount() const;

private:
    MemoryTracker() = default;
    ~MemoryTracker() = default;
};

} // namespace KQutils
