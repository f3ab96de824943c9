/*
 * Edits transforms and joint limits of the command's scene in place. Three of the commands share
 * one shape: onInitialize sets the option defaults after the base's own, then onRun reads the
 * options once and applies them to each selected object that yields a valid handle, skipping the
 * rest. The hinge command reads no options and ignores the selection, scanning the scene by type
 * instead.
 */
#include "core/creation/XRiggingCommands.h"

#include "core/application/XScene.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

namespace KQX {

namespace {

KQutils::Vector<XObject> selectionOf(const XScene& scene)
{
    // Fills a list of its own, so the callers' loops walk that list and not the selection itself.
    KQutils::Vector<XObject> objects;
    scene.Selection().Objects(objects);
    return objects;
}

/// The transform a selected object stands for: itself, a shape's
/// transform, or the empty handle.
XTransform frozenTransformOf(const XObject& object)
{
    if (object.SupportsType(XTransform::TypeID))
        return XTransform(object);
    if (object.SupportsType(XShape::TypeID))
        return XShape(object).Transform();
    return XTransform();
}

} // namespace

void XFreezeTransform::onInitialize()
{
    XCommand::onInitialize();
    FreezeTranslation().SetBoolean(true);
    FreezeRotation().SetBoolean(true);
}

void XFreezeTransform::onRun()
{
    const bool translation = FreezeTranslation().Boolean();
    const bool rotation = FreezeRotation().Boolean();
    for (const XObject& object : selectionOf(Scene())) {
        XTransform transform = frozenTransformOf(object);
        if (!transform.IsValid())
            continue;
        // The two options act independently; with both off the loop changes nothing.
        if (translation)
            transform.FreezeTranslation();
        if (rotation)
            transform.FreezeRotation();
    }
}

void XAlignAxis::onInitialize()
{
    XCommand::onInitialize();
    Axis().SetEnumeration(0);
    // 0 selects the children's average, since onRun tests only for 1.
    Direction().SetEnumeration(0);
}

void XAlignAxis::onRun()
{
    const auto axis = static_cast<XDirection>(Axis().Enumeration());
    // The option's items name the target: "AverageChild" aims at the
    // children's average, "FirstChild" at the first child.
    const XAlignmentMode mode = Direction().Enumeration() == 1 ? AlignToFirstChild : AlignToChildAverage;
    for (const XObject& object : selectionOf(Scene()))
        if (XTransform transform(object); transform.IsValid())
            transform.AlignAxis(axis, mode);
}

void XAlignJointLimit::onInitialize()
{
    XCommand::onInitialize();
    JointLimitAxis().SetEnumeration(0);
    AlignmentDirection().SetEnumeration(0);
}

void XAlignJointLimit::onRun()
{
    const auto axis = static_cast<XDirection>(JointLimitAxis().Enumeration());
    // Unlike in XAlignAxis, the option's number is used directly as the enum value, so the
    // option's items must keep the order of XAlignmentMode.
    const auto mode = static_cast<XAlignmentMode>(AlignmentDirection().Enumeration());
    for (const XObject& object : selectionOf(Scene()))
        if (XJointLimit limit(object); limit.IsValid())
            limit.AlignJointLimit(axis, mode);
}

void XAlignHingeOffset::onRun()
{
    constexpr int HingeLimitType = 1;
    KQutils::Vector<XObject> limits;
    Scene().Objects(XPhysicsJointLimit::TypeID, IsObjectType, limits);
    for (const XObject& object : limits) {
        XJointLimit limit(object);
        if (limit.LimitType().Enumeration() != HingeLimitType)
            continue;
        const XTransform joint(limit.JointReference().ObjectRef());
        XMatrix inverseJoint = joint.WorldMatrix().Matrix();
        inverseJoint.Invert();
        XMatrix relative = limit.WorldMatrix().Matrix();
        // Multiplying by the joint's inverse cancels the joint's world transform and leaves the
        // limit relative to its joint. A limit that lines up with its joint gives the identity,
        // hence offsets of 0, 0, 0.
        relative.Multiply(inverseJoint);
        const XVector3 angles = relative.RotationEulerAngles();
        limit.MovingOffsetX().SetFloat(angles.X());
        limit.MovingOffsetY().SetFloat(angles.Y());
        limit.MovingOffsetZ().SetFloat(angles.Z());
    }
}

} // namespace KQX
