#pragma once
/// \file
/// sg::PhysicsJointNode: a joint of a simulated character. Besides the
/// joint's own members (JointNode.h) it carries the parameters of the
/// simulated joint between the two bodies it links: whether the body moves,
/// its damping and speed limit, the joint's swing and twist springs, the
/// body's initial velocities, and an angular drive that pulls the joint
/// towards a target rotation. The simulation reads these values by index;
/// the node computes only the drive target.
///
/// | index | name                      | type     | units | default | range |
/// | 58    | "MotionEnabled"           | bool     | 0     | true    |       |
/// | 59    | "LinearDamping"           | float    | 18    | 0       | 0 to FLT_MAX |
/// | 60    | "AngularDamping"          | float    | 20    | 0       | 0 to FLT_MAX |
/// | 61    | "MaxAngularVelocity"      | float    | 10    | 0       | 0 to FLT_MAX |
/// | 62-63 | "SwingSpring", "TwistSpring" | float | 19    | 0       | 0 to 100000 |
/// | 64-65 | "SwingDamping", "TwistDamping" | float | 20  | 0       | 0 to FLT_MAX |
/// | 66-68 | "LinearVelocityX".."Z"    | float    | 6     | 0       | 0 to FLT_MAX |
/// | 69-71 | "AngularVelocityX".."Z"   | float    | 10    | 0       | 0 to FLT_MAX |
/// | 72    | "DriveEnabled"            | bool     | 0     | false   |       |
/// | 73    | "DriveBlendWeight"        | float    | 0     | 0       | 0 to FLT_MAX |
/// | 74    | "DriveType"               | enum     | 0     | 1 "SlerpDrive" | "TwistSwingDrive" 0 |
/// | 75    | "DriveSlerpSpring"        | float    | 0     | 0       | 0 to FLT_MAX |
/// | 76-77 | "DriveSwingSpring", "DriveTwistSpring" | float | 19 | 0 | 0 to FLT_MAX |
/// | 78    | "DriveSlerpDamping"       | float    | 0     | 0       | 0 to FLT_MAX |
/// | 79-80 | "DriveSwingDamping", "DriveTwistDamping" | float | 20 | 0 | 0 to FLT_MAX |
/// | 81    | "DriveInputMatrix"        | Matrix34 | 0     | identity | the drive's target (world) |
/// | 82    | "DriveOutputMatrix"       | Matrix34 | 0     | identity | computed |
/// | 83    | "ShowActiveDrive"         | bool     | 0     | false   | display switch |
///
/// Flags are 0. Every float has minimum 0, the initial velocities
/// included: a negative value is stored as 0.
///
/// "DriveOutputMatrix" is the joint's world rotation turned towards that of
/// "DriveInputMatrix" by "DriveBlendWeight" (FrameBlend.h; a weight above 1
/// stays stored but blends as 1), with a zero translation. It is
/// recomputed when the drive input or the weight changes; a change of
/// "WorldMatrix" alone marks only the box, and the drive target keeps the
/// world rotation it was last computed from.

#include "scenegraph/nodetypes/JointNode.h"

namespace sg {

/// A parameter of the simulated joint: default 0, never negative.
constexpr OptionRow physicsJointParameter(unsigned index, const wchar_t* name, int units)
{
    return floatOption(index, name, 0).range(0, FLT_MAX).units(units);
}

struct PhysicsJointAttributes {
    enum : unsigned {
        MotionEnabled = 58,
        LinearDamping, AngularDamping,
        MaxAngularVelocity,
        SwingSpring, TwistSpring,
        SwingDamping, TwistDamping,
        LinearVelocityX, LinearVelocityY, LinearVelocityZ,
        AngularVelocityX, AngularVelocityY, AngularVelocityZ,
        DriveEnabled,
        DriveBlendWeight,
        DriveType,
        DriveSlerpSpring, DriveSwingSpring, DriveTwistSpring,
        DriveSlerpDamping, DriveSwingDamping, DriveTwistDamping,
        DriveInputMatrix,
        DriveOutputMatrix,
        ShowActiveDrive,
    };
    enum DriveTypeValue : int { TwistSwingDrive = 0, SlerpDrive = 1 };

