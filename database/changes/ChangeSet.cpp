#include "database/changes/ChangeSet.h"

#include "database/attributes/CompositeAttribute.h"
#include "database/changes/DirtiedAttributes.h"
#include "database/nodes/Node.h"

#include <algorithm>
#include <atomic>

namespace db {

// The lists start without room: a database's sets hand their buffers on
// from commit to commit (takeListsFrom), so each grows once to what its
// blocks need, and a database that commits little never pays for room it
// does not use.
ChangeSet::ChangeSet() = default;

ChangeSet::ChangeSet(const ChangeSet& other) : ChangeSet() { assignFrom(other); }

ChangeSet& ChangeSet::operator=(const ChangeSet& other)
{
    if (&other != this)
        assignFrom(other);
    return *this;
}

ChangeSet::~ChangeSet() { handBackHeld(); }

void ChangeSet::handBackHeld()
{
    if (m_heldBy)
        m_heldBy->takeBackBlocks();
}

void ChangeSet::assignFrom(const ChangeSet& other)
{
    if (&other != this)
        handBackHeld();
    m_changedAttributes = other.m_changedAttributes;
    m_removedAttributes = other.m_removedAttributes;
    m_addedAttributes = other.m_addedAttributes;
    m_renamedNodes = other.m_renamedNodes;
    m_reparentedNodes = other.m_reparentedNodes;
    m_removedNodes = other.m_removedNodes;
    m_addedNodes = other.m_addedNodes;
    if (&other != this) {
        m_stamp = other.m_stamp;
        m_changedNodes = other.m_changedNodes;
        m_changedNodeDefs = other.m_changedNodeDefs;
    }
    m_typeIndex.reset();
}

const ChangeSet::NodeList& ChangeSet::ChangedNodes() const { return ChangedNodes(Node::TypeID); }

const ChangeSet::NodeList& ChangeSet::nodeList(NodeTypeIndex::Of of) const
{
    switch (of) {
    case NodeTypeIndex::Of::Added:
        return m_addedNodes;
    case NodeTypeIndex::Of::Removed:
        return m_removedNodes;
    case NodeTypeIndex::Of::Reparented:
        return m_reparentedNodes;
    case NodeTypeIndex::Of::Renamed:
        return m_renamedNodes;
    case NodeTypeIndex::Of::Changed:
    case NodeTypeIndex::Of::Count:
        break;
    }
    return m_changedNodes;
}

bool ChangeSet::hasChanged(Attribute* attr, bool intoNodeContainers, bool recursive) const
{
    if (!attr)
        return false;
    if (isListed(attr))
        return true;
    if (!recursive || !attr->isComposite())
        return false;
    if (attr->isNodeContainer() && !intoNodeContainers)
        return false;
    const CompositeAttribute* composite = attr->asComposite();
    for (unsigned i = 0; i < composite->size(); ++i)
        if (hasChanged(composite->getAttribute(i), intoNodeContainers, recursive))
            return true;
    return false;
}

bool ChangeSet::hasChangedAny(std::vector<Attribute*>& attrs, bool) const
{
    for (Attribute* a : attrs)
        if (a && isListed(a))
            return true;
    return false;
}

bool ChangeSet::hasChangedAll(std::vector<Attribute*>& attrs, bool) const
{
    for (Attribute* a : attrs)
        if (!a || !isListed(a))
            return false;
    return true;
}

inline void ChangeSet::listAttribute(Attribute* attr)
{
    m_changedAttributes.push_back(attr);
    mark(attr);
    Node* node = attr->getParentNode();
    if (node && !isListed(node)) {
        m_changedNodes.push_back(node);
        // Read from the cache line the mark is written to: the questions by
        // type then never come back to the node (NodeTypeIndex).
        m_changedNodeDefs.push_back(&node->getDef());
        mark(node);
    }
}

void ChangeSet::addUnlistedAttribute(Attribute* attr) { listAttribute(attr); }

void ChangeSet::listNodesAfterWalk(std::span<Node* const> nodes)
{
    // Each node was read from its attribute's line during the walk; its own
    // line is fetched here ahead of its turn instead of being waited on
    // after each attribute's line arrived.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + kPrefetchDistance < nodes.size())
            if (const Node* ahead = nodes[i + kPrefetchDistance])
                ahead->fetchHotFields();
        Node* node = nodes[i];
        if (node && !isListed(node)) {
            m_changedNodes.push_back(node);
            m_changedNodeDefs.push_back(&node->getDef());
            mark(node);
        }
    }
}

