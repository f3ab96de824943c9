#pragma once
/// \file
/// KQX::XObject: the copyable value handle of one node of one database
/// facade: the facade that holds the node (not owned) and a weak handle of
/// the node. It carries no data of the object; every answer is read from the
/// node, its definition or the facade at the moment of the call. The facade
/// must outlive its handles; the weak handle only protects against the node
/// being destroyed.
///
/// Typed handle classes (XTypedObject.h) derive from it: they replace the
/// validity rule with a node-type test and name their own definition. A
/// question only the class of the node can answer (may it be deleted,
/// renamed, reparented; its defaults when new) goes to a short-lived typed
/// object that the node's definition in the facade makes, so the behaviour
/// follows the definitions registered in the object's own document.
///
/// Hooks: each constructor calls onConstruct and the destructor onDestruct
/// of the class being built or torn down; assignment calls the virtual
/// onConstruct, so the most derived override sees the re-bound handle.
/// Failures never throw: queries answer "", -1, false, null or an empty
/// handle, and log only where a member says so. GUI thread only.

#include "platform/kqutils/Vector.h"
#include "scenegraph/handles/NodeHandle.h"

#include <string>

namespace db {
class Node;
}
namespace sg {
class Node;
}

namespace KQX {

class XAnimation;
class XAttribute;
class XCharacter;
class XDatabase;
class XMatrix;
class XObjectDef;
class XVector3;

/// How a type name is compared with an object's types. The searches refuse
/// a mode they do not know: `int` underneath makes any number a value the
/// enum can hold, which they can then refuse.
enum XComparisonMode : int {
    IsObjectType = 0,       ///< the most derived object type must match
    SupportsObjectType = 1, ///< the name may be any of the object's types
};

class XObject {
public:
    /// The definition class of the handles of this class (the typed pattern's
    /// base definition).
    using DefinitionClass = XObjectDef;

    static const std::wstring TypeID; ///< "Object"
    static constexpr int InvalidID = -1;
    /// The shared empty handle.
    static const XObject Undefined;

    /// An empty handle: no facade, no node, ObjectID -1.
    XObject();
    /// The handle of `node`; its facade is the one whose scene graph holds
    /// the node (none for a node outside every facade, which makes an
    /// invalid handle that still names the node). Null gives an empty handle.
    explicit XObject(sg::Node* node);
    /// As the scene-node form when `node` is a scene node, else empty.
    explicit XObject(db::Node* node);
    XObject(const XObject& other);
    /// Takes the other's facade and node, then runs the virtual onConstruct.
    XObject& operator=(const XObject& other);
    virtual ~XObject();

    // Identity and access.
    /// The node's runtime id; -1 when the node is gone or there is none. A
    /// removed node that is still alive (kept for undo) keeps its id.
    int ObjectID() const;
    /// The runtime type id of the node's definition; -1 without a node.
    int SgNodeTypeID() const;
    /// Same ObjectID (so two empty handles, or two whose nodes are gone, are
    /// the same object).
    bool Is(const XObject& other) const { return ObjectID() == other.ObjectID(); }
    bool operator==(const XObject& other) const { return Is(other); }
    bool operator!=(const XObject& other) const { return !Is(other); }
    /// Handles without node first; otherwise by runtime id.
    bool operator<(const XObject& other) const;
    /// The owning facade; XDatabase::Undefined when there is none.
    XDatabase& Database() const;
    /// The node, or null when the handle is empty or the node is gone.
    sg::Node* getNode() const;

    /// The class's validity rule (isValid).
    bool IsValid() const { return isValid(); }

    // Definition and typed object.
    /// With a facade and a live node: the facade's definition of the node's
    /// class (null when it has none). Otherwise the handle class's own
    /// definition (null for the base handle).
    XObjectDef* ObjectDefinition() const;
    /// A new typed object over the same node, made by its definition (or by
    /// the facade when there is none); null without a facade. The caller
    /// deletes it.
    XObject* CreateObject() const;
    /// The same with `database` in place of the owner; null for null.
    XObject* CreateObject(XDatabase* database) const;
    /// Gives a new object its class's defaults: the typed object's
    /// onInitialize. Answers this handle.
    XObject& Initialize();

