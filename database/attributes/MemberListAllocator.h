#pragma once
/// \file
/// db::MemberListAllocator: the allocator of a composite's member list. A
/// list may be given room of its own (a compound keeps room for the
/// pointers to its members in its member block, which it allocates anyway,
/// so that building a node or compound takes one heap block fewer); the
/// list's first allocation that fits is served there and the room serves
/// again once given back. Anything else comes from the object heap
/// (ObjectHeap.h), where a list lies beside the attributes it lists and a
/// block costs a pop from a size class instead of a malloc (a load grows
/// or reserves a list for most nodes and arrays); a list too large for its
/// classes, or one made while memberlists::setFromObjectHeap(false) holds
/// (the general path, which the tests compare with), takes the process heap.
///
/// The room belongs to the one list whose allocator was given it: an
/// allocator that has served from its room hands on copies (a moved list
/// takes a copy along) that never serve from it, so that no two lists share
/// it. Only a copy of an allocator that never served (the one a list is
/// made with) may.

#include "database/base/ObjectHeap.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace db {

namespace memberlists {
namespace detail {
inline bool fromObjectHeap = true;
} // namespace detail
/// Whether member lists made from now on take their heap storage from the
/// object heap (on at first) or from the process heap. A list keeps the
/// choice it was made with.
inline void setFromObjectHeap(bool on) { detail::fromObjectHeap = on; }
inline bool fromObjectHeap() { return detail::fromObjectHeap; }
} // namespace memberlists

template <typename T>
class MemberListAllocator {
public:
    using value_type = T;

    MemberListAllocator() noexcept = default;
    /// Serves the first fitting allocation from `room`, which holds
    /// `count` elements and must outlive every list using this allocator.
    MemberListAllocator(T* room, std::uint32_t count) noexcept : m_room(room), m_roomCount(count) {}
    MemberListAllocator(const MemberListAllocator& other) noexcept
        : m_room(other.m_room), m_roomCount(other.m_roomCount), m_roomInUse(other.m_served || other.m_roomInUse),
          m_fromObjectHeap(other.m_fromObjectHeap)
    {
    }
    template <typename U>
    explicit MemberListAllocator(const MemberListAllocator<U>& other) noexcept
        : m_fromObjectHeap(other.takesObjectHeap())
    {
    }
    MemberListAllocator& operator=(const MemberListAllocator&) = delete;

    T* allocate(std::size_t n)
    {
        if (m_room && !m_roomInUse && n <= m_roomCount) {
            m_roomInUse = true;
            m_served = true;
            return m_room;
        }
        if (inObjectHeap(n))
            return static_cast<T*>(allocateObject(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* block, std::size_t n) noexcept
    {
        if (block == m_room) {
            m_roomInUse = false;
            return;
        }
        if (inObjectHeap(n))
            releaseObject(block, n * sizeof(T));
        else
            std::allocator<T>().deallocate(block, n);
    }

    bool takesObjectHeap() const { return m_fromObjectHeap; }

    /// Lists with allocators of the same room (or none) and the same heap
    /// may exchange storage.
    friend bool operator==(const MemberListAllocator& a, const MemberListAllocator& b) noexcept
    {
        return a.m_room == b.m_room && a.m_fromObjectHeap == b.m_fromObjectHeap;
    }

private:
    bool inObjectHeap(std::size_t n) const { return m_fromObjectHeap && n <= ObjectHeap::kLargest / sizeof(T); }

    T* m_room = nullptr;
    std::uint32_t m_roomCount = 0;
    bool m_roomInUse = false;
    bool m_served = false;
    bool m_fromObjectHeap = memberlists::fromObjectHeap();
};

} // namespace db
