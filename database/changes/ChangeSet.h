#pragma once
/// \file
/// db::ChangeSet: what one commit changed. Flat lists of added, removed,
/// reparented and renamed nodes, of added and removed non-node attributes
/// and of attributes whose value (for composites: member list) changed,
/// plus, for each node list, a map from node TypeID to the nodes of that
/// type and of every type derived from it. The map of changed nodes is
/// filled from a flat list when it is first read, since most sets are
/// never asked by type.
///
/// The set owns none of the nodes or attributes it lists. Removed ones stay
/// alive only until the database ends the block, so observers read them
/// during onDatabaseChanged and not later. An attribute listed as changed
/// carries the set's stamp, which makes hasChanged() one comparison; a set
/// takes a stamp never issued before whenever it lets go of its marks
/// (releaseMarks(), clear()), so nothing has to visit the attributes of a
/// set of tens of thousands to take their marks off. An attribute carries
/// one stamp, that of the last set to list it: a set answers for what it
/// listed that no later set has listed. A copy shares its original's stamp.

#include "database/attributes/Attribute.h"
#include "database/base/Forward.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace db {

class ChangeSet {
public:
    using NodeList = std::vector<Node*>;
    using AttributeList = std::vector<Attribute*>;
    using NodeByTypeMap = std::map<int, NodeList>;

    /// Empty; each flat list reserves room for 2048 entries.
    ChangeSet();
    /// The flat lists and the changed-nodes map of `other`; the added,
    /// removed, reparented and renamed by-type maps stay empty.
    ChangeSet(const ChangeSet& other);
    /// Copies all lists and maps.
    ChangeSet& operator=(const ChangeSet& other);
    ~ChangeSet();

    /// Copies the seven flat lists and (for another object) the
    /// changed-nodes map; the four other by-type maps are left as they are.
    void assignFrom(const ChangeSet& other);

    const NodeList& AddedNodes() const { return m_addedNodes; }
    const NodeList& RemovedNodes() const { return m_removedNodes; }
    const NodeList& ReparentedNodes() const { return m_reparentedNodes; }
    const NodeList& RenamedNodes() const { return m_renamedNodes; }
    const AttributeList& AddedAttributes() const { return m_addedAttributes; }
    const AttributeList& RemovedAttributes() const { return m_removedAttributes; }
    const AttributeList& ChangedAttributes() const { return m_changedAttributes; }
    /// Every node that holds a changed attribute (ChangedNodes(Node::TypeID)).
    const NodeList& ChangedNodes() const;

    /// The nodes of type `typeID` (or derived) in the matching map; an empty
    /// list when the map has no entry for the type.
    const NodeList& AddedNodes(int typeID) const { return listOf(m_addedByType, typeID); }
    const NodeList& RemovedNodes(int typeID) const { return listOf(m_removedByType, typeID); }
    const NodeList& ReparentedNodes(int typeID) const { return listOf(m_reparentedByType, typeID); }
    const NodeList& RenamedNodes(int typeID) const { return listOf(m_renamedByType, typeID); }
    const NodeList& ChangedNodes(int typeID) const;

    /// True when the matching map lists at least one node of the type.
    bool wasTypeAdded(int typeID) const { return !AddedNodes(typeID).empty(); }
    bool wasTypeRemoved(int typeID) const { return !RemovedNodes(typeID).empty(); }
    bool wasTypeReparented(int typeID) const { return !ReparentedNodes(typeID).empty(); }
    bool wasTypeRenamed(int typeID) const { return !RenamedNodes(typeID).empty(); }
    bool hasTypeChanged(int typeID) const { return changedNodeAt(typeID, 0) != nullptr; }

    /// True when `test` answers true for some node of ChangedNodes(typeID),
    /// which are offered in that order until one does: an answer found early
    /// looks no further into a large set.
    template <typename Test>
    bool anyChangedNode(int typeID, Test test) const
    {
        for (std::size_t i = 0;; ++i) {
            Node* node = changedNodeAt(typeID, i);
            if (!node)
                return false;
            if (test(node))
                return true;
        }
    }

    const NodeByTypeMap& getChangedNodesMap() const { return changedByType(); }

    /// True when `attr` is listed as changed; with `recursive`, also when a
    /// member below a composite is, entering node containers only with
    /// `intoNodeContainers`. False for null.
    bool hasChanged(Attribute* attr, bool intoNodeContainers, bool recursive) const;
    bool hasChanged(Attribute& attr, bool intoNodeContainers, bool recursive) const
    {
        return hasChanged(&attr, intoNodeContainers, recursive);
    }
    /// True when some non-null entry is listed as changed.
    bool hasChangedAny(std::vector<Attribute*>& attrs, bool unused) const;
    /// True when every entry is non-null and listed as changed (true for an
    /// empty list).
    bool hasChangedAll(std::vector<Attribute*>& attrs, bool unused) const;

