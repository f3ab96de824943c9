#pragma once
/// \file
/// The two fixed objects of a scene that playback and the change
/// notifications read: the scene settings (time, playback range, frame
/// rate) and the selection. Until the scene binds its fixed objects and the
/// settings handle offers its accessors, they are found here by their fixed
/// names, "SceneSettings" and "Selection", and kept through weak handles
/// (a look-up by name walks the top-level objects, too slow for every
/// tick). A scene without them reads 0 for every time and writes nothing.

#include "scenegraph/handles/NodeHandle.h"

namespace db {
class Attribute;
class FloatAttribute;
} // namespace db
namespace sg {
class Node;
class SceneSettingsNode;
} // namespace sg

namespace KQX {

class XDatabase;

/// The fixed objects of one scene: found by name on first use and again
/// whenever the kept node has been destroyed or removed.
class SceneFixedObjects {
public:
    /// The settings object's node, or null.
    sg::SceneSettingsNode* Settings(const XDatabase& scene);
    /// The selection object's node, or null.
    sg::Node* Selection(const XDatabase& scene);

private:
    sg::NodeHandle m_settings;
    sg::NodeHandle m_selection;
};

/// The playback values of a settings object (null: none); keep it only for
/// the length of one operation.
class SceneSettingsAccess {
public:
    explicit SceneSettingsAccess(sg::SceneSettingsNode* node) : m_node(node) {}

    /// Seconds; 0 without a settings object.
    float Time() const;
    float PlaybackStartTime() const;
    float PlaybackEndTime() const;
    /// Frames per second; 0 without a settings object.
    float FrameRate() const;
    /// Writes the time (one tracked edit); nothing without a settings object.
    void SetTime(float seconds);
    /// The `Time` attribute, or null.
    db::Attribute* TimeAttribute() const;

private:
    db::FloatAttribute* member(unsigned index) const;

    sg::SceneSettingsNode* m_node;
};

} // namespace KQX
