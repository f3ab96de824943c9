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
class XDatabase;
class XMatrix;
class XObjectDef;
class XVector3;

/// How a type name is compared with an object's types.
enum XComparisonMode {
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
    /// Valid and the facade lets it be copied; the same answer Copy acts on.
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

    // Hierarchy.
    /// The parent object; empty at root level.
    XObject Parent() const;
    int ChildCount() const;
    XObject Child(int index) const;
    void ChildObjects(KQutils::Vector<XObject>& out) const;
    /// Clears `out`, then lists every object below this one, depth first.
    void DescendantObjects(KQutils::Vector<XObject>& out) const;

    // Edits.
    /// Sets the name, made unique among the siblings; nothing without node,
    /// or when renaming is refused and `force` is false.
    void SetName(const std::wstring& name, bool force = false);
    /// The database's reparent with the two flags; answers this object.
    XObject& SetParent(const XObject& parent, bool flag = false, bool keepWorld = true);
    /// Asks the database to unparent the object.
    void Unparent();
    /// Deletes the children and the node when valid and deletable; otherwise
    /// logs "The object '<path>' does not support deletion".
    void Delete();
    /// Deletes every child object.
    void DeleteChildObjects();
    /// When deletable: moves the children on (the database's
    /// ReparentChildObjects), then deletes the node.
    void Remove();
    /// A top-level copy of the node; refused (logged "You are not permitted
    /// to copy "<path>"") when IsCopyable is false for a valid object.
    XObject Copy() const;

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
