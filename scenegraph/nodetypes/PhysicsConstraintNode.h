#pragma once
/// \file
/// sg::PhysicsConstraintNode: a transform that ties a simulated body to a
/// target frame. It holds the target input, how the simulation enforces the
/// tie ("ConstraintMode"), which translation and rotation axes it acts on,
/// its springs, dampings, force and torque limits and speed limits, and it
/// computes the target frame the simulation pulls towards.
///
/// | index | name                  | type     | units | default | range |
/// | 51    | "TargetInputMatrix"   | Matrix34 | 0     | identity | the target (world) |
/// | 52    | "TargetOutputMatrix"  | Matrix34 | 0     | identity | computed (world) |
/// | 53    | "ConstraintEnabled"   | bool     | 0     | true    |       |
/// | 54    | "ConstraintMode"      | enum     | 0     | 0 "Physical" | "Soft" 1, "Hard" 2 |
/// | 55    | "TargetBlendWeight"   | float    | 0     | 1       | 0 to 1 |
/// | 56-57 | "ShowCurrentFrame", "ShowTargetFrame" | bool | 0 | true | display switches |
/// | 58-60 | "WorkingRotationX".."Z" | float  | 9     | 0       |       |
/// | 61-63 | "TranslationXActive".."Z" | bool | 0     | true    |       |
/// | 64-66 | "RotationXActive".."Z" | bool    | 0     | true    |       |
/// | 67    | "MaximumRange"        | float    | 5     | 1       | 0 to FLT_MAX |
/// | 68    | "TranslationSpring"   | float    | 17    | 0       | 0 to FLT_MAX |
/// | 69    | "RotationSpring"      | float    | 19    | 0       | 0 to FLT_MAX |
/// | 70    | "TranslationDamping"  | float    | 18    | 0       | 0 to FLT_MAX |
/// | 71    | "RotationDamping"     | float    | 20    | 0       | 0 to FLT_MAX |
/// | 72    | "ForceLimit"          | float    | 15    | 0       | 0 to FLT_MAX |
/// | 73    | "TorqueLimit"         | float    | 16    | 0       | 0 to FLT_MAX |
/// | 74    | "SpeedMultiplier"     | float    | 0     | 1       | 0 to FLT_MAX |
/// | 75    | "SpeedLimit"          | float    | 6     | 0       | 0 to FLT_MAX |
/// | 76    | "RelativeSpeedLimit"  | float    | 0     | 0       | 0 to FLT_MAX |
///
/// Flags are 0. The mode picks the simulation's controller while the
/// constraint is enabled: its force controller ("Physical"), its velocity
/// controller ("Soft") or its position controller ("Hard").
///
/// "TargetOutputMatrix" is the node's world frame W moved towards the
/// target input T by "TargetBlendWeight" w: the position is W's
/// translation plus w times the step d from W's translation to T's, where
/// in the "Physical" mode d is first shortened to at most "MaximumRange";
/// the rotation is W's turned towards T's by w (FrameBlend.h).
///
/// The node draws its own frame and the target's, so its box holds its
/// origin and the target's position in its own frame.

#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

/// A parameter of the simulated constraint: never negative.
constexpr OptionRow physicsConstraintParameter(unsigned index, const wchar_t* name, float defaultValue, int units)
{
    return floatOption(index, name, defaultValue).range(0, FLT_MAX).units(units);
}

struct PhysicsConstraintAttributes {
    enum : unsigned {
        TargetInputMatrix = 51,
        TargetOutputMatrix,
        ConstraintEnabled,
        ConstraintMode,
        TargetBlendWeight,
        ShowCurrentFrame, ShowTargetFrame,
        WorkingRotationX, WorkingRotationY, WorkingRotationZ,
        TranslationXActive, TranslationYActive, TranslationZActive,
        RotationXActive, RotationYActive, RotationZActive,
        MaximumRange,
        TranslationSpring, RotationSpring,
        TranslationDamping, RotationDamping,
        ForceLimit, TorqueLimit,
        SpeedMultiplier,
        SpeedLimit,
        RelativeSpeedLimit,
    };
    enum ConstraintModeValue : int { Physical = 0, Soft = 1, Hard = 2 };

    /// The value names of "ConstraintMode".
    static constexpr const wchar_t* ConstraintModeTokens[] = {L"Physical", L"Soft", L"Hard"};

