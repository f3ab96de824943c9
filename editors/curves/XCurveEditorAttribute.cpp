/*
 * Resolves a path to an attribute and its curve, then reads, writes and samples that curve in
 * internal units. The constructor settles which of two forms applies, a plain float curve or one
 * angle of a rotation curve, and KeyValue, SetKeyValue and CurvePoints branch on that choice.
 * Conversion to and from display units is a separate step left to the caller.
 */
#include "editors/curves/XCurveEditorAttribute.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "scenegraph/base/AttributeUnit.h"

#include <algorithm>

namespace KQXUI {

// An early return for a missing application or an empty path leaves m_scene null, and the
// conversions then give their input back unchanged.
XCurveEditorAttribute::XCurveEditorAttribute(const std::wstring& path)
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application || path.empty())
        return;
    m_scene = &application->ActiveScene();
    m_attribute = KQX::XAttribute(*m_scene, path);
    // A valid attribute without a curve has nothing to draw or drag.
    m_counts = m_attribute.IsValid() && m_attribute.IsAnimated();
    if (!m_counts)
        return;
    m_animation = m_attribute.Animation();
    const KQX::XAttribute source = m_attribute.InputAttribute();
    const KQX::XAttribute eulerOutputs[] = {m_animation.OutputValueEulerX(), m_animation.OutputValueEulerY(),
                                            m_animation.OutputValueEulerZ()};
    // A match on the Y output, for example, sets the axis to 1, which later picks component 1 of
    // the angle vector. With no match it stays -1 and the keys are read as floats.
    for (int axis = 0; axis < 3; ++axis)
        if (source.Is(eulerOutputs[axis]))
            m_rotationAxis = axis;
}

float XCurveEditorAttribute::KeyValue(const KQX::XKeyframe& key) const
{
    if (m_rotationAxis < 0)
        return key.OutputValue();
    return KQX::XAnimation::EulerOutputAngles(key.OutputQuatValue()).AsVector()[m_rotationAxis];
}

// A rotation key holds all three angles in one value, so the other two are read first and written
// back with the new one. With angles (10, 20, 30), axis 1 and value 45, the key receives (10, 45,
// 30).
void XCurveEditorAttribute::SetKeyValue(KQX::XKeyframe& key, float value) const
{
    if (m_rotationAxis < 0) {
        key.SetOutputValue(value);
        return;
    }
    KQP::Vector3 angles = KQX::XAnimation::EulerOutputAngles(key.OutputQuatValue()).AsVector();
    angles[m_rotationAxis] = value;
    KQX::XQuaternion rotation;
    rotation.SetRotationEulerAngles(KQX::XVector3(angles));
    key.SetOutputValueQuat(rotation);
}

void XCurveEditorAttribute::CurvePoints(KQutils::Vector<KQutils::KQPoint2D>& points, float toleranceX,
                                        float toleranceY)
{
    if (m_rotationAxis < 0) {
        m_animation.CurvePoints(points, toleranceX, toleranceY);
        return;
    }
    // The rotation between the first and the last key, sampled at the
    // input tolerance (a few hundred samples at most).
    const int count = m_animation.KeyframeCount();
    if (count == 0)
        return;
    const float first = m_animation.Keyframe(0).InputValue();
    const float last = m_animation.Keyframe(count - 1).InputValue();
    constexpr int kMostSamples = 512;
    const float span = last - first;
    // A span of 100 at tolerance 0.125 asks for 800 steps and is held to 512; at 0.5 it takes 200.
    // A single key (span 0) or a zero tolerance gives one step, which also keeps the divisions
    // here and below away from zero.
    const int samples =
        span > 0.0f && toleranceX > 0.0f ? std::clamp(static_cast<int>(span / toleranceX), 1, kMostSamples) : 1;
    // Both ends are included, so 200 steps append 201 points.
    for (int i = 0; i <= samples; ++i) {
        const float input = first + span * static_cast<float>(i) / static_cast<float>(samples);
        points.push_back({input, m_animation.InterpolateEulerAngles(input).AsVector()[m_rotationAxis]});
    }
}

float XCurveEditorAttribute::convertTime(float value, bool toDisplay) const
{
    if (m_scene)
        m_scene->ConvertUnits(sg::UnitTime, toDisplay ? KQX::ToExternalUnits : KQX::ToInternalUnits, value);
    return value;
}

// The unit kind comes from the attribute, so an invalid one leaves the value as it is, while time
// needs only the scene.
float XCurveEditorAttribute::convertValue(float value, bool toDisplay) const
{
    if (m_scene && m_attribute.IsValid())
        m_scene->ConvertUnits(m_attribute.Units(), toDisplay ? KQX::ToExternalUnits : KQX::ToInternalUnits, value);
    return value;
}

float XCurveEditorAttribute::TimeToDisplay(float time) const { return convertTime(time, true); }
float XCurveEditorAttribute::TimeToInternal(float time) const { return convertTime(time, false); }
float XCurveEditorAttribute::ValueToDisplay(float value) const { return convertValue(value, true); }
float XCurveEditorAttribute::ValueToInternal(float value) const { return convertValue(value, false); }

} // namespace KQXUI