    /// Lists `attr` as changed (once) and its parent node under its type and
    /// every base type (once). Nothing for null.
    void addChangedAttribute(Attribute* attr)
    {
        if (attr && !isListed(attr))
            addUnlistedAttribute(attr);
    }
    /// addChangedAttribute for each non-null entry of `attributes` that
    /// carries none of `skippedFlags` (bits of its public flag word): one
    /// call for a whole list a database gathered.
    void addChangedAttributes(std::span<Attribute* const> attributes, int skippedFlags);
    /// Names the lists this set holds: it changes whenever entries may
    /// leave them (the set is emptied, assigned or lets go of its marks) and
    /// moves with them when a database hands them to its reported set. A
    /// caller that listed entries into the set can tell that they are still
    /// listed there while the name holds.
    ChangeStamp listsStamp() const { return m_stamp; }
    /// Takes each of `attributes` that is listed out of the changed
    /// attributes; their nodes stay listed.
    void forgetChangedAttributes(std::span<Attribute* const> attributes);

private:
    friend class Database;

    static const NodeList& listOf(const NodeByTypeMap& map, int typeID);

    /// addChangedAttribute for an attribute not listed yet.
    void addUnlistedAttribute(Attribute* attr);
    /// Its body, inlined into the passes over whole lists (ChangeSet.cpp).
    void listAttribute(Attribute* attr);
    /// The changed-nodes map, first brought up to date with the nodes
    /// listed since it was last read.
    const NodeByTypeMap& changedByType() const;
    /// Moves the changed-nodes map's lists to the spare lists.
    void releaseChangedByType();

    /// Empties the flat lists and the changed-nodes map; the lists of the
    /// other maps are emptied but their type entries stay.
    void clear();
    /// Empties this set (clear()), then swaps flat lists with `other`,
    /// which is left empty with this set's former buffers: the lists change
    /// hands without a copy and both keep their room.
    void takeListsFrom(ChangeSet& other);
    /// Takes the marks off every changed attribute and node at once: the
    /// lists stay, but hasChanged() answers false from now on.
    void releaseMarks() { m_stamp = issueStamp(); }
    /// True when this set has listed `attr` (or the node) as changed.
    bool isListed(const Attribute* attr) const { return attr->m_changeStamp == m_stamp; }
    void mark(Attribute* attr) { attr->m_changeStamp = m_stamp; }
    /// A stamp no set has had before; never 0, which no set holds.
    static ChangeStamp issueStamp();
    /// How many entries ahead a pass over a long list fetches the next
    /// attributes and nodes: sets of a playback frame list tens of thousands
    /// spread over memory.
    static constexpr std::size_t kPrefetchDistance = 8;
    /// The length from which addChangedAttributes fetches ahead.
    static constexpr std::size_t kFetchAheadFrom = 4096;
    /// Fills the added, removed, reparented and renamed by-type maps from
    /// the flat lists.
    void buildTypeLists();
    void buildTypeList(const NodeList& list, NodeByTypeMap& map);
    /// The type's list, created with room for 2048 when missing (a spare
    /// list serves when there is one).
    NodeList& typeList(NodeByTypeMap& map, int typeID) const;
    /// Appends `node` under its own TypeID and under each base TypeID.
    void addToTypeLists(NodeByTypeMap& map, Node* node) const;
    void clearTypeLists();
    static void clearNodeByTypeMap(NodeByTypeMap& map);
    /// True when the flat lists are empty (a node is listed as changed
    /// only with a changed attribute).
    bool empty() const
    {
        return m_changedAttributes.empty() && m_addedNodes.empty() && m_removedNodes.empty() &&
               m_reparentedNodes.empty() && m_renamedNodes.empty() && m_addedAttributes.empty() &&
               m_removedAttributes.empty();
    }

