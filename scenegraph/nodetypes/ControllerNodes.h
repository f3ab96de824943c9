#pragma once
/// \file
/// The settings of the object controllers behind the manipulation tools:
/// the drop-off shared by every controller, and what one object kind adds
/// (joints, joint limits, trajectories; mesh instances and physics bodies
/// add nothing but have a type of their own). The nodes only hold settings
/// that the application's controllers and tools read and write.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

/// The drop-off of every controller: how far and how softly a manipulation
/// spreads from the selection.
struct ObjectControllerOptions {
    enum : unsigned { DropoffEnabled = 8, DropoffMode, DropoffRange, DropoffPinch, DropoffBubble };
    static constexpr const wchar_t* DropoffModeItems[] = {L"CurveDropoff", L"RadialDropoff"};
    static constexpr OptionRow Rows[] = {
        boolOption(DropoffEnabled, L"DropoffEnabled", true),
        enumOption(DropoffMode, L"DropoffMode", DropoffModeItems),
        floatOption(DropoffRange, L"DropoffRange", 0.2f).units(UnitLinear),
        floatOption(DropoffPinch, L"DropoffPinch", 1),
        floatOption(DropoffBubble, L"DropoffBubble", 0),
    };
};
SG_OPTION_NODE_TYPE(ObjectControllerNode, Node, ObjectControllerOptions);

struct JointControllerOptions {
    enum : unsigned { AutoRotateJointLimits = 13 };
    static constexpr OptionRow Rows[] = {boolOption(AutoRotateJointLimits, L"AutoRotateJointLimits", true)};
};
SG_OPTION_NODE_TYPE(JointControllerNode, ObjectControllerNode, JointControllerOptions);

struct JointLimitControllerOptions {
    enum : unsigned { RotateMovingFrameOffset = 13 };
    static constexpr OptionRow Rows[] = {boolOption(RotateMovingFrameOffset, L"RotateMovingFrameOffset", false)};
};
SG_OPTION_NODE_TYPE(JointLimitControllerNode, ObjectControllerNode, JointLimitControllerOptions);

struct TrajectoryControllerOptions {
    enum : unsigned { RotationMode = 13, BentSide };
    static constexpr const wchar_t* RotationModeItems[] = {L"Swirl", L"Bend"};
    static constexpr const wchar_t* BentSideItems[] = {L"StartTip", L"EndTip"};
    static constexpr OptionRow Rows[] = {
        enumOption(RotationMode, L"RotationMode", RotationModeItems),
        enumOption(BentSide, L"BentSide", BentSideItems, 1),
    };
};
SG_OPTION_NODE_TYPE(TrajectoryControllerNode, ObjectControllerNode, TrajectoryControllerOptions);

SG_IDENTITY_NODE_TYPE(MeshInstanceControllerNode, ObjectControllerNode);
SG_IDENTITY_NODE_TYPE(PhysicsBodyControllerNode, ObjectControllerNode);

} // namespace sg
