// KQX::XJointLimit: the limit's defaults and the operations that place its
// fixed and moving frames.

#include "core/objects/XJointLimit.h"

#include "core/objects/XAttribute.h"
#include "core/objects/XJoint.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "platform/kqutils/KQMatrix4.h"
#include "scenegraph/base/Tolerance.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace KQX {

namespace {

/// Degrees in radians with the single-precision pi the defaults are given in.
constexpr float radians(float degrees) { return degrees * 3.1415927f / 180.0f; }

// The matrix is taken by value because Invert works in place; the caller's matrix stays as it was.
XMatrix inverseOf(XMatrix m) { return m.Invert(); }

} // namespace

const std::wstring XJointLimit::DefaultName = L"jointLimit";
const std::wstring XJointLimit::DefaultSuffix = L"Limit";
const XColour XJointLimit::DefaultColour(0.1f, 0.25f, 0.5f, 0.6f);
// Angles are kept in radians: 45 degrees becomes about 0.7854, and the 90 degrees below about
// 1.5708.
const float XJointLimit::DefaultSwingLimitAngle = radians(45.0f);
const float XJointLimit::DefaultTwistAngle = radians(90.0f);
const float XJointLimit::DefaultTwistOffset = 0.0f;

// New limits start with swing and twist limits on and both soft limits off. The limit type and the
// moving offsets are not set here.
void XJointLimit::onInitialize()
{
    XTransform::onInitialize();
    SetName(DefaultName);
    SetVisible(true);
    SetColour(DefaultColour);
    Swing1Active().SetBoolean(true);
    Swing2Active().SetBoolean(true);
    TwistActive().SetBoolean(true);
    Swing1Angle().SetFloat(DefaultSwingLimitAngle);
    Swing2Angle().SetFloat(DefaultSwingLimitAngle);
    TwistAngle().SetFloat(DefaultTwistAngle);
    TwistOffset().SetFloat(DefaultTwistOffset);
    SoftSwingActive().SetBoolean(false);
    SoftTwistActive().SetBoolean(false);
    SoftSwing1Ratio().SetFloat(DefaultSwingSoftLimitRatio);
    SoftSwing2Ratio().SetFloat(DefaultSwingSoftLimitRatio);
    SoftTwistRatio().SetFloat(DefaultTwistSoftRatio);
}

XJoint XJointLimit::Joint() const { return XJoint(JointReference().ObjectRef()); }

void XJointLimit::onDelete()
{
    // The joint is found through the limit's own reference, which DeleteJointLimit leaves in place
    // when it clears the joint's side.
    const XJoint joint = Joint();
    if (!joint.IsValid())
        return;
    const int count = AttributeCount();
    // Only inputs that come from the joint are cut; those fed by another object, such as a matrix
    // conversion, are left alone.
    for (int index = 0; index < count; ++index)
        if (XAttribute attribute = Attribute(index); attribute.IsValid() && attribute.InputObject() == joint)
            attribute.DisconnectInput();
}

// The names are compared exactly, including case; any other name leaves the limit unchanged.
XJointLimit& XJointLimit::AlignJointLimit(const std::wstring& axis, XAlignmentMode mode)
{
    if (axis == L"XAxis")
        return AlignJointLimit(XAxis, mode);
    if (axis == L"YAxis")
        return AlignJointLimit(YAxis, mode);
    if (axis == L"ZAxis")
        return AlignJointLimit(ZAxis, mode);
    return *this;
}

