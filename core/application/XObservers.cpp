// The scene and settings views of a committed change: the typed document of the change.

#include "core/application/XObservers.h"

#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XObject.h"
#include "core/seams/SceneFixedObjects.h"
#include "database/changes/ChangeSet.h"
#include "scenegraph/nodetypes/GroupNodes.h"

#include <algorithm>

namespace KQX {

namespace {

/// The scene's five tool objects, found by their fixed names at the top of
/// the scene, in the order the change questions ask them.
const wchar_t* const kToolNames[] = {L"SelectTool", L"MoveTool", L"RotateTool", L"ScaleTool", L"TimingTool"};

sg::Node* topLevelObject(const XDatabase& scene, const wchar_t* name)
{
    XSceneGraph* graph = scene.SceneGraph();
    return graph ? graph->Node(name) : nullptr;
}

bool ownMarkChanged(const XDatabaseChange& change, db::Attribute* attribute)
{
    return attribute && change.Changes().hasChanged(attribute, false, false);
}

} // namespace

XSceneChange::XSceneChange(const XDatabaseChange& change)
    : XDatabaseChange(change), m_scene(dynamic_cast<XScene*>(&change.Database()))
{
}

XSettingsChange::XSettingsChange(const XDatabaseChange& change)
    : XDatabaseChange(change), m_settings(dynamic_cast<XSettings*>(&change.Database()))
{
}

bool XSceneChange::IsSelectionChange() const { return ownMarkChanged(*this, SceneSelectionNode(Database())); }

bool XSceneChange::IsSceneSettingsChange() const
{
    return ownMarkChanged(*this, topLevelObject(Database(), L"SceneSettings"));
}

bool XSceneChange::IsToolChange() const
{
    return std::any_of(std::begin(kToolNames), std::end(kToolNames),
                       [this](const wchar_t* name) { return ownMarkChanged(*this, topLevelObject(Database(), name)); });
}

bool XSceneChange::IsTimeChange() const { return ownMarkChanged(*this, SceneSettingsAccess(Database()).TimeAttribute()); }

bool XSceneChange::IsSelectedObjectChanged() const
{
    KQutils::Vector<XObject> selected;
    if (auto* selection = dynamic_cast<sg::GroupNode*>(SceneSelectionNode(Database())))
        for (db::Attribute* entry : selection->getEntities().getValue())
            selected.push_back(XObject(dynamic_cast<sg::Node*>(entry)));
    return IsObjectChanged(selected);
}

} // namespace KQX
