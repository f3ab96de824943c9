#pragma once
/// \file
/// sg::PhysicsJointLimitNode: a joint limit (JointLimitNode.h) of a
/// simulated character. It adds, for each side of the limit's swing cone and
/// for each end of its twist range, the spring, damping and restitution with
/// which the simulated joint meets that side, and the springs of the soft
/// limits. It computes nothing of its own; the simulation reads the values
/// by index.
///
/// | index | name                    | type  | units | default | range |
/// | 74-76 | "Swing1Spring", "Swing1Damping", "Swing1Restitution" | float | 19, 20, 0 | 0 | |
/// | 77-79 | "Swing2Spring", "Swing2Damping", "Swing2Restitution" | float | 19, 20, 0 | 0 | |
/// | 80-82 | "LowerTwistSpring", "LowerTwistDamping", "LowerTwistRestitution" | float | 19, 20, 0 | 0 | |
/// | 83-85 | "UpperTwistSpring", "UpperTwistDamping", "UpperTwistRestitution" | float | 19, 20, 0 | 0 | |
/// | 86-88 | "SoftSwing1Spring", "SoftSwing2Spring", "SoftTwistSpring" | float | 19 | 0 | |
///
/// Flags are 0. Springs and dampings span 0 to FLT_MAX; a restitution is a
/// fraction of the speed kept in a bounce, 0 to 1.

#include "scenegraph/nodetypes/JointLimitNode.h"

namespace sg {

/// The parameters of one side of the simulated limit: springs and dampings
/// never negative, restitutions between 0 and 1.
constexpr OptionRow limitSpring(unsigned index, const wchar_t* name)
{
    return floatOption(index, name, 0).range(0, FLT_MAX).units(UnitAngularStiffness);
}
constexpr OptionRow limitDamping(unsigned index, const wchar_t* name)
{
    return floatOption(index, name, 0).range(0, FLT_MAX).units(UnitAngularDamping);
}
constexpr OptionRow limitRestitution(unsigned index, const wchar_t* name)
{
    return floatOption(index, name, 0).range(0, 1);
}

struct PhysicsJointLimitAttributes {
    enum : unsigned {
        Swing1Spring = 74, Swing1Damping, Swing1Restitution,
        Swing2Spring, Swing2Damping, Swing2Restitution,
        LowerTwistSpring, LowerTwistDamping, LowerTwistRestitution,
        UpperTwistSpring, UpperTwistDamping, UpperTwistRestitution,
        SoftSwing1Spring, SoftSwing2Spring, SoftTwistSpring,
    };

    static constexpr OptionRow Rows[] = {
        limitSpring(Swing1Spring, L"Swing1Spring"),
        limitDamping(Swing1Damping, L"Swing1Damping"),
        limitRestitution(Swing1Restitution, L"Swing1Restitution"),
        limitSpring(Swing2Spring, L"Swing2Spring"),
        limitDamping(Swing2Damping, L"Swing2Damping"),
        limitRestitution(Swing2Restitution, L"Swing2Restitution"),
        limitSpring(LowerTwistSpring, L"LowerTwistSpring"),
        limitDamping(LowerTwistDamping, L"LowerTwistDamping"),
        limitRestitution(LowerTwistRestitution, L"LowerTwistRestitution"),
        limitSpring(UpperTwistSpring, L"UpperTwistSpring"),
        limitDamping(UpperTwistDamping, L"UpperTwistDamping"),
        limitRestitution(UpperTwistRestitution, L"UpperTwistRestitution"),
        limitSpring(SoftSwing1Spring, L"SoftSwing1Spring"),
        limitSpring(SoftSwing2Spring, L"SoftSwing2Spring"),
        limitSpring(SoftTwistSpring, L"SoftTwistSpring"),
    };
};

SG_OPTION_NODE_TYPE(PhysicsJointLimitNode, JointLimitNode, PhysicsJointLimitAttributes);

} // namespace sg
