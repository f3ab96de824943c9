// KQX::XJoint: the joint's defaults, its link with its limit, and where it
// stands in its character's skeleton.

#include "core/objects/XJoint.h"

#include "core/database/XDatabase.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJointLimit.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"

namespace KQX {

// Ties a joint and its limit together through references on both sides and through inputs that
// feed the joint's matrices and translation to the limit. New limits are wired by tieNewJointLimit
// and existing ones by takeOverJointLimit; both set the references and inputs before they work out
// the limit's frames. Removal goes through DeleteJointLimit, which AssignJointLimit also calls
// before it takes another limit. The skeleton tests count children of the exact joint type and
// compare the joint with the root found through its character.
const std::wstring XJoint::DefaultName = L"joint";
const XColour XJoint::DefaultBoneColour(0.3f, 0.3f, 0.7f, 1.0f);

namespace {

/// The root joint of the character's kinematics skeleton: the kinematics
/// character's first child of type "Joint", else its first "Transform"
/// (which then answers no joint).
XObject characterRootJoint(const XObject& character)
{
    // An empty character needs no test: searching an empty handle finds no children and yields
    // another empty handle, down to the result. FindChildObject falls back to supporting types, so
    // a derived joint can be found when no exact one exists.
    const XObject kinematics = character.FindChildObject(XKinematicsCharacter::TypeID, IsObjectType);
    const XObject joint = kinematics.FindChildObject(XJoint::TypeID, IsObjectType);
    return joint.IsValid() ? joint : kinematics.FindChildObject(XTransform::TypeID, IsObjectType);
}

/// Each of the limit's translation channels takes its input from the
/// joint's channel of the same name.
void followTranslation(const XJointLimit& limit, const XJoint& joint)
{
    limit.TranslationX().ConnectInputTo(joint.TranslationX());
    limit.TranslationY().ConnectInputTo(joint.TranslationY());
    limit.TranslationZ().ConnectInputTo(joint.TranslationZ());
}

} // namespace

void XJoint::onInitialize()
{
    // The base runs first so that the values set below have the last word.
    XTransform::onInitialize();
    SetName(DefaultName);
    SetVisible(true);
    SetIdentity();
    SetColour(DefaultBoneColour);
    BoneRadius().SetFloat(DefaultBoneRadius);
    LocatorRadius().SetFloat(DefaultLocatorRadius);
    BoneStyle().SetEnumeration(DefaultBoneDisplayStyle);
    AxesStyle().SetEnumeration(DefaultAxesDisplayStyle);
    LocatorStyle().SetEnumeration(DefaultLocatorDisplayStyle);
}

void XJoint::onDelete()
{
    if (XJointLimit limit = JointLimit(); limit.IsValid())
        limit.Delete();
}

XJointLimit XJoint::JointLimit() const { return XJointLimit(JointLimitReference().ObjectRef()); }

bool XJoint::HasJointLimit() const { return JointLimit().IsValid(); }

XJointLimit XJoint::CreateJointLimit()
{
    if (!IsValid() || HasJointLimit() || !IsType(TypeID))
        return XJointLimit();
    XJointLimit limit(Database().CreateObject(XJointLimit::TypeID));
    // The new limit's own data source, read straight after creation, decides whether its
    // translation comes through a matrix conversion or directly from the joint's channels.
    tieNewJointLimit(limit, XJointLimit::DefaultSuffix,
                     limit.TransformDataSource().Enumeration() == XTransform::LocalMatrixSource);
    return limit;
}

void XJoint::tieNewJointLimit(XJointLimit& limit, const std::wstring& suffix, bool throughLocalMatrix)
{
    // This reference must be set before AlignJointLimit at the end, which finds the joint through
    // it and would otherwise return without aligning.
    limit.JointReference().SetObjectRef(*this);
    limit.JointWorldMatrix().ConnectInputTo(WorldMatrix());
    limit.JointLocalMatrix().ConnectInputTo(LocalMatrix());
    limit.SetParent(Parent());
    limit.SetName(Name() + suffix);
    JointLimitReference().SetObjectRef(limit);
    if (throughLocalMatrix) {
        // The conversion splits the joint's local matrix into the three translation channels that
        // feed the limit.
        XMatrixConversion conversion(Database().CreateObject(XMatrixConversion::TypeID));
        conversion.InputMatrix().ConnectInputTo(LocalMatrix());
        conversion.TranslationX().ConnectOutputTo(limit.TranslationX());
        conversion.TranslationY().ConnectOutputTo(limit.TranslationY());
        conversion.TranslationZ().ConnectOutputTo(limit.TranslationZ());
        conversion.SetParent(*this, true);
    } else {
        followTranslation(limit, *this);
    }
    // The limit first takes the joint's full world frame, after its parent is settled. If the
    // joint has no child transform to aim at, the alignment below returns early and this frame
    // stands.
    limit.SetWorldMatrix(WorldMatrix().Matrix());
    limit.AlignJointLimit(XAxis, AlignToFirstChild);
}

XJointLimit XJoint::AssignJointLimit(XJointLimit& limit)
{
    // Deleting the present limit first would delete the very limit asked
    // for: assigning a joint its own limit changes nothing.
    if (limit.IsValid() && limit == JointLimit())
        return limit;
    // This runs before the validity test, so assigning an invalid limit still removes the present
    // one, just as DeleteJointLimit does.
    DeleteJointLimit();
    if (!limit.IsValid())
        return limit;
    // limit.Joint() is evaluated here, before takeOverJointLimit overwrites the reference it
    // reads.
    takeOverJointLimit(limit, limit.Joint());
    return limit;
}

void XJoint::takeOverJointLimit(XJointLimit& limit, const XJoint& previous)
{
    // Offset times joint world gives the moving frame in world space. It is worked out while the
    // offset still belongs to the previous joint; the end of the method turns it back into an
    // offset.
    XMatrix movingFrame = limit.MovingOffsetMatrix().Matrix();
    movingFrame.Multiply(previous.WorldMatrix().Matrix());
    previous.JointLimitReference().ClearObjectRef();
    limit.JointReference().SetObjectRef(*this);
    JointLimitReference().SetObjectRef(limit);
    limit.JointWorldMatrix().ConnectInputTo(WorldMatrix());
    limit.JointLocalMatrix().ConnectInputTo(LocalMatrix());
    limit.SetParent(Parent());
    limit.TranslationX().SetFloat(TranslationX().Float());
    limit.TranslationY().SetFloat(TranslationY().Float());
    limit.TranslationZ().SetFloat(TranslationZ().Float());
    followTranslation(limit, *this);
    XMatrix inverse = WorldMatrix().Matrix();
    // Multiplying by the inverse of this joint's world matrix expresses the kept frame relative to
    // this joint. For turns about one shared axis, an offset of 10 degrees on a joint at 30 is 40
    // in the world; on a joint at 25 it becomes an offset of 15.
    movingFrame.Multiply(inverse.Invert());
    const XVector3 offset = movingFrame.RotationEulerAngles();
    limit.MovingOffsetX().SetFloat(offset.X());
    limit.MovingOffsetY().SetFloat(offset.Y());
    limit.MovingOffsetZ().SetFloat(offset.Z());
}

XJoint& XJoint::ClearJointLimit()
{
    // Only the joint's side is cleared: the limit still refers to this joint and keeps its inputs
    // from it.
    JointLimitReference().ClearObjectRef();
    return *this;
}

XJoint& XJoint::DeleteJointLimit()
{
    // The handle is fetched before the reference is cleared; afterwards JointLimit() could no
    // longer find the limit to delete.
    XJointLimit limit = JointLimit();
    JointLimitReference().ClearObjectRef();
    // The limit cuts its inputs from this joint as it goes (XJointLimit::onDelete).
    if (limit.IsValid())
        limit.Delete();
    return *this;
}

XJoint XJoint::ParentJoint() const { return XJoint(Parent()); }

XJoint& XJoint::ChildJoints(KQutils::Vector<XObject>& out)
{
    ChildObjects(out, TypeID, IsObjectType);
    return *this;
}

int XJoint::ChildJointCount() const
{
    KQutils::Vector<XObject> children;
    ChildObjects(children, TypeID, IsObjectType);
    return static_cast<int>(children.size());
}

bool XJoint::IsCharacterRootJoint() const { return *this == characterRootJoint(Character()); }

// Apart from the character root, each joint is either terminating or intermediate. In a chain
// root, knee, foot, the knee has one child joint and is intermediate, the foot has none and is
// terminating, and the root is neither, even without children.
bool XJoint::IsTerminatingJoint() const { return !IsCharacterRootJoint() && ChildJointCount() == 0; }

bool XJoint::IsIntermediateJoint() const { return !IsCharacterRootJoint() && ChildJointCount() != 0; }

} // namespace KQX
