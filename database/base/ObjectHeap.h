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
/// heap. A block is returned with the size it was asked for. Regions go back
/// to the system only when the heap ends. Every operation holds the heap's
/// lock, so objects may be made and deleted on any thread.

#include <cstddef>
#include <mutex>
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

    ObjectHeap() = default;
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

    /// The regions mapped so far.
    std::size_t regionCount() const;

    /// The number of size classes, and the class and the bytes of a block
    /// of `size` (1 to kLargest) bytes.
    static constexpr std::size_t kClassCount = 64 + 6 * 8;
    static std::size_t classOf(std::size_t size);
    static std::size_t classBytes(std::size_t sizeClass);

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    /// Maps another region and makes it the one blocks are carved from;
    /// false when the system has no memory.
    bool addRegion();

    mutable std::mutex m_lock;
    FreeBlock* m_free[kClassCount] = {};
    std::vector<std::byte*> m_regions;
    std::byte* m_next = nullptr; ///< where the next block is carved
    std::byte* m_end = nullptr;  ///< the end of the region being carved
};

/// The heap of every database object of the process. It is never
/// destroyed: objects may be deleted while static objects end.
ObjectHeap& objectHeap();

/// Memory for the database's objects and what the scene attaches to them:
/// objectHeap(), or, in a build with AddressSanitizer, the process heap,
/// where every block is watched on its own. A block goes back with
/// releaseObject and the size it was asked for.
void* allocateObject(std::size_t size);
/// allocateObject answering null when the system has no memory.
void* tryAllocateObject(std::size_t size) noexcept;
void releaseObject(void* block, std::size_t size) noexcept;

} // namespace db
