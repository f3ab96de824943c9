#include "database/nodes/NodeNameIndex.h"

#include "database/nodes/Node.h"

#include <functional>
#include <string_view>

namespace db {

std::size_t NodeNameIndex::hashOf(const std::wstring& name) { return std::hash<std::wstring_view>{}(name); }

void NodeNameIndex::add(Attribute* member)
{
    if (member->isNode())
        m_byHash.emplace(hashOf(member->getName()), member);
    else
        ++m_unfiled;
}

bool NodeNameIndex::remove(Attribute* member)
{
    if (!member->isNode()) {
        if (m_unfiled > 0)
            --m_unfiled;
        return true;
    }
    auto [it, end] = m_byHash.equal_range(hashOf(member->getName()));
    for (; it != end; ++it) {
        if (it->second == member) {
            m_byHash.erase(it);
            return true;
        }
    }
    return false;
}

bool NodeNameIndex::rename(Node* node, const std::wstring& oldName)
{
    auto [it, end] = m_byHash.equal_range(hashOf(oldName));
    for (; it != end; ++it) {
        if (it->second == node) {
            m_byHash.erase(it);
            m_byHash.emplace(hashOf(node->getName()), node);
            return true;
        }
    }
    return false;
}

bool NodeNameIndex::hasOther(const std::wstring& name, const Attribute* self) const
{
    auto [it, end] = m_byHash.equal_range(hashOf(name));
    for (; it != end; ++it)
        if (it->second != self && it->second->getName() == name)
            return true;
    return false;
}

Attribute* NodeNameIndex::last(const std::wstring& name) const
{
    Attribute* found = nullptr;
    auto [it, end] = m_byHash.equal_range(hashOf(name));
    for (; it != end; ++it)
        if (it->second->getName() == name && (!found || it->second->getIndex() > found->getIndex()))
            found = it->second;
    return found;
}

} // namespace db
