#pragma once
/// \file
/// KQXUI::XCurveEditorAttribute: one animated attribute of the active scene
/// as the curve editor's curves and keys see it, resolved afresh from its
/// path every time it is made (the curve view keeps paths, never handles,
/// so that a scene switch, an undo or a deletion cannot leave it holding a
/// stale attribute). It converts between the core's internal units and the
/// units the view shows: time in frames (the scene's time unit), values in
/// the attribute's own unit kind.
///
/// A rotation channel of a transform keyed as one rotation curve (its
/// "Quaternion" interpolation, what Set Key makes) is fed by one of the
/// curve's Euler outputs: its keys and its curve read as that angle of the
/// rotation, and a key given a new value keeps its angles about the other
/// two axes.

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XAttribute.h"
#include "platform/kqutils/Point2D.h"
#include "platform/kqutils/Vector.h"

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

    /// The value key `key` gives the attribute, in internal units.
    float KeyValue(const KQX::XKeyframe& key) const;
    /// Gives key `key` the value `value` (internal units) for the attribute.
    void SetKeyValue(KQX::XKeyframe& key, float value) const;
    /// Appends the curve's polyline in internal units, within the chord
    /// tolerances (internal units too).
    void CurvePoints(KQutils::Vector<KQutils::KQPoint2D>& points, float toleranceX, float toleranceY);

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
    /// The Euler output (0 X, 1 Y, 2 Z) of a rotation curve that feeds the
    /// attribute; -1 for a float curve.
    int m_rotationAxis = -1;
};

} // namespace KQXUI
