#pragma once
/// \file
/// db::ChangeSet: what one commit changed. Flat lists of added, removed,
/// reparented and renamed nodes, of added and removed non-node attributes
/// and of attributes whose value (for composites: member list) changed.
/// Every question by node type is answered from one NodeTypeIndex over the
/// node lists, filled when first asked, since most sets never are. The
/// changed nodes' definitions are noted as the nodes are listed (the node's
/// change mark, written then, sits beside its definition pointer), so that
/// the questions by type about them never reach back to the nodes.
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
///
/// A database's dirtied list may hold runs of a set's changed attributes as
/// its own entries (DirtiedAttributes, held blocks): such a set hands them
/// back before its lists lose, reorder or replace entries, and takes them
/// along when its lists move to another set.

#include "database/attributes/Attribute.h"
#include "database/base/Forward.h"
#include "database/changes/NodeTypeIndex.h"

#include <cstdint>
#include <span>
#include <vector>

namespace db {

class DirtiedAttributes;

class ChangeSet {
public:
    using NodeList = NodeTypeIndex::NodeList;
    using DefList = NodeTypeIndex::DefList;
    using AttributeList = std::vector<Attribute*>;
    using NodeByTypeMap = NodeTypeIndex::NodeByTypeMap;

    /// Empty, with no room taken yet.
    ChangeSet();
    /// The lists and marks of `other` (assignFrom).
    ChangeSet(const ChangeSet& other);
    ChangeSet& operator=(const ChangeSet& other);
    ~ChangeSet();

    /// Copies the lists and (for another object) the marks of `other`; the
    /// questions by type are answered afresh from the copied lists.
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

    /// The nodes of the matching list of type `typeID` or derived from it,
    /// in list order; an empty list when there are none.
    const NodeList& AddedNodes(int typeID) const { return byType(NodeTypeIndex::Of::Added, typeID); }
    const NodeList& RemovedNodes(int typeID) const { return byType(NodeTypeIndex::Of::Removed, typeID); }
    const NodeList& ReparentedNodes(int typeID) const { return byType(NodeTypeIndex::Of::Reparented, typeID); }
    const NodeList& RenamedNodes(int typeID) const { return byType(NodeTypeIndex::Of::Renamed, typeID); }
    const NodeList& ChangedNodes(int typeID) const { return byType(NodeTypeIndex::Of::Changed, typeID); }

    /// True when the matching list holds at least one node of the type.
    bool wasTypeAdded(int typeID) const { return hasType(NodeTypeIndex::Of::Added, typeID); }
    bool wasTypeRemoved(int typeID) const { return hasType(NodeTypeIndex::Of::Removed, typeID); }
    bool wasTypeReparented(int typeID) const { return hasType(NodeTypeIndex::Of::Reparented, typeID); }
    bool wasTypeRenamed(int typeID) const { return hasType(NodeTypeIndex::Of::Renamed, typeID); }
    bool hasTypeChanged(int typeID) const { return hasType(NodeTypeIndex::Of::Changed, typeID); }

    /// True when `test` answers true for some node of ChangedNodes(typeID),
    /// which are offered in that order until one does.
    template <typename Test>
    bool anyChangedNode(int typeID, Test test) const
    {
        // Stepped through the noted definitions rather than read from
        // ChangedNodes(typeID): the first node asked often answers, and the
        // list of every node of the type is then never made. By place: a
        // test that lists into the set may grow the list.
        constexpr NodeTypeIndex::Of changed = NodeTypeIndex::Of::Changed;
        for (std::size_t i = m_typeIndex.find(changed, m_changedNodes, &m_changedNodeDefs, typeID, 0);
             i < m_changedNodes.size(); i = m_typeIndex.find(changed, m_changedNodes, &m_changedNodeDefs, typeID, i + 1))
            if (test(m_changedNodes[i]))
                return true;
        return false;
    }

    const NodeByTypeMap& getChangedNodesMap() const
    {
        return m_typeIndex.map(NodeTypeIndex::Of::Changed, m_changedNodes, &m_changedNodeDefs);
    }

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
    friend class DirtiedAttributes;

    /// The list `of` names, and the definitions of its nodes when they were
    /// noted: only the changed nodes' are, the list a playback frame fills
    /// with tens of thousands.
    const NodeList& nodeList(NodeTypeIndex::Of of) const;
    const DefList* listDefs(NodeTypeIndex::Of of) const
    {
        return of == NodeTypeIndex::Of::Changed ? &m_changedNodeDefs : nullptr;
    }
    const NodeList& byType(NodeTypeIndex::Of of, int typeID) const
    {
        return m_typeIndex.nodes(of, nodeList(of), listDefs(of), typeID);
    }
    bool hasType(NodeTypeIndex::Of of, int typeID) const
    {
        return m_typeIndex.hasType(of, nodeList(of), listDefs(of), typeID);
    }

    /// addChangedAttribute for an attribute not listed yet.
    void addUnlistedAttribute(Attribute* attr);
    /// listAttribute for an attribute not listed yet, with its node noted at
    /// the end of `nodes` (once for a run of attributes of one node) instead
    /// of listed: listNodesAfterWalk lists the noted nodes later, in the
    /// same order, as listAttribute would have. For a dirty walk, which
    /// lists nothing else meanwhile (DirtiedAttributes::addDuringWalk): the
    /// node's own line is then fetched ahead, not waited on per attribute.
    void listAttributeNodeLater(Attribute* attr, std::vector<Node*>& nodes)
    {
        m_changedAttributes.push_back(attr);
        mark(attr);
        Node* node = attr->getParentNode();
        if (nodes.empty() || nodes.back() != node)
            nodes.push_back(node);
    }
    /// Lists each of `nodes` not listed yet as changed, in order, fetching
    /// the nodes further on ahead.
    void listNodesAfterWalk(std::span<Node* const> nodes);
    /// Its body, inlined into the passes over whole lists (ChangeSet.cpp).
    void listAttribute(Attribute* attr);
    /// Empties the lists.
    void clear();
    /// Empties this set (clear()), then swaps flat lists with `other`,
    /// which is left empty with this set's former buffers: the lists change
    /// hands without a copy and both keep their room.
    void takeListsFrom(ChangeSet& other);
    /// Takes the marks off every changed attribute and node at once: the
    /// lists stay, but hasChanged() answers false from now on.
    void releaseMarks() { m_stamp = issueStamp(); }
    /// Gives the dirtied list that holds runs of the changed attributes
    /// their entries back, before the list changes other than at its end.
    void handBackHeld();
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
    /// The definition of each of m_changedNodes, at the same place.
    DefList m_changedNodeDefs;
    AttributeList m_addedAttributes;
    AttributeList m_removedAttributes;
    AttributeList m_changedAttributes;
    /// What the attributes and nodes this set lists as changed carry.
    ChangeStamp m_stamp = issueStamp();
    /// The dirtied list holding runs of m_changedAttributes as its entries,
    /// or null. Never copied.
    DirtiedAttributes* m_heldBy = nullptr;

    /// Answers every question by type; reset wherever entries may leave
    /// the node lists or be replaced.
    mutable NodeTypeIndex m_typeIndex;
};

} // namespace db
