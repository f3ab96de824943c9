// KQX::XTransform: the rigging operations that work on a transform with its
// hierarchy: aiming an axis at the children, freezing rotation and
// translation into the pre-channels, recording the world path as a
// trajectory, and building a character around a skeleton.

#include "core/objects/XTransform.h"

#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSceneSettings.h"
#include "core/values/XVector3.h"

#include <vector>

namespace KQX {

namespace {

/// The turn that brings one axis of a world matrix onto the direction
/// towards a point.
struct AxisTurn {
    float angle = 0.0f;
    XVector3 axis;
};

AxisTurn turnTowards(const XMatrix& world, XDirection direction, const XVector3& target)
{
    XVector3 axis;
    if (direction == XAxis)
        axis = world.XAxis();
    else if (direction == YAxis)
        axis = world.YAxis();
    else if (direction == ZAxis)
        axis = world.ZAxis();
    axis.Normalize();
    XVector3 aim;
    aim.Subtract(target, world.Translation());
    aim.Normalize();
    AxisTurn turn;
    turn.angle = aim.RelativeAngle(axis);
    turn.axis.CrossProduct(aim, axis);
    turn.axis.Normalize();
    return turn;
}

} // namespace

XTransform& XTransform::AlignAxis(XDirection direction, XAlignmentMode mode)
{
    if (TransformDataSource().Enumeration() == XTransform::LocalMatrixSource)
        return *this;
    KQutils::Vector<XObject> descendants;
    KQutils::Vector<XObject> children;
    DescendantTransforms(descendants);
    ChildTransforms(children);
    if (!descendants.empty() && !children.empty()) {
        XVector3 target;
        if (mode == AlignToFirstChild)
            target = XTransform(children.front()).WorldTranslation();
        else if (mode == AlignToChildAverage)
            calculateAverageTranslation(children, target);
        // An axis that already points at the target turns nothing, so the
        // hierarchy keeps its animation.
        if (turnTowards(WorldMatrix().Matrix(), direction, target).angle != 0.0f) {
            XTransform root = RootTransform();
            Scene().ClearAnimation(root);
            Scene().DisconnectAnimation(root);

            std::vector<XMatrix> saved;
            saved.reserve(descendants.size());
            for (const XObject& descendant : descendants)
                saved.push_back(XTransform(descendant).WorldMatrix().Matrix());

            const XMatrix world = WorldMatrix().Matrix();
            const AxisTurn turn = turnTowards(world, direction, target);
            XMatrix rotation;
            rotation.SetRotationAxisAngle(turn.axis, -turn.angle);
            rotation.SetTranslation(0.0f, 0.0f, 0.0f);
            XMatrix aligned = world;
            aligned.Multiply(rotation);
            aligned.SetTranslation(world.Translation());
            SetWorldMatrix(aligned);
            for (size_t i = 0; i < descendants.size(); ++i)
                XTransform(descendants[i]).SetWorldMatrix(saved[i]);
            if (XPhysicsJointLimit limit = XPhysicsJoint(*this).PhysicsJointLimit(); limit.IsValid())
                limit.SetWorldMatrix(WorldMatrix().Matrix());
            FreezeRotation();
        }
    }
    Scene().UpdateDisplay();
    return *this;
}

XTransform& XTransform::AlignAxis(const std::wstring& axis, XAlignmentMode mode)
{
    if (axis == L"XAxis")
        return AlignAxis(XAxis, mode);
    if (axis == L"YAxis")
        return AlignAxis(YAxis, mode);
    if (axis == L"ZAxis")
        return AlignAxis(ZAxis, mode);
    return *this;
}

XTransform& XTransform::FreezeRotation()
{
    const XVector3 angles = LocalMatrix().Matrix().RotationEulerAngles(0);
    PreRotationX().SetFloat(angles.X());
    PreRotationY().SetFloat(angles.Y());
    PreRotationZ().SetFloat(angles.Z());
    for (XAttribute channel : {RotationX(), RotationY(), RotationZ(), PostRotationX(), PostRotationY(), PostRotationZ()})
        channel.SetFloat(0.0f);
    return *this;
}

XTransform& XTransform::FreezeTranslation()
{
    const XVector3 t = LocalMatrix().Matrix().Translation();
    PreTranslationX().SetFloat(t.X());
    PreTranslationY().SetFloat(t.Y());
    PreTranslationZ().SetFloat(t.Z());
    for (XAttribute channel : {TranslationX(), TranslationY(), TranslationZ()})
        channel.SetFloat(0.0f);
    return *this;
}

XTrajectory XTransform::CreateTrajectory()
{
    XTrajectory trajectory(Scene().CreateObject(XTrajectory::TypeID));
    trajectory.Unparent();
    if (!trajectory.IsValid())
        return trajectory;
    const XSceneSettings settings = Scene().SceneSettings();
    XAttribute time = settings.Time();
    const float saved = time.Float();
    const float start = settings.StartTime().Float();
    const float end = settings.EndTime().Float();
    const float fps = settings.FrameRate().Float();
    if (!(fps > 0.0f) || !(start < end))
        return trajectory;

    time.SetFloat(start);
    const XVector3 origin = WorldTranslation();
    trajectory.SetWorldTranslation(origin);
    // The sample time is a running float sum, as recorded paths have always
    // been sampled: over 0-1 s at 24 fps the 48th sum falls just below 1.
    const float halfFrame = (1.0f / fps) * 0.5f;
    for (float t = start; t < end;) {
        time.SetFloat(t);
        t = t + halfFrame;
        XVector3 offset;
        offset.Subtract(WorldTranslation(), origin);
        trajectory.AppendTranslationKeyframe(offset);
    }
    time.SetFloat(saved);
    return trajectory;
}

XCharacter XTransform::Characterize()
{
    if (XCharacter existing = Character(); existing.IsValid())
        return existing;
    XCharacter character(Scene().CreateObject(XCharacter::TypeID));
    XTransform kinematics(character.CreateObject(XKinematicsCharacter::TypeID));
    XTransform physics(character.CreateObject(XPhysicsCharacter::TypeID));
    kinematics.SetColour(XJoint::DefaultBoneColour);
    physics.SetColour(XPhysicsJoint::DefaultColour);
    if (SupportsType(XPhysicsJoint::TypeID)) {
        XTransform(FindAncestor(XPhysicsJoint::TypeID, IsObjectType)).SetParent(physics);
        return character;
    }
    // The topmost transform of the chain, below the scene's origin: the
    // origin is a transform too, and would be the one asked to move (and
    // refuse), leaving the chain loose and the character empty.
    const XTransform origin = Scene().Origin();
    XTransform top = *this;
    for (XTransform parent(Parent()); parent.IsValid() && parent != origin; parent = XTransform(parent.Parent()))
        top = parent;
    top.SetParent(kinematics);
    return character;
}

} // namespace KQX
