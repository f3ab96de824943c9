#pragma once
/// \file
/// The typed handles of the physics transforms, each a kind of the
/// class it simulates, with their definitions: KQX::XPhysicsJoint (a joint
/// on sg::PhysicsJointNode, object type "PhysicsJoint"),
/// KQX::XPhysicsJointLimit (a joint limit on sg::PhysicsJointLimitNode,
/// "PhysicsJointLimit") and KQX::XPhysicsConstraint (a transform on
/// sg::PhysicsConstraintNode, "PhysicsConstraint").
///
/// The physics side of a character: each physics joint owns, as children,
/// one transform "physicsBodyTM" per physics body (the body under it) and
/// its physics constraints; its limit is its sibling, named after the joint
/// with "Limit" behind. The targets of a character's constraints lie in one
/// hidden transform "physicsConstraintTargets" under its physics character.

#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XTransform.h"
#include "core/values/XColour.h"
#include "scenegraph/nodetypes/PhysicsConstraintNode.h"
#include "scenegraph/nodetypes/PhysicsJointLimitNode.h"
#include "scenegraph/nodetypes/PhysicsJointNode.h"

namespace KQX {

class XPhysicsJoint;
class XPhysicsJointDef;
class XPhysicsJointLimit;
class XPhysicsJointLimitDef;
class XPhysicsConstraint;
class XPhysicsConstraintDef;
class XPhysicsBody;
class XCharacter;

inline constexpr wchar_t PhysicsJointTypeName[] = L"PhysicsJoint";
inline constexpr wchar_t PhysicsJointLimitTypeName[] = L"PhysicsJointLimit";
inline constexpr wchar_t PhysicsConstraintTypeName[] = L"PhysicsConstraint";

using XPhysicsJointTable = XTypedTable<XPhysicsJoint, XJoint, XPhysicsJointDef, PhysicsJointTypeName, XNodeTypeList<sg::PhysicsJointNode>>;
using XPhysicsJointLimitTable = XTypedTable<XPhysicsJointLimit, XJointLimit, XPhysicsJointLimitDef, PhysicsJointLimitTypeName, XNodeTypeList<sg::PhysicsJointLimitNode>>;
using XPhysicsConstraintTable = XTypedTable<XPhysicsConstraint, XTransform, XPhysicsConstraintDef, PhysicsConstraintTypeName, XNodeTypeList<sg::PhysicsConstraintNode>>;

class XPhysicsJoint : public XTypedObject<XPhysicsJointTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;                  ///< "physicsJoint"
    static const std::wstring DefaultConstraintSuffix;      ///< "physicsConstraint"
    static const std::wstring DefaultTargetTransformSuffix; ///< "physicsConstraintTarget"
    static const std::wstring DefaultTargetHandleSuffix;    ///< "physicsConstraintHandle"
    static const std::wstring DefaultTargetHandleFolder;    ///< "physicsConstraintTargets"
    static const std::wstring DefaultDriveType;             ///< "SlerpDrive"
    static const XColour DefaultColour;                     ///< (0.2, 0.7843, 0.2, 1)
    static constexpr float DefaultWorldDamping = 0.0f;
    static constexpr float DefaultStiffness = 0.0f;
    static constexpr float DefaultDamping = 0.0f;
    static constexpr float DefaultBoneRadius = 0.01f;
    static constexpr float DefaultLocatorRadius = 0.02f;
    static constexpr int DefaultBoneDisplayStyle = 0;
    static constexpr int DefaultAxesDisplayStyle = 0;
    static constexpr int DefaultLocatorDisplayStyle = 2;
    static constexpr float DefaultDriveStiffness = 1000000.0f;
    static constexpr float DefaultDriveDamping = 0.0f;
    static constexpr float DefaultDriveBlendWeight = 1.0f;
    static constexpr float DefaultHandleSize = 0.1f;
    static constexpr float DefaultMaximumAngularVelocity = 0.0f;

