// KQX::XCharacter and KQX::XKinematicsCharacter: the two skeletons of a
// character, the joints' equivalence between them, the switch between
// interactive and simulation mode and the redirection of tools.

#include "core/objects/XCharacterObjects.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XPhysicsObjects.h"

namespace KQX {

// Ties the simulated skeleton of a character to its animated one, or cuts it loose for a
// simulation. Both mode switches walk the physics joints, find the kinematics twin of each, and
// then change connections and animation inside one change block. The twin is sought through the
// constraint's connections first and through the object paths second. The path lookup uses the
// default names below as segments, so it works only while the two parts carry these names.
const std::wstring XCharacter::DefaultName = L"character";
const std::wstring XKinematicsCharacter::DefaultName = L"kinematics";
const std::wstring XPhysicsCharacter::DefaultName = L"physics";

namespace {

/// The path of `joint` with the segment right below its character's path
/// turned from `from` into `to`; "" when the joint lies in no character
/// or not under that segment. Only that one segment changes, so a joint
/// whose own name holds "physics" or "kinematics" (a default name such as
/// "physicsJoint") keeps it.
std::wstring equivalentPath(const XObject& joint, const std::wstring& from, const std::wstring& to)
{
    const XCharacter character = joint.Character();
    if (!character.IsValid())
        return std::wstring();
    const std::wstring prefix = character.Path() + XDatabase::ObjectPathSeparator;
    const std::wstring path = joint.Path();
    const std::wstring segment = prefix + from;
    // A matching start is not enough, since "physics2" also starts with "physics": the segment
    // must be followed by a separator or end the path. In the latter case the object is the part
    // itself.
    if (path.compare(0, segment.size(), segment) != 0 ||
        (path.size() > segment.size() && path.compare(segment.size(), 1, XDatabase::ObjectPathSeparator) != 0))
        return std::wstring();
    // With "/" standing for the separator, "character/physics/hip" becomes
    // "character/kinematics/hip"; everything after the segment is kept as it is.
    return prefix + to + path.substr(segment.size());
}

/// One of the constraint's targets is fed by `joint`.
bool drivenBy(const XKinematicsConstraint& constraint, const XObject& joint)
{
    const XAttribute inputs = constraint.InputMatrices();
    // Each element is a composite whose member 0 is the input followed back to its source object.
    // The first match ends the search.
    for (int i = 0; i < inputs.ArraySize(); ++i)
        if (inputs.Attribute(i).Attribute(0).InputObject() == joint)
            return true;
    return false;
}

// Compares exact type names, so joints and other transforms do not count as parts.
bool isCharacterPart(const XTransform& transform)
{
    const std::wstring type = transform.ObjectType();
    return type == XCharacter::TypeID || type == XKinematicsCharacter::TypeID || type == XPhysicsCharacter::TypeID;
}

} // namespace

// The kinematics character.

void XKinematicsCharacter::onInitialize()
{
    XTransform::onInitialize();
    SetColour(XJoint::DefaultBoneColour);
    SetName(DefaultName);
    SetIdentity();
    SetVisible(true);
}

XCharacter XKinematicsCharacter::Character() const
{
    return XCharacter(FindParentObject(XCharacter::TypeID, IsObjectType));
}

XJoint XKinematicsCharacter::CharacterRoot() const
{
    KQutils::Vector<XObject> joints;
    ChildObjects(joints, XJoint::TypeID, IsObjectType);
    if (!joints.empty())
        return XJoint(joints.front());
    // Reached only when no direct child is a joint. Both lists are tested for emptiness because
    // front() on an empty one is undefined.
    KQutils::Vector<XObject> transforms;
    ChildObjects(transforms, XTransform::TypeID, IsObjectType);
    return transforms.empty() ? XJoint() : XJoint(transforms.front());
}

// The character.

void XCharacter::onInitialize()
{
    XTransform::onInitialize();
    const XColour bone = XJoint::DefaultBoneColour, physics = XPhysicsJoint::DefaultColour;
    SetColour(XColour((bone.Red + physics.Red) / 2.0f, (bone.Green + physics.Green) / 2.0f,
                      (bone.Blue + physics.Blue) / 2.0f, 1.0f));
    SetName(DefaultName);
    SetIdentity();
    SetVisible(true);
    // IsEditable() reads index 51. A count of up to 51 means nothing sits there yet, so the
    // attribute is added; from 52 on, the one present is set instead of adding a second.
    if (AttributeCount() <= 51)
        AddBooleanAttribute(L"IsEditable", true);
    else
        IsEditable().SetBoolean(true);
}

XKinematicsCharacter XCharacter::KinematicsCharacter() const
{
    KQutils::Vector<XObject> parts;
    ChildObjects(parts, XKinematicsCharacter::TypeID, IsObjectType);
    return parts.empty() ? XKinematicsCharacter() : XKinematicsCharacter(parts.front());
}

XPhysicsCharacter XCharacter::PhysicsCharacter() const
{
    KQutils::Vector<XObject> parts;
    ChildObjects(parts, XPhysicsCharacter::TypeID, IsObjectType);
    return parts.empty() ? XPhysicsCharacter() : XPhysicsCharacter(parts.front());
}

bool XCharacter::IsEnvironmentCharacter() const { return Name() == XScene::EnvironmentCharacterName; }

XPhysicsJoint XCharacter::EquivalentPhysicsJoint(const XJoint& joint) const
{
    // The character comes from the joint, not from this handle, so the result lies in the joint's
    // own character.
    const std::wstring path =
        equivalentPath(joint, XKinematicsCharacter::DefaultName, XPhysicsCharacter::DefaultName);
    return path.empty() ? XPhysicsJoint() : XPhysicsJoint(joint.Character().Database().Object(path));
}

XJoint XCharacter::EquivalentKinematicsJoint(const XPhysicsJoint& joint) const
{
    // Follows the connections upstream: joint, constraint, target, the conversion feeding the
    // target, and the object feeding that conversion. An invalid handle at any step leads to the
    // path lookup. Only the input of TranslationX is asked, so a conversion that feeds just other
    // channels is not found.
    if (const XPhysicsConstraint constraint = joint.PhysicsConstraint(); constraint.IsValid())
        if (const XTransform target = constraint.PhysicsConstraintTarget(); target.IsValid())
            if (const XMatrixConversion conversion(target.TranslationX().InputObject()); conversion.IsValid())
                if (const XJoint kinematics(conversion.InputMatrix().InputObject()); kinematics.IsValid())
                    return kinematics;
    const std::wstring path =
        equivalentPath(joint, XPhysicsCharacter::DefaultName, XKinematicsCharacter::DefaultName);
    // A physics joint may have no kinematic twin (a floor added on its own):
    // looked up without the error line a missing path logs.
    XSceneGraph* graph = joint.Character().Database().SceneGraph();
    return path.empty() || !graph ? XJoint() : XJoint(XObject(graph->Node(path)));
}

KQutils::Vector<XObject> XCharacter::physicsJoints() const
{
    KQutils::Vector<XObject> joints;
    const XPhysicsCharacter physics = PhysicsCharacter();
    if (physics.IsValid())
        physics.DescendantObjects(joints, XPhysicsJoint::TypeID, IsObjectType);
    return joints;
}

void XCharacter::disconnectInternalConstraints()
{
    for (const XObject& object : physicsJoints()) {
        const XPhysicsJoint joint(object);
        const XJoint kinematics = EquivalentKinematicsJoint(joint);
        if (!kinematics.IsValid())
            continue;
        for (XAttribute channel : {joint.TranslationX(), joint.TranslationY(), joint.TranslationZ(),
                                   joint.RotationX(), joint.RotationY(), joint.RotationZ()}) {
            // A channel is cut only if its constraint has this joint's own twin among its inputs;
            // a constraint fed by other objects alone keeps its connection.
            const XKinematicsConstraint constraint = XKinematicsConstraint::Feeding(channel);
            if (constraint.IsValid() && drivenBy(constraint, kinematics))
                channel.DisconnectInput();
        }
    }
}

void XCharacter::initializeSimulatedAnimation()
{
    const float rate = Scene().SceneSettings().SimulationRate().Float();
    for (const XObject& object : physicsJoints()) {
        XTransform joint(object);
        // Existing animation is cleared first, so the joint starts from fresh curves at the
        // scene's rate and keeps no keys from an earlier run.
        joint.ClearAnimation();
        joint.InitializeAnimation(rate);
    }
}

XCharacter& XCharacter::SetSimulationMode()
{
    // The block is opened before the first change so that both steps fall into it. The cuts come
    // first, so the new animation is set up on channels the kinematics joints no longer drive.
    XChangeBlock block(Database(), L"Set simulation mode");
    disconnectInternalConstraints();
    initializeSimulatedAnimation();
    return *this;
}

XCharacter& XCharacter::SetInteractiveMode()
{
    XChangeBlock block(Database(), std::wstring());
    for (const XObject& object : physicsJoints()) {
        XPhysicsJoint joint(object);
        const XJoint kinematics = EquivalentKinematicsJoint(joint);
        if (!kinematics.IsValid() || !joint.IsValid())
            continue;
        // The joint's animation is removed before the pose is set, so the twin's world matrix is
        // not applied to channels that still carry simulated curves.
        joint.ClearAnimation();
        joint.SetWorldMatrix(kinematics.WorldMatrix().Matrix());
        KQutils::Vector<XObject> fed;
        // The outputs are gathered into a list of their own because the loop deletes conversions
        // and makes constraints, which changes connections while it runs.
        kinematics.WorldMatrix().OutputObjects(fed);
        for (const XObject& output : fed) {
            XKinematicsConstraint constraint(output);
            if (!constraint.IsValid())
                continue;
            XMatrixConversion conversion(constraint.LocalMatrix().OutputObject(0));
            if (!conversion.IsValid())
                continue;
            // One connected channel is enough to leave the constraint alone. After simulation mode
            // has cut all six, none has an output and the constraint is rebuilt; if only RotationY
            // is still connected, it stays.
            bool drives = false;
            for (const XAttribute& channel : {conversion.TranslationX(), conversion.TranslationY(),
                                              conversion.TranslationZ(), conversion.RotationX(),
                                              conversion.RotationY(), conversion.RotationZ()})
                drives = drives || channel.OutputObject(0).IsValid();
            if (drives)
                continue;
            // The idle conversion goes before Constrain links the pair again, so it does not
            // linger without outputs.
            conversion.Delete();
            constraint.Constrain(joint, kinematics);
        }
    }
    return *this;
}

XCharacter& XCharacter::OnBeginMove(XTransform& transform)
{
    // The parameter is also the result: the caller's handle is replaced, and the tool goes on with
    // the root joint.
    if (isCharacterPart(transform))
        transform = KinematicsCharacter().CharacterRoot();
    return *this;
}

XCharacter& XCharacter::OnBeginRotate(XTransform& transform) { return OnBeginMove(transform); }

XCharacter& XCharacter::OnBeginScale(XTransform& transform)
{
    // The switch comes before the type test, so scaling any transform passed here ends simulation
    // mode, even one that is no part of a character.
    SetInteractiveMode();
    if (isCharacterPart(transform))
        transform = XTransform(XSceneObject::Undefined);
    return *this;
}

} // namespace KQX