    // What the object's class allows. An invalid or non-editable object
    // answers true to the first three; the operations test validity.
    bool SupportsDeletion() const { return dynamicSupportsDeletion(); }
    bool SupportsRenaming() const { return dynamicSupportsRenaming(); }
    bool SupportsReparenting() const { return dynamicSupportsReparenting(); }
    /// True only for a valid handle of a transform node.
    bool SupportsChildObjects() const;
    /// Valid and the facade lets it be edited.
    bool IsEditable() const;
    /// Valid and the facade supports the edit mode for it.
    bool SupportsEditMode(int mode) const;
    /// Valid and the facade's copy query answers true: true exactly for the
    /// objects Copy refuses (a scene's origin transform; every object of a
    /// database that is no scene).
    bool IsCopyable() const;

    // Names and types.
    /// The node's name; "" without a node.
    const std::wstring& Name() const;
    /// Name() as a label ("rightArm" gives "right Arm").
    std::wstring DisplayName() const;
    /// The node's first path in its scene graph; "" when invalid.
    std::wstring Path() const;
    /// The most derived object type of the definition. "" when there is no
    /// definition or it has no type; then an invalid handle logs
    /// "ObjectType() called on an invalid object." first.
    std::wstring ObjectType() const;
    /// Clears `out`, then appends the object types, most general first.
    const XObject& ObjectTypes(std::vector<std::wstring>& out) const;
    /// ObjectType() as a label.
    std::wstring ObjectDisplayType() const;
    /// ObjectType() equals the name.
    bool IsType(const std::wstring& typeName) const;
    /// The name is one of the object types.
    bool SupportsType(const std::wstring& typeName) const;

    // Attributes.
    /// The node's attribute of that name; an empty handle when it has none.
    /// Without a node: an empty handle, and a handle with a facade logs
    /// "Unable to find an attribute named "<name>" in an invalid XObject".
    XAttribute Attribute(const std::wstring& name) const;
    /// The node's attribute at that index (the typed accessors' road). Out
    /// of range or without a node: an empty handle, and a handle with a
    /// facade logs "Unable to find an attribute with the index "<i>" in the
    /// node "<path>"." or "... in an invalid XObject".
    XAttribute Attribute(int index) const;
    /// The node's number of attributes; 0 without a node.
    int AttributeCount() const;

    // Attribute lists, dynamic attributes and connections
    // (XObjectAttributes.cpp). The list operations clear their list first,
    // fill it in the node's attribute order (nothing without a node) and
    // answer this handle.
    /// The node has an attribute of that name; silent.
    bool HasAttribute(const std::wstring& name) const;
    const XObject& Attributes(KQutils::Vector<XAttribute>& out) const;
    const XObject& AttributeNames(std::vector<std::wstring>& out) const;
    const XObject& AttributePaths(std::vector<std::wstring>& out) const;
    /// The attributes added to this very node (dynamic attributes).
    const XObject& CustomAttributes(KQutils::Vector<XAttribute>& out) const;
    int CustomAttributeCount() const;
    bool HasCustomAttributes() const { return CustomAttributeCount() > 0; }

    // Each adds one dynamic attribute (its array form when `array` is true)
    // as an edit of the caller's change block and answers its handle; an
    // empty handle, adding nothing, without a node or when the database
    // refuses the name. Neither editability nor the name is tested here.
    XAttribute AddBooleanAttribute(const std::wstring& name, bool value = false, bool array = false);
    XAttribute AddIntegerAttribute(const std::wstring& name, int value = 0, int minimum = -2147483647,
                                   int maximum = 2147483647, bool array = false);
    /// The limits default to the whole finite float range.
    XAttribute AddFloatAttribute(const std::wstring& name, float value = 0.0f, float minimum = -3.4028235e38f,
                                 float maximum = 3.4028235e38f, bool array = false);
    XAttribute AddStringAttribute(const std::wstring& name, const std::wstring& value, bool array = false);
    XAttribute AddVectorAttribute(const std::wstring& name, const XVector3& value, bool array = false);
    XAttribute AddMatrixAttribute(const std::wstring& name, const XMatrix& value, bool array = false);

