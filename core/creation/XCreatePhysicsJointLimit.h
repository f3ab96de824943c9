#pragma once
/// \file
/// "CreatePhysicsJointLimit": gives every selected physics joint a physics
/// joint limit (a joint limit plus the spring, damping and restitution of
/// each limit side and the soft limits' springs), set up from the options
/// and aligned like "CreateJointLimit". Joints that already have a limit
/// keep it and add no result. The last limit made ends up selected; all are
/// returned, in selection order.

#include "core/creation/XCreateJointLimit.h"

namespace KQX {

class XPhysicsJointLimit;

// The stored options of the "Stiffness" accessors are named "Spring".
#define KQX_PHYSICS_LIMIT_OPTION(Name, Stored)                                                                    \
    XAttribute Name() const { return Attribute(sg::CreatePhysicsJointLimitOptions::Stored); }

KQX_OPTIONS_COMMAND(CreatePhysicsJointLimit, XCreateJointLimit, CreatePhysicsJointLimitNode,
    KQX_PHYSICS_LIMIT_OPTION(Swing1Stiffness, Swing1Spring)
    KQX_PHYSICS_LIMIT_OPTION(Swing1Damping, Swing1Damping)
    KQX_PHYSICS_LIMIT_OPTION(Swing1Restitution, Swing1Restitution)
    KQX_PHYSICS_LIMIT_OPTION(Swing2Stiffness, Swing2Spring)
    KQX_PHYSICS_LIMIT_OPTION(Swing2Damping, Swing2Damping)
    KQX_PHYSICS_LIMIT_OPTION(Swing2Restitution, Swing2Restitution)
    KQX_PHYSICS_LIMIT_OPTION(LowerTwistStiffness, LowerTwistSpring)
    KQX_PHYSICS_LIMIT_OPTION(LowerTwistDamping, LowerTwistDamping)
    KQX_PHYSICS_LIMIT_OPTION(LowerTwistRestitution, LowerTwistRestitution)
    KQX_PHYSICS_LIMIT_OPTION(UpperTwistStiffness, UpperTwistSpring)
    KQX_PHYSICS_LIMIT_OPTION(UpperTwistDamping, UpperTwistDamping)
    KQX_PHYSICS_LIMIT_OPTION(UpperTwistRestitution, UpperTwistRestitution)
    KQX_PHYSICS_LIMIT_OPTION(SoftSwing1Stiffness, SoftSwing1Spring)
    KQX_PHYSICS_LIMIT_OPTION(SoftSwing2Stiffness, SoftSwing2Spring)
    KQX_PHYSICS_LIMIT_OPTION(SoftTwistStiffness, SoftTwistSpring)
protected:
    /// The joint-limit defaults, then the physics limit's colour, 45/45/90
    /// degree hard limits on, soft limits off at 0.7, stiffness 1e6, damping
    /// 0.1, restitution 0 on every side and soft springs of 1e4.
    void onInitialize() override;
    void onRun() override;

private:
    /// Copies the joint-limit options, then the physics values, onto `limit`.
    void copyPhysicsLimitOptions(XPhysicsJointLimit& limit) const;
)

#undef KQX_PHYSICS_LIMIT_OPTION

} // namespace KQX
