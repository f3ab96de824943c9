#pragma once
/// \file
/// sg::ExactInputCache: results of a curve evaluation keyed by the exact
/// float input, in one flat open-addressed table (a lookup is a hash and,
/// mostly, one probe, however many frames a playback has cached). Inputs
/// compare as floats do: 0 and -0 are one input; a NaN is never kept.
/// Entries stay until clear().

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg {

template <typename Value>
class ExactInputCache {
public:
    /// The result kept for `input`, or null.
    const Value* find(float input) const
    {
        if (m_slots.empty() || std::isnan(input))
            return nullptr;
        const std::uint32_t key = keyOf(input);
        for (std::size_t i = hash(key) & mask();; i = (i + 1) & mask()) {
            const Slot& slot = m_slots[i];
            if (slot.key == key)
                return &slot.value;
            if (slot.key == kEmpty)
                return nullptr;
        }
    }

    /// Keeps `value` for `input` unless a result is kept for it already.
    void insert(float input, const Value& value)
    {
        if (std::isnan(input))
            return;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const std::uint32_t key = keyOf(input);
        for (std::size_t i = hash(key) & mask();; i = (i + 1) & mask()) {
            Slot& slot = m_slots[i];
            if (slot.key == key)
                return;
            if (slot.key == kEmpty) {
                slot = {key, value};
                ++m_count;
                return;
            }
        }
    }

    void clear()
    {
        m_slots.clear();
        m_count = 0;
    }
    std::size_t size() const { return m_count; }

private:
    struct Slot {
        std::uint32_t key;
        Value value;
    };
    /// A NaN pattern: no kept input has it.
    static constexpr std::uint32_t kEmpty = 0x7fc00001u;

    static std::uint32_t keyOf(float input) { return std::bit_cast<std::uint32_t>(input == 0.0f ? 0.0f : input); }
    static std::size_t hash(std::uint32_t k)
    {
        k ^= k >> 16;
        k *= 0x7feb352dU;
        k ^= k >> 15;
        k *= 0x846ca68bU;
        k ^= k >> 16;
        return k;
    }
    std::size_t mask() const { return m_slots.size() - 1; }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() < 16 ? 32 : m_slots.size() * 2, Slot{kEmpty, Value{}});
        old.swap(m_slots);
        m_count = 0;
        for (const Slot& slot : old)
            if (slot.key != kEmpty)
                insert(std::bit_cast<float>(slot.key), slot.value);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

} // namespace sg
