#pragma once
/// \file
/// The compound types that hold the IK and retargeting settings of one
/// handle or joint. The node types that own them read and write the
/// children through the typed pointers; the types have no operations.
///
/// - sg::IKHandleParamsAttribute: the solver settings of one IK handle.
///   "Mode" ("Fixed", "Auto", "Free") has flags 0; every other child takes
///   the compound's flags. New: Mode "Fixed", Bias and
///   PoleVectorControlWeight 1, all three vectors (1, 0, 0), switches off.
/// - sg::JointIKParamsAttribute: IK switches, weights and pole vectors of
///   one joint (the compound's flags) followed by its joint limits.
/// - sg::JointRetargetParamsAttribute: how one joint is carried from a
///   source skeleton to a target skeleton, followed by the same joint limits
///   and the "RedistributeClampedMotion" switch.
///
/// The joint limits (shared by both joint types): "LimitType"
/// ("BallSocket", "Hinge"), "LimitFrame" and "LimitOffset" (identity) with
/// flags 0; the switches "Swing1Limited", "Swing2Limited", "TwistLimited"
/// (the compound's flags, off); the angles "Swing1Limit", "Swing2Limit",
/// "TwistLimit", "TwistLimitOffset" (flags 0, angle unit 9, 0). Every float
/// child is unbounded.

#include "scenegraph/attributes/CompoundType.h"

namespace db {
class BoolAttribute;
class EnumAttribute;
class FloatAttribute;
class Matrix34Attribute;
class StringAttribute;
class Vector3Attribute;
} // namespace db

namespace sg {

class TransformNode;
class IKHandleParamsAttribute;
class JointIKParamsAttribute;
class JointRetargetParamsAttribute;

/// Values of the "Mode" child of IKHandleParams.
enum class IKHandleMode { Fixed = 0, Auto = 1, Free = 2 };
/// Values of the "LimitType" child of the joint types.
enum class JointLimitType { BallSocket = 0, Hinge = 1 };

/// The typed pointers of the ten joint-limit children, in child order.
struct JointLimitChildren {
    /// Names the ten children of `owner` from index `first` on.
    void bind(db::CompoundAttribute& owner, unsigned first);

    db::EnumAttribute* m_limitType = nullptr;
    db::Matrix34Attribute* m_limitFrame = nullptr;
    db::Matrix34Attribute* m_limitOffset = nullptr;
    db::BoolAttribute* m_swing1Limited = nullptr;
    db::FloatAttribute* m_swing1Limit = nullptr;
    db::BoolAttribute* m_swing2Limited = nullptr;
    db::FloatAttribute* m_swing2Limit = nullptr;
    db::BoolAttribute* m_twistLimited = nullptr;
    db::FloatAttribute* m_twistLimit = nullptr;
    db::FloatAttribute* m_twistLimitOffset = nullptr;
};

class IKHandleParamsAttributeDef : public CompoundTypeDef<IKHandleParamsAttribute> {
public:
    IKHandleParamsAttributeDef(const std::wstring& name, int flags, int units = 0);
};

class IKHandleParamsAttribute : public db::CompoundAttribute {
public:
    using Def = IKHandleParamsAttributeDef;
    IKHandleParamsAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::EnumAttribute* m_mode = nullptr;
    db::BoolAttribute* m_hasPriority = nullptr;
    db::FloatAttribute* m_bias = nullptr;
    db::BoolAttribute* m_orientationEnabled = nullptr;
    db::BoolAttribute* m_pointAt = nullptr;
    db::BoolAttribute* m_activeControlPoleVector = nullptr;
    db::FloatAttribute* m_poleVectorControlWeight = nullptr;
    db::Vector3Attribute* m_controlPoleVector = nullptr;
    db::Vector3Attribute* m_referencePoleVector = nullptr;
    db::Vector3Attribute* m_pointingVector = nullptr;
    db::FloatAttribute* m_pointAtBias = nullptr;

private:
    void destruct() override { this->~IKHandleParamsAttribute(); }
};

class JointIKParamsAttributeDef : public CompoundTypeDef<JointIKParamsAttribute> {
public:
    JointIKParamsAttributeDef(const std::wstring& name, int flags, int units = 0);
};

class JointIKParamsAttribute : public db::CompoundAttribute {
public:
    using Def = JointIKParamsAttributeDef;
    JointIKParamsAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::BoolAttribute* m_enabled = nullptr;
    db::BoolAttribute* m_preventBackwardsRotation = nullptr;
    db::BoolAttribute* m_flipHingeAxis = nullptr;
    db::FloatAttribute* m_weight = nullptr;
    db::FloatAttribute* m_orientationWeight = nullptr;
    db::BoolAttribute* m_isTwoBoneRoot = nullptr;
    db::BoolAttribute* m_activeControlPoleVector = nullptr;
    db::Vector3Attribute* m_controlPoleVector = nullptr;
    db::Vector3Attribute* m_referencePoleVector = nullptr;
    /// Children 9 to 18.
    JointLimitChildren m_limits;

private:
    void destruct() override { this->~JointIKParamsAttribute(); }
};

class JointRetargetParamsAttributeDef : public CompoundTypeDef<JointRetargetParamsAttribute> {
public:
    JointRetargetParamsAttributeDef(const std::wstring& name, int flags, int units = 0);
};

class JointRetargetParamsAttribute : public db::CompoundAttribute {
public:
    using Def = JointRetargetParamsAttributeDef;
    JointRetargetParamsAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::StringAttribute* m_tag = nullptr;
    /// Accepts transform nodes only; empty when new.
    db::Pointer<TransformNode>* m_referenceJoint = nullptr;
    db::Matrix34Attribute* m_referenceFrame = nullptr;
    db::Matrix34Attribute* m_centrePose = nullptr;
    db::BoolAttribute* m_isRigid = nullptr;
    db::FloatAttribute* m_orientationWeight = nullptr;
    db::FloatAttribute* m_positionWeight = nullptr;
    db::BoolAttribute* m_mirrorXRotation = nullptr;
    db::BoolAttribute* m_mirrorYRotation = nullptr;
    db::BoolAttribute* m_mirrorZRotation = nullptr;
    db::BoolAttribute* m_mirrorXTranslation = nullptr;
    db::BoolAttribute* m_mirrorYTranslation = nullptr;
    db::BoolAttribute* m_mirrorZTranslation = nullptr;
    /// Children 13 to 22.
    JointLimitChildren m_limits;
    db::BoolAttribute* m_redistributeClampedMotion = nullptr;

private:
    void destruct() override { this->~JointRetargetParamsAttribute(); }
};

} // namespace sg
