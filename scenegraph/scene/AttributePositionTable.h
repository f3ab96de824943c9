#pragma once
/// \file
/// sg::AttributePositionTable: a number per attribute, found by its address
/// in one open-addressed array (linear probing, a power-of-two capacity kept
/// at most half full). Built for the flat schedule's rebuild, which numbers
/// every attribute a frame's reads depend on (hundreds of thousands at a
/// large scene) and looks each up a few times: a node-based map spent most
/// of that rebuild hashing, allocating and freeing its nodes. Entries are
/// never removed; one thread.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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
    struct Slot {
        const db::Attribute* key = nullptr;
        std::uint32_t value = Absent;
    };

    std::size_t slotOf(const db::Attribute* attribute) const;
    void grow(std::size_t capacity);

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};

} // namespace sg
