#pragma once
/// \file
/// sg::ExactInputCache: recent results of a curve evaluation keyed by the
/// exact float input, in a small direct-mapped table: an input has one slot
/// (by a hash of its bits) and a new result takes the slot over. Asking
/// again for the inputs just evaluated (a redraw, an array of the same
/// times, the outputs read again at the current frame) is one probe, and a
/// playback of many frames keeps the table the same few kilobytes instead
/// of growing a structure that every later lookup has to wade through.
/// Inputs compare as floats do: 0 and -0 are one input; a NaN is never kept.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg {

template <typename Value, std::size_t SlotCount = 256>
class ExactInputCache {
    static_assert(std::has_single_bit(SlotCount), "the slot count is a power of two");

public:
    /// The result kept for `input`, or null.
    const Value* find(float input) const
    {
        if (m_slots.empty() || std::isnan(input))
            return nullptr;
        const std::uint32_t key = keyOf(input);
        const Slot& slot = m_slots[slotOf(key)];
        return slot.key == key ? &slot.value : nullptr;
    }

    /// Keeps `value` for `input`, in place of whatever its slot held.
    void insert(float input, const Value& value)
    {
        if (std::isnan(input))
            return;
        if (m_slots.empty())
            m_slots.assign(SlotCount, Slot{kEmpty, Value{}});
        const std::uint32_t key = keyOf(input);
        m_slots[slotOf(key)] = {key, value};
    }

    /// Forgets every result (the table's memory stays for the next ones).
    void clear()
    {
        for (Slot& slot : m_slots)
            slot.key = kEmpty;
    }
    /// The number of results kept.
    std::size_t size() const
    {
        std::size_t n = 0;
        for (const Slot& slot : m_slots)
            n += slot.key != kEmpty ? 1 : 0;
        return n;
    }
    static constexpr std::size_t capacity() { return SlotCount; }

private:
    struct Slot {
        std::uint32_t key;
        Value value;
    };
    /// A NaN pattern: no kept input has it.
    static constexpr std::uint32_t kEmpty = 0x7fc00001u;

    static std::uint32_t keyOf(float input) { return std::bit_cast<std::uint32_t>(input == 0.0f ? 0.0f : input); }
    static std::size_t slotOf(std::uint32_t k)
    {
        k ^= k >> 16;
        k *= 0x7feb352dU;
        k ^= k >> 15;
        return k & (SlotCount - 1);
    }

    std::vector<Slot> m_slots;
};

} // namespace sg
