#pragma once
/// \file
/// db::AdditionLog: what the registration walk of each subtree added in the
/// open change block listed (added nodes, reparented nodes, added
/// attributes), kept so that the block's change set takes those lists
/// instead of walking the subtree again at the block end. A large load adds
/// thousands of subtrees and the second walk, over members long out of the
/// cache, cost about a sixth of it.
///
/// A kept listing is what a walk would list at the block end only while the
/// subtree's structure is as it was: the database forgets every listing
/// when a member list changes inside a kept subtree (forgetAround), when
/// anything is removed, moved or restored, and when the block ends or is
/// cancelled (clear). The listing is then made by the walk again.
///
/// A subtree with a kept listing carries ATTR_INTERNAL_LISTING_KEPT, so that
/// forgetAround asks its attributes rather than a table. The change set asks
/// for the listings in member order, which for a load is the order they
/// were kept in: each is looked for first where the last one was found.

#include "database/base/Forward.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace db {

class AdditionLog {
public:
    AdditionLog() = default;
    AdditionLog(const AdditionLog&) = delete;
    AdditionLog& operator=(const AdditionLog&) = delete;

    /// Keeps the lists the walk of `root` made.
    void record(Attribute& root, const std::vector<Node*>& nodes, const std::vector<Node*>& reparented,
                const std::vector<Attribute*>& attributes);
    /// Appends the lists kept for `root` to the three lists; false (nothing
    /// appended) when none are kept.
    bool append(const Attribute& root, std::vector<Node*>& nodes, std::vector<Node*>& reparented,
                std::vector<Attribute*>& attributes);
    /// The next append looks first at the first listing kept.
    void rewind() { m_cursor = 0; }
    /// Forgets everything when `changed` or one of its parents is a kept
    /// subtree: its listing may no longer be what a walk lists.
    void forgetAround(const Attribute& changed);
    /// Forgets every listing (the subtrees must all still exist).
    void clear();

private:
    /// A kept subtree and where its lists lie in the shared lists.
    struct Entry {
        Attribute* root = nullptr;
        std::uint32_t nodes = 0;
        std::uint32_t nodeCount = 0;
        std::uint32_t reparented = 0;
        std::uint32_t reparentedCount = 0;
        std::uint32_t attributes = 0;
        std::uint32_t attributeCount = 0;
    };
    const Entry* find(const Attribute& root);

    std::vector<Entry> m_entries;
    /// Where the next append looks first.
    std::size_t m_cursor = 0;
    /// Entry indices by subtree, made at the first append that finds its
    /// subtree elsewhere than at the cursor.
    std::unordered_map<const Attribute*, std::size_t> m_index;
    std::vector<Node*> m_nodes;
    std::vector<Node*> m_reparented;
    std::vector<Attribute*> m_attributes;
};

} // namespace db