    NodeList m_addedNodes;
    NodeList m_removedNodes;
    NodeList m_reparentedNodes;
    NodeList m_renamedNodes;
    /// Every node holding a changed attribute, in the order first listed.
    NodeList m_changedNodes;
    /// Filled lazily from m_changedNodes: the first m_changedNodesMapped
    /// entries are in it.
    mutable NodeByTypeMap m_changedByType;
    mutable size_t m_changedNodesMapped = 0;
    /// The changed nodes of single types asked for before the whole map was
    /// (an observer asking after one or two types of a large set): each
    /// list is filled by one pass over the changed nodes, listing each node
    /// once instead of under every base type of its own.
    struct TypeScan {
        int typeID = 0;
        /// The changed nodes looked at so far.
        std::size_t scanned = 0;
        NodeList nodes;
        /// The definitions looked at for the first node of the type, and
        /// where that node may be at the earliest.
        std::size_t defsSeen = 0;
        std::size_t firstPossible = SIZE_MAX;
        /// The last two definitions met and whether they are of the type.
        const AttributeDef* defs[2] = {nullptr, nullptr};
        bool matches[2] = {false, false};
        std::size_t nextDef = 0;
    };
    /// The definitions of the changed nodes, each once with the place of its
    /// first node, gathered while the nodes are listed: a scan for a type
    /// starts at the first node whose definition is of the type or derived
    /// from it. Past kKept definitions the gathering stops, and nodes from
    /// there on are all scanned.
    struct NodeDefs {
        struct Entry {
            const AttributeDef* def;
            int typeID;
            std::size_t firstNode;
        };
        static constexpr std::size_t kKept = 16;
        std::vector<Entry> entries;
        /// The definition of the last node listed.
        const AttributeDef* last = nullptr;
        /// The first node whose definition is not among the entries.
        std::size_t uncoveredFrom = SIZE_MAX;

        void clear()
        {
            entries.clear();
            last = nullptr;
            uncoveredFrom = SIZE_MAX;
        }
    };
    /// Notes the definition of the node just listed as changed.
    void noteNodeDef(Node* node);
    void noteOtherNodeDef(Node* node, const AttributeDef* def);
    /// True when a node of type `own` is listed under `typeID`.
    static bool isListedUnder(int own, int typeID);
    NodeDefs m_nodeDefs;
    /// ChangedNodes(typeID) from its scan, brought up to date.
    const NodeList& changedNodesByScan(int typeID) const;
    /// The entry `index` of ChangedNodes(typeID), or null when there are
    /// fewer: a scan looks at the changed nodes only up to it.
    Node* changedNodeAt(int typeID, std::size_t index) const;
    /// The type's scan, started when missing.
    TypeScan& typeScan(int typeID) const;
    /// Looks at further changed nodes until the scan lists `wanted` nodes
    /// or has looked at all.
    void advanceScan(TypeScan& scan, std::size_t wanted) const;
    mutable std::vector<TypeScan> m_typeScans;
    NodeByTypeMap m_addedByType;
    NodeByTypeMap m_removedByType;
    NodeByTypeMap m_reparentedByType;
    NodeByTypeMap m_renamedByType;
    AttributeList m_addedAttributes;
    AttributeList m_removedAttributes;
    AttributeList m_changedAttributes;
    /// What the attributes and nodes this set lists as changed carry.
    ChangeStamp m_stamp = issueStamp();

    /// The lists of one map that nodes of the last few types went into,
    /// under their type and base types: a set lists the nodes of a few types
    /// over and over (an animation curve, then the joint it drives), which
    /// then skip the lookups. The definition names a type without the
    /// virtual calls behind a TypeID. A copy starts empty, since its
    /// pointers would name the other set's lists.
    struct TypeListCache {
        TypeListCache() = default;
        TypeListCache(const TypeListCache&) {}
        TypeListCache& operator=(const TypeListCache&)
        {
            forget();
            return *this;
        }
        void forget()
        {
            map = nullptr;
            entries.clear();
        }

        struct Entry {
            const AttributeDef* def = nullptr;
            int typeID = 0;
            std::vector<NodeList*> lists;
        };
        /// Types kept; beyond them the oldest entry is replaced.
        static constexpr std::size_t kTypes = 8;
        const NodeByTypeMap* map = nullptr;
        std::vector<Entry> entries;
        std::size_t nextReplaced = 0;
    };
    mutable TypeListCache m_typeListCache;

    /// True when a node went into the added, removed, reparented or renamed
    /// by-type maps since they were last emptied: most commits put none
    /// there, and then emptying them walks nothing.
    bool m_typeListsFilled = false;

    /// Emptied lists of the changed-nodes map, whose entries go at every
    /// clear(): new entries take them, with their room, instead of
    /// allocating. A copy starts without any.
    struct SpareLists {
        SpareLists() = default;
        SpareLists(const SpareLists&) {}
        SpareLists& operator=(const SpareLists&) { return *this; }

        std::vector<NodeList> lists;
    };
    mutable SpareLists m_spareLists;
};

} // namespace db
