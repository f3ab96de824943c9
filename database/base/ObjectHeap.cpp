#include "database/base/ObjectHeap.h"

#include <sys/mman.h>

#include <bit>
#include <cassert>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KQDB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KQDB_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(KQDB_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define KQDB_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define KQDB_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
// The leak checker scans regions like the process heap's blocks: what the
// objects in them hold (strings, lists) is reachable through them.
#define KQDB_SCAN_REGION(region, size) __lsan_register_root_region(region, size)
#define KQDB_UNSCAN_REGION(region, size) __lsan_unregister_root_region(region, size)
#else
#define KQDB_POISON(block, size) ((void)(block), (void)(size))
#define KQDB_UNPOISON(block, size) ((void)(block), (void)(size))
#define KQDB_SCAN_REGION(region, size) ((void)(region), (void)(size))
#define KQDB_UNSCAN_REGION(region, size) ((void)(region), (void)(size))
#endif

#include <algorithm>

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

#if defined(KQDB_ADDRESS_SANITIZER)
const std::size_t ObjectHeap::kDefaultQuarantineBytes = ObjectHeap::kSanitizerQuarantineBytes;
#else
const std::size_t ObjectHeap::kDefaultQuarantineBytes = 0;
#endif

ObjectHeap::~ObjectHeap()
{
    for (const std::unique_ptr<Region>& region : m_regions) {
        KQDB_UNSCAN_REGION(region->start, kRegionBytes);
        KQDB_UNPOISON(region->start, kRegionBytes);
        munmap(region->start, kRegionBytes);
    }
}

bool ObjectHeap::addRegion() noexcept
{
    for (const std::unique_ptr<Region>& region : m_regions)
        if (region->spare) {
            region->spare = false;
            m_carving = region->start;
            m_carvingRegion = region.get();
            m_next = region->start;
            m_end = region->start + kRegionBytes;
            return true;
        }
    std::unique_ptr<Region> record;
    try {
        m_regions.reserve(m_regions.size() + 1);
        record = std::make_unique<Region>();
    } catch (const std::bad_alloc&) {
        return false;
    }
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
    const auto at = std::upper_bound(m_regions.begin(), m_regions.end(), region,
                                     [](const std::byte* p, const std::unique_ptr<Region>& r) { return p < r->start; });
    record->start = region;
    m_carvingRegion = record.get();
    m_regions.insert(at, std::move(record));
    m_carving = region;
    m_next = region;
    m_end = region + kRegionBytes;
    KQDB_POISON(region, kRegionBytes);
    KQDB_SCAN_REGION(region, kRegionBytes);
    return true;
}

ObjectHeap::Region& ObjectHeap::regionOf(const void* block)
{
    const auto* p = static_cast<const std::byte*>(block);
    const auto after = std::upper_bound(m_regions.begin(), m_regions.end(), p,
                                        [](const std::byte* q, const std::unique_ptr<Region>& r) { return q < r->start; });
    assert(after != m_regions.begin() && p < (after - 1)->get()->start + kRegionBytes && "a block of no region");
    return **(after - 1);
}

ObjectHeap::FreeBlock* ObjectHeap::nextOf(FreeBlock* block)
{
    KQDB_UNPOISON(block, sizeof(FreeBlock));
    FreeBlock* next = block->next;
    KQDB_POISON(block, sizeof(FreeBlock));
    return next;
}

void ObjectHeap::setNext(FreeBlock* block, FreeBlock* next)
{
    KQDB_UNPOISON(block, sizeof(FreeBlock));
    block->next = next;
    KQDB_POISON(block, sizeof(FreeBlock));
}

void ObjectHeap::linkWithFree(Region& region, std::size_t sizeClass)
{
    Region* const first = m_withFree[sizeClass];
    region.previousWithFree[sizeClass] = nullptr;
    region.nextWithFree[sizeClass] = first;
    if (first)
        first->previousWithFree[sizeClass] = &region;
    m_withFree[sizeClass] = &region;
}

void ObjectHeap::unlinkWithFree(Region& region, std::size_t sizeClass)
{
    Region* const previous = region.previousWithFree[sizeClass];
    Region* const next = region.nextWithFree[sizeClass];
    if (previous)
        previous->nextWithFree[sizeClass] = next;
    else
        m_withFree[sizeClass] = next;
    if (next)
        next->previousWithFree[sizeClass] = previous;
    region.previousWithFree[sizeClass] = nullptr;
    region.nextWithFree[sizeClass] = nullptr;
}

void ObjectHeap::pushFree(Region& region, std::byte* block, std::size_t sizeClass)
{
    auto* freed = reinterpret_cast<FreeBlock*>(block);
    if (!region.free[sizeClass])
        linkWithFree(region, sizeClass);
    setNext(freed, region.free[sizeClass]);
    region.free[sizeClass] = freed;
}

