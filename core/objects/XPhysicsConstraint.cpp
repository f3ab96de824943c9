// KQX::XPhysicsConstraint: the constraint's defaults and the following of
// its target; KQX::XPhysicsCharacter: the "physics" transform of a character
// and the root of its physics skeleton.

#include "core/objects/XPhysicsObjects.h"

#include "core/animation/XTrajectory.h"
#include "core/database/XDatabase.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"

#include <array>

namespace KQX {

const std::wstring XPhysicsConstraint::DefaultName = L"physicsConstraint";
const XColour XPhysicsConstraint::DefaultColour(0.0f, 0.75f, 1.0f, 1.0f);

namespace {

/// The six channels of a target transform that a matrix conversion drives.
std::array<XAttribute, 6> drivenChannels(const XTransform& target)
{
    // The order is a contract with ConnectTarget, which pairs these channels with the conversion's
    // outputs by position. Scale is not among them, so connecting and disconnecting leave it
    // alone.
    return {target.TranslationX(), target.TranslationY(), target.TranslationZ(),
            target.RotationX(),    target.RotationY(),    target.RotationZ()};
}

} // namespace

void XPhysicsConstraint::onInitialize()
{
    // The base initialization runs first, so where it and the lines below set the same property,
    // the constraint's own default is the one that stays.
    XTransform::onInitialize();
    SetIdentity();
    SetName(DefaultName);
    SetColour(DefaultColour);
    SetVisible(true);
    ConstraintEnabled().SetBoolean(true);
    ConstraintMode().SetEnumeration(DefaultMode);
    MaximumRange().SetFloat(DefaultRange);
    TranslationStiffness().SetFloat(DefaultTranslationStiffness);
    RotationStiffness().SetFloat(DefaultRotationStiffness);
    TranslationDamping().SetFloat(DefaultTranslationDamping);
    RotationDamping().SetFloat(DefaultRotationDamping);
    ForceLimit().SetFloat(DefaultForceLimit);
    TorqueLimit().SetFloat(DefaultTorqueLimit);
}

XPhysicsJoint XPhysicsConstraint::PhysicsJoint() const { return XPhysicsJoint(Parent()); }

XTransform XPhysicsConstraint::PhysicsConstraintTarget() const
{
    // The target is not stored: it is whatever object feeds the target matrix input, so it follows
    // any change of that connection.
    return XTransform(TargetInputMatrix().InputObject());
}

XTransform XPhysicsConstraint::DisconnectTarget()
{
    const XTransform target = PhysicsConstraintTarget();
    if (!target.IsValid())
        return *this;
    const std::array<XAttribute, 6> channels = drivenChannels(target);
    // The conversions are found through the channels they feed, so this pass must run before the
    // channels are disconnected below.
    for (const XAttribute& channel : channels) {
        // Only a matrix conversion is deleted: animation and other feeders
        // stay. Its input is cut first, or deleting it would also delete the
        // followed transform when that drives nothing else.
        if (XMatrixConversion conversion(channel.InputObject()); conversion.IsValid()) {
            conversion.InputMatrix().DisconnectInput();
            conversion.Delete();
        }
    }
    // Cuts whatever still feeds the six channels, animation included, though those feeders are not
    // deleted. The target's link to this constraint is untouched, so ConnectTarget can still find
    // the target afterwards.
    for (XAttribute channel : channels)
        channel.DisconnectInput();
    return *this;
}

XTransform XPhysicsConstraint::ConnectTarget(XTransform newTarget)
{
    const XTransform target = PhysicsConstraintTarget();
    // Both ends are checked before anything is cut, so an invalid new target leaves the present
    // following in place.
    if (!target.IsValid() || !newTarget.IsValid())
        return *this;
    // Frees the six channels and removes the former conversion, so that the new one does not meet
    // existing inputs.
    DisconnectTarget();
    XMatrixConversion conversion(Database().CreateObject(XMatrixConversion::TypeID));
    conversion.SetParent(target);
    // A trajectory is followed through its curve matrix, any other transform through its world
    // matrix.
    if (newTarget.IsType(XTrajectory::TypeID))
        conversion.InputMatrix().ConnectInputTo(XTrajectory(newTarget).WorldCurveMatrix());
    else
        conversion.InputMatrix().ConnectInputTo(newTarget.WorldMatrix());
    std::array<XAttribute, 6> outputs = {conversion.TranslationX(), conversion.TranslationY(),
                                               conversion.TranslationZ(), conversion.RotationX(),
                                               conversion.RotationY(),    conversion.RotationZ()};
    const std::array<XAttribute, 6> channels = drivenChannels(target);
    // Pairs by position: output 0 drives X translation, output 3 drives X rotation. A change to
    // either list must be made in both.
    for (size_t i = 0; i < outputs.size(); ++i)
        outputs[i].ConnectOutputTo(channels[i]);
    return *this;
}

void XPhysicsCharacter::onInitialize()
{
    XTransform::onInitialize();
    // Shares the joints' default colour instead of keeping one of its own, so a change there also
    // reaches newly initialized characters.
    SetColour(XPhysicsJoint::DefaultColour);
    SetName(DefaultName);
    SetIdentity();
    SetVisible(true);
}

XCharacter XPhysicsCharacter::Character() const
{
    return XCharacter(FindParentObject(XCharacter::TypeID, IsObjectType));
}

XPhysicsJoint XPhysicsCharacter::CharacterRoot() const
{
    // Searches below this transform by object type, so the skeleton must hang under it to be
    // found.
    return XPhysicsJoint(FindChildObject(XPhysicsJoint::TypeID, IsObjectType));
}

} // namespace KQX