// Turns the limit so that its chosen axis points at the child or the average of the children, then
// sets the moving offset so that the moving frame coincides with the limit's new frame.
XJointLimit& XJointLimit::AlignJointLimit(XDirection direction, XAlignmentMode mode)
{
    const XJoint joint = Joint();
    KQutils::Vector<XObject> descendants;
    KQutils::Vector<XObject> children;
    if (!joint.IsValid())
        return *this;
    joint.DescendantTransforms(descendants);
    joint.ChildTransforms(children);
    // Without a child transform there is no direction to aim at, so the limit keeps its
    // orientation.
    if (descendants.empty() || children.empty())
        return *this;

    XVector3 target;
    if (mode == AlignToFirstChild)
        target = XTransform(children.front()).WorldMatrix().Matrix().Translation();
    else if (mode == AlignToChildAverage)
        calculateAverageTranslation(children, target);

    const XMatrix world = WorldMatrix().Matrix();
    XVector3 axis;
    if (direction == XAxis)
        axis = world.XAxis();
    else if (direction == YAxis)
        axis = world.YAxis();
    else if (direction == ZAxis)
        axis = world.ZAxis();
    axis.Normalize();
    XVector3 aim;
    // The aim runs from the limit's own world position to the target, in the same world space as
    // the axis.
    aim.Subtract(target, world.Translation());
    aim.Normalize();

    const float angle = aim.RelativeAngle(axis);
    XVector3 turnAxis;
    turnAxis.CrossProduct(aim, axis);
    turnAxis.Normalize();
    // When the axis already points at the target, the cross product has no direction to turn
    // about. Position and moving offset are left untouched as well.
    if (angle == 0.0f)
        return *this;

    XMatrix turn;
    // The turn axis is aim cross axis, which carries the aim onto the axis, so the angle is
    // negated to go the other way. With the axis along X and the aim along Y, the cross product is
    // -Z, and -90 degrees about -Z carries X to Y.
    turn.SetRotationAxisAngle(turnAxis, -angle);
    XMatrix aligned = world;
    aligned.Multiply(turn);
    const XMatrix jointWorld = joint.WorldMatrix().Matrix();
    // Multiplying by the turn also swings the position around the world origin, so the position is
    // set again, to that of the joint.
    aligned.SetTranslation(jointWorld.Translation());
    SetWorldMatrix(aligned);

    // Offset times joint world must give the aligned frame, hence aligned times the inverse of
    // joint world.
    XMatrix offset = aligned;
    offset.Multiply(inverseOf(jointWorld));
    const XVector3 angles = offset.RotationEulerAngles(RotationEulerOrder().Integer());
    MovingOffsetX().SetFloat(angles.X());
    MovingOffsetY().SetFloat(angles.Y());
    MovingOffsetZ().SetFloat(angles.Z());
    return *this;
}

// Turns the moving frame by the smallest angle that lays one of its six half axes along the bone.
XJointLimit& XJointLimit::SnapOffsetClosestAxis(bool rotateLimit)
{
    const XJoint joint = Joint();
    if (!joint.IsValid())
        return *this;
    KQutils::Vector<XObject> below;
    joint.DescendantObjects(below);
    if (below.empty())
        return *this;
    // Descendants are listed depth first, so the first one is the joint's first child. Its local
    // translation is the bone's direction in the joint's space, where the moving offset is also
    // expressed.
    XVector3 bone = XTransform(below.front()).LocalMatrix().Matrix().Translation();
    bone.Normalize();

    XMatrix offset = MovingOffsetMatrix().Matrix();
    std::array<XVector3, 6> candidates = {offset.XAxis(), offset.XAxis(), offset.YAxis(),
                                          offset.YAxis(), offset.ZAxis(), offset.ZAxis()};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Each axis is listed twice and the odd entries are negated, giving +X, -X, +Y, -Y, +Z,
        // -Z.
        if (i % 2 == 1)
            candidates[i].Negate();
        candidates[i].Normalize();
    }
    // The first candidate stays best unless a later one is strictly nearer.
    std::size_t best = 0;
    float bestAngle = 0.0f;
    // For a bone along (0.8, -0.6, 0) and an unturned offset, +X has cosine 0.8, about 36.9
    // degrees, and -Y has 0.6, about 53.1 degrees, so +X stays best.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN.
        const float cosine = std::clamp(candidates[i].DotProduct(bone), -1.0f, 1.0f);
        const float angle = std::acos(cosine);
        if (i == 0 || std::fabs(angle) < std::fabs(bestAngle)) {
            best = i;
            bestAngle = angle;
        }
    }
    XVector3 turnAxis = candidates[best];
    // Here the order is candidate cross bone, so the positive angle carries the candidate onto the
    // bone; AlignJointLimit crosses the other way round and negates its angle.
    turnAxis.CrossProduct(bone);
    turnAxis.Normalize();
    // The nearest axis already lies on the bone within tolerance, so neither the offset nor the
    // limit is changed.
    if (std::fabs(bestAngle) <= sg::g_floatTolerance)
        return *this;

    XMatrix turn;
    turn.SetRotationAxisAngle(turnAxis, bestAngle);
    offset.Multiply(turn);
    const XVector3 angles = offset.RotationEulerAngles(RotationEulerOrder().Integer());
    MovingOffsetX().SetFloat(angles.X());
    MovingOffsetY().SetFloat(angles.Y());
    MovingOffsetZ().SetFloat(angles.Z());
    if (rotateLimit) {
        // The turn stands on the left here and so acts in the limit's own axes, while the offset
        // above took it on the right.
        XMatrix world = turn;
        world.Multiply(WorldMatrix().Matrix());
        SetWorldMatrix(world);
    }
    return *this;
}

