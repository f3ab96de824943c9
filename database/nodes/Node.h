#pragma once
/// \file
/// db::Node: the named, typed object of a database. A node is a compound
/// whose members come from its node definition (member 0 is always the name
/// string); it adds a name unique among its siblings, a process-wide node
/// identifier, type tests against definitions, moving between containers,
/// deep copying, and the hooks through which derived node types compute and
/// observe values.

#include "database/attributes/CompoundAttribute.h"

#include <string>
#include <vector>

namespace db {

class DynamicIntAttribute;
class DynamicIntArrayAttribute;
class DynamicFloatAttribute;
class DynamicFloatArrayAttribute;
class DynamicDoubleAttribute;
class DynamicDoubleArrayAttribute;
class DynamicBoolAttribute;
class DynamicBoolArrayAttribute;
class DynamicStringAttribute;
class DynamicStringArrayAttribute;
class DynamicVector3Attribute;
class DynamicVector3ArrayAttribute;
class DynamicMatrix34Attribute;
class DynamicMatrix34ArrayAttribute;

class Node : public CompoundAttribute {
public:
    /// The built-in definition of the plain node type and its identity.
    static NodeDef Def;
    static int TypeID;
    static const std::wstring ClassID;
    static const std::wstring NamespaceID;
    static const bool Abstract;

    /// A null `def` means Node::Def. The members are built from the
    /// definition; an empty `name` becomes the definition's ClassID.
    Node(const std::wstring& name, NodeDef* def, bool loading);
    /// Node(empty name, null, false).
    Node();
    ~Node() override;

    // Names.
    /// The name attribute's value.
    const std::wstring& getName() const override;
    /// Assigns the name attribute (corrected by the name rules); nothing on
    /// an embedded node.
    void setName(const std::wstring& name) override;
    /// The name before the open change block (getName() outside one).
    std::wstring getOldName() const;
    /// The name with "\" before ".", "[", "\" and "]" (shared buffer).
    const std::wstring& getEscapedName() const override;
    /// True without a parent, or when no other child of the parent has
    /// exactly this name (case-sensitive).
    bool isNameUnique(const std::wstring& name) const;
    int getNodeID() const { return m_nodeID; }
    /// The name attribute (member 0), or null for a definition without one.
    StringAttribute* getNameAttribute() const { return m_nameAttribute; }

    // Type.
    int getTypeID() const;
    const std::wstring& getNamespaceID() const;
    const std::wstring& getClassID() const;
    NodeDef* getSuperClass() const;
    bool isAbstract() const;
    /// The node's definition is `def` or derives from it.
    bool isOfType(const NodeDef& def) const;
    /// The node's definition's isDerivedFrom(def).
    bool isDerivedFrom(const NodeDef& def) const;
    /// The node's definition.
    NodeDef& getNodeDef() const;

    // Moving.
    /// True unless reparent(container) would refuse.
    bool canReparent(NodeContainer* container) const;
    /// Moves the node into `container` before `index` (-1 appends); false,
    /// changing nothing, for a null, own, descendant or removed container,
    /// an embedded or removed node, or the current container.
    bool reparent(NodeContainer* container, int index);
    bool reparent(NodeContainer& container, int index) { return reparent(&container, index); }

    // Copying, resetting, visiting.
    /// A new unplaced node of the same definition with copies of all
    /// member values and dynamic attributes; a non-empty `name` renames it.
    /// The caller owns it.
    Node* makeCopy(const std::wstring& name);
    /// Every member to its default, then the dynamic attributes removed.
    void setToDefaultValue() override;
    /// Removes every dynamic attribute (deleting it outside a database).
    void clearDynamicAttributes();

