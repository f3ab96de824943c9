#include "database/changes/ChangeSet.h"

#include "database/nodes/Registry.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/nodes/Node.h"

#include <algorithm>
#include <atomic>

namespace db {

namespace {

constexpr size_t kReservedEntries = 2048;
/// The largest room a spare list of the changed-nodes map keeps.
constexpr size_t kSpareListLimit = 4 * kReservedEntries;

const ChangeSet::NodeList& emptyNodeList()
{
    static const ChangeSet::NodeList s_emptyNodeList;
    return s_emptyNodeList;
}

} // namespace

ChangeSet::ChangeSet()
{
    m_addedNodes.reserve(kReservedEntries);
    m_removedNodes.reserve(kReservedEntries);
    m_reparentedNodes.reserve(kReservedEntries);
    m_renamedNodes.reserve(kReservedEntries);
    m_changedNodes.reserve(kReservedEntries);
    m_addedAttributes.reserve(kReservedEntries);
    m_removedAttributes.reserve(kReservedEntries);
    m_changedAttributes.reserve(kReservedEntries);
}

ChangeSet::ChangeSet(const ChangeSet& other) : ChangeSet() { assignFrom(other); }

ChangeSet& ChangeSet::operator=(const ChangeSet& other) = default;

ChangeSet::~ChangeSet() = default;

void ChangeSet::assignFrom(const ChangeSet& other)
{
    m_changedAttributes = other.m_changedAttributes;
    m_removedAttributes = other.m_removedAttributes;
    m_addedAttributes = other.m_addedAttributes;
    m_renamedNodes = other.m_renamedNodes;
    m_reparentedNodes = other.m_reparentedNodes;
    m_removedNodes = other.m_removedNodes;
    m_addedNodes = other.m_addedNodes;
    if (&other != this) {
        m_stamp = other.m_stamp;
        // The copied nodes are mapped by type when first asked for.
        m_changedNodes = other.m_changedNodes;
        m_nodeDefs = other.m_nodeDefs;
        releaseChangedByType();
    }
    m_typeListCache.forget();
}

const ChangeSet::NodeList& ChangeSet::ChangedNodes() const { return ChangedNodes(Node::TypeID); }

const ChangeSet::NodeList& ChangeSet::ChangedNodes(int typeID) const
{
    // Once the whole map was asked for, it is kept up to date and answers.
    if (m_changedNodesMapped != 0)
        return listOf(changedByType(), typeID);
    return changedNodesByScan(typeID);
}

const ChangeSet::NodeList& ChangeSet::changedNodesByScan(int typeID) const
{
    TypeScan& scan = typeScan(typeID);
    advanceScan(scan, m_changedNodes.size());
    return scan.nodes;
}

Node* ChangeSet::changedNodeAt(int typeID, std::size_t index) const
{
    const NodeList* nodes;
    if (m_changedNodesMapped != 0) {
        nodes = &listOf(changedByType(), typeID);
    } else {
        TypeScan& scan = typeScan(typeID);
        if (scan.nodes.size() <= index)
            advanceScan(scan, index + 1);
        nodes = &scan.nodes;
    }
    return index < nodes->size() ? (*nodes)[index] : nullptr;
}

ChangeSet::TypeScan& ChangeSet::typeScan(int typeID) const
{
    auto scan = std::find_if(m_typeScans.begin(), m_typeScans.end(),
                             [typeID](const TypeScan& s) { return s.typeID == typeID; });
    if (scan == m_typeScans.end()) {
        scan = m_typeScans.emplace(m_typeScans.end());
        scan->typeID = typeID;
    }
    return *scan;
}

void ChangeSet::advanceScan(TypeScan& scan, std::size_t wanted) const
{
    const std::size_t count = m_changedNodes.size();
    // The nodes before the first one of a definition of the type are not of
    // the type: the scan starts there.
    const std::vector<NodeDefs::Entry>& defs = m_nodeDefs.entries;
    for (; scan.defsSeen < defs.size(); ++scan.defsSeen)
        if (isListedUnder(defs[scan.defsSeen].typeID, scan.typeID))
            scan.firstPossible = std::min(scan.firstPossible, defs[scan.defsSeen].firstNode);
    scan.scanned = std::max(scan.scanned, std::min({scan.firstPossible, m_nodeDefs.uncoveredFrom, count}));
    for (; scan.scanned < count && scan.nodes.size() < wanted; ++scan.scanned) {
        if (scan.scanned + kPrefetchDistance < count)
            __builtin_prefetch(m_changedNodes[scan.scanned + kPrefetchDistance]);
        Node* node = m_changedNodes[scan.scanned];
        const AttributeDef* def = &node->getDef();
        bool match;
        if (def == scan.defs[0]) {
            match = scan.matches[0];
        } else if (def == scan.defs[1]) {
            match = scan.matches[1];
        } else {
            match = isListedUnder(node->getTypeID(), scan.typeID);
            scan.defs[scan.nextDef] = def;
            scan.matches[scan.nextDef] = match;
            scan.nextDef ^= 1;
        }
        if (match)
            scan.nodes.push_back(node);
    }
}

const ChangeSet::NodeList& ChangeSet::listOf(const NodeByTypeMap& map, int typeID)
{
    const auto it = map.find(typeID);
    return it == map.end() ? emptyNodeList() : it->second;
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

inline void ChangeSet::noteNodeDef(Node* node)
{
    const AttributeDef* def = &node->getDef();
    if (def != m_nodeDefs.last)
        noteOtherNodeDef(node, def);
}

inline void ChangeSet::listAttribute(Attribute* attr)
{
    m_changedAttributes.push_back(attr);
    mark(attr);
    Node* node = attr->getParentNode();
    if (node && !isListed(node)) {
        m_changedNodes.push_back(node);
        mark(node);
        noteNodeDef(node);
    }
}

void ChangeSet::noteOtherNodeDef(Node* node, const AttributeDef* def)
{
    m_nodeDefs.last = def;
    if (m_nodeDefs.uncoveredFrom != SIZE_MAX)
        return;
    for (const NodeDefs::Entry& entry : m_nodeDefs.entries)
        if (entry.def == def)
            return;
    const std::size_t place = m_changedNodes.size() - 1;
    if (m_nodeDefs.entries.size() == NodeDefs::kKept)
        m_nodeDefs.uncoveredFrom = place;
    else
        m_nodeDefs.entries.push_back({def, node->getTypeID(), place});
}

bool ChangeSet::isListedUnder(int own, int typeID)
{
    // Under its own type and every base type (addToTypeLists).
    if (own == typeID)
        return true;
    const std::vector<int>* bases = Registry::getInstance().getBaseNodeTypeIDs(own);
    return bases && std::find(bases->begin(), bases->end(), typeID) != bases->end();
}

void ChangeSet::addUnlistedAttribute(Attribute* attr) { listAttribute(attr); }

void ChangeSet::forgetChangedAttributes(std::span<Attribute* const> attributes)
{
    std::vector<Attribute*> forgotten;
    for (Attribute* attr : attributes)
        if (attr && isListed(attr))
            forgotten.push_back(attr);
    if (forgotten.empty())
        return;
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

const ChangeSet::NodeByTypeMap& ChangeSet::changedByType() const
{
    const std::size_t count = m_changedNodes.size();
    for (; m_changedNodesMapped < count; ++m_changedNodesMapped) {
        if (m_changedNodesMapped + kPrefetchDistance < count)
            __builtin_prefetch(m_changedNodes[m_changedNodesMapped + kPrefetchDistance]);
        addToTypeLists(m_changedByType, m_changedNodes[m_changedNodesMapped]);
    }
    return m_changedByType;
}

void ChangeSet::releaseChangedByType()
{
    for (auto& entry : m_changedByType) {
        // A list grown far past its reserve by one large commit is freed.
        if (entry.second.capacity() > kSpareListLimit)
            continue;
        entry.second.clear();
        m_spareLists.lists.push_back(std::move(entry.second));
    }
    m_changedByType.clear();
    m_changedNodesMapped = 0;
    m_typeScans.clear();
    m_typeListCache.forget();
}

void ChangeSet::clear()
{
    m_addedNodes.clear();
    m_removedNodes.clear();
    m_reparentedNodes.clear();
    m_renamedNodes.clear();
    m_addedAttributes.clear();
    m_removedAttributes.clear();
    m_changedAttributes.clear();
    m_changedNodes.clear();
    m_nodeDefs.clear();
    releaseMarks();
    releaseChangedByType();
    clearTypeLists();
}

void ChangeSet::takeListsFrom(ChangeSet& other)
{
    clear();
    m_addedNodes.swap(other.m_addedNodes);
    m_removedNodes.swap(other.m_removedNodes);
    m_reparentedNodes.swap(other.m_reparentedNodes);
    m_renamedNodes.swap(other.m_renamedNodes);
    m_changedNodes.swap(other.m_changedNodes);
    std::swap(m_nodeDefs, other.m_nodeDefs);
    m_addedAttributes.swap(other.m_addedAttributes);
    m_removedAttributes.swap(other.m_removedAttributes);
    m_changedAttributes.swap(other.m_changedAttributes);
    // The marks go with the lists.
    m_stamp = other.m_stamp;
    other.clear();
}

ChangeStamp ChangeSet::issueStamp()
{
    // Sets of several databases may be stamped on several threads.
    static std::atomic<ChangeStamp> s_lastIssued{0};
    return s_lastIssued.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ChangeSet::buildTypeLists()
{
    buildTypeList(m_addedNodes, m_addedByType);
    buildTypeList(m_removedNodes, m_removedByType);
    buildTypeList(m_reparentedNodes, m_reparentedByType);
    buildTypeList(m_renamedNodes, m_renamedByType);
}

void ChangeSet::buildTypeList(const NodeList& list, NodeByTypeMap& map)
{
    if (!list.empty())
        m_typeListsFilled = true;
    for (Node* node : list)
        addToTypeLists(map, node);
}

ChangeSet::NodeList& ChangeSet::typeList(NodeByTypeMap& map, int typeID) const
{
    auto it = map.find(typeID);
    if (it == map.end()) {
        std::vector<NodeList>& spare = m_spareLists.lists;
        if (spare.empty()) {
            it = map.emplace(typeID, NodeList()).first;
        } else {
            it = map.emplace(typeID, std::move(spare.back())).first;
            spare.pop_back();
        }
        it->second.reserve(kReservedEntries);
    }
    return it->second;
}

void ChangeSet::addToTypeLists(NodeByTypeMap& map, Node* node) const
{
    TypeListCache& cache = m_typeListCache;
    if (cache.map != &map) {
        cache.forget();
        cache.map = &map;
    }
    const AttributeDef* def = &node->getDef();
    auto entry = std::find_if(cache.entries.begin(), cache.entries.end(),
                              [def](const TypeListCache::Entry& e) { return e.def == def; });
    if (entry == cache.entries.end()) {
        const int typeID = node->getTypeID();
        entry = std::find_if(cache.entries.begin(), cache.entries.end(),
                             [typeID](const TypeListCache::Entry& e) { return e.typeID == typeID; });
        if (entry == cache.entries.end()) {
            if (cache.entries.size() < TypeListCache::kTypes) {
                entry = cache.entries.emplace(cache.entries.end());
            } else {
                entry = cache.entries.begin() + static_cast<std::ptrdiff_t>(cache.nextReplaced);
                cache.nextReplaced = (cache.nextReplaced + 1) % TypeListCache::kTypes;
            }
            entry->typeID = typeID;
            entry->lists.clear();
            entry->lists.push_back(&typeList(map, typeID));
            if (const std::vector<int>* bases = Registry::getInstance().getBaseNodeTypeIDs(typeID))
                for (int base : *bases)
                    entry->lists.push_back(&typeList(map, base));
        }
        entry->def = def;
    }
    for (NodeList* list : entry->lists)
        list->push_back(node);
}

void ChangeSet::clearTypeLists()
{
    if (!m_typeListsFilled)
        return;
    m_typeListsFilled = false;
    clearNodeByTypeMap(m_addedByType);
    clearNodeByTypeMap(m_removedByType);
    clearNodeByTypeMap(m_reparentedByType);
    clearNodeByTypeMap(m_renamedByType);
}

void ChangeSet::clearNodeByTypeMap(NodeByTypeMap& map)
{
    for (auto& entry : map)
        entry.second.clear();
}

} // namespace db
