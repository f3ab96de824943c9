#pragma once
/// \file
/// db::NodeNameIndex: the members of one node container filed by the hash of
/// their names, so that the name rules and lookups by name look at the few
/// members that may carry a name instead of at every sibling.
///
/// The index files a member under the name it has when the member is filed;
/// the container files its members as they enter, takes them out as they
/// leave and refiles a node when its name changes. Answers are checked
/// against the members' current names, so an entry under an outdated name
/// never gives a wrong match. Members that are no nodes are counted but not
/// filed: their names can change without the container hearing of it, so a
/// container that holds any answers by scanning instead.

#include "database/base/Forward.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

class NodeNameIndex {
public:
    NodeNameIndex() = default;
    NodeNameIndex(const NodeNameIndex&) = delete;
    NodeNameIndex& operator=(const NodeNameIndex&) = delete;

    /// Files `member` under its current name (or counts it when it is no node).
    void add(Attribute* member);
    /// Takes `member` out; it is looked for under its current name. False
    /// when it was not found there (the index is then out of step and must
    /// be rebuilt).
    bool remove(Attribute* member);
    /// Refiles `node` from `oldName` to its current name. False when it was
    /// not filed under `oldName`.
    bool rename(Node* node, const std::wstring& oldName);

    /// True while members that are no nodes are present.
    bool hasUnfiledMembers() const { return m_unfiled > 0; }
    /// True when a filed member other than `self` is named exactly `name`.
    bool hasOther(const std::wstring& name, const Attribute* self) const;
    /// The filed member named exactly `name` with the highest position in
    /// its composite, or null.
    Attribute* last(const std::wstring& name) const;
    /// The first of `base` followed by 1, 2, 3, ... (decimal) that no filed
    /// member other than `self` is named. Default names make long runs of
    /// such names (transform1 ... transform8000), so where each search ended
    /// is kept per base and the next one starts there instead of trying
    /// every taken number again; see m_numberedFrom.
    std::wstring firstFreeNumbered(const std::wstring& base, const Attribute* self);

private:
    /// One place of the open-addressing table; `member` null when free.
    struct Slot {
        std::size_t hash = 0;
        Attribute* member = nullptr;
    };

    static std::size_t hashOf(const std::wstring& name);
    /// Places the pair, growing the table to keep it at most half full.
    void insert(std::size_t hash, Attribute* member);
    /// Frees the place of `member` filed under `hash`; false when absent.
    bool erase(std::size_t hash, Attribute* member);
    /// Calls `visit` with every member filed under `hash`.
    template <typename Visit>
    void forEachUnder(std::size_t hash, Visit&& visit) const;

    // Linear probing over a power-of-two number of places; a removal moves
    // later pairs of its run back, so a search stops at the first free place.
    std::vector<Slot> m_slots;
    std::size_t m_filed = 0;
    std::size_t m_unfiled = 0;
    /// Forgets the numbered-name starts that `name`, no longer held by the
    /// member that held it, may have made wrong.
    void nameFreed(const std::wstring& name);

    /// Per base name, a number n such that every name base+1 ... base+(n-1)
    /// is held by a filed member. Members entering keep it true; a member
    /// leaving or renamed frees its old name, so remove() and rename() forget
    /// the entries whose runs that name was part of.
    std::unordered_map<std::wstring, unsigned long> m_numberedFrom;
};

} // namespace db
