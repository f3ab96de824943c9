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

void AdditionLog::record(const Attribute& root, const std::vector<Node*>& nodes, const std::vector<Node*>& reparented,
                         const std::vector<Attribute*>& attributes)
{
    Span span;
    span.nodes = appendAll(m_nodes, nodes);
    span.nodeCount = static_cast<std::uint32_t>(nodes.size());
    span.reparented = appendAll(m_reparented, reparented);
    span.reparentedCount = static_cast<std::uint32_t>(reparented.size());
    span.attributes = appendAll(m_attributes, attributes);
    span.attributeCount = static_cast<std::uint32_t>(attributes.size());
    m_spans.insert_or_assign(&root, span);
}

bool AdditionLog::append(const Attribute& root, std::vector<Node*>& nodes, std::vector<Node*>& reparented,
                         std::vector<Attribute*>& attributes) const
{
    const auto found = m_spans.find(&root);
    if (found == m_spans.end())
        return false;
    const Span& span = found->second;
    appendSpan(nodes, m_nodes, span.nodes, span.nodeCount);
    appendSpan(reparented, m_reparented, span.reparented, span.reparentedCount);
    appendSpan(attributes, m_attributes, span.attributes, span.attributeCount);
    return true;
}

void AdditionLog::forgetAround(const Attribute& changed)
{
    if (m_spans.empty())
        return;
    for (const Attribute* a = &changed; a; a = a->getParentAttribute()) {
        if (m_spans.contains(a)) {
            clear();
            return;
        }
    }
}

void AdditionLog::clear()
{
    m_spans.clear();
    m_nodes.clear();
    m_reparented.clear();
    m_attributes.clear();
}

} // namespace db