    /// The value names of "DriveType".
    static constexpr const wchar_t* DriveTypeTokens[] = {L"TwistSwingDrive", L"SlerpDrive"};
    /// The upper bound of the joint's swing and twist springs.
    static constexpr float kMaximumJointSpring = 100000.0f;

    static constexpr OptionRow Rows[] = {
        boolOption(MotionEnabled, L"MotionEnabled", true),
        physicsJointParameter(LinearDamping, L"LinearDamping", UnitDamping),
        physicsJointParameter(AngularDamping, L"AngularDamping", UnitAngularDamping),
        physicsJointParameter(MaxAngularVelocity, L"MaxAngularVelocity", UnitAngularVelocity),
        floatOption(SwingSpring, L"SwingSpring", 0).range(0, kMaximumJointSpring).units(UnitAngularStiffness),
        floatOption(TwistSpring, L"TwistSpring", 0).range(0, kMaximumJointSpring).units(UnitAngularStiffness),
        physicsJointParameter(SwingDamping, L"SwingDamping", UnitAngularDamping),
        physicsJointParameter(TwistDamping, L"TwistDamping", UnitAngularDamping),
        physicsJointParameter(LinearVelocityX, L"LinearVelocityX", UnitVelocity),
        physicsJointParameter(LinearVelocityY, L"LinearVelocityY", UnitVelocity),
        physicsJointParameter(LinearVelocityZ, L"LinearVelocityZ", UnitVelocity),
        physicsJointParameter(AngularVelocityX, L"AngularVelocityX", UnitAngularVelocity),
        physicsJointParameter(AngularVelocityY, L"AngularVelocityY", UnitAngularVelocity),
        physicsJointParameter(AngularVelocityZ, L"AngularVelocityZ", UnitAngularVelocity),
        boolOption(DriveEnabled, L"DriveEnabled", false),
        physicsJointParameter(DriveBlendWeight, L"DriveBlendWeight", UnitNone),
        enumOption(DriveType, L"DriveType", DriveTypeTokens, SlerpDrive),
        physicsJointParameter(DriveSlerpSpring, L"DriveSlerpSpring", UnitNone),
        physicsJointParameter(DriveSwingSpring, L"DriveSwingSpring", UnitAngularStiffness),
        physicsJointParameter(DriveTwistSpring, L"DriveTwistSpring", UnitAngularStiffness),
        physicsJointParameter(DriveSlerpDamping, L"DriveSlerpDamping", UnitNone),
        physicsJointParameter(DriveSwingDamping, L"DriveSwingDamping", UnitAngularDamping),
        physicsJointParameter(DriveTwistDamping, L"DriveTwistDamping", UnitAngularDamping),
        matrix34Option(DriveInputMatrix, L"DriveInputMatrix"),
        matrix34Option(DriveOutputMatrix, L"DriveOutputMatrix"),
        boolOption(ShowActiveDrive, L"ShowActiveDrive", false),
    };
    static constexpr DependencyRow Affects[] = {
        affects(TransformBaseNode::WorldMatrixIndex, RenderableNode::BoundingBoxIndex),
        affects(DriveInputMatrix, DriveOutputMatrix, RenderableNode::BoundingBoxIndex,
                RenderableNode::BoundingBoxIndex),
        affects(DriveBlendWeight, RenderableNode::BoundingBoxIndex),
        affects(DriveInputMatrix, DriveOutputMatrix),
        affects(DriveBlendWeight, DriveOutputMatrix),
    };
};

class PhysicsJointNode;

class PhysicsJointNodeDef : public OptionNodeDef<PhysicsJointNode, JointNodeDef, PhysicsJointAttributes> {};

class PhysicsJointNode : public OptionNode<JointNode, PhysicsJointAttributes> {
    SG_NODE_TYPE_IDENTITY(PhysicsJointNodeDef)

public:
    /// A null `def` means PhysicsJointNode::Def. A new physics joint looks
    /// like a new joint (JointNode's constructor).
    explicit PhysicsJointNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                              bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The rotation of "WorldMatrix" turned towards that of
    /// "DriveInputMatrix" by "DriveBlendWeight", zero translation.
    KQP::Matrix34 getDriveTarget() const;

protected:
    /// The transform's rule, then "DriveOutputMatrix".
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~PhysicsJointNode(); }
};

} // namespace sg