    static constexpr OptionRow Rows[] = {
        matrix34Option(TargetInputMatrix, L"TargetInputMatrix"),
        matrix34Option(TargetOutputMatrix, L"TargetOutputMatrix"),
        boolOption(ConstraintEnabled, L"ConstraintEnabled", true),
        enumOption(ConstraintMode, L"ConstraintMode", ConstraintModeTokens, Physical),
        floatOption(TargetBlendWeight, L"TargetBlendWeight", 1).range(0, 1),
        boolOption(ShowCurrentFrame, L"ShowCurrentFrame", true),
        boolOption(ShowTargetFrame, L"ShowTargetFrame", true),
        floatOption(WorkingRotationX, L"WorkingRotationX", 0).units(UnitAngular),
        floatOption(WorkingRotationY, L"WorkingRotationY", 0).units(UnitAngular),
        floatOption(WorkingRotationZ, L"WorkingRotationZ", 0).units(UnitAngular),
        boolOption(TranslationXActive, L"TranslationXActive", true),
        boolOption(TranslationYActive, L"TranslationYActive", true),
        boolOption(TranslationZActive, L"TranslationZActive", true),
        boolOption(RotationXActive, L"RotationXActive", true),
        boolOption(RotationYActive, L"RotationYActive", true),
        boolOption(RotationZActive, L"RotationZActive", true),
        physicsConstraintParameter(MaximumRange, L"MaximumRange", 1, UnitLinear),
        physicsConstraintParameter(TranslationSpring, L"TranslationSpring", 0, UnitStiffness),
        physicsConstraintParameter(RotationSpring, L"RotationSpring", 0, UnitAngularStiffness),
        physicsConstraintParameter(TranslationDamping, L"TranslationDamping", 0, UnitDamping),
        physicsConstraintParameter(RotationDamping, L"RotationDamping", 0, UnitAngularDamping),
        physicsConstraintParameter(ForceLimit, L"ForceLimit", 0, UnitForce),
        physicsConstraintParameter(TorqueLimit, L"TorqueLimit", 0, UnitTorque),
        physicsConstraintParameter(SpeedMultiplier, L"SpeedMultiplier", 1, UnitNone),
        physicsConstraintParameter(SpeedLimit, L"SpeedLimit", 0, UnitVelocity),
        physicsConstraintParameter(RelativeSpeedLimit, L"RelativeSpeedLimit", 0, UnitNone),
    };
    static constexpr DependencyRow Affects[] = {
        // The drawn frames: the node's own and the target's.
        affects(TransformBaseNode::WorldMatrixIndex, RenderableNode::BoundingBoxIndex),
        affects(TargetInputMatrix, TargetOutputMatrix, RenderableNode::BoundingBoxIndex,
                RenderableNode::BoundingBoxIndex),
        affects(TargetBlendWeight, RenderableNode::BoundingBoxIndex),
        affects(MaximumRange, RenderableNode::BoundingBoxIndex),
        // The computed target.
        affects(TargetInputMatrix, TargetOutputMatrix),
        affects(ConstraintMode, TargetOutputMatrix),
        affects(MaximumRange, TargetOutputMatrix),
        affects(TargetBlendWeight, TargetOutputMatrix),
        affects(TransformBaseNode::LocalMatrixIndex, TargetOutputMatrix),
        affects(ParentableNode::ParentWorldMatrixIndex, TargetOutputMatrix),
        affects(TransformBaseNode::WorldMatrixIndex, TargetOutputMatrix),
    };
};

class PhysicsConstraintNode;

class PhysicsConstraintNodeDef
    : public OptionNodeDef<PhysicsConstraintNode, TransformNodeDef, PhysicsConstraintAttributes> {};

class PhysicsConstraintNode : public OptionNode<TransformNode, PhysicsConstraintAttributes> {
    SG_NODE_TYPE_IDENTITY(PhysicsConstraintNodeDef)

public:
    /// A null `def` means PhysicsConstraintNode::Def.
    explicit PhysicsConstraintNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                   bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The target frame from "WorldMatrix" and the inputs, as
    /// "TargetOutputMatrix" holds it.
    KQP::Matrix34 getTargetFrame() const;

protected:
    /// The transform's rule, then "TargetOutputMatrix".
    void compute(db::Attribute* attribute) override;
    /// The node's origin and the target input's position in the node's
    /// frame (through the full inverse of "WorldMatrix"; a singular world
    /// matrix is used as it stands).
    void computeBoundingBox() override;

private:
    void destruct() override { this->~PhysicsConstraintNode(); }
};

} // namespace sg
