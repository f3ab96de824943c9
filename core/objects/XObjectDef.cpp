#include "core/objects/XObjectDef.h"

#include "core/database/XDatabase.h"
#include "core/objects/XObject.h"
#include "database/base/Log.h"
#include "database/nodes/NodeDef.h"
#include "database/nodes/Registry.h"

namespace KQX {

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
    if (!m_idsResolved) {
        m_nodeTypeIDs.clear();
        for (const std::wstring& name : m_nodeTypes) {
            const db::NodeDef* def = db::Registry::getInstance().getNodeDef(L"sg", name, false);
            m_nodeTypeIDs.push_back(def ? def->getTypeID() : -1);
        }
        m_idsResolved = true;
    }
    return m_nodeTypeIDs;
}

int XObjectDef::NodeTypeID() const
{
    const KQutils::Vector<int>& ids = NodeTypeIDs();
    return ids.empty() ? -1 : ids.back();
}

XObject* XObjectDef::CreateObject(XDatabase& database, int objectID) const
{
    // The base handle class; definitions of typed classes make their own.
    return new XObject(database.Object(objectID));
}

} // namespace KQX
