#pragma once
/// \file
/// KQXUI::XCurveEditorAttribute: one animated attribute of the active scene
/// as the curve editor's curves and keys see it, resolved afresh from its
/// path every time it is made (the curve view keeps paths, never handles,
/// so that a scene switch, an undo or a deletion cannot leave it holding a
/// stale attribute). It converts between the core's internal units and the
/// units the view shows: time in frames (the scene's time unit), values in
/// the attribute's own unit kind.

#include "core/animation/XAnimation.h"
#include "core/objects/XAttribute.h"

#include <string>

namespace KQX {
class XScene;
}

namespace KQXUI {

class XCurveEditorAttribute {
public:
    /// The attribute at `path` in the application's active scene; nothing
    /// counts without an application.
    explicit XCurveEditorAttribute(const std::wstring& path);

    /// The attribute exists and has an animation curve.
    bool Counts() const { return m_counts; }
    const KQX::XAttribute& Attribute() const { return m_attribute; }
    /// The attribute's curve; an empty handle when it does not count.
    KQX::XAnimation& Animation() { return m_animation; }

    float TimeToDisplay(float time) const;
    float TimeToInternal(float time) const;
    float ValueToDisplay(float value) const;
    float ValueToInternal(float value) const;

private:
    float convertTime(float value, bool toDisplay) const;
    float convertValue(float value, bool toDisplay) const;

    KQX::XScene* m_scene = nullptr;
    KQX::XAttribute m_attribute;
    KQX::XAnimation m_animation;
    bool m_counts = false;
};

} // namespace KQXUI