// Removes the swing between a hinge limit and its moving frame, leaving only the twist. Limits of
// other types are returned unchanged.
XJointLimit& XJointLimit::EnsureValidOrientation()
{
    if (LimitType().Enumeration() != XJointLimit::HingeLimit)
        return *this;
    XMatrix movingFrame = MovingOffsetMatrix().Matrix();
    movingFrame.Multiply(Joint().WorldMatrix().Matrix());
    // Limit world times the inverse of the moving frame gives the limit's orientation as seen from
    // that frame, which is what gets split into swing and twist.
    XMatrix relative = WorldMatrix().Matrix();
    relative.Multiply(inverseOf(movingFrame));
    KQ::KQMatrix4 twist = relative.AsMathEngineMatrix();
    twist.removeSwing();
    XMatrix hinge;
    // Only the three axis rows are carried over; the translation of the relative matrix is
    // dropped.
    for (int row = 0; row < 3; ++row) {
        const KQ::KQVector4& v = twist.getVector(row);
        const XVector3 axis(v[0], v[1], v[2]);
        if (row == 0)
            hinge.SetXAxis(axis);
        else if (row == 1)
            hinge.SetYAxis(axis);
        else
            hinge.SetZAxis(axis);
    }
    // Multiplying by the moving frame takes the twist back to world space.
    hinge.Multiply(movingFrame);
    SetWorldMatrix(hinge);
    return *this;
}

bool XJointLimit::IsJointLimitAnimated() const
{
    if (!IsValid())
        return false;
    if (IsAnimated())
        return true;
    for (const XAttribute& setting :
         {LimitType(), Swing1Active(), Swing1Angle(), Swing2Active(), Swing2Angle(), TwistActive(), TwistAngle(),
          TwistOffset(), SoftSwingActive(), SoftSwing1Ratio(), SoftSwing2Ratio(), SoftTwistActive(), SoftTwistRatio()})
        if (setting.IsAnimated())
            return true;
    return false;
}

// Copies values only. References, inputs, name and placement are not touched, so this limit stays
// tied to its own joint.
XJointLimit& XJointLimit::CopyJointLimit(const XJointLimit& source)
{
    LimitType().SetEnumeration(source.LimitType().Enumeration());
    Swing1Active().SetBoolean(source.Swing1Active().Boolean());
    Swing2Active().SetBoolean(source.Swing2Active().Boolean());
    TwistActive().SetBoolean(source.TwistActive().Boolean());
    SoftSwingActive().SetBoolean(source.SoftSwingActive().Boolean());
    SoftTwistActive().SetBoolean(source.SoftTwistActive().Boolean());
    MovingOffsetX().SetFloat(source.MovingOffsetX().Float());
    MovingOffsetY().SetFloat(source.MovingOffsetY().Float());
    MovingOffsetZ().SetFloat(source.MovingOffsetZ().Float());
    Swing1Angle().SetFloat(source.Swing1Angle().Float());
    Swing2Angle().SetFloat(source.Swing2Angle().Float());
    TwistAngle().SetFloat(source.TwistAngle().Float());
    SoftSwing1Ratio().SetFloat(source.SoftSwing1Ratio().Float());
    SoftSwing2Ratio().SetFloat(source.SoftSwing2Ratio().Float());
    SoftTwistRatio().SetFloat(source.SoftTwistRatio().Float());
    return *this;
}

// Renews the inputs from the joint that the limit's reference names, so that reference must
// already be right.
XJointLimit& XJointLimit::Repair()
{
    const XJoint joint = Joint();
    JointWorldMatrix().ConnectInputTo(joint.WorldMatrix());
    JointLocalMatrix().ConnectInputTo(joint.LocalMatrix());
    // With the local matrix as source, the translation comes through a matrix conversion, as
    // tieNewJointLimit sets it up, so the direct connections are not made.
    if (TransformDataSource().Enumeration() != XTransform::LocalMatrixSource) {
        TranslationX().ConnectInputTo(joint.TranslationX());
        TranslationY().ConnectInputTo(joint.TranslationY());
        TranslationZ().ConnectInputTo(joint.TranslationZ());
    }
    return *this;
}

} // namespace KQX
