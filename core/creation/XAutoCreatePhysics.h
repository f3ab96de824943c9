#pragma once
/// \file
/// "AutoCreatePhysics": builds the physics half of every character the
/// selection touches from its kinematics skeleton, in one undo step. With
/// no selected object in a character, the selected transforms' skeletons
/// are characterized first. Per character (never the environment's): the
/// physics joints are rebuilt as a copy of the kinematic joints (names and
/// local channels), physics limits go on the intermediate joints, capsule
/// bodies sized to the bones on every joint that has child joints (and the
/// root), and, when asked, each rebuilt joint is tied to its kinematic
/// joint by a kinematics constraint or a disabled physics constraint. The
/// selection ends empty; the run answers nothing.
///
/// A rebuild deletes the earlier physics joints together with their ties
/// that live elsewhere (the targets of their physics constraints, in the
/// character's target folder, and the kinematics constraints that drive
/// them), so reruns leave nothing behind; the kinematic joints these follow
/// are cut loose first and never deleted with them.
///
/// Matching limits (`EnsureMatchingLimits`): each rebuilt joint whose
/// kinematic joint has a limit gets a physics limit, onto which the
/// kinematic limit's channels and settings are copied; no other joint gets
/// one.

#include "core/commands/XCommandClass.h"

namespace KQX {

class XJoint;
class XPhysicsJoint;

#define KQX_AUTO_PHYSICS_OPTION(Name)                                                                             \
    XAttribute Name() const { return Attribute(sg::AutoCreatePhysicsOptions::Name); }

KQX_OPTIONS_COMMAND(AutoCreatePhysics, XCommand, AutoCreatePhysicsNode,
    /// Appended to the physics joint's name of its limit, body transform and body.
    static constexpr wchar_t LimitSuffix[] = L"PhysicsJointLimit";
    static constexpr wchar_t BodyTransformSuffix[] = L"PhysicsBodyTM";
    static constexpr wchar_t BodySuffix[] = L"PhysicsBody";
    KQX_AUTO_PHYSICS_OPTION(PhysicsBodies)
    KQX_AUTO_PHYSICS_OPTION(PhysicsJoints)
    KQX_AUTO_PHYSICS_OPTION(PhysicsJointLimits)
    KQX_AUTO_PHYSICS_OPTION(KinematicsConstraints)
    KQX_AUTO_PHYSICS_OPTION(PhysicsConstraints)
    KQX_AUTO_PHYSICS_OPTION(EnsureMatchingNames)
    KQX_AUTO_PHYSICS_OPTION(EnsureMatchingLimits)
protected:
    void onRun() override;

private:
    /// The characters of the selected objects, each once, in selection
    /// order; when none has one, those of the selected transforms, made
    /// where missing.
    KQutils::Vector<XObject> selectedCharacters() const;
    /// Deletes the physics joints from `root` down with what ties them to
    /// the kinematic joints outside their hierarchy.
    void deletePhysicsHierarchy(XPhysicsJoint& root);
    /// Names `physics` and copies the channels of `kinematic`, rebuilds its
    /// exact-joint children beneath it, then (after the subtree) matches its
    /// limit and ties it to `kinematic` as the options ask.
    void recursiveCreatePhysicsJoints(XJoint& kinematic, XPhysicsJoint& physics);
    void createKinematicsConstraint(XJoint& kinematic, XPhysicsJoint& physics);
    void createPhysicsConstraint(XPhysicsJoint& physics, XJoint& kinematic);
    /// Limits on the intermediate joints from `physics` down that have none.
    void recursiveCreatePhysicsJointLimits(XPhysicsJoint physics);
    /// Auto-sized capsules on the joints from `physics` down that have
    /// child joints (or are the root) and no body yet.
    void recursiveCreatePhysicsBodies(XPhysicsJoint physics);
    /// The kinematic limit's channels and settings on a physics limit of
    /// `physics` (made when missing), named like it when names match.
    void matchJointLimit(const XJoint& kinematic, XPhysicsJoint& physics);
)

#undef KQX_AUTO_PHYSICS_OPTION

} // namespace KQX
