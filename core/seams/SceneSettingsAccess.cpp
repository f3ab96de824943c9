/*
 * Reads and writes playback values directly on the settings node's attributes. Each accessor
 * passes an attribute index to one look-up, and its null result turns into 0 for a read and into
 * no action for a write. Nothing is cached, so each call sees the node's current values.
 */
#include "core/seams/SceneSettingsAccess.h"

#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"

namespace KQX {

db::FloatAttribute* SceneSettingsAccess::member(unsigned index) const
{
    // Two steps can fail: there may be no node or no attribute at the index. An attribute whose
    // asFloat answers null ends the same way for the callers.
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
