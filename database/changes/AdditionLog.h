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

#include "database/base/Forward.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace db {

class AdditionLog {
public:
    /// Keeps the lists the walk of `root` made (replacing any kept for it).
    void record(const Attribute& root, const std::vector<Node*>& nodes, const std::vector<Node*>& reparented,
                const std::vector<Attribute*>& attributes);
    /// Appends the lists kept for `root` to the three lists; false (nothing
    /// appended) when none are kept.
    bool append(const Attribute& root, std::vector<Node*>& nodes, std::vector<Node*>& reparented,
                std::vector<Attribute*>& attributes) const;
    /// Forgets everything when `changed` or one of its parents is a kept
    /// subtree: its listing may no longer be what a walk lists.
    void forgetAround(const Attribute& changed);
    void clear();
    bool empty() const { return m_spans.empty(); }

private:
    /// Where a subtree's lists lie in the shared lists.
    struct Span {
        std::uint32_t nodes = 0;
        std::uint32_t nodeCount = 0;
        std::uint32_t reparented = 0;
        std::uint32_t reparentedCount = 0;
        std::uint32_t attributes = 0;
        std::uint32_t attributeCount = 0;
    };
    std::unordered_map<const Attribute*, Span> m_spans;
    std::vector<Node*> m_nodes;
    std::vector<Node*> m_reparented;
    std::vector<Attribute*> m_attributes;
};

} // namespace db
