#pragma once
/// \file
/// KQX::XAttribute: the copyable value handle of one attribute of one
/// object. It holds the owning facade (not owned) and a weak handle on the
/// attribute's scene-graph record (sg::Scene::getAssignedUserdata), so a
/// handle that outlives its attribute turns invalid instead of dangling.
/// Every call resolves the weak handle again and treats a null result as
/// invalid; nothing is cached. Making, copying and dropping handles of an
/// attribute allocates nothing once its record exists and its anchor's list
/// has grown to the number of handles held at once.
///
/// The constructors that look an attribute up keep the facade they are given
/// even when the lookup fails, so an invalid handle may still carry a
/// facade. Queries on an invalid handle answer false, -1, "" or an empty
/// handle; nothing throws. GUI thread only.

#include "scenegraph/handles/AttributeHandle.h"

#include <string>

namespace db {
class Attribute;
}

namespace KQX {

class XDatabase;
class XObject;

class XAttribute {
public:
    /// An empty handle (no facade, no attribute).
    static const XAttribute Undefined;
    static constexpr int MaxNumericDecimalPlaces = 4;
    static constexpr int MinNumericDecimalPlaces = 2;
    static const std::wstring TrueString;  ///< "True"
    static const std::wstring FalseString; ///< "False"
    // The value type names of the interface ("integer", ..., "quaternionArray").
    static const std::wstring IntegerType, BooleanType, EnumType, FloatType, DoubleType, StringType, VectorType,
        MatrixType, QuaternionType;
    static const std::wstring IntegerArrayType, BooleanArrayType, EnumArrayType, FloatArrayType, DoubleArrayType,
        StringArrayType, VectorArrayType, MatrixArrayType, QuaternionArrayType;

    XAttribute() = default;
    /// The attribute itself; the facade is the one whose scene graph holds
    /// it (none for null or an attribute outside every facade).
    explicit XAttribute(db::Attribute* attribute);
    XAttribute(const XAttribute& other) = default;
    /// Takes the other's facade and attribute.
    XAttribute& operator=(const XAttribute& other) = default;
    virtual ~XAttribute();

    /// The object's facade; the attribute of its node by name or index.
    XAttribute(const XObject& object, const std::wstring& name);
    XAttribute(const XObject* object, const std::wstring& name);
    XAttribute(const XObject& object, int index);
    XAttribute(const XObject* object, int index);
    /// The given facade; the attribute with that runtime id.
    XAttribute(const XDatabase& database, int attributeID);
    /// The given facade; the attribute of the object `objectID` by name or index.
    XAttribute(const XDatabase& database, int objectID, const std::wstring& name);
    XAttribute(const XDatabase& database, int objectID, int index);
    /// The given facade; the attribute at a full attribute path.
    XAttribute(const XDatabase& database, const std::wstring& path);
    /// The given facade; the attribute `name` of the object at `objectPath`.
    XAttribute(const XDatabase& database, const std::wstring& objectPath, const std::wstring& name);

    // Identity.
    /// The attribute, or null when the handle is empty or it is gone.
    db::Attribute* getAttribute() const;
    bool IsValid() const { return getAttribute() != nullptr; }
    /// The facade; XDatabase::Undefined when there is none.
    XDatabase& Database() const;
    /// The attribute's runtime id, -1 when invalid.
    int AttributeID() const;
    /// The index within its parent, -1 when invalid.
    int Index() const;
    /// Same AttributeID (two invalid handles are the same).
    bool Is(const XAttribute& other) const { return AttributeID() == other.AttributeID(); }
    bool operator==(const XAttribute& other) const { return Is(other); }
    bool operator!=(const XAttribute& other) const { return !Is(other); }
    /// Invalid handles first; otherwise by runtime id.
    bool operator<(const XAttribute& other) const;

    // Names and paths ("" when invalid).
    const std::wstring& Name() const;
    /// Writes the path inside the node; leaves `out` alone when invalid.
    void LocalPathName(std::wstring& out) const;
    /// The local path as a label.
    std::wstring DisplayName() const;
    /// The name as a label.
    std::wstring ConciseDisplayName() const;
    /// The first full path in the facade's scene graph.
    std::wstring Path() const;
    /// Object name + "." + name; "" when the owning object is invalid.
    std::wstring ShortPath() const;
    /// Object name + "_" + name; "" when the owning object is invalid.
    std::wstring EquivalentObjectName() const;
    /// attributeDisplayName and internalName (XTypeNames.h).
    static std::wstring ConvertToDisplayName(const std::wstring& name);
    static std::wstring ConvertToInternalName(const std::wstring& name);

