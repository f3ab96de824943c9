#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace db {

class Attribute;

/// The attributes added and removed again inside the open change block:
/// nothing outside the block ever saw them, so the block's end deletes
/// them. An attribute is listed once; one re-added in the block leaves the
/// list. Both are constant time, so a block that removes a great many of
/// the attributes it added (a long curve clipped in the step that grew it)
/// stays linear. The list keeps the order in which attributes entered it.
class DiscardList {
public:
    bool empty() const { return m_positions.empty(); }
    bool contains(const Attribute* attr) const { return m_positions.contains(attr); }

    /// Lists the attribute unless it is listed already.
    void add(Attribute* attr)
    {
        if (m_positions.try_emplace(attr, m_slots.size()).second)
            m_slots.push_back(attr);
    }

    /// Takes the attribute off the list, if it is on it.
    void remove(const Attribute* attr)
    {
        const auto found = m_positions.find(attr);
        if (found == m_positions.end())
            return;
        m_slots[found->second] = nullptr;
        m_positions.erase(found);
        if (m_positions.empty())
            m_slots.clear();
    }

    /// Empties the list, answering what it held in the order it was listed.
    std::vector<Attribute*> take()
    {
        std::vector<Attribute*> listed;
        listed.reserve(m_positions.size());
        for (Attribute* attr : m_slots)
            if (attr)
                listed.push_back(attr);
        m_slots.clear();
        m_positions.clear();
        return listed;
    }

private:
    /// In listing order; a slot whose attribute left the list is null.
    std::vector<Attribute*> m_slots;
    std::unordered_map<const Attribute*, std::size_t> m_positions;
};

} // namespace db