    /// Some attribute of the node is fed by another attribute.
    bool HasInputAttributes() const;
    /// Some attribute of the node feeds another attribute.
    bool HasOutputAttributes() const;
    /// The valid objects feeding the node's attributes (object references
    /// included), each once, in order of first appearance.
    const XObject& InputObjects(KQutils::Vector<XObject>& out) const;
    /// The objects fed by the node's attributes, each once, in order of
    /// first appearance; not tested for validity.
    const XObject& OutputObjects(KQutils::Vector<XObject>& out) const;
    /// InputObjects followed by OutputObjects: an object on both sides is
    /// listed twice.
    const XObject& ConnectedObjects(KQutils::Vector<XObject>& out) const;
    /// Cuts the input of every connected attribute of the node.
    XObject& DisconnectInputAttributes();
    /// Cuts the outputs of every connected attribute of the node; the
    /// connections among the objects it fed stay.
    XObject& DisconnectOutputAttributes();
    /// The animation object feeding the attribute at `index`; an empty
    /// handle when there is no such attribute or it has no input.
    XAnimation Animation(int index) const;

    // Hierarchy: reading (XHierarchy.cpp). Parent 0 of the node is the
    // parent every operation here uses.
    /// The node's first parent; empty at top level or without a node.
    XObject Parent() const;
    /// Parent() is valid; a scene object also answers false when its parent
    /// is the scene's origin transform.
    virtual bool HasParent() const;
    /// The first child of that name; empty when none.
    XObject Child(const std::wstring& name) const;
    /// The child at that index; empty when none.
    XObject Child(int index) const;
    /// Every child, in the node's order.
    KQutils::Vector<XObject> ChildObjects() const;
    /// Appends every child to `out` (no clearing).
    const XObject& ChildObjects(KQutils::Vector<XObject>& out) const;
    /// Appends the children whose type matches by `mode` (no clearing); any
    /// other mode appends nothing.
    const XObject& ChildObjects(KQutils::Vector<XObject>& out, const std::wstring& typeName,
                                XComparisonMode mode) const;
    /// Every descendant, depth first (a child, its descendants, the next child).
    KQutils::Vector<XObject> DescendantObjects() const;
    /// Clears `out`, then lists every descendant, depth first.
    const XObject& DescendantObjects(KQutils::Vector<XObject>& out) const;
    /// Clears `out`; then for each object visited from this one: its
    /// matching children first, then each child visited the same way.
    const XObject& DescendantObjects(KQutils::Vector<XObject>& out, const std::wstring& typeName,
                                     XComparisonMode mode) const;
    /// The number of children that are scene nodes; 0 without a node.
    int ChildCount() const;
    bool HasChildObjects() const { return ChildCount() > 0; }
    /// Appends the parent's other children (no clearing); nothing at top level.
    const XObject& SiblingObjects(KQutils::Vector<XObject>& out) const;
    /// The parent's ChildCount minus 1; -1 without a parent.
    int SiblingCount() const;
    /// The sibling before / after this one, wrapping around; this object
    /// itself at top level or as an only child.
    XObject Previous() const;
    XObject Next() const;
    /// The nearest ancestor whose type matches by `mode`; empty when the
    /// walk reaches an invalid handle first, and for any other mode.
    XObject FindParentObject(const std::wstring& typeName, XComparisonMode mode) const;
    /// The first child whose type matches by `mode`; for IsObjectType, when
    /// no child has the exact type, the first child that supports it.
    XObject FindChildObject(const std::wstring& typeName, XComparisonMode mode) const;
    /// The topmost object of the unbroken chain of matching ancestors above
    /// this one; this object when its parent does not match.
    virtual XObject FindAncestor(const std::wstring& typeName, XComparisonMode mode) const;
    /// This object when it is a character, else its nearest "Character"
    /// ancestor; an empty handle when none.
    XCharacter Character() const;
    /// Both valid and this object lies above `other`; `depth` (0 first) is
    /// the number of steps up from `other` (1 for its parent).
    bool IsParentOf(const XObject& other) const;
    bool IsParentOf(const XObject& other, int& depth) const;
    /// Both valid and `other` lies above this object.
    bool IsChildOf(const XObject& other) const;
    bool IsChildOf(const XObject& other, int& depth) const;

    // Hierarchy: changes (XHierarchy.cpp), through the owner; nothing
    // without one. They do not ask SupportsReparenting: the scene itself
    // places new objects of classes that users may not move (characters);
    // the operations on sets of objects ask it.
    /// The owner's reparent with both flags (a scene ignores `flag` and,
    /// with `keepWorld`, keeps the world matrix across the move).
    XObject& SetParent(const XObject& parent, bool flag = false, bool keepWorld = true);
    /// SetParent with the owner's object at `path`.
    XObject& SetParent(const std::wstring& path);
    /// The owner's unparent (a scene moves the object under its origin).
    XObject& Unparent();
    /// A new object of that type made by the owner as a child of this one;
    /// empty without an owner or when invalid.
    XObject CreateObject(const std::wstring& typeName) const;

