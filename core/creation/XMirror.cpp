/*
 * Mirrors the first selected object, with the tree below it, across a world axis. A run picks the
 * source and the target parent, copies the source, and walks model and copy side by side to
 * reflect transforms, swap name tokens and join groups; then it moves the copy to its parent,
 * drops copied physics constraints and rebuilds the joint limits. The steps share m_source,
 * m_mirror, m_targetParent and m_mirrorOffset, and their order matters: the limits find copied
 * children by mirrored name, so the renaming has to come first. A joint limit as source is not
 * copied; its settings go to the counterpart joint's limit.
 */
#include "core/creation/XMirror.h"

#include "core/application/XScene.h"
#include "core/creation/XMirrorTokens.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <algorithm>

namespace KQX {

namespace {

constexpr float HalfTurn = 3.1415927f;

/// Every occurrence of `from` in `text` replaced by `to`, scanning left to
/// right and going on after each inserted replacement; an empty `from`
/// replaces nothing.
std::wstring replaceEvery(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // An empty pattern is found at every position, so without this test the loop below would not
    // end.
    if (from.empty())
        return text;
    // Resuming behind the inserted text keeps the loop finite when `to` contains `from`: replacing
    // "L" by "LL" in "L1" gives "LL1" and stops.
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// An axis option's value, clamped to the option's three axes: a value
/// from a file or a script outside them would reflect nothing and leave
/// the limit frames reversed.
int axisOf(const XAttribute& option)
{
    return std::clamp(option.Enumeration(), int(XMatrix::MirrorX), int(XMatrix::MirrorZ));
}

/// Writes the XYZ Euler angles of `m` into three channels.
void writeAngles(const XMatrix& m, const XAttribute& x, const XAttribute& y, const XAttribute& z)
{
    const XVector3 angles = m.RotationEulerAngles();
    XAttribute(x).SetFloat(angles.X());
    XAttribute(y).SetFloat(angles.Y());
    XAttribute(z).SetFloat(angles.Z());
}

/// The children of both objects paired by index, up to the smaller count.
template <typename Visit>
void forChildPairs(const XObject& model, const XObject& copy, Visit&& visit)
{
    // Relies on the copy keeping its children in the model's order. The count is read once, so a
    // visitor must not add or remove children of either object.
    const int count = std::min(model.ChildCount(), copy.ChildCount());
    for (int i = 0; i < count; ++i) {
        XObject copyChild = copy.Child(i);
        visit(model.Child(i), copyChild);
    }
}

/// The world matrix of the object's nearest transform above it; the
/// identity at the top.
XMatrix worldAbove(const XTransform& transform)
{
    const XTransform parent = transform.ParentTransform();
    return parent.IsValid() ? parent.WorldMatrix().Matrix() : XMatrix();
}

// The settings a mirrored limit takes over from its model, in copying order.
using LimitSetting = XAttribute (XJointLimit::*)() const;
constexpr LimitSetting LimitSettings[] = {
    &XJointLimit::LimitType,     &XJointLimit::RotationX,     &XJointLimit::RotationY,      &XJointLimit::RotationZ,
    &XJointLimit::PreRotationX,  &XJointLimit::PreRotationY,  &XJointLimit::PreRotationZ,   &XJointLimit::PostRotationX,
    &XJointLimit::PostRotationY, &XJointLimit::PostRotationZ, &XJointLimit::MovingOffsetX,  &XJointLimit::MovingOffsetY,
    &XJointLimit::MovingOffsetZ, &XJointLimit::ShowFixedAxes, &XJointLimit::ShowMovingAxes, &XJointLimit::DisplayScale,
    &XJointLimit::Visible,
};
constexpr LimitSetting LimitSwitchesAndAngles[] = {
    &XJointLimit::Swing1Active,    &XJointLimit::Swing2Active,    &XJointLimit::Swing1Angle,
    &XJointLimit::Swing2Angle,     &XJointLimit::SoftSwingActive, &XJointLimit::SoftSwing1Ratio,
    &XJointLimit::SoftSwing2Ratio, &XJointLimit::TwistActive,     &XJointLimit::TwistAngle,
    &XJointLimit::TwistOffset,     &XJointLimit::SoftTwistActive, &XJointLimit::SoftTwistRatio,
};
using PhysicsLimitSetting = XAttribute (XPhysicsJointLimit::*)() const;
constexpr PhysicsLimitSetting PhysicsLimitSettings[] = {
    &XPhysicsJointLimit::Swing1Stiffness,       &XPhysicsJointLimit::Swing2Stiffness,
    &XPhysicsJointLimit::Swing1Damping,         &XPhysicsJointLimit::Swing2Damping,
    &XPhysicsJointLimit::Swing1Restitution,     &XPhysicsJointLimit::Swing2Restitution,
    &XPhysicsJointLimit::LowerTwistStiffness,   &XPhysicsJointLimit::UpperTwistStiffness,
    &XPhysicsJointLimit::LowerTwistDamping,     &XPhysicsJointLimit::UpperTwistDamping,
    &XPhysicsJointLimit::LowerTwistRestitution, &XPhysicsJointLimit::UpperTwistRestitution,
};

} // namespace

void XMirror::onInitialize()
{
    // With the defaults below, "LeftArm" is mirrored as "RightArm", and an object of that name
    // under the target parent is replaced.
    XCommand::onInitialize();
    LeftString().SetString(L"Left");
    RightString().SetString(L"Right");
    DeleteExisting().SetBoolean(true);
    WorldMirrorAxis().SetEnumeration(XMatrix::MirrorX);
    LocalMirrorAxis().SetEnumeration(XMatrix::MirrorZ);
    ReparentMode().SetEnumeration(0);
    JointLimitMode().SetEnumeration(0);
}

void XMirror::onRun()
{
    // The tokens are checked before any step runs, so a refused pair leaves the scene as it was.
    if (!AreMirrorTokensSafe(TypeID, LeftString().String(), RightString().String()))
        return;
    initCommand();
    identifySourceObject();
    identifyTargetParentObject();
    createMirrorObjects();
    applyTemporaryMirrorOffset();
    updateMirrorTransforms(m_source, m_mirror);
    removeTemporaryMirrorOffset();
    updateMirrorObjectNames(m_source, m_mirror);
    updateMirrorObjectGroups(m_source, m_mirror);
    postMirrorReparent(m_mirror);
    recursiveDeletePhysicsConstraints(m_mirror);
    // Comes last because the limit frames are computed from the joints' world matrices, which the
    // reparenting above can still change.
    recursiveMirrorJointLimits(m_source, m_mirror);
}

void XMirror::initCommand()
{
    // The target parent has to start empty: in reparent mode 2 with a single object selected, no
    // later step writes it.
    m_selectedObject = XObject::Undefined;
    m_source = XObject::Undefined;
    m_targetParent = XObject::Undefined;
}

void XMirror::identifySourceObject()
{
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    if (!selected.empty()) {
        // The first selected object is the source and, in reparent mode 2, the last is the new
        // parent; those between are ignored. Selecting A, B and C mirrors A under C.
        m_selectedObject = selected.front();
        if (ReparentMode().Enumeration() == 2 && selected.size() > 1)
            m_targetParent = selected.back();
    }
    // Whole characters are not mirrored.
    for (const std::wstring& character : {XCharacter::TypeID, XKinematicsCharacter::TypeID, XPhysicsCharacter::TypeID})
        if (m_selectedObject.IsType(character))
            m_selectedObject = XObject::Undefined;
    // A primitive's transform is mirrored in its place.
    m_source = m_selectedObject.SupportsType(XPrimitive::TypeID) ? m_selectedObject.Parent() : m_selectedObject;
}

void XMirror::identifyTargetParentObject()
{
    switch (ReparentMode().Enumeration()) {
    case 0: { // "Automatic": the parent's counterpart when there is one
        const XObject parent = m_source.Parent();
        // A parent whose path holds no token is its own counterpart, because its mirrored path is
        // the same. A source under "Spine" thus stays under "Spine", while one under "LeftArm"
        // moves to "RightArm" if that exists.
        const XObject counterpart = findMirrorObject(parent);
        m_targetParent = counterpart.IsValid() ? counterpart : parent;
        break;
    }
    case 1: // "UseCurrentParent"
        m_targetParent = m_source.Parent();
        break;
    default: // "UseSelectedParent": set with the source
        break;
    }
}

void XMirror::createMirrorObjects()
{
    // A limit belongs to its joint, so there is nothing to copy here; recursiveMirrorJointLimits
    // writes to the counterpart joint's limit instead.
    if (m_source.SupportsType(XJointLimit::TypeID))
        return;
    if (DeleteExisting().Boolean()) {
        // Never the source, nor (under a selected parent) an ancestor of it,
        // which would take the source along.
        XObject existing = m_targetParent.Child(generateMirrorName(m_source.Name()));
        if (existing.IsValid() && existing != m_source && !existing.IsParentOf(m_source))
            existing.Delete();
    }
    // The copy starts beside its source even when another parent is wanted, because the reflection
    // is worked out relative to the source's parent. postMirrorReparent moves it afterwards.
    m_mirror = m_source.Copy();
    m_mirror.SetParent(m_source.Parent());
}

void XMirror::applyTemporaryMirrorOffset()
{
    XTransform parent(m_source.Parent());
    if (!parent.IsValid())
        return;
    // Brings the source's parent to the world origin, and source and copy with it, so that the
    // reflection runs through the parent and not through the scene's origin. A parent at (2, 0, 1)
    // gives the offset (-2, 0, -1).
    m_mirrorOffset = parent.WorldMatrix().Matrix().Translation();
    m_mirrorOffset.Negate();
    parent.WorldTranslate(m_mirrorOffset);
}

void XMirror::removeTemporaryMirrorOffset()
{
    XTransform parent(m_source.Parent());
    if (!parent.IsValid())
        return;
    // Negating the stored offset a second time gives the way back, here (2, 0, 1) for the example
    // above. The two calls must stay paired around the transform pass, or the parent is left
    // displaced.
    m_mirrorOffset.Negate();
    parent.WorldTranslate(m_mirrorOffset);
}

void XMirror::updateMirrorTransforms(const XObject& model, XObject& copy)
{
    if (model.SupportsType(XTransform::TypeID) && copy.SupportsType(XTransform::TypeID)) {
        XTransform copied(copy);
        // The copy gets the model's present pose and no animation of its own.
        copied.ClearAnimation();
        updateMirrorTransform(XTransform(model), copied, axisOf(WorldMirrorAxis()), axisOf(LocalMirrorAxis()));
    }
    // Children come after their parent because updateMirrorTransform reads the world matrix above
    // the copy, which must already be the reflected one.
    forChildPairs(model, copy, [this](const XObject& m, XObject& c) { updateMirrorTransforms(m, c); });
}

void XMirror::updateMirrorTransform(const XTransform& model, XTransform& copy, int worldAxis, int localAxis)
{
    enum Kind { Translation, Rotation, Scale };
    struct Component {
        XMatrix matrix;
        Kind kind;
    };
    // Ordered from the parent outwards. The setters at the end pick their matrices by index, so a
    // change of order here has to be made there too.
    Component components[] = {
        {model.LocalPreTranslationMatrix(), Translation}, {model.LocalTranslationMatrix(), Translation},
        {model.LocalPreRotationMatrix(), Rotation},       {model.LocalRotationMatrix(), Rotation},
        {model.LocalPostRotationMatrix(), Rotation},      {model.LocalScaleMatrix(), Scale},
    };
    // Walk the model's local components from its parent outwards: each one
    // reaches a world matrix W, reflected to W', and the copy's component is
    // the step from the previous W' to this one.
    XMatrix modelWorld = worldAbove(model);
    XMatrix copyWorld = worldAbove(copy);
    // The source's copy hangs under the same unreflected parent as the source. A full reflection
    // at its translation steps would put a turn into a component of which just the translation is
    // kept, and the turn would be lost; it enters at the pre-rotation instead. Deeper objects
    // already have a reflected parent, so they take the full reflection from the first step.
    const bool isSource = model == XTransform(m_source);
    for (Component& component : components) {
        XMatrix world;
        world.Multiply(component.matrix, modelWorld);
        XMatrix mirrored = world;
        if (component.kind == Translation && isSource)
            mirrored.MirrorTranslation(worldAxis); // the source keeps its orientation at this step
        else if (component.kind != Scale)
            mirrored.Mirror(worldAxis, localAxis);
        // The step is this W' times the inverse of the previous one. Without rotation, a previous
        // W' at (-3, 1, 0) and a new one at (-5, 1, 0) give the translation (-2, 0, 0). The scale
        // step goes in unreflected, and just its scale factors are read.
        XMatrix inverse = copyWorld;
        component.matrix.Multiply(mirrored, inverse.Invert());
        modelWorld = world;
        copyWorld = mirrored;
    }
    // Clears the local values taken over from the model before the six new components are written.
    copy.SetIdentity();
    copy.SetPreTranslation(components[0].matrix.Translation());
    copy.SetTranslation(components[1].matrix.Translation());
    copy.SetPreRotationEulerAngles(components[2].matrix.RotationEulerAngles());
    copy.SetRotationEulerAngles(components[3].matrix.RotationEulerAngles());
    copy.SetPostRotationEulerAngles(components[4].matrix.RotationEulerAngles());
    copy.SetScale(components[5].matrix.Scale());
}

void XMirror::updateMirrorObjectNames(const XObject& model, XObject& copy)
{
    copy.SetName(generateMirrorName(model.Name()));
    // Paired by index, since this pass is changing the very names that could pair them.
    forChildPairs(model, copy, [this](const XObject& m, XObject& c) { updateMirrorObjectNames(m, c); });
}

std::wstring XMirror::generateMirrorName(const std::wstring& name) const
{
    const std::wstring& left = LeftString().String();
    const std::wstring& right = RightString().String();
    // The second direction is tried when the first changed nothing, so a name is swapped one way
    // and not back again. "LeftArm" gives "RightArm", "RightArm" gives "LeftArm", and
    // "LeftOfRight" gives "RightOfRight". A name without either token comes back unchanged, which
    // findMirrorObjectGroup takes as belonging to both sides.
    if (std::wstring swapped = replaceEvery(name, left, right); swapped != name)
        return swapped;
    if (std::wstring swapped = replaceEvery(name, right, left); swapped != name)
        return swapped;
    return name;
}

XObject XMirror::findMirrorObject(const XObject& object) const
{
    if (!object.IsValid())
        return XObject::Undefined;
    // Swaps tokens in the whole path, so ancestors named for one side are looked up on the other
    // side as well.
    return Scene().Object(generateMirrorName(object.Path()));
}

void XMirror::updateMirrorObjectGroups(const XObject& model, XObject& copy)
{
    const XSceneObject sceneModel(model);
    updateMirrorObjectDisplayGroup(sceneModel, copy);
    updateMirrorObjectSelectionGroups(sceneModel, copy);
    updateMirrorObjectCollisionGroups(model, copy);
    forChildPairs(model, copy, [this](const XObject& m, XObject& c) { updateMirrorObjectGroups(m, c); });
}

void XMirror::updateMirrorObjectDisplayGroup(const XSceneObject& model, XObject& copy)
{
    XDisplayGroup group = model.DisplayGroup();
    if (group.IsValid())
        XDisplayGroup(findMirrorObjectGroup(group)).AddObject(copy);
}

void XMirror::updateMirrorObjectSelectionGroups(const XSceneObject& model, XObject& copy)
{
    KQutils::Vector<XObject> groups;
    model.SelectionGroups(groups);
    for (const XObject& held : groups) {
        XObjectGroup group(held);
        XSelectionGroup(findMirrorObjectGroup(group)).AddObject(copy);
    }
}

void XMirror::updateMirrorObjectCollisionGroups(const XObject& model, XObject& copy)
{
    // Just physics joints carry collision groups here; other objects of the tree pass through
    // untouched.
    if (!model.IsType(XPhysicsJoint::TypeID) || !copy.IsType(XPhysicsJoint::TypeID))
        return;
    KQutils::Vector<XObject> groups;
    XPhysicsJoint(model).CollisionGroups(groups);
    for (const XObject& held : groups) {
        XObjectGroup group(held);
        XCollisionGroup(findMirrorObjectGroup(group)).AddObject(copy);
    }
}

XObjectGroup XMirror::findMirrorObjectGroup(XObjectGroup& group)
{
    if (!group.IsValid())
        return group;
    const std::wstring label = group.Label().String();
    const std::wstring mirroredLabel = generateMirrorName(label);
    if (mirroredLabel == label)
        return group; // a group without tokens holds both sides
    // The search is confined to the groups beside this one, so a group with the mirrored label
    // under another parent does not count.
    XObjectGroup parent = group.ParentGroup();
    KQutils::Vector<XObject> siblings;
    parent.ChildGroups(siblings);
    for (const XObject& sibling : siblings)
        if (XObjectGroup(sibling).Label().String() == mirroredLabel)
            return XObjectGroup(sibling);
    // The copy keeps the group's own settings but must lose the members and child groups it
    // brought along, which belong to the model's side. "LeftHand" creates "RightHand" once; the
    // next object of that group finds it among the siblings.
    XObjectGroup mirrored(group.Copy());
    parent.AddChildGroup(mirrored);
    mirrored.Label().SetString(mirroredLabel);
    mirrored.ClearObjects();
    mirrored.ClearSubObjects();
    mirrored.DeleteChildGroups();
    return mirrored;
}

void XMirror::postMirrorReparent(XObject& mirror)
{
    const XObject sourceParent = m_source.Parent();
    XTransform moved(mirror);
    if (sourceParent == m_targetParent || !moved.IsValid())
        return;
    // Keep, relative to the new parent, the offset the mirroring gave the
    // mirror relative to the source's parent.
    XVector3 offset;
    // Taken before SetParent, which changes what moved.Parent() answers. A mirror at (-1, 1, 1)
    // under a parent at (2, 0, 1) has the offset (-3, 1, 0); under a new parent at (10, 0, 0) it
    // lands at (7, 1, 0).
    offset.Subtract(moved.WorldTranslation(), XTransform(moved.Parent()).WorldTranslation());
    mirror.SetParent(m_targetParent);
    XVector3 position;
    position.Add(XTransform(m_targetParent).WorldTranslation(), offset);
    moved.SetWorldTranslation(position);
}

void XMirror::recursiveDeletePhysicsConstraints(XObject& object)
{
    // The return matters: once deleted, the object must not be asked for its children.
    if (object.IsType(XPhysicsConstraint::TypeID)) {
        object.Delete();
        return;
    }
    // A copy of the list: deleting changes the children.
    for (XObject& child : object.ChildObjects())
        recursiveDeletePhysicsConstraints(child);
}

void XMirror::recursiveMirrorJointLimits(const XObject& model, XObject& copy)
{
    if (m_source.SupportsType(XJointLimit::TypeID)) {
        // The two arguments play no part in this case. The limit's joint is the model, and its
        // counterpart is looked up in the scene by mirrored path.
        const XJoint joint = XJointLimit(m_source).Joint();
        XObject counterpart = findMirrorObject(joint);
        mirrorJointLimit(joint, counterpart);
        return;
    }
    mirrorJointLimit(model, copy);
    for (const XObject& child : model.ChildObjects()) {
        // Matched by mirrored name and not by index, because constraints deleted from the copy can
        // leave the two child lists out of step.
        XObject copyChild = copy.Child(generateMirrorName(child.Name()));
        if (child.IsValid() && copyChild.IsValid())
            recursiveMirrorJointLimits(child, copyChild);
    }
}

void XMirror::mirrorJointLimit(const XObject& model, XObject& copy)
{
    if (!model.SupportsType(XJoint::TypeID) || !copy.SupportsType(XJoint::TypeID))
        return;
    // The copied root refers to its model's limit, which is no copy and
    // stays; every other copied joint refers to a copied limit (a physics
    // joint's limit is a joint limit too).
    XJoint copyJoint(copy);
    if (copy == m_mirror)
        copyJoint.ClearJointLimit();
    else
        copyJoint.DeleteJointLimit();

    XJointLimit modelLimit;
    XJointLimit copyLimit;
    if (model.IsType(XJoint::TypeID) && XJoint(model).HasJointLimit()) {
        modelLimit = XJoint(model).JointLimit();
        copyLimit = copyJoint.CreateJointLimit();
    } else if (model.IsType(XPhysicsJoint::TypeID) && XPhysicsJoint(model).HasPhysicsJointLimit()) {
        modelLimit = XPhysicsJoint(model).PhysicsJointLimit();
        copyLimit = XPhysicsJoint(copy).CreatePhysicsJointLimit();
    } else {
        // A model without a limit leaves its copy without one too, the copied reference having
        // been cleared or deleted above.
        return;
    }
    // The limit was created just now, after the naming and grouping passes over the tree, so both
    // are repeated for it.
    updateMirrorObjectNames(modelLimit, copyLimit);
    updateMirrorObjectGroups(modelLimit, copyLimit);
    updateMirrorJointLimits(modelLimit, copyLimit);
}

void XMirror::updateMirrorJointLimits(const XJointLimit& model, XJointLimit& copy)
{
    if (!model.IsValid() || !copy.IsValid())
        return;
    // A plain copy that has to come first: the moving offset and, from the second table, the twist
    // offset are overwritten with reflected values further down.
    for (LimitSetting setting : LimitSettings)
        (copy.*setting)().CopyValue((model.*setting)());
    for (int member = 0; member < 4; ++member)
        copy.Colour().Attribute(member).CopyValue(model.Colour().Attribute(member));
    for (LimitSetting setting : LimitSwitchesAndAngles)
        (copy.*setting)().CopyValue((model.*setting)());
    if (model.IsType(XPhysicsJointLimit::TypeID)) {
        const XPhysicsJointLimit physicsModel(model);
        const XPhysicsJointLimit physicsCopy(copy);
        for (PhysicsLimitSetting setting : PhysicsLimitSettings)
            (physicsCopy.*setting)().CopyValue((physicsModel.*setting)());
    }

    // The fixed frame: the model's, reflected; the local axis reversed is
    // always Z here.
    const int worldAxis = axisOf(WorldMirrorAxis());
    XMatrix fixedFrame = model.WorldMatrix().Matrix();
    fixedFrame.Mirror(worldAxis, XMatrix::MirrorZ);
    copy.SetWorldMatrix(fixedFrame);
    // A reflection reverses the sense of a rotation, so the offset changes sign: 10 becomes -10.
    copy.TwistOffset().SetFloat(-model.TwistOffset().Float());

    // The moving frame: the model's in world space, reflected, taken back
    // into the copied joint's space.
    XMatrix movingFrame;
    movingFrame.Multiply(model.MovingOffsetMatrix().Matrix(), model.Joint().WorldMatrix().Matrix());
    movingFrame.Mirror(worldAxis, XMatrix::MirrorZ);
    XMatrix inverseJoint = copy.Joint().WorldMatrix().Matrix();
    movingFrame.Multiply(inverseJoint.Invert());
    // Just the angles are stored; the translation part of the product is dropped.
    writeAngles(movingFrame, copy.MovingOffsetX(), copy.MovingOffsetY(), copy.MovingOffsetZ());

    const int flip = JointLimitMode().Enumeration();
    // Mode 0, the default, ends here with the frames reflected but not turned, as does a value
    // outside 1 to 3.
    if (flip < 1 || flip > 3)
        return;
    XMatrix turn;
    if (flip == 1)
        turn.RotateX(HalfTurn);
    else if (flip == 2)
        turn.RotateY(HalfTurn);
    else
        turn.RotateZ(HalfTurn);
    // Builds on the local matrix that follows from the reflected world matrix set above, so the
    // turn has to stay behind that step.
    turn.Multiply(copy.LocalMatrix().Matrix());
    writeAngles(turn, copy.RotationX(), copy.RotationY(), copy.RotationZ());
    // The moving offset always turns about Y, whichever axis the frame took.
    XMatrix movingTurn;
    movingTurn.RotateY(HalfTurn);
    movingTurn.Multiply(copy.MovingOffsetMatrix().Matrix());
    writeAngles(movingTurn, copy.MovingOffsetX(), copy.MovingOffsetY(), copy.MovingOffsetZ());
}

} // namespace KQX
