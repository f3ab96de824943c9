#include "database/attributes/DependentPointers.h"

#include <algorithm>

namespace db {

std::span<PointerAttribute* const> DependentPointers::view() const
{
    if (List* entries = list())
        return {entries->data(), entries->size()};
    if (m_entry)
        return {&m_entry, 1};
    return {};
}

void DependentPointers::add(PointerAttribute* pointer)
{
    if (!m_entry) {
        m_entry = pointer;
        return;
    }
    List* entries = list();
    if (!entries) {
        // The second pointer: the first moves into a list of its own.
        entries = new List{m_entry};
        m_entry = reinterpret_cast<PointerAttribute*>(reinterpret_cast<std::uintptr_t>(entries) | kListBit);
    }
    entries->push_back(pointer);
}

void DependentPointers::remove(PointerAttribute* pointer)
{
    List* entries = list();
    if (!entries) {
        if (m_entry == pointer)
            m_entry = nullptr;
        return;
    }
    // The list stays once made, also when it empties: an attribute pointed
    // at by several pointers is likely to be again.
    const auto it = std::find(entries->begin(), entries->end(), pointer);
    if (it != entries->end())
        entries->erase(it);
}

} // namespace db
