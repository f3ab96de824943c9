#pragma once
/// \file
/// Counts the heap allocations a piece of code makes: the program's
/// operator new (every form) is replaced by one that forwards to malloc and
/// counts, on the calling thread, while an AllocationCounter lives. Link
/// AllocationCounter.cpp into the executable that uses it.

namespace KQP::test {

class AllocationCounter {
public:
    /// Starts counting this thread's allocations (counters may nest; each
    /// sees the allocations made while it lives).
    AllocationCounter();
    /// Stops counting for this counter.
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Allocations counted so far.
    long count() const { return m_count; }

    /// One more allocation for every counter alive on this thread (the
    /// replaced operator new calls it).
    static void noteAllocation();

private:
    long m_count = 0;
    AllocationCounter* m_outer;
};

} // namespace KQP::test
