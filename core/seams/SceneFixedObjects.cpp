/*
 * Finds the settings and selection nodes of a scene by name and answers them from weak handles
 * while the kept node is still in the scene. Both look-ups share one helper, each with a handle of
 * its own. The playback accessors go through a single attribute look-up that answers null when the
 * node, the attribute or its float form is missing, which is why reads give 0 and writes are
 * dropped.
 */
#include "core/seams/SceneFixedObjects.h"

#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

namespace {

/// The kept node while it lives in the scene; else the node named `name`
/// (kept from now on), or null.
sg::Node* fixedObject(const XDatabase& scene, sg::NodeHandle& kept, const wchar_t* name)
{
    // A handle may still resolve to a node that was removed from the scene, so both conditions
    // must hold before the name look-up is skipped.
    if (sg::Node* node = kept.getRef(); node && !node->isRemoved())
        return node;
    XSceneGraph* graph = scene.SceneGraph();
    sg::Node* found = graph ? graph->Node(name) : nullptr;
    // A failed look-up clears the handle, and the next call searches again.
    if (found)
        kept.setAnchor(found->getAnchor());
    else
        kept.unsetAnchor();
    return found;
}

} // namespace

sg::SceneSettingsNode* SceneFixedObjects::Settings(const XDatabase& scene)
{
    // A node of this name but of another type gives null here, although the handle keeps it.
    return dynamic_cast<sg::SceneSettingsNode*>(fixedObject(scene, m_settings, L"SceneSettings"));
}

sg::Node* SceneFixedObjects::Selection(const XDatabase& scene)
{
    return fixedObject(scene, m_selection, L"Selection");
}

db::FloatAttribute* SceneSettingsAccess::member(unsigned index) const
{
    db::Attribute* attribute = m_node ? m_node->getAttribute(index) : nullptr;
    return attribute ? attribute->asFloat() : nullptr;
}

namespace {
float valueOf(db::FloatAttribute* attribute) { return attribute ? attribute->getValue() : 0.0f; }
} // namespace

float SceneSettingsAccess::Time() const { return valueOf(member(sg::SceneSettingsAttributes::Time)); }
float SceneSettingsAccess::PlaybackStartTime() const
{
    return valueOf(member(sg::SceneSettingsAttributes::PlaybackStartTime));
}
float SceneSettingsAccess::PlaybackEndTime() const
{
    return valueOf(member(sg::SceneSettingsAttributes::PlaybackEndTime));
}
float SceneSettingsAccess::FrameRate() const { return valueOf(member(sg::SceneSettingsAttributes::FrameRate)); }

void SceneSettingsAccess::SetTime(float seconds)
{
    if (db::FloatAttribute* time = member(sg::SceneSettingsAttributes::Time))
        time->setValue(seconds);
}

db::Attribute* SceneSettingsAccess::TimeAttribute() const { return member(sg::SceneSettingsAttributes::Time); }

} // namespace KQX
