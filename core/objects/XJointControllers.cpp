// KQX::XJointController and KQX::XJointLimitController: rotating joints
// with their limits, rotating limits with their moving frames, and scaling
// the angles of physics joint limits.

#include "core/objects/XObjectControllers.h"

#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"

#include <algorithm>

namespace KQX {

namespace {

/// The transform a rotation acts on: the object, else its parent; a
/// character may hand the rotation to another transform.
XTransform rotatedTransform(XObject& object)
{
    XTransform transform(object);
    if (!transform.IsValid())
        transform = XTransform(object.Parent());
    if (!transform.IsValid())
        return transform;
    if (XCharacter character = transform.Character(); character.IsValid())
        character.OnBeginRotate(transform);
    return transform;
}

} // namespace

void XJointController::onRotateToolRunObject(XScene& scene, XObject& object, const XVector3& axis, float angle)
{
    XJoint joint(rotatedTransform(object));
    if (!joint.IsValid())
        return;
    // The scene's origin stays put; a joint the user named "Scene" turns.
    if (joint != scene.Origin())
        joint.WorldRotateByAxisAngle(axis, angle);
    XJointLimit limit = joint.JointLimit();
    if (limit.IsValid() && (AutoRotateJointLimits().Boolean() || limit.LimitType().Enumeration() == XJointLimit::HingeLimit))
        limit.WorldRotateByAxisAngle(axis, angle);
}

void XJointLimitController::onRotateToolRunObject(XScene&, XObject& object, const XVector3& axis, float angle)
{
    XJointLimit limit(rotatedTransform(object));
    if (!limit.IsValid())
        return;
    if (limit.LimitType().Enumeration() == XJointLimit::HingeLimit || RotateMovingFrameOffset().Boolean()) {
        const XMatrix jointWorld = limit.Joint().WorldMatrix().Matrix();
        XMatrix inverse = jointWorld;
        inverse.Invert();
        XMatrix moving = limit.MovingOffsetMatrix().Matrix();
        moving.Multiply(jointWorld);
        moving.RotateByAxisAngle(axis, angle);
        moving.Multiply(inverse);
        const XVector3 offset = moving.RotationEulerAngles(limit.RotationEulerOrder().Integer());
        limit.MovingOffsetX().SetFloat(offset.X());
        limit.MovingOffsetY().SetFloat(offset.Y());
        limit.MovingOffsetZ().SetFloat(offset.Z());
    }
    limit.WorldRotateByAxisAngle(axis, angle);
}

void XJointLimitController::onScaleToolRunObject(XScene& scene, XObject& object, const XVector3& scale)
{
    XJointLimit limit(object);
    if (!limit.IsValid())
        return;
    const auto cached = scene.JointLimitCache().find(limit.ObjectID());
    if (cached == scene.JointLimitCache().end())
        return;
    // The cache holds twist, twist offset (unused), swing 1 and swing 2.
    const XScene::FloatQuad& angles = cached->second;
    limit.TwistAngle().SetFloat(angles[0] * std::max(scale.Z(), DefaultMinimumScaleFactor));
    limit.Swing1Angle().SetFloat(angles[2] * std::max(scale.X(), DefaultMinimumScaleFactor));
    limit.Swing2Angle().SetFloat(angles[3] * std::max(scale.Y(), DefaultMinimumScaleFactor));
}

} // namespace KQX
