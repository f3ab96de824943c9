// KQX::XPhysicsJoint: the physics joint's defaults, the bodies, constraints
// and limit it owns, where it stands in its physics skeleton, and turning a
// loose physics skeleton into a character.

#include "core/objects/XPhysicsObjects.h"

#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XShapes.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"

namespace KQX {

// Sets up physics joints and manages what belongs to them: bodies under child transforms,
// constraints as direct children, and a limit reached through a reference attribute. The queries
// walk the scene at each call instead of keeping lists, so they show the hierarchy as it stands at
// that moment. Constraint targets live apart from the joint, in a folder under the physics
// character, which is why deleting constraints has to deal with targets separately. Making or
// handing over a limit leans on the XJoint helpers, and Characterize gives a loose skeleton the
// character that the constraint code relies on.
const std::wstring XPhysicsJoint::DefaultName = L"physicsJoint";
const std::wstring XPhysicsJoint::DefaultConstraintSuffix = L"physicsConstraint";
const std::wstring XPhysicsJoint::DefaultTargetTransformSuffix = L"physicsConstraintTarget";
const std::wstring XPhysicsJoint::DefaultTargetHandleSuffix = L"physicsConstraintHandle";
const std::wstring XPhysicsJoint::DefaultTargetHandleFolder = L"physicsConstraintTargets";
const std::wstring XPhysicsJoint::DefaultDriveType = L"SlerpDrive";
const XColour XPhysicsJoint::DefaultColour(0.2f, 0.7843f, 0.2f, 1.0f);

namespace {

/// The handle box of a constraint target: drawn as edges, highlighted as a
/// wireframe.
constexpr int kEdgesDisplay = 3;
constexpr int kWireframeHighlight = 1;

// Builds a temporary list just to take its size, so a caller that also needs the children should
// list them once and use that size.
int childCount(const XObject& object, const std::wstring& typeName)
{
    KQutils::Vector<XObject> children;
    object.ChildObjects(children, typeName, IsObjectType);
    return static_cast<int>(children.size());
}

// The search goes by type and not by name, so renaming the physics character does not hide it.
XPhysicsCharacter physicsCharacterOf(const XObject& character)
{
    return XPhysicsCharacter(character.FindChildObject(XPhysicsCharacter::TypeID, IsObjectType));
}

} // namespace

void XPhysicsJoint::onInitialize()
{
    // The base runs first because the values below replace some that it may have set; calling it
    // later could overwrite them.
    XJoint::onInitialize();
    SetName(DefaultName);
    SetIdentity();
    SetColour(DefaultColour);
    SetVisible(true);
    ShowActiveDrive().SetBoolean(false);
    BoneRadius().SetFloat(DefaultBoneRadius);
    LocatorRadius().SetFloat(DefaultLocatorRadius);
    AxesStyle().SetEnumeration(DefaultAxesDisplayStyle);
    BoneStyle().SetEnumeration(DefaultBoneDisplayStyle);
    LocatorStyle().SetEnumeration(DefaultLocatorDisplayStyle);
    MotionEnabled().SetBoolean(true);
    LinearDamping().SetFloat(DefaultWorldDamping);
    AngularDamping().SetFloat(DefaultWorldDamping);
    MaxAngularVelocity().SetFloat(DefaultMaximumAngularVelocity);
    SwingStiffness().SetFloat(DefaultStiffness);
    SwingDamping().SetFloat(DefaultDamping);
    TwistStiffness().SetFloat(DefaultStiffness);
    TwistDamping().SetFloat(DefaultDamping);
    // An enumeration is set by its value name; a string write would leave
    // it at its first value.
    DriveType().SetEnumeration(DefaultDriveType);
    // The drive starts switched off, yet blend weight 1, stiffness 1000000 and damping 0 are
    // filled in, ready for when DriveEnabled is set.
    DriveEnabled().SetBoolean(false);
    DriveBlendWeight().SetFloat(DefaultDriveBlendWeight);
    // Swing, twist and slerp values are all written, so changing DriveType later does not land on
    // a stiffness nobody has set.
    DriveSwingStiffness().SetFloat(DefaultDriveStiffness);
    DriveTwistStiffness().SetFloat(DefaultDriveStiffness);
    DriveSwingDamping().SetFloat(DefaultDriveDamping);
    DriveTwistDamping().SetFloat(DefaultDriveDamping);
    DriveSlerpStiffness().SetFloat(DefaultDriveStiffness);
    DriveSlerpDamping().SetFloat(DefaultDriveDamping);
}

// The limit is tied to the joint by reference and is not its child, so it needs a Delete of its
// own; the validity test covers a joint without one.
void XPhysicsJoint::onDelete()
{
    if (XPhysicsJointLimit limit = PhysicsJointLimit(); limit.IsValid())
        limit.Delete();
}

XPhysicsJoint XPhysicsJoint::ParentPhysicsJoint() const { return XPhysicsJoint(Parent()); }

XPhysicsJoint& XPhysicsJoint::ChildPhysicsJoints(KQutils::Vector<XObject>& out)
{
    ChildObjects(out, TypeID, IsObjectType);
    return *this;
}

int XPhysicsJoint::ChildPhysicsJointCount() const { return childCount(*this, TypeID); }

// Walks two levels: the child transforms, then the bodies under each. A joint with two child
// transforms holding one and two bodies yields three entries, the first transform's body in front.
XPhysicsJoint& XPhysicsJoint::PhysicsBodies(KQutils::Vector<XObject>& out)
{
    out.clear();
    KQutils::Vector<XObject> transforms;
    ChildTransforms(transforms);
    for (const XObject& transform : transforms) {
        if (!XTransform(transform).IsValid())
            continue;
        // A fresh list for each transform matters because ChildObjects appends: a shared one would
        // push the earlier transforms' bodies again.
        KQutils::Vector<XObject> bodies;
        transform.ChildObjects(bodies, XPhysicsBody::TypeID, IsObjectType);
        for (const XObject& body : bodies)
            if (XPhysicsBody(body).IsValid())
                out.push_back(body);
    }
    return *this;
}

int XPhysicsJoint::PhysicsBodyCount() const
{
    KQutils::Vector<XObject> bodies;
    // PhysicsBodies is not const, so it is called on a copy of this handle; the copy refers to the
    // same joint and finds the same bodies.
    XPhysicsJoint(*this).PhysicsBodies(bodies);
    return static_cast<int>(bodies.size());
}

XPhysicsBody XPhysicsJoint::PhysicsBody() const
{
    KQutils::Vector<XObject> bodies;
    XPhysicsJoint(*this).PhysicsBodies(bodies);
    return bodies.empty() ? XPhysicsBody() : XPhysicsBody(bodies[0]);
}

XPhysicsJoint& XPhysicsJoint::PhysicsConstraints(KQutils::Vector<XObject>& out)
{
    ChildObjects(out, XPhysicsConstraint::TypeID, IsObjectType);
    return *this;
}

int XPhysicsJoint::PhysicsConstraintCount() const { return childCount(*this, XPhysicsConstraint::TypeID); }

XPhysicsConstraint XPhysicsJoint::PhysicsConstraint(int index) const
{
    KQutils::Vector<XObject> constraints;
    ChildObjects(constraints, XPhysicsConstraint::TypeID, IsObjectType);
    // The negative test must come before the cast to size_t, where -1 would turn into a huge
    // index. With two constraints, 0 and 1 are answered, while -1 and 2 give an empty handle.
    if (index < 0 || index >= static_cast<int>(constraints.size()))
        return XPhysicsConstraint();
    return XPhysicsConstraint(constraints[static_cast<size_t>(index)]);
}

XPhysicsConstraint XPhysicsJoint::PhysicsConstraint() const { return PhysicsConstraint(0); }

XPhysicsJointLimit XPhysicsJoint::PhysicsJointLimit() const
{
    return XPhysicsJointLimit(JointLimitReference().ObjectRef());
}

XPhysicsJointLimit XPhysicsJoint::JointLimit() const { return PhysicsJointLimit(); }

bool XPhysicsJoint::HasPhysicsJointLimit() const { return PhysicsJointLimit().IsValid(); }

XPhysicsJoint& XPhysicsJoint::CollisionGroups(KQutils::Vector<XObject>& out)
{
    out.clear();
    Scene().CollisionGroups().FindDescendantObject(*this, out);
    return *this;
}

// Being the root is decided by what the physics character names as its root, not by the lack of a
// parent joint.
bool XPhysicsJoint::IsCharacterRootPhysicsJoint() const
{
    return *this == physicsCharacterOf(Character()).CharacterRoot();
}

// In a chain of three joints the first is the root, the second intermediate and the third
// terminating. A skeleton of one joint has a root that is neither of the other two, since the root
// test excludes it despite its having no children.
bool XPhysicsJoint::IsTerminatingPhysicsJoint() const
{
    return !IsCharacterRootPhysicsJoint() && ChildPhysicsJointCount() == 0;
}

bool XPhysicsJoint::IsIntermediatePhysicsJoint() const
{
    return !IsCharacterRootPhysicsJoint() && ChildPhysicsJointCount() != 0;
}

bool XPhysicsJoint::IsPhysicsAnimated() const
{
    if (!IsValid())
        return false;
    // The list is kept by hand: an attribute added to the joint counts as physics animation only
    // once it is named here.
    for (const XAttribute& attribute :
         {MotionEnabled(), LinearDamping(), AngularDamping(), SwingStiffness(), SwingDamping(), TwistStiffness(),
          TwistDamping(), DriveEnabled(), DriveBlendWeight(), DriveSwingStiffness(), DriveSwingDamping(),
          DriveTwistStiffness(), DriveTwistDamping()})
        if (attribute.IsAnimated())
            return true;
    return false;
}

bool XPhysicsJoint::IsPhysicsBodyAnimated() const
{
    if (!IsValid())
        return false;
    KQutils::Vector<XObject> bodies;
    XPhysicsJoint(*this).PhysicsBodies(bodies);
    for (const XObject& body : bodies)
        if (XPhysicsBody(body).IsPhysicsAnimated())
            return true;
    return false;
}

XPhysicsBody XPhysicsJoint::CreatePhysicsBody()
{
    XPhysicsBody body(Scene().CreateObject(XPhysicsBody::TypeID));
    XTransform transform = body.Transform();
    // The body hangs on this transform and not on the joint itself, which is the layout
    // PhysicsBodies searches. Identity is set after parenting, so the transform ends up on the
    // joint.
    transform.SetParent(*this);
    transform.SetName(XPhysicsBody::DefaultTransformName);
    transform.SetIdentity();
    transform.SetColour(XPhysicsBody::DefaultColour);
    return body;
}

XPhysicsConstraint XPhysicsJoint::CreatePhysicsConstraint()
{
    // Read once and given to both the constraint and its target, so the two start out coinciding.
    const XMatrix world = WorldMatrix().Matrix();
    XPhysicsConstraint constraint(CreateObject(XPhysicsConstraint::TypeID));
    constraint.SetName(DefaultConstraintSuffix);
    constraint.ConstraintEnabled().SetBoolean(false);
    constraint.SetWorldMatrix(world);

    // All targets of one character share one hidden folder.
    const XPhysicsCharacter physics = physicsCharacterOf(Character());
    // The folder is found by name, so renaming it makes the next call create a second one. It
    // hangs on the physics character, so the joint must already belong to a character;
    // Characterize provides one for a loose skeleton.
    XTransform folder(physics.Child(DefaultTargetHandleFolder));
    if (!folder.IsValid()) {
        folder = XTransform(physics.CreateObject(XTransform::TypeID));
        folder.SetName(DefaultTargetHandleFolder);
        folder.SetIdentity();
        folder.SetVisible(false);
    }

    XTransform target(Scene().CreateObject(XTransform::TypeID));
    target.SetParent(folder);
    target.SetName(DefaultTargetTransformSuffix);
    // Set after parenting, so the target lands on the joint wherever the folder stands.
    target.SetWorldMatrix(world);
    target.SetVisible(true);
    // This connection is also how PhysicsConstraintTarget finds the target again, there being no
    // separate record of it.
    constraint.TargetInputMatrix().ConnectInputTo(target.WorldMatrix());

    XPrimitive handle(target.CreateObject(XPrimitive::TypeID));
    handle.SetName(DefaultTargetHandleSuffix);
    handle.SetVisible(true);
    handle.DisplayStyle().SetEnumeration(kEdgesDisplay);
    handle.HighlightStyle().SetEnumeration(kWireframeHighlight);
    handle.Width().SetFloat(DefaultHandleSize);
    handle.Height().SetFloat(DefaultHandleSize);
    handle.Length().SetFloat(DefaultHandleSize);
    handle.SetColour(XPhysicsConstraint::DefaultColour);
    return constraint;
}

XPhysicsConstraint XPhysicsJoint::CreatePhysicsConstraint(XTransform& target)
{
    XPhysicsConstraint constraint = CreatePhysicsConstraint();
    // The constraint goes on reading its own target transform; the caller's transform merely
    // drives that one's channels.
    constraint.ConnectTarget(target);
    return constraint;
}

XPhysicsJointLimit XPhysicsJoint::CreatePhysicsJointLimit()
{
    // The joint holds a single limit reference, so a second limit would displace the first;
    // replacing one is the work of AssignPhysicsJointLimit.
    if (!IsValid() || HasPhysicsJointLimit())
        return XPhysicsJointLimit();
    XPhysicsJointLimit limit(Scene().CreateObject(XPhysicsJointLimit::TypeID));
    // The flag marks a joint fed by its local matrix, the same case in which
    // XPhysicsJointLimit::Repair leaves the translation channels alone.
    tieNewJointLimit(limit, XPhysicsJointLimit::DefaultSuffix,
                     TransformDataSource().Enumeration() == XTransform::LocalMatrixSource);
    return limit;
}

XPhysicsJointLimit XPhysicsJoint::CreateJointLimit() { return CreatePhysicsJointLimit(); }

XPhysicsJointLimit XPhysicsJoint::AssignPhysicsJointLimit(XPhysicsJointLimit& limit)
{
    // Deleting the present limit first would delete the very limit asked
    // for: assigning a joint its own limit changes nothing.
    if (limit.IsValid() && limit == PhysicsJointLimit())
        return limit;
    // Runs before the validity test on purpose of the result: passing an invalid handle simply
    // removes the present limit.
    DeletePhysicsJointLimit();
    if (!limit.IsValid())
        return limit;
    // The former owner is read from the limit as an argument, before the takeover can change what
    // the limit refers to.
    takeOverJointLimit(limit, limit.PhysicsJoint());
    return limit;
}

XPhysicsJoint& XPhysicsJoint::DeletePhysicsJointLimit()
{
    XJoint::DeleteJointLimit();
    return *this;
}

XPhysicsJoint& XPhysicsJoint::DeletePhysicsBodies()
{
    KQutils::Vector<XObject> bodies;
    // The bodies are collected before the first is deleted, so the deletions do not disturb the
    // walk over the children.
    PhysicsBodies(bodies);
    for (XObject& body : bodies)
        body.Delete();
    return *this;
}

XPhysicsJoint& XPhysicsJoint::DeletePhysicsConstraints()
{
    KQutils::Vector<XObject> constraints;
    PhysicsConstraints(constraints);
    for (const XObject& object : constraints) {
        XPhysicsConstraint constraint(object);
        // Has to be fetched while TargetInputMatrix is still connected, as the target is known
        // only through that input.
        XTransform target = constraint.PhysicsConstraintTarget();
        if (target.IsValid() && target.IsType(XTransform::TypeID)) {
            // What the target follows through a matrix conversion is cut
            // first: deleting the target takes along the input objects that
            // drive nothing else, and the followed transform (a kinematic
            // joint, say) would be one.
            for (const XAttribute& channel : {target.TranslationX(), target.TranslationY(), target.TranslationZ(),
                                              target.RotationX(), target.RotationY(), target.RotationZ()})
                if (XMatrixConversion conversion(channel.InputObject()); conversion.IsValid())
                    conversion.InputMatrix().DisconnectInput();
            target.Delete();
        }
        // A target of another kind (a joint, a trajectory) stays: deleting
        // the constraint would otherwise take along an input that drives
        // nothing else.
        constraint.TargetInputMatrix().DisconnectInput();
        constraint.Delete();
    }
    return *this;
}

// Only the enabled flag changes; targets and connections stay, so a constraint can be switched on
// again as it was.
XPhysicsJoint& XPhysicsJoint::DisablePhysicsConstraints()
{
    KQutils::Vector<XObject> constraints;
    PhysicsConstraints(constraints);
    for (const XObject& constraint : constraints)
        XPhysicsConstraint(constraint).ConstraintEnabled().SetBoolean(false);
    return *this;
}

XCharacter XPhysicsJoint::Characterize()
{
    // Makes a repeated call harmless: a joint already in a character gets that one back and
    // nothing is built.
    if (XCharacter existing = Character(); existing.IsValid())
        return existing;
    XPhysicsJoint root(FindAncestor(TypeID, IsObjectType));
    const XMatrix world = root.WorldMatrix().Matrix();
    XCharacter character(Scene().CreateObject(XCharacter::TypeID));
    XTransform kinematics(character.CreateObject(XKinematicsCharacter::TypeID));
    XTransform physics(character.CreateObject(XPhysicsCharacter::TypeID));
    // The character is placed before its two children, since moving a parent afterwards could
    // carry them off the root's position.
    character.SetWorldMatrix(world);
    kinematics.SetWorldMatrix(world);
    physics.SetWorldMatrix(world);
    kinematics.SetColour(XJoint::DefaultBoneColour);
    physics.SetColour(DefaultColour);
    // Comes last, when the physics character already stands at the root's world matrix. The whole
    // skeleton moves with its root, not just the part below this joint.
    root.SetParent(physics);
    return character;
}

} // namespace KQX
