#pragma once
/// \file
/// db::NameTable: the name table a binary save builds as it writes. Each
/// distinct name takes the next index (0, 1, ...). The names are copied into
/// one character buffer and found through an open-addressing hash table, so
/// that a save makes a few allocations for its whole table instead of two
/// per name (a map node and the name's own copy); the names given need not
/// outlive the call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

class NameTable {
public:
    /// The index of `name`, and whether it is new to the table (then it took
    /// the next index).
    std::pair<std::int32_t, bool> add(std::wstring_view name);
    /// Empties the table; the next name takes index 0.
    void clear();

private:
    /// A name at `offset` of m_chars; index -1 marks an empty slot.
    struct Slot {
        std::size_t offset = 0;
        std::size_t length = 0;
        std::int32_t index = -1;
    };
    std::wstring_view nameOf(const Slot& slot) const;
    /// The slot holding `name`, or the empty slot where it goes.
    Slot& find(std::wstring_view name);
    /// Twice the slots, the names placed again.
    void grow();

    std::wstring m_chars;
    std::vector<Slot> m_slots;
    std::int32_t m_count = 0;
};

} // namespace db
