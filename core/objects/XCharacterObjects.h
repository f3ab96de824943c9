#pragma once
/// \file
/// The typed handles of the three transforms that mark a character:
/// KQX::XCharacter (node sg::CharacterNode, object type "Character"),
/// KQX::XKinematicsCharacter ("KinematicsCharacter") and
/// KQX::XPhysicsCharacter ("PhysicsCharacter"), with their definitions.
/// Each is a transform told apart only by its node type; their nodes add no
/// attributes, so the classes add no accessors.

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

class XCharacter : public XTypedObject<XCharacterTable> {
public:
    using XTypedObject::XTypedObject;
};
class XCharacterDef : public XTypedDef<XCharacterTable> {};

class XKinematicsCharacter : public XTypedObject<XKinematicsCharacterTable> {
public:
    using XTypedObject::XTypedObject;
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
