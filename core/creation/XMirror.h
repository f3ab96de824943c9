#pragma once
/// \file
/// "Mirror": builds the other side of a symmetric rig. The first selected
/// transform (a primitive's transform for a primitive; never a character)
/// is copied with its descendants; every copied transform is reflected
/// across the world plane through the source's parent, perpendicular to
/// `WorldMirrorAxis`, with its `LocalMirrorAxis` row reversed so the frame
/// stays a rotation; the copies take the mirrored names (the left token
/// swapped for the right one, or else the right for the left) and the
/// mirrored groups (a group of swapped label beside the model's, made on
/// first need); the copy moves under its `ReparentMode` parent, loses the
/// physics constraints it brought and has every joint limit rebuilt in
/// mirrored form (`TwistOffset` negated). With `DeleteExisting`, an earlier
/// mirror of the same name under the target parent goes first. A selected
/// joint limit only rebuilds, mirrored, the limit of its joint's
/// counterpart. No results; nothing is logged but the refusal of name
/// tokens that hold path characters (XMirrorTokens.h).
///
/// Everything works on the command's scene (Scene()), inside the one undo
/// step of `Run`.

#include "core/commands/XCommandClass.h"
#include "core/values/XVector3.h"

#include <string>

namespace KQX {

class XJointLimit;
class XObjectGroup;
class XSceneObject;
class XTransform;

KQX_OPTIONS_COMMAND(Mirror, XCommand, MirrorNode,
protected:
    XAttribute LeftString() const { return Attribute(sg::MirrorOptions::LeftString); }
    XAttribute RightString() const { return Attribute(sg::MirrorOptions::RightString); }
    XAttribute DeleteExisting() const { return Attribute(sg::MirrorOptions::DeleteExisting); }
    XAttribute WorldMirrorAxis() const { return Attribute(sg::MirrorOptions::WorldMirrorAxis); }
    XAttribute LocalMirrorAxis() const { return Attribute(sg::MirrorOptions::LocalMirrorAxis); }
    XAttribute ReparentMode() const { return Attribute(sg::MirrorOptions::ReparentMode); }
    XAttribute JointLimitMode() const { return Attribute(sg::MirrorOptions::JointLimitMode); }

    /// The base's, then "Left", "Right", delete existing, world axis X,
    /// local axis Z, automatic reparenting, no joint-limit flip.
    void onInitialize() override;
    void onRun() override;

private:
    /// The run's steps, in the order onRun takes them.
    void initCommand();
    void identifySourceObject();
    void identifyTargetParentObject();
    void createMirrorObjects();
    void applyTemporaryMirrorOffset();
    void removeTemporaryMirrorOffset();
    /// Reflects the pair, then the children paired by index.
    void updateMirrorTransforms(const XObject& model, XObject& copy);
    /// Rebuilds the copy's six local components from the model's, each
    /// reflected in world space (the source's translations only move).
    void updateMirrorTransform(const XTransform& model, XTransform& copy, int worldAxis, int localAxis);
    /// Renames the copy after the model, then the children paired by index.
    void updateMirrorObjectNames(const XObject& model, XObject& copy);
    /// The left tokens swapped for the right ones; when there is none, the
    /// right for the left; else the input.
    std::wstring generateMirrorName(const std::wstring& name) const;
    /// The object at the mirrored path in the command's scene; empty when
    /// there is none.
    XObject findMirrorObject(const XObject& object) const;
    void updateMirrorObjectGroups(const XObject& model, XObject& copy);
    void updateMirrorObjectDisplayGroup(const XSceneObject& model, XObject& copy);
    void updateMirrorObjectSelectionGroups(const XSceneObject& model, XObject& copy);
    void updateMirrorObjectCollisionGroups(const XObject& model, XObject& copy);
    /// The group of mirrored label beside `group` (made empty on first
    /// need); the group itself when its label holds no token.
    XObjectGroup findMirrorObjectGroup(XObjectGroup& group);
    void postMirrorReparent(XObject& mirror);
    void recursiveDeletePhysicsConstraints(XObject& object);
    /// Rebuilds the limits of the pair, then of the children paired by
    /// mirrored name.
    void recursiveMirrorJointLimits(const XObject& model, XObject& copy);
    void mirrorJointLimit(const XObject& model, XObject& copy);
    void updateMirrorJointLimits(const XJointLimit& model, XJointLimit& copy);

    XObject m_selectedObject;
    XObject m_source;
    XObject m_mirror;
    XObject m_targetParent;
    /// The source's parent's world translation, negated, while mirroring.
    XVector3 m_mirrorOffset;
)

} // namespace KQX
