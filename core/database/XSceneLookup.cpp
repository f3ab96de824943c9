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
    if (XApplication* application = XApplication::Existing())
        application->RemoveSceneObserver(this);
}

sg::Node* XSceneLookup::Node(int id) const { return dynamic_cast<sg::Node*>(Attribute(id)); }

db::Attribute* XSceneLookup::Attribute(int id) const
{
    const XSceneGraph* graph = m_database.SceneGraph();
    return graph ? graph->lookupAttribute(id) : nullptr;
}

} // namespace KQX
