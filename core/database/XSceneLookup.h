#pragma once
/// \file
/// KQX::XSceneLookup: turns runtime ids into scene-graph pointers for one
/// database facade. Handles resolve their ids on every access, and most
/// accesses hit the same few objects again and again, so the lookup keeps two
/// small most-recently-used caches (nodes and attributes, at most 7 pairs
/// each, most recent first) in front of the scene graph's id table. A repeat
/// of the most recent id costs one comparison; misses are not cached.
///
/// Cached pointers are not owned, and a removed node or attribute is freed
/// when its database ends the block that removed it. So the caches must never
/// outlive what they point at:
/// - the facade's own scene graph empties them before it removes a node (both
///   caches) or an attribute (the attribute cache), whatever route the removal
///   takes (an edit, undo, redo, a cancelled block, emptying the document,
///   the settings document alike), through ForgetNodes / ForgetAttributes;
/// - as a scene observer it also empties them when any scene's committed
///   change deleted objects (both caches) or attributes (the attribute cache).
/// Renamed, reparented or edited objects stay cached.

#include "core/application/XObservers.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace db {
class Attribute;
}
namespace sg {
class Node;
}

namespace KQX {

class XDatabase;

/// An ordered list of (runtime id, pointer) pairs, most recently used first,
/// holding at most `Capacity` pairs.
template <typename Pointer, std::size_t Capacity>
class XRecentLookupCache {
public:
    /// The pointer for the id: from the cache, else from `resolve(id)`; a
    /// found pair moves to the front, a new one is put in front (dropping the
    /// least recently used when full). Null from `resolve` is not cached.
    template <typename Resolve>
    Pointer find(int id, Resolve&& resolve)
    {
        if (!m_pairs.empty() && m_pairs.front().first == id)
            return m_pairs.front().second;
        for (std::size_t k = 1; k < m_pairs.size(); ++k) {
            if (m_pairs[k].first == id) {
                // Pairs 0 to k-1 move back one place; pair k comes first.
                std::rotate(m_pairs.begin(), m_pairs.begin() + static_cast<std::ptrdiff_t>(k),
                            m_pairs.begin() + static_cast<std::ptrdiff_t>(k) + 1);
                return m_pairs.front().second;
            }
        }
        Pointer found = resolve(id);
        if (!found)
            return nullptr;
        if (m_pairs.capacity() < Capacity)
            m_pairs.reserve(Capacity);
        if (m_pairs.size() == Capacity)
            m_pairs.pop_back();
        m_pairs.insert(m_pairs.begin(), std::make_pair(id, found));
        return found;
    }

    void clear() { m_pairs.clear(); }
    /// The cached ids, most recent first.
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const auto& pair : m_pairs)
            out.push_back(pair.first);
        return out;
    }

private:
    std::vector<std::pair<int, Pointer>> m_pairs;
};

class XSceneLookup : public XSceneObserver {
public:
    static constexpr std::size_t NodeCacheCapacity = 7;
    static constexpr std::size_t AttributeCacheCapacity = 7;

    /// Keeps the database (not owned) and adds itself to the application's
    /// scene observers, so that it hears the changes of every scene.
    explicit XSceneLookup(XDatabase& database);
    /// Removes itself from the scene observers.
    ~XSceneLookup() override;
    XSceneLookup(const XSceneLookup&) = delete;
    XSceneLookup& operator=(const XSceneLookup&) = delete;

    /// The scene node with the runtime id; null for -1 (the cache untouched)
    /// and for an id the scene graph does not know.
    sg::Node* Node(int runtimeId);
    /// The attribute (or node) with the runtime id; null as for Node.
    db::Attribute* Attribute(int runtimeId);

    /// Empties both caches when the change deleted objects, else the
    /// attribute cache when it deleted attributes. The transient flag is not
    /// consulted.
    void OnSceneChanged(const XSceneChange& change, bool transient) override;

    /// Empties both caches; the scene graph calls it before removing a node.
    void ForgetNodes();
    /// Empties the attribute cache; the scene graph calls it before removing
    /// an attribute.
    void ForgetAttributes();

    /// The cached ids, most recent first.
    std::vector<int> CachedNodeIDs() const { return m_nodes.ids(); }
    std::vector<int> CachedAttributeIDs() const { return m_attributes.ids(); }

private:
    XDatabase& m_database;
    XRecentLookupCache<sg::Node*, NodeCacheCapacity> m_nodes;
    XRecentLookupCache<db::Attribute*, AttributeCacheCapacity> m_attributes;
};

} // namespace KQX
