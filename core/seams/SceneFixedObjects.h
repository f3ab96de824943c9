#pragma once
/// \file
/// The two fixed objects of a scene that playback and the change
/// notifications read: the scene settings (time, playback range, frame
/// rate) and the selection. Until the scene binds its fixed objects and the
/// settings handle offers its accessors, they are found here by their fixed
/// names, "SceneSettings" and "Selection", among the scene's top-level
/// objects. A scene without them reads 0 for every time and writes nothing.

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

/// The playback values of one scene's settings object, found once at
/// construction; keep it only for the length of one operation.
class SceneSettingsAccess {
public:
    explicit SceneSettingsAccess(const XDatabase& scene);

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

/// The scene's selection object's node, or null.
sg::Node* SceneSelectionNode(const XDatabase& scene);

} // namespace KQX
