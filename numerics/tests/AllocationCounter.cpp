/*
 * Replaces the global operator new and delete to count heap allocations per thread. A thread's
 * live counters form a linked list, innermost first, which the constructor pushes onto and the
 * destructor pops. The new forms here all pass through allocateCounted, which adds one to each
 * counter in that list before it asks for memory. The memory comes from malloc or posix_memalign,
 * so the delete forms can hand any block to free.
 */
#include "numerics/tests/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace KQP::test {

namespace {

thread_local AllocationCounter* t_innermost = nullptr;

void* allocateCounted(std::size_t size, std::size_t alignment)
{
    // Noted before the memory is requested, so a request that fails counts too.
    AllocationCounter::noteAllocation();
    // malloc(0) may return null, which allocateOrThrow would take for a failure.
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // The plain forms pass alignment 0 and end up here. posix_memalign reports failure by its
    // return value, so p is then set to null explicitly.
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size);
    else if (posix_memalign(&p, alignment, size) != 0)
        p = nullptr;
    return p;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* p = allocateCounted(size, alignment);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

void AllocationCounter::noteAllocation()
{
    for (AllocationCounter* c = t_innermost; c; c = c->m_outer)
        ++c->m_count;
}

AllocationCounter::AllocationCounter() : m_outer(t_innermost) { t_innermost = this; }

// Correct only if counters on a thread die in reverse order of construction, as scoped objects do.
AllocationCounter::~AllocationCounter() { t_innermost = m_outer; }

} // namespace KQP::test

using KQP::test::allocateCounted;
using KQP::test::allocateOrThrow;

void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateCounted(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateCounted(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateCounted(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateCounted(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