    // Naming (XNaming.cpp).
    /// Writes the name, made unique among the siblings. Nothing without a
    /// node or, unless forced, when the class refuses renaming. The path
    /// separators "|" and "." and the brackets "[" "]" cannot enter a name:
    /// each becomes "_".
    XObject& SetName(const std::wstring& name, bool force = false);
    /// `name` with each character that paths reserve replaced by "_".
    static std::wstring ValidObjectName(const std::wstring& name);

    // Deleting and copying (XDeleteCopy.cpp).
    /// Deletes the object with what belongs to it: its own input objects
    /// that drive nothing else, its children, its connections, and a
    /// transform left empty by its only primitive. Refused, logging "The
    /// object '<path>' does not support deletion", when invalid or refused
    /// by its class.
    XObject& Delete();
    /// Deletes the object after the owner handed its children on (a scene
    /// moves them to the object's parent keeping their world matrices);
    /// silently refused when the class refuses deletion.
    XObject& Remove();
    void DeleteChild(const std::wstring& name);
    void DeleteChild(int index);
    /// For each child: its input objects and children, then the child.
    void DeleteChildObjects();
    /// Cuts each input coming from an object that may be deleted and is no
    /// ancestor of this one, and deletes that object once it drives nothing.
    void DeleteInputObjects();
    /// Delete, when no attribute is connected and there is one at least.
    void DeleteIfUnconnected();
    /// A copy named `name` (or the name + "_copy") under the same parent,
    /// as one undo step "Copying a node"; refused, logging "You are not
    /// permitted to copy "<path>"", when IsCopyable is true.
    XObject Copy(const std::wstring& name) const { return copy(name); }
    XObject Copy() const { return copy(std::wstring()); }

protected:
    /// The handle class's definition; null in the base.
    virtual const XObjectDef* definition() const { return nullptr; }
    /// There is a facade; the node is alive, a scene node, no connection,
    /// and not removed from its database.
    virtual bool isValid() const;
    virtual bool supportsChildObjects() const { return true; }
    virtual bool supportsDeletion() const { return true; }
    virtual bool supportsRenaming() const { return true; }
    virtual bool supportsReparenting() const { return true; }
    virtual void onConstruct() {}
    virtual void onDestruct() {}
    virtual void onDelete() {}
    virtual void onInitialize() {}
    /// See Copy.
    virtual XObject copy(const std::wstring& name) const;

    // Helpers of the hierarchy operations.
    /// The object's type matches by `mode`: IsType for IsObjectType,
    /// SupportsType for SupportsObjectType; false for any other mode.
    static bool matchesType(const XObject& object, const std::wstring& typeName, XComparisonMode mode);
    /// Moves each valid child (listed first) under `newParent` with SetParent;
    /// nothing when `newParent` is invalid.
    void reparentChildObjectsTo(XObject& newParent);
    /// `name` made unique among the siblings: unchanged when free, else
    /// with the first of 1, 2, 3, ... appended that no sibling has.
    std::wstring ensureUniqueName(const std::wstring& name) const;
    /// No sibling is named `name`.
    bool isUniqueName(const std::wstring& name) const;
    /// A primitive whose nearest transform holds it alone: that transform
    /// goes with it.
    bool mustDeleteParent() const;
    /// Removes the node through the owner.
    void doDelete();

    // The class-specific questions, routed through the typed object.
    void dynamicInitialize();
    void dynamicOnDelete();
    bool dynamicSupportsChildObjects() const;
    bool dynamicSupportsDeletion() const;
    bool dynamicSupportsRenaming() const;
    bool dynamicSupportsReparenting() const;

    /// objectDisplayName (XTypeNames.h).
    static std::wstring convertToDisplayName(const std::wstring& name);

private:
    /// The typed object's answer to `question`, true when the handle is
    /// invalid or not editable or no typed object can be made.
    bool askTypedObject(bool (XObject::*question)() const) const;

    XDatabase* m_database = nullptr;
    sg::NodeHandle m_node;
};

} // namespace KQX