void ChangeSet::forgetChangedAttributes(std::span<Attribute* const> attributes)
{
    std::vector<Attribute*> forgotten;
    for (Attribute* attr : attributes)
        if (attr && isListed(attr))
            forgotten.push_back(attr);
    if (forgotten.empty())
        return;
    handBackHeld();
    std::sort(forgotten.begin(), forgotten.end());
    std::erase_if(m_changedAttributes,
                  [&](Attribute* attr) { return std::binary_search(forgotten.begin(), forgotten.end(), attr); });
    // Stamp 0 is no set's.
    for (Attribute* attr : forgotten)
        attr->m_changeStamp = 0;
}

void ChangeSet::addChangedAttributes(std::span<Attribute* const> attributes, int skippedFlags)
{
    // One loop for the whole list, with room made first: no call and no
    // reallocation per entry.
    m_changedAttributes.reserve(m_changedAttributes.size() + attributes.size());
    m_changedNodes.reserve(m_changedNodes.size() + attributes.size());
    m_changedNodeDefs.reserve(m_changedNodeDefs.size() + attributes.size());
    const auto list = [&](Attribute* attr) {
        if (attr && !isListed(attr) && !attr->hasFlag(skippedFlags))
            listAttribute(attr);
    };
    std::size_t i = 0;
    // A long list was gathered over more memory than the caches hold: the
    // attributes further on are fetched while one is looked at. A short
    // one is in the caches already.
    if (attributes.size() > kFetchAheadFrom) {
        for (const std::size_t fetched = attributes.size() - kPrefetchDistance; i < fetched; ++i) {
            if (Attribute* ahead = attributes[i + kPrefetchDistance])
                ahead->fetchHotFields();
            list(attributes[i]);
        }
    }
    for (; i < attributes.size(); ++i)
        list(attributes[i]);
}

void ChangeSet::clear()
{
    handBackHeld();
    m_addedNodes.clear();
    m_removedNodes.clear();
    m_reparentedNodes.clear();
    m_renamedNodes.clear();
    m_addedAttributes.clear();
    m_removedAttributes.clear();
    m_changedAttributes.clear();
    m_changedNodes.clear();
    m_changedNodeDefs.clear();
    releaseMarks();
    m_typeIndex.reset();
}

void ChangeSet::takeListsFrom(ChangeSet& other)
{
    clear();
    m_addedNodes.swap(other.m_addedNodes);
    m_removedNodes.swap(other.m_removedNodes);
    m_reparentedNodes.swap(other.m_reparentedNodes);
    m_renamedNodes.swap(other.m_renamedNodes);
    m_changedNodes.swap(other.m_changedNodes);
    m_changedNodeDefs.swap(other.m_changedNodeDefs);
    m_addedAttributes.swap(other.m_addedAttributes);
    m_removedAttributes.swap(other.m_removedAttributes);
    m_changedAttributes.swap(other.m_changedAttributes);
    // The marks go with the lists, and so do the runs a dirtied list holds.
    m_stamp = other.m_stamp;
    if (other.m_heldBy)
        other.m_heldBy->heldListsMoved(other, *this);
    other.clear();
}

ChangeStamp ChangeSet::issueStamp()
{
    // Sets of several databases may be stamped on several threads.
    static std::atomic<ChangeStamp> s_lastIssued{0};
    return s_lastIssued.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace db
