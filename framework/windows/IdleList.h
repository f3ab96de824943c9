#pragma once
/// \file
/// VEK::IdleList: the window manager's queue of idle callbacks, in request
/// order, with at most one entry per handler. An index from handler to
/// entry keeps replacing and withdrawing constant-time, so queueing n
/// callbacks costs O(n), not O(n²). Not locked: the window manager guards it.

#include "framework/windows/IdleEventHandler.h"

#include <list>
#include <unordered_map>

namespace VEK {

class IdleList {
public:
    struct Entry {
        IdleEventHandler* handler;
        void* data;
    };

    /// Appends (handler, data), dropping the handler's earlier entry.
    void add(IdleEventHandler* handler, void* data)
    {
        remove(handler);
        m_entries.push_back({handler, data});
        m_index[handler] = std::prev(m_entries.end());
    }
    void remove(IdleEventHandler* handler)
    {
        const auto found = m_index.find(handler);
        if (found == m_index.end())
            return;
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    bool empty() const { return m_entries.empty(); }
    Entry popFront()
    {
        const Entry entry = m_entries.front();
        m_index.erase(entry.handler);
        m_entries.pop_front();
        return entry;
    }
    void swap(IdleList& other) noexcept
    {
        m_entries.swap(other.m_entries);
        m_index.swap(other.m_index);
    }
    const std::list<Entry>& entries() const { return m_entries; }

private:
    std::list<Entry> m_entries;
    std::unordered_map<IdleEventHandler*, std::list<Entry>::iterator> m_index;
};

} // namespace VEK