ObjectHeap::FreeBlock* ObjectHeap::popFree(std::size_t sizeClass, Region*& region)
{
    region = m_withFree[sizeClass];
    if (!region)
        return nullptr;
    FreeBlock* const block = region->free[sizeClass];
    FreeBlock* const next = nextOf(block);
    region->free[sizeClass] = next;
    // The blocks a closed document gave back lie far from the cache, and
    // each pop waited on the line of the block it takes to read the next:
    // the new first block's line is asked for now, so that the next pop of
    // the class (a load builds many objects of one size) finds it there.
    if (next)
        __builtin_prefetch(next, 1);
    else
        unlinkWithFree(*region, sizeClass);
    return block;
}

void* ObjectHeap::tryAllocate(std::size_t size) noexcept
{
    if (size > kLargest)
        return ::operator new(size, std::nothrow);
    const std::size_t sizeClass = classOf(size == 0 ? 1 : size);
    const std::size_t bytes = classBytes(sizeClass);
    std::lock_guard<Lock> hold(m_lock);
    Region* region = nullptr;
    void* block = popFree(sizeClass, region);
    if (block) {
        ++region->blocksOut;
    } else {
        // The rest of a region too short for the block is left unused:
        // at most kLargest bytes of each region.
        if (static_cast<std::size_t>(m_end - m_next) < bytes && !addRegion())
            return nullptr;
        block = m_next;
        m_next += bytes;
        ++m_carvingRegion->blocksOut;
    }
    // The rest of the class's bytes stays poisoned: an overrun is caught.
    KQDB_UNPOISON(block, size == 0 ? 1 : size);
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
    const std::size_t bytes = classBytes(sizeClass);
    std::lock_guard<Lock> hold(m_lock);
    auto* freed = static_cast<std::byte*>(block);
    KQDB_POISON(freed, bytes);
    Region& region = regionOf(freed);
    if (m_quarantineLimit != 0) {
        // A ring of a few words per entry; should it fail to grow, the
        // block skips the quarantine.
        try {
            pushQuarantined({freed, sizeClass, &region, region.use});
            m_quarantined += bytes;
        } catch (const std::bad_alloc&) {
            pushFree(region, freed, sizeClass);
        }
        drainQuarantine();
    } else {
        pushFree(region, freed, sizeClass);
    }
    if (--region.blocksOut == 0 && region.start != m_carving)
        giveBackRegion(region);
}

void ObjectHeap::pushQuarantined(const Quarantined& entry)
{
    if (m_quarantineCount == m_quarantine.size()) {
        std::vector<Quarantined> grown;
        grown.reserve(std::max<std::size_t>(256, 2 * m_quarantine.size()));
        for (std::size_t i = 0; i < m_quarantineCount; ++i)
            grown.push_back(m_quarantine[(m_quarantineHead + i) % m_quarantine.size()]);
        grown.resize(grown.capacity());
        m_quarantine.swap(grown);
        m_quarantineHead = 0;
    }
    m_quarantine[(m_quarantineHead + m_quarantineCount) % m_quarantine.size()] = entry;
    ++m_quarantineCount;
}

void ObjectHeap::drainQuarantine()
{
    while (m_quarantined > m_quarantineLimit) {
        const Quarantined oldest = m_quarantine[m_quarantineHead];
        m_quarantineHead = (m_quarantineHead + 1) % m_quarantine.size();
        --m_quarantineCount;
        m_quarantined -= classBytes(oldest.sizeClass);
        // A block of a region given back since it was freed is gone.
        if (oldest.region->use == oldest.use)
            pushFree(*oldest.region, oldest.block, oldest.sizeClass);
    }
}

void ObjectHeap::giveBackRegion(Region& region)
{
    // Only the region's own lists: the cost does not grow with the free
    // blocks of other regions.
    for (std::size_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
        if (region.free[sizeClass]) {
            region.free[sizeClass] = nullptr;
            unlinkWithFree(region, sizeClass);
        }
    ++region.use;
    // Kernels without lazy freeing drop the pages at once.
    if (madvise(region.start, kRegionBytes, MADV_FREE) != 0)
        madvise(region.start, kRegionBytes, MADV_DONTNEED);
    region.spare = true;
}

std::size_t ObjectHeap::regionCount() const
{
    std::lock_guard<Lock> hold(m_lock);
    return static_cast<std::size_t>(
        std::ranges::count_if(m_regions, [](const std::unique_ptr<Region>& region) { return !region->spare; }));
}

std::size_t ObjectHeap::spareRegionCount() const
{
    std::lock_guard<Lock> hold(m_lock);
    return static_cast<std::size_t>(
        std::ranges::count_if(m_regions, [](const std::unique_ptr<Region>& region) { return region->spare; }));
}

ObjectHeap& objectHeap()
{
    // Never destroyed: see the header.
    static ObjectHeap* const heap = new ObjectHeap;
    return *heap;
}

void* allocateObject(std::size_t size) { return objectHeap().allocate(size); }

void* tryAllocateObject(std::size_t size) noexcept { return objectHeap().tryAllocate(size); }

void releaseObject(void* block, std::size_t size) noexcept { objectHeap().release(block, size); }

} // namespace db
