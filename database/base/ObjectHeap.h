#pragma once
/// \file
/// db::ObjectHeap: the memory of the database's objects (attributes, nodes
/// and the member blocks of compounds).
///
/// A scene of a few hundred rigs holds hundreds of thousands of attributes,
/// and a playback tick or a redraw visits tens of thousands of them spread
/// over the whole scene. On the process heap they lie on small pages, and
/// nearly every visit then misses the processor's address translations as
/// well as its caches. This heap carves blocks, in the order they are asked
/// for, out of large regions that the kernel is asked to back with huge
/// pages, so that a walk over a scene touches few pages and objects made
/// together lie together.
///
/// Blocks up to kLargest bytes are served in size classes; a freed block is
/// kept for the next block of its class. Larger blocks come from the process
/// heap. A block is returned with the size it was asked for.
///
/// Memory goes back to the system as documents close: each region counts
/// the blocks it has out, and a region whose last block comes back (other
/// than the one blocks are carved from) leaves the free lists and is handed
/// back to the kernel (MADV_FREE: it takes the pages whenever it needs
/// memory). The region stays reserved, and the next region needed is
/// carved from it again, without page faults while the kernel has not
/// taken its pages. Objects made together lie together, so the objects of
/// a closed document leave whole regions empty.
///
/// So that giving a region back costs the same however many blocks are
/// free elsewhere, each region keeps its own free list per class, and each
/// class lists the regions that have a free block of it: an emptied region
/// drops its own lists and leaves the class lists it is in, without a walk
/// over every free block of the heap (which made closing a large document
/// grow with the square of its size).
///
/// Under AddressSanitizer the same heap runs (CI tests the allocator that
/// ships): every byte that is not part of a block in use is poisoned with
/// the sanitizer's manual interface (the free parts of regions, the tail of
/// a block beyond the size asked for, freed blocks), and freed blocks wait
/// in a quarantine of kSanitizerQuarantineBytes before they serve again,
/// so that a use after free is still caught.
///
/// Every operation holds the heap's lock, so a block may be taken and given
/// back on any thread; the objects in the blocks follow the one-thread
/// model of Database.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

class ObjectHeap {
public:
    /// Blocks larger than this come from the process heap.
    static constexpr std::size_t kLargest = 64 * 1024;
    /// Every block is aligned to this.
    static constexpr std::size_t kAlignment = 16;
    /// Bytes of one region; a multiple of the huge page size.
    static constexpr std::size_t kRegionBytes = 8 * 1024 * 1024;
    /// The bytes of freed blocks the quarantine of a sanitized build holds.
    static constexpr std::size_t kSanitizerQuarantineBytes = 32 * 1024 * 1024;
    /// The quarantine of the heap of this build: kSanitizerQuarantineBytes
    /// under AddressSanitizer, else none.
    static const std::size_t kDefaultQuarantineBytes;

    /// Freed blocks of up to `quarantineBytes` in all wait before they serve
    /// again (none: a freed block serves the next block of its class).
    explicit ObjectHeap(std::size_t quarantineBytes = kDefaultQuarantineBytes) : m_quarantineLimit(quarantineBytes) {}
    /// Unmaps every region: blocks still out must not be used after this.
    ~ObjectHeap();
    ObjectHeap(const ObjectHeap&) = delete;
    ObjectHeap& operator=(const ObjectHeap&) = delete;

    /// A block of `size` bytes; throws std::bad_alloc when the system has
    /// no memory.
    void* allocate(std::size_t size);
    /// A block of `size` bytes, or null when the system has no memory.
    void* tryAllocate(std::size_t size) noexcept;
    /// Takes back a block that allocate or tryAllocate gave for `size`.
    void release(void* block, std::size_t size) noexcept;

    /// The regions that hold blocks or are being carved.
    std::size_t regionCount() const;
    /// The regions handed back to the kernel, kept for the next region.
    std::size_t spareRegionCount() const;

