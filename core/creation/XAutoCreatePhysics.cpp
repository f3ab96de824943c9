/*
 * Works on each chosen character in passes: the kinematic joint tree is walked to build physics
 * joints, then the physics tree is walked for limits and again for bodies. The later passes ask
 * the physics half for its root afresh, so they see the joints just built, or the existing ones
 * when PhysicsJoints is off. Matched limits and the ties to kinematic joints belong to the first
 * pass, the one place where both joints of a pair are at hand.
 */
#include "core/creation/XAutoCreatePhysics.h"

#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <algorithm>

namespace KQX {

namespace {

// Item of the body's Shape enumeration; it has to stay in step with that enumeration's order.
constexpr int CapsuleShape = 1;

// Drops invalid objects and repeats, so callers can pass a lookup's result unchecked. The order of
// first appearance is kept.
void addOnce(KQutils::Vector<XObject>& list, const XObject& object)
{
    if (object.IsValid() && std::find(list.begin(), list.end(), object) == list.end())
        list.push_back(object);
}

} // namespace

KQutils::Vector<XObject> XAutoCreatePhysics::selectedCharacters() const
{
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    KQutils::Vector<XObject> characters;
    for (const XObject& object : selected)
        addOnce(characters, object.Character());
    // The fallback runs only when no selected object has a character: in a mixed selection,
    // transforms outside a character are left alone.
    if (characters.empty())
        for (const XObject& object : selected)
            if (XTransform transform(object); transform.IsValid())
                addOnce(characters, transform.Characterize());
    return characters;
}

void XAutoCreatePhysics::onRun()
{
    XScene& scene = Scene();
    for (const XObject& object : selectedCharacters()) {
        const XCharacter character(object);
        if (!character.IsValid() || character.IsEnvironmentCharacter())
            continue;
        XPhysicsCharacter physicsHalf = character.PhysicsCharacter();
        // The kinematic root is checked before anything is deleted, so a character without a
        // kinematic skeleton keeps the physics joints it has.
        if (XJoint kinematicRoot = character.KinematicsCharacter().CharacterRoot();
            PhysicsJoints().Boolean() && kinematicRoot.IsValid()) {
            // The old root goes before the new one is parented, so the half does not hold both
            // when CharacterRoot is asked again below.
            if (XPhysicsJoint previous = physicsHalf.CharacterRoot(); previous.IsValid())
                deletePhysicsHierarchy(previous);
            XPhysicsJoint root(scene.CreateObject(XPhysicsJoint::TypeID));
            root.SetParent(physicsHalf);
            recursiveCreatePhysicsJoints(kinematicRoot, root);
        }
        // With matching limits on, limits were copied during the rebuild. Running this pass as
        // well would give limits to joints whose kinematic joint has none.
        if (PhysicsJointLimits().Boolean() && !EnsureMatchingLimits().Boolean())
            recursiveCreatePhysicsJointLimits(physicsHalf.CharacterRoot());
        if (PhysicsBodies().Boolean())
            recursiveCreatePhysicsBodies(physicsHalf.CharacterRoot());
    }
    scene.Selection().Clear();
}

// Ties are collected while the joints still exist, because they are found through the joints'
// channels, and are deleted only after the hierarchy.
void XAutoCreatePhysics::deletePhysicsHierarchy(XPhysicsJoint& root)
{
    KQutils::Vector<XObject> joints;
    root.DescendantObjects(joints, XPhysicsJoint::TypeID, IsObjectType);
    joints.push_back(root);
    KQutils::Vector<XObject> ties;
    for (const XObject& object : joints) {
        XPhysicsJoint joint(object);
        joint.DeletePhysicsConstraints();
        // One constraint may drive several of the six channels, or just some of them, so each is
        // asked and addOnce keeps a single entry.
        for (const XAttribute& channel : {joint.TranslationX(), joint.TranslationY(), joint.TranslationZ(),
                                          joint.RotationX(), joint.RotationY(), joint.RotationZ()})
            if (XKinematicsConstraint constraint = XKinematicsConstraint::Feeding(channel); constraint.IsValid()) {
                constraint.ClearTargets();
                constraint.ParentWorldIn().DisconnectInput();
                addOnce(ties, constraint);
            }
    }
    root.Delete();
    // A tie may already have gone with the hierarchy, hence the check.
    for (XObject& tie : ties)
        if (tie.IsValid())
            tie.Delete();
}

// Works depth first: the joint is named and placed, its subtree is built, and only then are its
// limit and ties made.
void XAutoCreatePhysics::recursiveCreatePhysicsJoints(XJoint& kinematic, XPhysicsJoint& physics)
{
    if (kinematic.IsValid() && physics.IsValid()) {
        if (EnsureMatchingNames().Boolean())
            physics.SetName(kinematic.Name());
        physics.CopyTransform(kinematic);
        KQutils::Vector<XObject> children;
        // Only exact joints are followed; a child of another type ends its branch here, along with
        // whatever lies below it.
        kinematic.ChildObjects(children, XJoint::TypeID, IsObjectType);
        for (const XObject& child : children) {
            XJoint kinematicChild(child);
            XPhysicsJoint physicsChild(Scene().CreateObject(XPhysicsJoint::TypeID));
            physicsChild.SetParent(physics);
            recursiveCreatePhysicsJoints(kinematicChild, physicsChild);
        }
    }
    if (PhysicsJointLimits().Boolean() && EnsureMatchingLimits().Boolean() && kinematic.HasJointLimit())
        matchJointLimit(kinematic, physics);
    if (KinematicsConstraints().Boolean())
        createKinematicsConstraint(kinematic, physics);
    if (PhysicsConstraints().Boolean())
        createPhysicsConstraint(physics, kinematic);
}

void XAutoCreatePhysics::matchJointLimit(const XJoint& kinematic, XPhysicsJoint& physics)
{
    // A rebuilt joint has no limit to copy onto yet: it gets one first.
    XPhysicsJointLimit limit = physics.PhysicsJointLimit();
    if (!limit.IsValid())
        limit = physics.CreatePhysicsJointLimit();
    if (!limit.IsValid())
        return;
    const XJointLimit source = kinematic.JointLimit();
    if (EnsureMatchingNames().Boolean())
        limit.SetName(source.Name());
    limit.CopyTransform(source);
    limit.CopyJointLimit(source);
}

void XAutoCreatePhysics::createKinematicsConstraint(XJoint& kinematic, XPhysicsJoint& physics)
{
    // Without both ends the constraint would be left tying nothing.
    if (!kinematic.IsValid() || !physics.IsValid())
        return;
    XKinematicsConstraint constraint(Scene().CreateObject(XKinematicsConstraint::TypeID));
    // The physics joint is put at the kinematic joint's world placement first, so the two coincide
    // when the constraint is made.
    physics.SetWorldMatrix(kinematic.WorldMatrix().Matrix());
    constraint.Constrain(physics, kinematic);
}

void XAutoCreatePhysics::createPhysicsConstraint(XPhysicsJoint& physics, XJoint& kinematic)
{
    // Earlier constraints are removed first, so the joint ends up with just the one made here. It
    // starts disabled and has no effect until someone enables it.
    physics.DeletePhysicsConstraints();
    physics.CreatePhysicsConstraint(kinematic).ConstraintEnabled().SetBoolean(false);
}

void XAutoCreatePhysics::recursiveCreatePhysicsJointLimits(XPhysicsJoint physics)
{
    if (!physics.IsValid())
        return;
    // Joints that fail the test are still walked through. In a chain root, a, b, c without limits,
    // a and b get one, while the root and the terminating c do not.
    if (!physics.HasPhysicsJointLimit() && !physics.IsCharacterRootPhysicsJoint() &&
        !physics.IsTerminatingPhysicsJoint()) {
        XPhysicsJointLimit limit = physics.CreatePhysicsJointLimit();
        if (limit.IsValid() && EnsureMatchingNames().Boolean())
            limit.SetName(physics.Name() + LimitSuffix);
    }
    KQutils::Vector<XObject> children;
    physics.ChildPhysicsJoints(children);
    for (const XObject& child : children)
        recursiveCreatePhysicsJointLimits(XPhysicsJoint(child));
}

void XAutoCreatePhysics::recursiveCreatePhysicsBodies(XPhysicsJoint physics)
{
    if (!physics.IsValid())
        return;
    // A joint that already has a body keeps it unchanged, which matters when the joints were not
    // rebuilt.
    if (!physics.IsTerminatingPhysicsJoint() && physics.PhysicsBodyCount() == 0) {
        XPhysicsBody body = physics.CreatePhysicsBody();
        // The shape is chosen before AutoSize, so that the sizing applies to a capsule.
        body.Shape().SetEnumeration(CapsuleShape);
        body.AutoSize();
        // For a joint named "arm" this gives "armPhysicsBodyTM" and "armPhysicsBody".
        if (EnsureMatchingNames().Boolean()) {
            body.Transform().SetName(physics.Name() + BodyTransformSuffix);
            body.SetName(physics.Name() + BodySuffix);
        }
    }
    KQutils::Vector<XObject> children;
    physics.ChildPhysicsJoints(children);
    for (const XObject& child : children)
        recursiveCreatePhysicsBodies(XPhysicsJoint(child));
}

} // namespace KQX
