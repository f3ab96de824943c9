#pragma once
/// \file
/// sg::EnteredAttributes: the attributes a recording walk has entered, an
/// open-addressed set of pointers (RecordedWalk.cpp).
///
/// The set lives beside the recording, not on the attributes' records: a
/// mark on each record had to be taken off again after the walk, a second
/// pass over every attribute it reached, which in a walk larger than the
/// caches fetched each record from memory once more (the time's walk of a
/// large animated scene reaches hundreds of thousands of attributes).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace db {
class Attribute;
}

namespace sg {

class EnteredAttributes {
public:
    /// Empties the set; its table is kept for the next walk unless it has
    /// more than `keptSlots` slots or is far larger than this walk needed.
    void clear(std::size_t keptSlots)
    {
        // Emptying a kept table costs its size: one left by a large walk is
        // dropped when a small one ends, so that each of the many small
        // walks recorded after a structure change pays for its own entries,
        // not for the largest walk's table.
        if (m_slots.size() > keptSlots || m_slots.size() > 4 * std::max(m_count, InitialSlots))
            m_slots = {};
        else
            std::fill(m_slots.begin(), m_slots.end(), nullptr);
        m_count = 0;
    }

    /// Adds `attribute`; false when it was in the set already.
    bool insert(const db::Attribute* attribute)
    {
        // At most half full, so that a probe ends soon on an empty slot.
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        if (!place(m_slots, attribute))
            return false;
        ++m_count;
        return true;
    }

    std::size_t size() const { return m_count; }

    /// Room for `count` attributes before the table grows.
    void reserve(std::size_t count)
    {
        while (m_slots.size() < 2 * count)
            grow();
    }

private:
    static constexpr std::size_t InitialSlots = 64;
    using Slots = std::vector<const db::Attribute*>;

    /// Puts `attribute` in the first free slot from its hash; false when
    /// it is found there first.
    static bool place(Slots& slots, const db::Attribute* attribute)
    {
        const std::size_t mask = slots.size() - 1;
        // Fibonacci hashing of the address: objects of one heap differ in
        // their middle bits, which the multiplication spreads into the top.
        const auto bits = reinterpret_cast<std::uintptr_t>(attribute);
        std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        for (;; slot = (slot + 1) & mask) {
            if (slots[slot] == attribute)
                return false;
            if (!slots[slot]) {
                slots[slot] = attribute;
                return true;
            }
        }
    }

    void grow()
    {
        Slots larger(std::max(InitialSlots, 2 * m_slots.size()), nullptr);
        for (const db::Attribute* attribute : m_slots)
            if (attribute)
                place(larger, attribute);
        m_slots = std::move(larger);
    }

    Slots m_slots;
    std::size_t m_count = 0;
};

} // namespace sg