    // The stored attributes of the "Stiffness" accessors are named "Spring".
    XAttribute MotionEnabled() const { return Attribute(58); }
    XAttribute LinearDamping() const { return Attribute(59); }
    XAttribute AngularDamping() const { return Attribute(60); }
    XAttribute MaxAngularVelocity() const { return Attribute(61); }
    XAttribute SwingStiffness() const { return Attribute(62); }
    XAttribute TwistStiffness() const { return Attribute(63); }
    XAttribute SwingDamping() const { return Attribute(64); }
    XAttribute TwistDamping() const { return Attribute(65); }
    XAttribute LinearVelocityX() const { return Attribute(66); }
    XAttribute LinearVelocityY() const { return Attribute(67); }
    XAttribute LinearVelocityZ() const { return Attribute(68); }
    XAttribute AngularVelocityX() const { return Attribute(69); }
    XAttribute AngularVelocityY() const { return Attribute(70); }
    XAttribute AngularVelocityZ() const { return Attribute(71); }
    XAttribute DriveEnabled() const { return Attribute(72); }
    XAttribute DriveBlendWeight() const { return Attribute(73); }
    /// 0 "TwistSwingDrive", 1 "SlerpDrive".
    XAttribute DriveType() const { return Attribute(74); }
    XAttribute DriveSlerpStiffness() const { return Attribute(75); }
    XAttribute DriveSwingStiffness() const { return Attribute(76); }
    XAttribute DriveTwistStiffness() const { return Attribute(77); }
    XAttribute DriveSlerpDamping() const { return Attribute(78); }
    /// The node's only slerp damping is the drive's.
    XAttribute SlerpDamping() const { return Attribute(78); }
    XAttribute DriveSwingDamping() const { return Attribute(79); }
    XAttribute DriveTwistDamping() const { return Attribute(80); }
    XAttribute DriveInputMatrix() const { return Attribute(81); }
    XAttribute DriveOutputMatrix() const { return Attribute(82); }
    XAttribute ShowActiveDrive() const { return Attribute(83); }

    // The skeleton (XPhysicsJoint.cpp). Lists of children hold those of
    // exactly the named type, in child order, and are appended to unless
    // said otherwise.
    /// The parent viewed as a physics joint (IsValid tells whether it is one).
    XPhysicsJoint ParentPhysicsJoint() const;
    XPhysicsJoint& ChildPhysicsJoints(KQutils::Vector<XObject>& out);
    int ChildPhysicsJointCount() const;
    /// Clears `out`, then lists the "PhysicsBody" children of each child
    /// transform (a body straight under the joint is no body of it).
    XPhysicsJoint& PhysicsBodies(KQutils::Vector<XObject>& out);
    int PhysicsBodyCount() const;
    /// The first body; empty when none.
    XPhysicsBody PhysicsBody() const;
    XPhysicsJoint& PhysicsConstraints(KQutils::Vector<XObject>& out);
    int PhysicsConstraintCount() const;
    /// The constraint at `index`; empty outside 0 .. count - 1.
    XPhysicsConstraint PhysicsConstraint(int index) const;
    XPhysicsConstraint PhysicsConstraint() const;
    /// The limit the joint refers to, as a physics joint limit.
    XPhysicsJointLimit PhysicsJointLimit() const;
    XPhysicsJointLimit JointLimit() const;
    bool HasPhysicsJointLimit() const;
    bool HasJointLimit() const { return HasPhysicsJointLimit(); }
    /// Clears `out`, then lists the scene's collision groups that hold the joint.
    XPhysicsJoint& CollisionGroups(KQutils::Vector<XObject>& out);
    /// The joint is the root of its character's physics skeleton.
    bool IsCharacterRootPhysicsJoint() const;
    /// No child physics joints; never the character root.
    bool IsTerminatingPhysicsJoint() const;
    /// Child physics joints; never the character root.
    bool IsIntermediatePhysicsJoint() const;
    /// A motion, damping, spring or drive value is animated (not the slerp
    /// drive, the angular velocity limit or the initial velocities).
    bool IsPhysicsAnimated() const;
    /// One of the joint's bodies is animated.
    bool IsPhysicsBodyAnimated() const;

