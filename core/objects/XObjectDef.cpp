#include "core/objects/XObjectDef.h"

#include "database/base/Log.h"
#include "database/nodes/NodeDef.h"
#include "database/nodes/Registry.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

namespace {
/// The registry namespace of every scene-graph node type.
const std::wstring kSceneGraphNamespace = L"sg";
} // namespace

XObjectDef::XObjectDef() : m_nodeTypes{sg::Node::ClassID}, m_objectTypes{L"Object"} {}

XObjectDef::~XObjectDef() = default;

const std::wstring& XObjectDef::ObjectType() const
{
    return m_objectTypes.empty() ? db::EmptyString() : m_objectTypes.back();
}

const std::wstring& XObjectDef::NodeType() const
{
    return m_nodeTypes.empty() ? db::EmptyString() : m_nodeTypes.back();
}

const KQutils::Vector<int>& XObjectDef::NodeTypeIDs() const
{
    if (m_nodeTypeIDs.size() == m_nodeTypes.size())
        return m_nodeTypeIDs;
    m_nodeTypeIDs.clear();
    for (const std::wstring& name : m_nodeTypes)
        if (const db::NodeDef* def = db::Registry::getInstance().getNodeDef(kSceneGraphNamespace, name, false))
            m_nodeTypeIDs.push_back(def->getTypeID());
    return m_nodeTypeIDs;
}

int XObjectDef::NodeTypeID() const
{
    const KQutils::Vector<int>& ids = NodeTypeIDs();
    if (ids.empty())
        return -1;
    if (ids.size() == m_nodeTypes.size())
        return ids.back();
    // Some name is not registered yet: the last id stands for the own type
    // only when the last name is among the registered ones.
    const db::NodeDef* own = db::Registry::getInstance().getNodeDef(kSceneGraphNamespace, m_nodeTypes.back(), false);
    return own ? own->getTypeID() : -1;
}

} // namespace KQX