    /// The number of size classes, and the class and the bytes of a block
    /// of `size` (1 to kLargest) bytes.
    static constexpr std::size_t kClassCount = 64 + 6 * 8;
    static std::size_t classOf(std::size_t size);
    static std::size_t classBytes(std::size_t sizeClass);

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Region {
        std::byte* start;
        /// Blocks carved from the region that are out (not freed).
        std::size_t blocksOut = 0;
        /// Handed back to the kernel; holds no block, free or out.
        bool spare = false;
        /// Counts the times the region was given back: a quarantined block
        /// of an earlier use of the region is dropped, not freed.
        std::uint64_t use = 0;
        /// The region's free blocks per class.
        FreeBlock* free[kClassCount] = {};
        /// Links of the per-class lists of regions with a free block.
        Region* previousWithFree[kClassCount] = {};
        Region* nextWithFree[kClassCount] = {};
    };
    struct Quarantined {
        std::byte* block;
        std::size_t sizeClass;
        Region* region;
        std::uint64_t use;
    };
    /// Makes a spare region, or else a newly mapped one, the one blocks are
    /// carved from; false when the system has no memory.
    bool addRegion() noexcept;
    /// The region that holds `block`.
    Region& regionOf(const void* block);
    /// The free lists' links live in freed blocks, which stay poisoned.
    static FreeBlock* nextOf(FreeBlock* block);
    static void setNext(FreeBlock* block, FreeBlock* next);
    void pushFree(Region& region, std::byte* block, std::size_t sizeClass);
    /// A free block of the class and its region, or null.
    FreeBlock* popFree(std::size_t sizeClass, Region*& region);
    void linkWithFree(Region& region, std::size_t sizeClass);
    void unlinkWithFree(Region& region, std::size_t sizeClass);
    /// Appends to the quarantine ring, doubling it when full (so that a
    /// steady flow of frees allocates nothing); throws std::bad_alloc.
    void pushQuarantined(const Quarantined& entry);
    /// Hands the oldest quarantined blocks to the free lists while the
    /// quarantine holds more than its limit.
    void drainQuarantine();
    /// Drops the free lists of the empty `region` and hands its pages back
    /// to the kernel; its quarantined blocks are dropped as they drain.
    void giveBackRegion(Region& region);

    /// The heap's lock. It is held for a few dozen instructions at a time
    /// and hardly ever wanted by two threads (a database's objects are made
    /// and freed on its one thread), while a large load takes it for every
    /// object: one atomic exchange takes it and a store gives it back, where
    /// a mutex took two atomic operations and two library calls. A thread
    /// that finds it held yields until it is free.
    class Lock {
    public:
        void lock() noexcept
        {
            while (m_held.exchange(true, std::memory_order_acquire))
                while (m_held.load(std::memory_order_relaxed))
                    std::this_thread::yield();
        }
        void unlock() noexcept { m_held.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> m_held{false};
    };
    mutable Lock m_lock;
    /// Per class, the first region with a free block of it.
    Region* m_withFree[kClassCount] = {};
    /// Sorted by address; a region's record stays where it is.
    std::vector<std::unique_ptr<Region>> m_regions;
    std::byte* m_carving = nullptr; ///< the start of the region being carved
    Region* m_carvingRegion = nullptr; ///< its record, which every carved block counts in
    std::byte* m_next = nullptr;    ///< where the next block is carved
    std::byte* m_end = nullptr;     ///< the end of the region being carved
    /// The quarantine: a ring of m_quarantineCount entries from
    /// m_quarantineHead, oldest first.
    std::vector<Quarantined> m_quarantine;
    std::size_t m_quarantineHead = 0;
    std::size_t m_quarantineCount = 0;
    std::size_t m_quarantined = 0; ///< bytes in the quarantine
    std::size_t m_quarantineLimit;
};

/// The heap of every database object of the process. It is never
/// destroyed: objects may be deleted while static objects end.
ObjectHeap& objectHeap();

/// Memory for the database's objects and what the scene attaches to them,
/// from objectHeap(). A block goes back with releaseObject and the size it
/// was asked for.
void* allocateObject(std::size_t size);
/// allocateObject answering null when the system has no memory.
void* tryAllocateObject(std::size_t size) noexcept;
void releaseObject(void* block, std::size_t size) noexcept;

} // namespace db
