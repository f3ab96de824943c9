#include "database/base/ObjectHeap.h"

#include <sys/mman.h>

#include <bit>
#include <cassert>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KQDB_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define KQDB_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define KQDB_POISON(block, size) ((void)(block), (void)(size))
#define KQDB_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace db {

namespace {

constexpr std::size_t kHugePageBytes = 2 * 1024 * 1024;
/// Classes step by kAlignment up to this size, then by an eighth of the
/// power of two below the size.
constexpr std::size_t kFineLimit = 1024;
constexpr std::size_t kFineClasses = kFineLimit / ObjectHeap::kAlignment;

} // namespace

std::size_t ObjectHeap::classOf(std::size_t size)
{
    assert(size >= 1 && size <= kLargest);
    if (size <= kFineLimit)
        return (size - 1) / kAlignment;
    const std::size_t below = size - 1;
    const int power = std::bit_width(below) - 1; // below lies in [2^power, 2^(power+1))
    const std::size_t step = std::size_t(1) << (power - 3);
    return kFineClasses + std::size_t(power - 10) * 8 + ((below - (std::size_t(1) << power)) / step);
}

std::size_t ObjectHeap::classBytes(std::size_t sizeClass)
{
    assert(sizeClass < kClassCount);
    if (sizeClass < kFineClasses)
        return (sizeClass + 1) * kAlignment;
    const std::size_t coarse = sizeClass - kFineClasses;
    const std::size_t power = 10 + coarse / 8;
    return (std::size_t(1) << power) + (coarse % 8 + 1) * (std::size_t(1) << (power - 3));
}

ObjectHeap::~ObjectHeap()
{
    for (std::byte* region : m_regions) {
        KQDB_UNPOISON(region, kRegionBytes);
        munmap(region, kRegionBytes);
    }
}

bool ObjectHeap::addRegion()
{
    // Mapped with room to spare and trimmed to a huge page boundary: the
    // kernel backs with huge pages only whole, aligned ones.
    const std::size_t mapped = kRegionBytes + kHugePageBytes;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return false;
    auto* start = static_cast<std::byte*>(raw);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t lead = (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
    if (lead != 0)
        munmap(start, lead);
    if (const std::size_t tail = mapped - lead - kRegionBytes; tail != 0)
        munmap(start + lead + kRegionBytes, tail);
    std::byte* region = start + lead;
    // Advice only: without huge pages (switched off on the system) the
    // region works as well, on small pages.
    madvise(region, kRegionBytes, MADV_HUGEPAGE);
    m_regions.push_back(region);
    m_next = region;
    m_end = region + kRegionBytes;
    KQDB_POISON(region, kRegionBytes);
    return true;
}

void* ObjectHeap::tryAllocate(std::size_t size) noexcept
{
    if (size > kLargest)
        return ::operator new(size, std::nothrow);
    const std::size_t sizeClass = classOf(size == 0 ? 1 : size);
    const std::size_t bytes = classBytes(sizeClass);
    std::lock_guard<std::mutex> hold(m_lock);
    void* block;
    if (FreeBlock* reused = m_free[sizeClass]) {
        KQDB_UNPOISON(reused, sizeof(FreeBlock));
        m_free[sizeClass] = reused->next;
        block = reused;
    } else {
        // The rest of a region too short for the block is left unused:
        // at most kLargest bytes of each region.
        if (static_cast<std::size_t>(m_end - m_next) < bytes) {
            try {
                m_regions.reserve(m_regions.size() + 1);
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            if (!addRegion())
                return nullptr;
        }
        block = m_next;
        m_next += bytes;
    }
    KQDB_UNPOISON(block, bytes);
    return block;
}

void* ObjectHeap::allocate(std::size_t size)
{
    if (void* block = tryAllocate(size))
        return block;
    throw std::bad_alloc();
}

void ObjectHeap::release(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size > kLargest) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t sizeClass = classOf(size == 0 ? 1 : size);
    std::lock_guard<std::mutex> hold(m_lock);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[sizeClass];
    m_free[sizeClass] = freed;
    KQDB_POISON(block, classBytes(sizeClass));
}

std::size_t ObjectHeap::regionCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_regions.size();
}

ObjectHeap& objectHeap()
{
    // Never destroyed: see the header.
    static ObjectHeap* const heap = new ObjectHeap;
    return *heap;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOnObjectHeap = false;
#else
constexpr bool kOnObjectHeap = true;
#endif

} // namespace

void* allocateObject(std::size_t size)
{
    return kOnObjectHeap ? objectHeap().allocate(size) : ::operator new(size);
}

void* tryAllocateObject(std::size_t size) noexcept
{
    return kOnObjectHeap ? objectHeap().tryAllocate(size) : ::operator new(size, std::nothrow);
}

void releaseObject(void* block, std::size_t size) noexcept
{
    if (kOnObjectHeap)
        objectHeap().release(block, size);
    else
        ::operator delete(block, size);
}

} // namespace db
