/*
 * Answers id lookups from two caches and, on a miss, asks the database's current scene graph;
 * between construction and destruction the object is a registered scene observer, and that is how
 * reported deletions reach the caches.
 */
#include "core/database/XSceneLookup.h"

#include "core/application/XApplication.h"
#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"

namespace KQX {

XSceneLookup::XSceneLookup(XDatabase& database) : m_database(database)
{
    XApplication::Instance().AddSceneObserver(this);
}

XSceneLookup::~XSceneLookup()
{
    // Null here means there is no application left to deregister from.
    if (XApplication* application = XApplication::Existing())
        application->RemoveSceneObserver(this);
}

sg::Node* XSceneLookup::Node(int runtimeId)
{
    if (runtimeId == -1)
        return nullptr;
    return m_nodes.find(runtimeId, [this](int id) -> sg::Node* {
        // Fetched on each miss and not kept; without a graph the result is null and so is not
        // cached.
        const XSceneGraph* graph = m_database.SceneGraph();
        return graph ? graph->Node(id) : nullptr;
    });
}

db::Attribute* XSceneLookup::Attribute(int runtimeId)
{
    if (runtimeId == -1)
        return nullptr;
    return m_attributes.find(runtimeId, [this](int id) -> db::Attribute* {
        const XSceneGraph* graph = m_database.SceneGraph();
        return graph ? graph->Attribute(id) : nullptr;
    });
}

void XSceneLookup::OnSceneChanged(const XSceneChange& change, bool)
{
    if (change.IsObjectDeleted())
        ForgetNodes();
    else if (change.IsAttributeDeleted())
        ForgetAttributes();
}

void XSceneLookup::ForgetNodes()
{
    m_nodes.clear();
    m_attributes.clear();
}

void XSceneLookup::ForgetAttributes() { m_attributes.clear(); }

} // namespace KQX
