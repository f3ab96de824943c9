#pragma once
/// \file
/// KQX::XJoint: the typed handle of one joint of a skeleton (sg::JointNode),
/// with its definition KQX::XJointDef (object type "Joint").
///
/// Accessors return the joint node's attributes at fixed indices (51 to 57;
/// below belong to the transform). `JointLimitReference` returns the
/// attribute "JointLimit", the reference to the joint's limit.
///
/// The joint-limit link: a joint has at most one limit. The joint's
/// "JointLimit" holds the limit and the limit's "Joint" holds the joint; the
/// limit is the joint's sibling, its "JointWorldMatrix" and
/// "JointLocalMatrix" take their input from the joint's matrices, and its
/// translation follows the joint's (directly, or through a matrix conversion
/// under the joint when the limit's data source is its local matrix).
/// Deleting a joint deletes its limit.

#include "core/objects/XTransform.h"
#include "core/values/XColour.h"
#include "scenegraph/nodetypes/JointNode.h"

namespace KQX {

class XJoint;
class XJointDef;
class XJointLimit;

struct XJointTable {
    using Handle = XJoint;
    using Base = XTransform;
    using Definition = XJointDef;
    static constexpr const wchar_t* ObjectType = L"Joint";
    using NodeTypes = XNodeTypeList<sg::JointNode>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XJoint : public XTypedObject<XJointTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;   ///< "joint"
    static const XColour DefaultBoneColour;  ///< (0.3, 0.3, 0.7, 1)
    static constexpr float DefaultBoneRadius = 0.008f;
    static constexpr float DefaultLocatorRadius = 0.015f;
    static constexpr int DefaultBoneDisplayStyle = 0;
    static constexpr int DefaultAxesDisplayStyle = 0;
    static constexpr int DefaultLocatorDisplayStyle = 2;

    XAttribute BoneRadius() const { return Attribute(51); }
    XAttribute LocatorRadius() const { return Attribute(52); }
    XAttribute BoneStyle() const { return Attribute(53); }
    XAttribute LocatorStyle() const { return Attribute(54); }
    XAttribute AxesStyle() const { return Attribute(55); }
    XAttribute Tags() const { return Attribute(56); }
    XAttribute JointLimitReference() const { return Attribute(57); }

    // The joint's limit (XJoint.cpp).
    /// The limit the joint refers to; an empty handle when none.
    XJointLimit JointLimit() const;
    bool HasJointLimit() const;
    /// Makes, wires, names (the joint's name + "Limit"), places and aligns a
    /// new limit beside the joint. Refused with an empty handle unless the
    /// joint is valid, has no limit and is exactly a "Joint" (physics joints
    /// get theirs elsewhere).
    XJointLimit CreateJointLimit();
    /// Moves `limit` from its joint to this one, keeping the world
    /// orientation of its moving frame; this joint's previous limit is
    /// deleted. The limit the joint already has changes nothing. Answers a
    /// copy of `limit`.
    XJointLimit AssignJointLimit(XJointLimit& limit);
    /// Forgets the limit; the limit object stays.
    XJoint& ClearJointLimit();
    /// Forgets the limit and deletes it (with what fed only the limit); the
    /// joint itself stays.
    XJoint& DeleteJointLimit();

    // The skeleton around the joint.
    /// The parent viewed as a joint (IsValid tells whether it is one).
    XJoint ParentJoint() const;
    /// Appends the children of type exactly "Joint" (no clearing).
    XJoint& ChildJoints(KQutils::Vector<XObject>& out);
    int ChildJointCount() const;
    /// The joint is the root joint of its character's kinematics skeleton.
    bool IsCharacterRootJoint() const;
    /// No child joints; never the character root.
    bool IsTerminatingJoint() const;
    /// Child joints; never the character root.
    bool IsIntermediateJoint() const;

protected:
    /// Ties a newly made `limit` to this joint: references both ways, the
    /// joint's matrices as its inputs, the joint's parent, the joint's name
    /// with `suffix`, and the joint's translation (through a matrix conversion
    /// of the local matrix when `throughLocalMatrix`); then places the limit
    /// at the joint, aligned to the first child. Shared by the kinematic and
    /// the physics joint.
    void tieNewJointLimit(XJointLimit& limit, const std::wstring& suffix, bool throughLocalMatrix);
    /// Moves `limit` from `previous` to this joint, keeping the moving frame
    /// where it is in the world.
    void takeOverJointLimit(XJointLimit& limit, const XJoint& previous);

    /// The limit goes with the joint.
    void onDelete() override;
    /// The transform's defaults, then the joint's name, identity, bone colour
    /// and display settings.
    void onInitialize() override;
};

class XJointDef : public XTypedDef<XJointTable> {};

extern template class XTypedObject<XJointTable>;
extern template class XTypedDef<XJointTable>;

} // namespace KQX
