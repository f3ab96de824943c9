#pragma once
/// \file
/// db::DependentPointers: the pointers that target one attribute, in the
/// order they were added.
///
/// Most attributes are pointed at by no pointer, and most of those that are
/// by one: a load of a document of 10,000 linked nodes sets 30,000 pointers
/// at 30,000 targets. The list therefore takes one word: empty, the one
/// pointer itself, or (from the second pointer on) a list of its own on the
/// heap, marked by the word's lowest bit. A single pointer costs no
/// allocation; before, each target took two (a vector and its room).

#include <cstdint>
#include <span>
#include <vector>

namespace db {

class PointerAttribute;

class DependentPointers {
public:
    DependentPointers() = default;
    DependentPointers(const DependentPointers&) = delete;
    DependentPointers& operator=(const DependentPointers&) = delete;
    ~DependentPointers() { delete list(); }

    bool empty() const { return !m_entry || (isList() && list()->empty()); }
    /// The pointers, valid until the next add or remove.
    std::span<PointerAttribute* const> view() const;
    /// Appends `pointer` (not null).
    void add(PointerAttribute* pointer);
    /// Removes the first entry equal to `pointer`, if any.
    void remove(PointerAttribute* pointer);

private:
    using List = std::vector<PointerAttribute*>;
    static constexpr std::uintptr_t kListBit = 1;

    bool isList() const { return (reinterpret_cast<std::uintptr_t>(m_entry) & kListBit) != 0; }
    List* list() const
    {
        return isList() ? reinterpret_cast<List*>(reinterpret_cast<std::uintptr_t>(m_entry) & ~kListBit) : nullptr;
    }

    /// Null, the one pointer, or the address of a List with kListBit set
    /// (both kinds are aligned to more than one byte, so the bit is free).
    /// One pointer is read in place: view() spans this member.
    PointerAttribute* m_entry = nullptr;
};

} // namespace db
