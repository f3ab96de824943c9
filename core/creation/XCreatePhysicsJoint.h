#pragma once
/// \file
/// "CreatePhysicsJoint": adds one physics joint under the first selected
/// object when that is a physics joint or a physics character; otherwise it
/// founds a new, editable character whose physics half the joint roots
/// (option `Characterize`, on by default) or goes under the scene's origin
/// transform. It takes the transform options except the pre-translation,
/// the joint's display options and the physics joint's motion, spring and
/// drive options (not the initial velocities); it keeps the name
/// "physicsJoint", is selected and returned. Each run makes exactly one
/// joint and no body, limit or constraint.

#include "core/creation/XCreateJoint.h"

namespace KQX {

// The stored options of the "Stiffness" accessors are named "Spring".
#define KQX_PHYSICS_JOINT_OPTION(Name, Stored)                                                                    \
    XAttribute Name() const { return Attribute(sg::CreatePhysicsJointOptions::Stored); }

KQX_OPTIONS_COMMAND(CreatePhysicsJoint, XCreateJoint, CreatePhysicsJointNode,
    static constexpr float DefaultTranslationX = 0.2f;
    KQX_PHYSICS_JOINT_OPTION(MotionEnabled, MotionEnabled)
    KQX_PHYSICS_JOINT_OPTION(LinearDamping, LinearDamping)
    KQX_PHYSICS_JOINT_OPTION(AngularDamping, AngularDamping)
    KQX_PHYSICS_JOINT_OPTION(SwingStiffness, SwingSpring)
    KQX_PHYSICS_JOINT_OPTION(TwistStiffness, TwistSpring)
    KQX_PHYSICS_JOINT_OPTION(SwingDamping, SwingDamping)
    KQX_PHYSICS_JOINT_OPTION(TwistDamping, TwistDamping)
    KQX_PHYSICS_JOINT_OPTION(LinearVelocityX, LinearVelocityX)
    KQX_PHYSICS_JOINT_OPTION(LinearVelocityY, LinearVelocityY)
    KQX_PHYSICS_JOINT_OPTION(LinearVelocityZ, LinearVelocityZ)
    KQX_PHYSICS_JOINT_OPTION(AngularVelocityX, AngularVelocityX)
    KQX_PHYSICS_JOINT_OPTION(AngularVelocityY, AngularVelocityY)
    KQX_PHYSICS_JOINT_OPTION(AngularVelocityZ, AngularVelocityZ)
    KQX_PHYSICS_JOINT_OPTION(DriveEnabled, DriveEnabled)
    KQX_PHYSICS_JOINT_OPTION(DriveBlendWeight, DriveBlendWeight)
    KQX_PHYSICS_JOINT_OPTION(DriveSwingStiffness, DriveSwingSpring)
    KQX_PHYSICS_JOINT_OPTION(DriveTwistStiffness, DriveTwistSpring)
    KQX_PHYSICS_JOINT_OPTION(DriveSwingDamping, DriveSwingDamping)
    KQX_PHYSICS_JOINT_OPTION(DriveTwistDamping, DriveTwistDamping)
    KQX_PHYSICS_JOINT_OPTION(ShowActiveDrive, ShowActiveDrive)
protected:
    /// The joint defaults, then Characterize on, the physics joint's colour
    /// and display, a 0.2 offset along X, motion on, the drive off and the
    /// physics joint's damping, spring and drive defaults.
    void onInitialize() override;
    void onRun() override;
)

#undef KQX_PHYSICS_JOINT_OPTION

} // namespace KQX
