#pragma once
/// \file
/// The typed handles of the three transforms that mark a character:
/// KQX::XCharacter (node sg::CharacterNode, object type "Character"),
/// KQX::XKinematicsCharacter ("KinematicsCharacter") and
/// KQX::XPhysicsCharacter ("PhysicsCharacter"), with their definitions.
/// Each is a transform told apart by its node type (XCharacter.cpp).

#include "core/objects/XJoint.h"
#include "core/objects/XTransform.h"
#include "scenegraph/nodetypes/CharacterNodes.h"

namespace KQX {

class XCharacter;
class XCharacterDef;
class XKinematicsCharacter;
class XKinematicsCharacterDef;
class XPhysicsCharacter;
class XPhysicsCharacterDef;
class XPhysicsJoint;

/// The table of a transform kind built on one node type of its own.
template <class HandleClass, class DefinitionClass, class NodeClass, const wchar_t* TypeName>
struct XTransformKindTable {
    using Handle = HandleClass;
    using Base = XTransform;
    using Definition = DefinitionClass;
    static constexpr const wchar_t* ObjectType = TypeName;
    using NodeTypes = XNodeTypeList<NodeClass>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

inline constexpr wchar_t CharacterTypeName[] = L"Character";
inline constexpr wchar_t KinematicsCharacterTypeName[] = L"KinematicsCharacter";
inline constexpr wchar_t PhysicsCharacterTypeName[] = L"PhysicsCharacter";

using XCharacterTable = XTransformKindTable<XCharacter, XCharacterDef, sg::CharacterNode, CharacterTypeName>;
using XKinematicsCharacterTable = XTransformKindTable<XKinematicsCharacter, XKinematicsCharacterDef,
                                                      sg::KinematicsCharacterNode, KinematicsCharacterTypeName>;
using XPhysicsCharacterTable = XTransformKindTable<XPhysicsCharacter, XPhysicsCharacterDef, sg::PhysicsCharacterNode,
                                                   PhysicsCharacterTypeName>;

/// A character: two parallel skeletons under one transform, the animated
/// joints under the kinematics character ("kinematics") and the simulated
/// physics joints under the physics character ("physics"). A kinematics
/// joint and its physics joint correspond by path: the same path with the
/// segment right below the character reading "physics" for "kinematics".
///
/// Modes live in the connections of the physics joints: in interactive
/// mode each physics joint's translation and rotation are driven, through a
/// kinematics constraint and its matrix conversion, by its kinematics
/// joint; in simulation mode those inputs are cut and the joints carry
/// animation curves at the simulation rate, ready for simulated keys.
///
/// The editable flag: the character node type has no attribute for it, so
/// a new character gets a dynamic Boolean attribute "IsEditable" (true),
/// which, as the first attribute added to the node, has index 51.
class XCharacter : public XTypedObject<XCharacterTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "character"

    /// The dynamic attribute "IsEditable" (index 51); empty (with the
    /// object's error for a missing index) on a character made before it
    /// existed.
    XAttribute IsEditable() const { return Attribute(51); }

    /// The first child of type exactly "KinematicsCharacter" / "PhysicsCharacter".
    XKinematicsCharacter KinematicsCharacter() const;
    XPhysicsCharacter PhysicsCharacter() const;
    /// The name is the scene's environment character name.
    bool IsEnvironmentCharacter() const;
    /// The object at the joint's path with the character-level segment
    /// "kinematics" read as "physics" (empty when there is none, or the
    /// joint lies in no kinematics character).
    XPhysicsJoint EquivalentPhysicsJoint(const XJoint& joint) const;
    /// The kinematics joint that feeds the physics joint's constraint
    /// target through a matrix conversion; else the joint at the path with
    /// the character-level segment "physics" read as "kinematics".
    XJoint EquivalentKinematicsJoint(const XPhysicsJoint& joint) const;
    /// One undo step "Set simulation mode": cuts the inputs that reach each
    /// physics joint through its kinematics joint's constraint, then gives
    /// the physics joints fresh animation at the active scene's simulation
    /// rate. Other inputs stay.
    XCharacter& SetSimulationMode();
    /// One unlabelled undo step: snaps each physics joint onto its
    /// kinematics joint and rebuilds each constraint whose conversion drives
    /// nothing any more.
    XCharacter& SetInteractiveMode();
    /// A tool beginning on `transform`: the character or one of its two
    /// parts becomes the kinematics root joint (move, rotate) or an
    /// undefined transform (scale, which first switches to interactive
    /// mode); other transforms stay.
    XCharacter& OnBeginMove(XTransform& transform);
    XCharacter& OnBeginRotate(XTransform& transform);
    XCharacter& OnBeginScale(XTransform& transform);

protected:
    /// Characters stay where the characterise operations put them.
    bool supportsReparenting() const override { return false; }
    /// The mean of the bone and physics joint colours, "character",
    /// identity, visible, and the editable flag set.
    void onInitialize() override;

private:
    void disconnectInternalConstraints();
    void initializeSimulatedAnimation();
    /// The exact "PhysicsJoint" descendants of the physics character.
    KQutils::Vector<XObject> physicsJoints() const;
};
class XCharacterDef : public XTypedDef<XCharacterTable> {};

class XKinematicsCharacter : public XTypedObject<XKinematicsCharacterTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "kinematics"

    /// The nearest "Character" ancestor.
    XCharacter Character() const;
    /// The first child joint; else the first transform child viewed as a
    /// joint (not valid then).
    XJoint CharacterRoot() const;

protected:
    /// The bone colour, "kinematics", identity, visible.
    void onInitialize() override;
};
class XKinematicsCharacterDef : public XTypedDef<XKinematicsCharacterTable> {};

class XPhysicsCharacter : public XTypedObject<XPhysicsCharacterTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "physics"

    /// The nearest ancestor of type exactly "Character".
    XCharacter Character() const;
    /// The first child of type exactly "PhysicsJoint"; empty when none.
    XPhysicsJoint CharacterRoot() const;

protected:
    /// The transform's defaults, then the physics joint colour, "physics",
    /// identity, visible (XPhysicsConstraint.cpp).
    void onInitialize() override;
};
class XPhysicsCharacterDef : public XTypedDef<XPhysicsCharacterTable> {};

extern template class XTypedObject<XCharacterTable>;
extern template class XTypedDef<XCharacterTable>;
extern template class XTypedObject<XKinematicsCharacterTable>;
extern template class XTypedDef<XKinematicsCharacterTable>;
extern template class XTypedObject<XPhysicsCharacterTable>;
extern template class XTypedDef<XPhysicsCharacterTable>;

} // namespace KQX