    // Building (XPhysicsJoint.cpp).
    /// A new body under a new transform "physicsBodyTM" placed on the joint;
    /// sized by XPhysicsBody::AutoSize when the caller asks.
    XPhysicsBody CreatePhysicsBody();
    /// A new, disabled constraint on the joint whose target is a new
    /// transform on the joint in the character's hidden target folder (made
    /// on first use), with a small box handle.
    XPhysicsConstraint CreatePhysicsConstraint();
    /// The same, with the target following `target`.
    XPhysicsConstraint CreatePhysicsConstraint(XTransform& target);
    /// A new limit beside the joint, wired to it, named after it and aimed at
    /// its first child; an empty handle, changing nothing, when the joint is
    /// invalid or already has a limit.
    XPhysicsJointLimit CreatePhysicsJointLimit();
    XPhysicsJointLimit CreateJointLimit();
    /// Moves `limit` from its joint to this one, keeping the world
    /// orientation of its moving frame; this joint's previous limit is
    /// deleted. The limit the joint already has changes nothing. Answers a
    /// copy of `limit`.
    XPhysicsJointLimit AssignPhysicsJointLimit(XPhysicsJointLimit& limit);
    /// XJoint::DeleteJointLimit: the limit goes, the joint stays.
    XPhysicsJoint& DeletePhysicsJointLimit();
    XPhysicsJoint& DeleteJointLimit() { return DeletePhysicsJointLimit(); }
    /// Deletes the bodies (their transforms stay).
    XPhysicsJoint& DeletePhysicsBodies();
    /// Deletes each constraint with its target when that is a plain
    /// "Transform"; targets of other types, and what a target follows, stay.
    XPhysicsJoint& DeletePhysicsConstraints();
    XPhysicsJoint& DisablePhysicsConstraints();
    /// The joint's character; a loose joint's skeleton gets a new character
    /// whose physics character takes the skeleton's topmost physics joint.
    XCharacter Characterize();

protected:
    /// The limit goes with the joint; bodies and constraints go as children.
    void onDelete() override;
    /// The joint's defaults, then the physics joint's name, display, motion
    /// and drive values.
    void onInitialize() override;
};
class XPhysicsJointDef : public XTypedDef<XPhysicsJointTable> {};

class XPhysicsJointLimit : public XTypedObject<XPhysicsJointLimitTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;   ///< "physicsJointLimit"
    static const std::wstring DefaultSuffix; ///< "Limit"
    static const XColour DefaultColour;      ///< (0.1, 0.45, 0.23, 0.6)
    static constexpr float DefaultStiffness = 1000000.0f;
    static constexpr float DefaultDamping = 0.1f;
    static constexpr float DefaultRestitution = 0.0f;
    static constexpr float DefaultSwingSoftLimitStiffness = 10000.0f;
    static constexpr float DefaultSwingSoftLimitRatio = 0.7f;
    static constexpr float DefaultTwistSoftStiffness = 10000.0f;
    static constexpr float DefaultTwistSoftRatio = 0.7f;
    static constexpr float DefaultDisplayScale = 1.0f;
    /// 45 and 90 degrees and 0, in radians (single-precision pi).
    static const float DefaultSwingLimitAngle;
    static const float DefaultTwistAngle;
    static const float DefaultTwistOffset;

    // The stored attributes of the "Stiffness" accessors are named "Spring".
    XAttribute Swing1Stiffness() const { return Attribute(74); }
    XAttribute Swing1Damping() const { return Attribute(75); }
    XAttribute Swing1Restitution() const { return Attribute(76); }
    XAttribute Swing2Stiffness() const { return Attribute(77); }
    XAttribute Swing2Damping() const { return Attribute(78); }
    XAttribute Swing2Restitution() const { return Attribute(79); }
    XAttribute LowerTwistStiffness() const { return Attribute(80); }
    XAttribute LowerTwistDamping() const { return Attribute(81); }
    XAttribute LowerTwistRestitution() const { return Attribute(82); }
    XAttribute UpperTwistStiffness() const { return Attribute(83); }
    XAttribute UpperTwistDamping() const { return Attribute(84); }
    XAttribute UpperTwistRestitution() const { return Attribute(85); }
    XAttribute SoftSwing1Stiffness() const { return Attribute(86); }
    XAttribute SoftSwing2Stiffness() const { return Attribute(87); }
    XAttribute SoftTwistStiffness() const { return Attribute(88); }

    // XPhysicsJointLimit.cpp.
    /// The joint the limit refers to; empty when none.
    XPhysicsJoint PhysicsJoint() const;
    /// The transform or one of the limit's values is animated.
    bool IsPhysicsJointLimitAnimated() const;
    /// Re-makes the connections from the joint's matrices and, unless the
    /// joint's data source is its local matrix (the translation then comes
    /// through a matrix conversion), from its translation.
    XPhysicsJointLimit& Repair();

