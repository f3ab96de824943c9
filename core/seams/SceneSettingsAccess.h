#pragma once
/// \file
/// The playback values of a scene's settings object (time, playback range,
/// frame rate), read and written on its node until the settings handle
/// offers accessors of its own. Without a settings object every value reads
/// 0 and writes do nothing.

namespace db {
class Attribute;
class FloatAttribute;
} // namespace db
namespace sg {
class SceneSettingsNode;
} // namespace sg

namespace KQX {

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
