#pragma once
/// \file
/// sg::AttributePositionTable: a number per attribute, found by its address
/// in one open-addressed array (linear probing, a power-of-two capacity kept
/// at most half full). Built for the flat schedule's rebuild, which numbers
/// every attribute a frame's reads depend on (hundreds of thousands at a
/// large scene) and looks each up a few times: a node-based map spent most
/// of that rebuild hashing, allocating and freeing its nodes. Entries are
/// never removed; one thread.
///
/// The table grows without a pause: the rebuild is made in slices of a few
/// milliseconds, and moving a few hundred thousand entries into a larger
/// array at once took four slices' time. A grown table takes a zeroed array
/// whose pages come in as they are first written, and moves a few of the
/// old array's slots at each insertion; until all are moved, a look-up that
/// misses in the new array looks in the old one, where an entry not moved
/// yet is read and written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace db {
class Attribute;
}

namespace sg {

class AttributePositionTable {
public:
    /// What `find` answers for an attribute the table does not hold.
    static constexpr std::uint32_t Absent = UINT32_MAX;

    /// Room for `count` entries before the array grows.
    void reserve(std::size_t count);

    /// The number held for `attribute`, or Absent.
    std::uint32_t find(const db::Attribute* attribute) const;

    /// Holds `value` for `attribute` unless it holds one already; answers
    /// the held number's place (valid until the next insertion) and whether
    /// it was inserted now. `value` must not be Absent.
    std::pair<std::uint32_t*, bool> insert(const db::Attribute* attribute, std::uint32_t value);

    std::size_t size() const { return m_size; }

private:
    /// Empty while all its bytes are zero.
    struct Slot {
        const db::Attribute* key;
        std::uint32_t value;
    };
    /// A power-of-two array of slots, zeroed when made.
    struct Slots {
        struct Free {
            void operator()(Slot* array) const;
        };
        std::unique_ptr<Slot[], Free> slots;
        std::size_t capacity = 0;

        /// The slot holding `attribute`, else the empty slot that ends its probe.
        Slot& probe(const db::Attribute* attribute) const;
    };

    static Slots makeSlots(std::size_t capacity);
    /// Starts moving every entry into an array of `capacity` slots.
    void grow(std::size_t capacity);
    /// Moves up to `count` slots of the old array into the current one.
    void moveOldSlots(std::size_t count);

    Slots m_slots;
    /// The array being moved into m_slots, from its slot m_moved on.
    Slots m_old;
    std::size_t m_moved = 0;
    std::size_t m_size = 0;
};

} // namespace sg
