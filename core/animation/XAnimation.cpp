// Reading and evaluating animation curves: the owning scene, key lookups,
// evaluation forwarded to the curve's node, and the cyclic continuity of
// angle keys.

#include "core/animation/XAnimation.h"

#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/values/XQuaternion.h"

#include <cmath>

namespace KQX {

namespace {

/// Half a turn in the given unit: 180 degrees, else single-precision pi.
float halfTurn(sg::AngularUnit unit) { return unit == sg::AngleDegrees ? 180.0f : 3.1415927f; }

} // namespace

sg::AnimationNode* XAnimation::animationNode() const
{
    sg::Node* node = getNode();
    return node && node->isOfType(sg::AnimationNode::Def) ? static_cast<sg::AnimationNode*>(node) : nullptr;
}

bool XAnimation::isFloatCurve() const { return OutputMode().Enumeration() == FloatOutputMode; }

XScene& XAnimation::Scene() const
{
    if (!m_scene)
        m_scene = dynamic_cast<XScene*>(&Database());
    return m_scene ? *m_scene : XScene::Undefined;
}

int XAnimation::KeyframeCount() const { return KeyframeInputValues().ArraySize(); }

XKeyframe XAnimation::Keyframe(float input) const
{
    return XKeyframe(*this, KeyframeInputValues().FindFloat(input));
}

XKeyframe XAnimation::Keyframe(int position) const
{
    if (position < 0 || position >= KeyframeCount())
        return XKeyframe(*this, -1);
    return Keyframe(KeyframeInputValues().SortedFloat(position));
}

XKeyframe XAnimation::KeyframeByAttributeIndex(int attributeIndex) const { return XKeyframe(*this, attributeIndex); }

float XAnimation::Interpolate(float input) const
{
    sg::AnimationNode* node = animationNode();
    if (!isFloatCurve() || !node)
        return 0.0f;
    float value = 0.0f;
    node->compute(input, value);
    return value;
}

XVector3 XAnimation::InterpolateEulerAngles(float input) const
{
    sg::AnimationNode* node = animationNode();
    if (isFloatCurve() || !node)
        return XVector3(0.0f, 0.0f, 0.0f);
    KQP::Quat rotation;
    node->compute(input, rotation);
    return XVector3(sg::AnimationNode::rotationOutputAngles(rotation));
}

XVector3 XAnimation::EulerOutputAngles(const XQuaternion& value)
{
    return XVector3(sg::AnimationNode::rotationOutputAngles(value.AsQuaternion()));
}

float XAnimation::PreGradient() const
{
    sg::AnimationNode* node = animationNode();
    return isFloatCurve() && node ? node->computePreGradient() : 0.0f;
}

float XAnimation::PostGradient() const
{
    sg::AnimationNode* node = animationNode();
    return isFloatCurve() && node ? node->computePostGradient() : 0.0f;
}

bool XAnimation::GetInputTangentControlPoint(int position, float& out) const
{
    sg::AnimationNode* node = animationNode();
    return node && node->getInputTangentControlPoint(position, out);
}

bool XAnimation::GetOutputTangentControlPoint(int position, float& out) const
{
    sg::AnimationNode* node = animationNode();
    return node && node->getOutputTangentControlPoint(position, out);
}

XAnimation& XAnimation::CurvePoints(KQutils::Vector<KQutils::KQPoint2D>& points, float from, float to)
{
    if (sg::AnimationNode* node = animationNode())
        node->compute(from, to, points);
    return *this;
}

XAnimation& XAnimation::EnsureCyclicContinuity(int attributeIndex, float& value, sg::AngularUnit unit)
{
    if (OutputUnits().Integer() != sg::UnitAngular || attributeIndex < 1)
        return *this;
    const float p = KeyframeByAttributeIndex(attributeIndex - 1).OutputValue();
    if (!std::isfinite(value) || !std::isfinite(p))
        return *this;
    // The wrap in closed form (stepping a turn at a time never ends for an
    // infinite value and takes ages for a huge one). fmod is exact, so the
    // offset from p keeps its precision whatever the size of the value.
    const double turn = 2.0 * halfTurn(unit);
    const double h = halfTurn(unit);
    double offset = std::fmod(static_cast<double>(value), turn) - std::fmod(static_cast<double>(p), turn);
    offset -= turn * std::ceil((offset - h) / turn);
    // Rounding at the ends of the interval: settle on its half-open side.
    if (offset > h)
        offset -= turn;
    else if (offset <= -h)
        offset += turn;
    const double moved = p + offset;
    value = static_cast<float>(moved);
    return *this;
}

} // namespace KQX
