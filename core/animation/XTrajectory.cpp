/*
 * Answers questions about a motion path by fetching the scene-graph node, letting it do the
 * mathematics and converting the result to the handle's value types. No path data is cached here,
 * so an answer reflects the node as it stands. A null node is the shared sign of an unusable
 * handle, and the callers turn it into their own fallback. The weight queries size the caller's
 * vector before the drop-off helpers fill it, while the quaternion accessors work purely on the
 * attribute passed in.
 */
#include "core/animation/XTrajectory.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"
#include "database/attributes/Vector3Attribute.h"

namespace KQX {

const std::wstring XTrajectory::DefaultName = L"trajectory";
const std::wstring XTrajectory::DefaultTimingName = L"trajectoryTiming";
const XColour XTrajectory::DefaultColour(0.0f, 0.75f, 1.0f, 1.0f);

namespace {

/// The step over which the position's linear extrapolation is measured.
constexpr double ExtrapolationStep = 0.01;

} // namespace

sg::TrajectoryNode* XTrajectory::trajectoryNode() const
{
    // The downcast is unchecked at run time; it relies on the type table in the header listing
    // sg::TrajectoryNode as this object's node type. Validity is tested first so that getNode() is
    // not called on an invalid handle.
    return IsValid() ? static_cast<sg::TrajectoryNode*>(getNode()) : nullptr;
}

sg::TrajectoryNode* XTrajectory::editableNode() const { return IsEditable() ? trajectoryNode() : nullptr; }

XAttribute XTrajectory::translationElement(int element) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    // The index is a storage position, not an order index. With 4 keys, 0 to 3 pass; a negative
    // value must be rejected here, before the unsigned cast below would turn it into a huge index.
    if (!node || element < 0 || element >= node->getTranslationKeyframeNum())
        return XAttribute();
    return XAttribute(node->getTranslationKeyframes()[static_cast<unsigned>(element)]);
}

void XTrajectory::onInitialize()
{
    // The base class goes first so that the settings below win over any it makes.
    XTransform::onInitialize();
    SetName(DefaultName);
    SetVisible(true);
    SetColour(DefaultColour);
    ShowCurrentFrame().SetBoolean(false);
    ShowRotationCurves().SetBoolean(false);
    ShowTiming().SetBoolean(false);
}

int XTrajectory::ParameterIndex(float u) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    // The cast drops the fraction, so 2.9 looks up the key of order 2 and -0.5 the key of order 0.
    return node ? node->isTranslationKeyframe(static_cast<int>(u)) : -1;
}

bool XTrajectory::GetInputTangentControlPoint(int orderIndex, XVector3& out) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    // The node writes into a local, so a failed call cannot leave a partial result in the caller's
    // vector.
    KQP::Vector3 point;
    if (!node || !node->getTranslationInputTangentControlPoint(orderIndex, point))
        return false;
    out.Set(point);
    return true;
}

bool XTrajectory::GetOutputTangentControlPoint(int orderIndex, XVector3& out) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    KQP::Vector3 point;
    if (!node || !node->getTranslationOutputTangentControlPoint(orderIndex, point))
        return false;
    out.Set(point);
    return true;
}

const XTrajectory& XTrajectory::QuaternionFromAttribute(const XAttribute& compound, int sub, XQuaternion& out) const
{
    XChangeBlock block(Database(), std::wstring());
    // A sub outside the compound yields an empty attribute, which the count test below is meant to
    // filter out; a compound of 2 members therefore has no quaternion at sub 2.
    const XAttribute quaternion = compound.AttributeCount() > sub && sub >= 0 ? compound.Attribute(sub) : XAttribute();
    if (quaternion.AttributeCount() >= 4)
        out.Set(quaternion.Attribute(0).Float(), quaternion.Attribute(1).Float(), quaternion.Attribute(2).Float(),
                quaternion.Attribute(3).Float());
    return *this;
}

XTrajectory& XTrajectory::SetQuaternionFromAttribute(const XAttribute& compound, int sub, const XQuaternion& q)
{
    // Groups the four component writes into one undo step.
    XChangeBlock block(Database(), std::wstring());
    XAttribute quaternion = compound.AttributeCount() > sub && sub >= 0 ? compound.Attribute(sub) : XAttribute();
    if (quaternion.AttributeCount() >= 4) {
        quaternion.Attribute(0).SetFloat(q.X());
        quaternion.Attribute(1).SetFloat(q.Y());
        quaternion.Attribute(2).SetFloat(q.Z());
        quaternion.Attribute(3).SetFloat(q.W());
    }
    return *this;
}

float XTrajectory::ArcLengthMap(float parameter) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    // With 4 keys, parameter 3 is the last key and maps to 1. Real results lie between 0 and 1, so
    // -1 cannot be mistaken for one.
    return node ? static_cast<float>(node->arcLengthMap(parameter)) : -1.0f;
}

float XTrajectory::InverseArcLengthMap(float arcLength) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    return node ? static_cast<float>(node->inverseArcLengthMap(arcLength)) : -1.0f;
}

const XTrajectory& XTrajectory::ComputePosition(float s, XVector3& out) const
{
    // Starting from zero gives an invalid handle its answer, since out is written in either case,
    // unlike in the tangent queries.
    KQP::Vector3 position(0.0f, 0.0f, 0.0f);
    if (sg::TrajectoryNode* node = trajectoryNode())
        node->computePosition(s, position, ExtrapolationStep);
    out.Set(position);
    return *this;
}

const XTrajectory& XTrajectory::ComputeTranslationWeights(const KQutils::Vector<int>& orderIndices,
                                                          const XDropOff& dropOff,
                                                          KQutils::Vector<float>& weights) const
{
    sg::TrajectoryNode* node = trajectoryNode();
    // Must precede the helper, which expects one entry per key element. An invalid handle leaves
    // the vector empty.
    weights.resize(node ? static_cast<std::size_t>(node->getTranslationKeyframeNum()) : 0u, 0.0f);
    computeDropoffWeights_translations(orderIndices, dropOff, weights);
    return *this;
}

const XTrajectory& XTrajectory::ComputeTimeWeights(int n, const KQutils::Vector<int>& handles, const XDropOff& dropOff,
                                                   KQutils::Vector<float>& weights) const
{
    // The handle count comes from the caller, not from the node. Zero or less gives an empty
    // vector, which also keeps a negative n from becoming an enormous size.
    weights.resize(n > 0 ? static_cast<std::size_t>(n) : 0u, 0.0f);
    computeDropoffWeights_time(handles, dropOff, weights);
    return *this;
}

const XTrajectory& XTrajectory::FindRayClosestPointOnCurveParallelProjection(const XVector3& a, const XVector3& b,
                                                                             float& s) const
{
    XChangeBlock block(Database(), std::wstring());
    // Only the node writes s, so with an invalid handle it keeps the value the caller gave it.
    if (sg::TrajectoryNode* node = trajectoryNode())
        node->findRaysClosestPointOnCurveParallelProjection(a.AsVector(), b.AsVector(), s);
    return *this;
}

const XTrajectory& XTrajectory::FindRayClosestPointOnCurvePerspectiveProjection(const XVector3& a, const XVector3& b,
                                                                                const XVector3& c, float& s) const
{
    XChangeBlock block(Database(), std::wstring());
    if (sg::TrajectoryNode* node = trajectoryNode())
        node->findRaysClosestPointOnCurvePerspectiveProjection(a.AsVector(), b.AsVector(), c.AsVector(), s);
    return *this;
}

} // namespace KQX