    // Types and units.
    /// The attribute type 1 to 25, -1 when invalid.
    int Type() const;
    /// The stored name of Type(), "" when invalid.
    const std::wstring& TypeAsString() const;
    /// The unit code of the definition (sg::AttributeUnit), -1 when invalid.
    int Units() const;
    /// The name of Units(), "" when invalid.
    const std::wstring& UnitsAsString() const;

    // Type tests (false when invalid).
    bool IsInt() const;
    bool IsBool() const;
    bool IsEnum() const;
    bool IsFloat() const;
    bool IsDouble() const;
    bool IsString() const;
    bool IsVector() const;
    bool IsMatrix() const;
    bool IsQuaternion() const;
    bool IsObjectRef() const;
    bool IsIntArray() const;
    bool IsBoolArray() const;
    bool IsEnumArray() const;
    bool IsFloatArray() const;
    bool IsDoubleArray() const;
    bool IsStringArray() const;
    bool IsVectorArray() const;
    bool IsMatrixArray() const;
    bool IsQuaternionArray() const;
    bool IsObjectRefArray() const;
    /// Any array kind (value arrays, references, node containers, attribute
    /// arrays) that is no compound.
    bool IsArrayAttribute() const;
    /// An attribute array or a reference array.
    bool IsAttributeArray() const;
    /// Holds sub-attributes (compound, node, node container, arrays of
    /// attributes or references).
    bool IsAttributeContainer() const;
    bool IsCompositeAttribute() const { return IsAttributeContainer(); }
    bool IsNode() const;
    bool IsSingleValue() const;

    // What the definition says.
    /// Valid and not read-only (flag 16). The setters do not test it.
    bool IsEditable() const;
    /// Valid and not hidden (flags 32 and 512).
    bool IsVisible() const;
    /// Valid and computed by its node from other attributes.
    bool IsComputed() const;
    /// Not computed (also true when invalid).
    bool IsAssigned() const { return !IsComputed(); }

    // Owner.
    /// The scene node holding the attribute as an untyped handle; empty when
    /// invalid or held by no scene node.
    XObject Object() const;
    /// The runtime id of the holding node, -1 when invalid or none.
    int ObjectID() const;
    /// The enclosing attribute when it is no node (a compound's member
    /// gives the compound); otherwise an empty handle.
    XAttribute ParentAttribute() const;

    // Connections (XAttributeConnections.cpp). The scene graph keeps them:
    // an attribute has at most one input and any number of outputs. Queries
    // of an invalid handle answer false, 0 or an empty handle; the edits do
    // nothing unless the owning object is editable and the attribute lies in
    // a scene graph.
    /// In a database and fed by another attribute.
    bool IsConnectedInput() const;
    /// In a database and feeding at least one other attribute.
    bool IsConnectedOutput() const;
    /// Either of the two.
    bool IsConnected() const { return IsConnectedInput() || IsConnectedOutput(); }
    /// The attribute feeding this one when it has a parent node; otherwise
    /// an empty handle.
    XAttribute InputAttribute() const;
    /// The number of attributes this one feeds.
    int OutputConnectionCount() const;
    /// Output `index` in the scene graph's order; empty out of range.
    XAttribute OutputAttribute(int index) const;
    /// For an object reference the referenced object, even unconnected;
    /// otherwise the object owning the input attribute (empty without one).
    XObject InputObject() const;
    /// For an object reference the referenced object (index ignored), for a
    /// reference array the object at `index`; otherwise the object owning
    /// output `index` (empty without one).
    XObject OutputObject(int index) const;
    /// Removes the input connection; answers this handle.
    XAttribute& DisconnectInput();
    /// Removes every output connection; answers this handle.
    XAttribute& DisconnectOutputs();

private:
    /// Binds the weak handle to the attribute's record; nothing for null.
    void bind(db::Attribute* attribute);
    /// Binds the object's node attribute by name or index, keeping the
    /// object's facade.
    void bindMember(const XObject* object, const std::wstring* name, int index);

    XDatabase* m_database = nullptr;
    sg::AttributeHandle m_attribute;
};

} // namespace KQX