protected:
    /// The joint limit's defaults, then the name, colour, angles, springs,
    /// damping, restitution and soft limits.
    void onInitialize() override;
};
class XPhysicsJointLimitDef : public XTypedDef<XPhysicsJointLimitTable> {};

class XPhysicsConstraint : public XTypedObject<XPhysicsConstraintTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "physicsConstraint"
    static const XColour DefaultColour;    ///< (0, 0.75, 1, 1)
    static constexpr int DefaultMode = 0;  ///< "Physical"
    static constexpr float DefaultTranslationStiffness = 100000.0f;
    static constexpr float DefaultRotationStiffness = 5729.5776f;
    static constexpr float DefaultTranslationDamping = 0.0f;
    static constexpr float DefaultRotationDamping = 0.0f;
    static constexpr float DefaultForceLimit = 10.0f;
    static constexpr float DefaultTorqueLimit = 1.0f;
    static constexpr float DefaultRange = 0.1f;

    XAttribute TargetInputMatrix() const { return Attribute(51); }
    XAttribute TargetOutputMatrix() const { return Attribute(52); }
    XAttribute ConstraintEnabled() const { return Attribute(53); }
    /// 0 "Physical", 1 "Soft", 2 "Hard".
    XAttribute ConstraintMode() const { return Attribute(54); }
    XAttribute TargetBlendWeight() const { return Attribute(55); }
    XAttribute ShowCurrentFrame() const { return Attribute(56); }
    XAttribute ShowTargetFrame() const { return Attribute(57); }
    XAttribute WorkingRotationX() const { return Attribute(58); }
    XAttribute WorkingRotationY() const { return Attribute(59); }
    XAttribute WorkingRotationZ() const { return Attribute(60); }
    XAttribute TranslationXActive() const { return Attribute(61); }
    XAttribute TranslationYActive() const { return Attribute(62); }
    XAttribute TranslationZActive() const { return Attribute(63); }
    XAttribute RotationXActive() const { return Attribute(64); }
    XAttribute RotationYActive() const { return Attribute(65); }
    XAttribute RotationZActive() const { return Attribute(66); }
    XAttribute MaximumRange() const { return Attribute(67); }
    // The stored attributes of the "Stiffness" accessors are named "Spring".
    XAttribute TranslationStiffness() const { return Attribute(68); }
    XAttribute RotationStiffness() const { return Attribute(69); }
    XAttribute TranslationDamping() const { return Attribute(70); }
    XAttribute RotationDamping() const { return Attribute(71); }
    XAttribute ForceLimit() const { return Attribute(72); }
    XAttribute TorqueLimit() const { return Attribute(73); }
    XAttribute SpeedMultiplier() const { return Attribute(74); }
    XAttribute SpeedLimit() const { return Attribute(75); }
    XAttribute RelativeSpeedLimit() const { return Attribute(76); }

    // XPhysicsConstraint.cpp.
    /// The parent viewed as a physics joint.
    XPhysicsJoint PhysicsJoint() const;
    /// The object feeding TargetInputMatrix, as a transform; empty when
    /// the input is not connected.
    XTransform PhysicsConstraintTarget() const;
    /// The target transform's channels follow `target`'s world matrix (a
    /// trajectory's curve matrix) through a matrix conversion under the
    /// target, replacing what fed them; nothing unless both are valid.
    XTransform ConnectTarget(XTransform target);
    /// Deletes the matrix conversions feeding the target's channels and cuts
    /// every input of those channels; the target stays.
    XTransform DisconnectTarget();

protected:
    /// The transform's defaults, then identity, name, colour and the
    /// enabled constraint's values.
    void onInitialize() override;
};
class XPhysicsConstraintDef : public XTypedDef<XPhysicsConstraintTable> {};

extern template class XTypedObject<XPhysicsJointTable>;
extern template class XTypedDef<XPhysicsJointTable>;
extern template class XTypedObject<XPhysicsJointLimitTable>;
extern template class XTypedDef<XPhysicsJointLimitTable>;
extern template class XTypedObject<XPhysicsConstraintTable>;
extern template class XTypedDef<XPhysicsConstraintTable>;

} // namespace KQX
