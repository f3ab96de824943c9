#include "database/changes/AdditionLog.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/CompositeAttribute.h"

namespace db {

namespace {

template <typename T>
std::uint32_t appendAll(std::vector<T*>& to, const std::vector<T*>& from)
{
    const auto at = static_cast<std::uint32_t>(to.size());
    to.insert(to.end(), from.begin(), from.end());
    return at;
}

template <typename T>
void appendSpan(std::vector<T*>& to, const std::vector<T*>& from, std::uint32_t at, std::uint32_t count)
{
    to.insert(to.end(), from.begin() + at, from.begin() + at + count);
}

} // namespace

void AdditionLog::record(Attribute& root, const std::vector<Node*>& nodes, const std::vector<Node*>& reparented,
                         const std::vector<Attribute*>& attributes)
{
    // A subtree is added again only after a removal, which forgot every
    // listing; should it not have, none is trusted.
    if (root.hasInternalFlag(ATTR_INTERNAL_LISTING_KEPT))
        clear();
    // A subtree that lists only itself (a node of plain values) is listed
    // at the block end from its root, which passes over the leaves its
    // compound built, about as cheaply as its kept listing would be found:
    // keeping it cost the 10,000-node load more than it saved.
    if (nodes.size() + reparented.size() + attributes.size() <= 1)
        return;
    Entry entry;
    entry.root = &root;
    entry.nodes = appendAll(m_nodes, nodes);
    entry.nodeCount = static_cast<std::uint32_t>(nodes.size());
    entry.reparented = appendAll(m_reparented, reparented);
    entry.reparentedCount = static_cast<std::uint32_t>(reparented.size());
    entry.attributes = appendAll(m_attributes, attributes);
    entry.attributeCount = static_cast<std::uint32_t>(attributes.size());
    if (!m_index.empty())
        m_index.emplace(&root, m_entries.size());
    m_entries.push_back(entry);
    root.setInternalFlags(ATTR_INTERNAL_LISTING_KEPT);
}

const AdditionLog::Entry* AdditionLog::find(const Attribute& root)
{
    if (!root.hasInternalFlag(ATTR_INTERNAL_LISTING_KEPT))
        return nullptr;
    if (m_cursor < m_entries.size() && m_entries[m_cursor].root == &root)
        return &m_entries[m_cursor++];
    if (m_index.empty())
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            m_index.emplace(m_entries[i].root, i);
    const auto found = m_index.find(&root);
    if (found == m_index.end())
        return nullptr;
    m_cursor = found->second + 1;
    return &m_entries[found->second];
}

bool AdditionLog::append(const Attribute& root, std::vector<Node*>& nodes, std::vector<Node*>& reparented,
                         std::vector<Attribute*>& attributes)
{
    const Entry* entry = find(root);
    if (!entry)
        return false;
    appendSpan(nodes, m_nodes, entry->nodes, entry->nodeCount);
    appendSpan(reparented, m_reparented, entry->reparented, entry->reparentedCount);
    appendSpan(attributes, m_attributes, entry->attributes, entry->attributeCount);
    return true;
}

void AdditionLog::forgetAround(const Attribute& changed)
{
    if (m_entries.empty())
        return;
    for (const Attribute* a = &changed; a; a = a->getParentAttribute()) {
        if (a->hasInternalFlag(ATTR_INTERNAL_LISTING_KEPT)) {
            clear();
            return;
        }
    }
}

void AdditionLog::clear()
{
    for (const Entry& entry : m_entries)
        entry.root->clearInternalFlags(ATTR_INTERNAL_LISTING_KEPT);
    m_entries.clear();
    m_cursor = 0;
    m_index.clear();
    m_nodes.clear();
    m_reparented.clear();
    m_attributes.clear();
}

} // namespace db