    // Dynamic attributes. Each add operation builds a definition of the
    // family from the name (flags 0, units 0) and the given default and
    // limits, makes the dynamic attribute from it (the attribute copies
    // it), corrects the name once into a valid attribute name (logging
    // "Forcing given attribute name '%s' to '%s'" when it changes; names
    // are not made unique) and appends the attribute after the last member.
    // The node owns the attribute. A name that no correction makes usable
    // (empty, or led by a digit: see isUsableAttributeName) is refused with
    // a warning and the answer is null.
    DynamicIntAttribute* addDynamicInt(const std::wstring& name, int defaultValue, int minimum, int maximum);
    DynamicIntArrayAttribute* addDynamicIntArray(const std::wstring& name, int defaultElement, int minimum,
                                                 int maximum);
    DynamicFloatAttribute* addDynamicFloat(const std::wstring& name, float defaultValue, float minimum,
                                           float maximum);
    DynamicFloatArrayAttribute* addDynamicFloatArray(const std::wstring& name, float defaultElement, float minimum,
                                                     float maximum);
    DynamicDoubleAttribute* addDynamicDouble(const std::wstring& name, double defaultValue, double minimum,
                                             double maximum);
    DynamicDoubleArrayAttribute* addDynamicDoubleArray(const std::wstring& name, double defaultElement,
                                                       double minimum, double maximum);
    DynamicBoolAttribute* addDynamicBool(const std::wstring& name, bool defaultValue);
    DynamicBoolArrayAttribute* addDynamicBoolArray(const std::wstring& name, bool defaultElement);
    DynamicStringAttribute* addDynamicString(const std::wstring& name, const std::wstring& defaultValue);
    DynamicStringArrayAttribute* addDynamicStringArray(const std::wstring& name, const std::wstring& defaultElement);
    DynamicVector3Attribute* addDynamicVector3(const std::wstring& name, const KQP::Vector3& defaultValue);
    DynamicVector3ArrayAttribute* addDynamicVector3Array(const std::wstring& name,
                                                         const KQP::Vector3& defaultElement);
    DynamicMatrix34Attribute* addDynamicMatrix34(const std::wstring& name, const KQP::Matrix34& defaultValue);
    DynamicMatrix34ArrayAttribute* addDynamicMatrix34Array(const std::wstring& name,
                                                           const KQP::Matrix34& defaultElement);
    /// Passes the name of the dynamic `attribute` (made elsewhere, placed
    /// nowhere) once through its setName and appends it as the last member;
    /// the loaders add the dynamic members they read through it, so that
    /// names from files obey the same rule as names given to the add
    /// operations. False, adding nothing, when the corrected name is not
    /// usable ("Refused dynamic attribute name '%s'" is logged) or the
    /// append is refused; the caller then keeps the attribute.
    bool addDynamicAttribute(Attribute* attribute);
    /// Appends every member whose isDynamic() is true, in member order;
    /// `out` is not cleared first.
    void getDynamicAttributes(std::vector<Attribute*>& out);
    /// nodeEnter, the members unless skipped, nodeExit.
    bool accept(Visitor& visitor) override;

    const Node* asNode() const override { return this; }
    Node* asNode() override { return this; }
    bool isNode() const override { return true; }

    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    bool writeStartElementXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;
    bool writeBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;

    // Hooks for derived node types.
    /// The default name: the definition's ClassID. A reference, so that a
    /// save's test of each node name for its default copies no text.
    virtual const std::wstring& getDefaultName() const;
    /// Lets the node compute `attribute`'s value before it is read; nothing here.
    virtual void updateValue(Attribute* attribute);
    /// After a value inside the node changed; nothing here.
    virtual void postAttributeValueChanged(Attribute* attribute);
    /// Right after postAttributeValueChanged; nothing here.
    virtual void onAttributeValueChanged(Attribute* attribute);
    /// Asked inside a MembersWrittenTogether scope after `member`, a member
    /// of the same composite as `told`, was written: true when the two
    /// hooks above, run for `told` after its write, did all that they would
    /// do now for `member`, so they are left out for it. False here.
    virtual bool coversMemberWrite(Attribute& told, Attribute& member);
    /// The attribute whose value `attribute` reads (flag
    /// ATTRDEF_REFERENCED_VALUE); here `attribute` itself.
    virtual Attribute* getReferenceAttribute(Attribute* attribute);

    // What attributes ask of the node they belong to.
    bool nodeIsOfType(const NodeDef& def) const override { return isOfType(def); }
    Attribute* nodeReferenceAttribute(Attribute* member) override { return getReferenceAttribute(member); }
    void nodeUpdateValue(Attribute* member) override { updateValue(member); }
    void nodeKeepNameUnique() override;
    bool nodeIsEmbedded() const override { return isEmbedded(); }
    const std::wstring& nodeDefaultName() const override { return getDefaultName(); }
    void nodeMakeNameValid(std::wstring& name) const override { makeNameValid(name); }
    void nodeNameChanged(const std::wstring& oldName) override;

private:
    /// A new `Dynamic` made from a temporary definition of `name` and
    /// `values` (makeDynamic), added as by addDynamicAttribute; null when refused.
    template <typename Dynamic, typename... Values>
    Dynamic* addDynamicMade(const std::wstring& name, const Values&... values);

    /// The name rules: kept as given while the database restores; empty
    /// becomes the ClassID; a clash appends the node identifier (again and
    /// again until unique).
    void makeNameValid(std::wstring& name) const;
    void destruct() override { this->~Node(); }

    StringAttribute* m_nameAttribute = nullptr;
    int m_nodeID;
};

} // namespace db
