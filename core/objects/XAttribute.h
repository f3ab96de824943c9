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
///
/// Values and arrays: a getter reads a single value of any type through the
/// database's conversion (the index is ignored) or element `index` of an
/// array of exactly its type; anything else answers the getter's neutral
/// value (0, false, "", a default value, an empty object). Every mutator
/// first asks whether the owning object is editable (XObject::IsEditable);
/// when it is not, nothing changes and the failure result is returned
/// without a message. A setter writes a single value of its own type, or
/// element `index` of an array of its type; index 0 of an empty array
/// appends, any other index outside the array changes nothing. The database
/// enforces its definitions on every write (limits clamp).
///
/// Display values: the owning facade converts between internal and display
/// units (XDatabase::ConvertUnits with the definition's unit kind); a handle
/// without a facade passes values unchanged.

#include "platform/kqutils/Vector.h"
#include "scenegraph/handles/AttributeHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db {
class Attribute;
}

namespace KQX {

class XAnimation;
class XDatabase;
class XKeyframe;
class XMatrix;
class XObject;
class XQuaternion;
class XVector3;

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
    /// A number that changes whenever IsEditable, IsMatrix,
    /// IsConnectedInput or IsAnimated may answer differently for some
    /// attribute: a connection made or cut, an attribute or node added or
    /// removed (the scene graph's structure version), a definition's flags
    /// changed. A view showing these flags keeps them while it stands.
    static std::uint64_t RelationsStamp();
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
    /// As IsConnectedInput / IsConnectedOutput, for an attribute held by a
    /// node (an attribute outside every node answers false).
    bool HasInputAttribute() const;
    bool HasOutputAttribute() const;
    /// Clears `out`, then one handle per output in the scene graph's order.
    const XAttribute& OutputAttributes(KQutils::Vector<XAttribute>& out) const;
    /// Clears `out`, then per output the scene node holding it (outputs held
    /// by no scene node are skipped; references are not followed).
    const XAttribute& OutputObjects(KQutils::Vector<XObject>& out) const;
    /// InputObject() is valid (so a set reference counts as an input).
    bool HasInput() const;
    /// The first of OutputObjects exists and is valid.
    bool HasOutput() const;
    /// Feeds this attribute from the attribute `name` of the object at
    /// `objectPath`. True when that attribute already is the input; false
    /// when the object is not editable, either attribute is missing, or the
    /// scene graph refuses. The present input is dropped only once the
    /// scene graph has said the new connection may be made, so a refused
    /// connection keeps it.
    bool ConnectInputTo(const std::wstring& objectPath, const std::wstring& name);
    /// The same with the source given; the owning object's editability is
    /// left to the disconnection and the scene graph.
    bool ConnectInputTo(const XAttribute& source);
    /// Feeds the attribute `name` of the object at `objectPath` from this
    /// one. True when this already is its input; false when this object is
    /// not editable, an attribute is missing or the scene graph refuses
    /// (the target's present input is not dropped first).
    bool ConnectOutputTo(const std::wstring& objectPath, const std::wstring& name);
    bool ConnectOutputTo(const XAttribute& target);
    /// Removes the input and every output connection; answers this handle.
    XAttribute& Disconnect();
    /// Removes the input connection; answers this handle.
    XAttribute& DisconnectInput();
    /// Removes every output connection; answers this handle.
    XAttribute& DisconnectOutputs();
    /// Asks the owning node to compute this attribute now (no editability
    /// test); answers this handle.
    XAttribute& Compute();

    // Animation (XAttributeAnimation.cpp). An attribute's animation is the
    // animation object whose output feeds the attribute's input.
    /// A valid single Integer, Boolean, Enumeration, Float or Double whose
    /// definition is marked animatable (flag 64), is neither read-only
    /// (16) nor hidden by flag 512, and that its node does not compute.
    bool IsAnimatable() const;
    /// The object owning the input attribute, viewed as an animation (its
    /// IsValid tells whether it is one); empty without an input.
    XAnimation Animation() const;
    bool IsAnimated() const;
    /// The attribute's animation; when it has none, a new animation object
    /// "animation<attribute id>" under the owning object, feeding this
    /// attribute from its output, fed by the scene time, with input units
    /// 12 and this attribute's unit kind as output units. Outside a scene an
    /// invalid handle.
    XAnimation CreateAnimation();
    /// Keys the present value at the active scene's time (1 for true, an
    /// integer or choice as its number); interpolation 1 for Float and
    /// Double, 0 otherwise. A transform's rotation channel is keyed through
    /// its transform, which answers an empty key. Empty when the object is
    /// not editable or the attribute not animatable.
    XKeyframe SetKeyframe();
    /// Keys `value` at `time` (interpolation 1); empty as above.
    XKeyframe SetKeyframe(float time, float value);
    /// Keys `value` (internal units) at the active scene's time, as
    /// SetKeyframe() keys the present value; a rotation channel keeps the
    /// other angles of its group as they are.
    XKeyframe SetKeyframeValue(float value);
    /// DeleteAnimation, for an animatable attribute; answers this handle.
    XAttribute& ClearAnimation();
    /// DeleteAnimation when the animation has no key left.
    XAttribute& DeleteEmptyAnimation();
    /// Keeps the value the animation gives now, cuts the input and deletes
    /// the animation object once it drives nothing else. Nothing when the
    /// object is not editable or there is no animation; answers this handle.
    XAttribute& DeleteAnimation();

    // Element getters: a single value converted to the getter's type (index
    // ignored), or element `index` of an array of exactly that type; the
    // neutral value otherwise.
    int Integer(int index = 0) const;
    bool Boolean(int index = 0) const;
    /// The choice index.
    int Enumeration(int index = 0) const;
    float Float(int index = 0) const;
    double Double(int index = 0) const;
    /// The database's shared empty string when there is nothing to read. A
    /// single value of another type answers the database's conversion
    /// buffer, valid until the next such conversion: callers copy it.
    const std::wstring& String(int index = 0) const;
    XVector3 Vector(int index = 0) const;
    XMatrix Matrix(int index = 0) const;
    XQuaternion Quaternion(int index = 0) const;
    /// The referenced scene node of a Pointer (index ignored) or of element
    /// `index` of a PointerArray; empty for anything else, also for other
    /// single values and for targets that are no scene node.
    XObject ObjectRef(int index = 0) const;

    // Enumerations.
    /// The internal name of the choice of an Enumeration (index ignored) or
    /// of element `index` of an EnumerationArray; "" for anything else.
    const std::wstring& EnumerationString(int index = 0) const;
    /// EnumerationString as a label.
    std::wstring EnumerationDisplayString(int index = 0) const;
    /// The internal names of all choices; empty for anything but an
    /// Enumeration or EnumerationArray.
    std::vector<std::wstring> EnumerationStrings() const;
    const XAttribute& EnumerationStrings(std::vector<std::wstring>& out) const;
    /// The choices as labels, in the same order.
    std::vector<std::wstring> EnumerationDisplayStrings() const;
    const XAttribute& EnumerationDisplayStrings(std::vector<std::wstring>& out) const;

    // Whole-array getters: ArraySize() elements as the element getter reads
    // them (so empty for a single value or an invalid handle).
    const XAttribute& Booleans(KQutils::Vector<bool>& out) const;
    const XAttribute& Integers(KQutils::Vector<int>& out) const;
    const XAttribute& Enumerations(KQutils::Vector<int>& out) const;
    const XAttribute& Floats(KQutils::Vector<float>& out) const;
    const XAttribute& Doubles(KQutils::Vector<double>& out) const;
    KQutils::Vector<XVector3> Vectors() const;
    KQutils::Vector<XMatrix> Matrices() const;
    KQutils::Vector<XQuaternion> Quaternions() const;
    /// Empty objects where an element is null or no scene node.
    KQutils::Vector<XObject> ObjectRefs() const;
    /// The string array's own storage, or the database's shared empty list.
    const std::vector<std::wstring>& Strings() const;

    // Element setters (see the file comment for the rules).
    XAttribute& SetInteger(int value, int index = 0);
    XAttribute& SetEnumeration(int value, int index = 0);
    XAttribute& SetBoolean(bool value, int index = 0);
    XAttribute& SetFloat(float value, int index = 0);
    XAttribute& SetDouble(double value, int index = 0);
    XAttribute& SetString(const std::wstring& value, int index = 0);
    XAttribute& SetVector(const XVector3& value, int index = 0);
    XAttribute& SetMatrix(const XMatrix& value, int index = 0);
    XAttribute& SetQuaternion(const XQuaternion& value, int index = 0);
    /// Stores the object's node (null for an empty object).
    XAttribute& SetObjectRef(const XObject& value, int index = 0);
    /// Stores the other handle's attribute.
    XAttribute& SetAttributeRef(const XAttribute& value, int index = 0);
    /// Stores null in a Pointer or in element `index` of a PointerArray;
    /// never appends.
    XAttribute& ClearObjectRef(int index = 0);
    XAttribute& ClearAttributeRef(int index = 0) { return ClearObjectRef(index); }
    /// Selects the choice named `name` (spaces removed first, so labels are
    /// accepted; exact, case-sensitive, first match) in an Enumeration
    /// (index 0 only) or in element `index` of an EnumerationArray; an
    /// unknown name or an index outside changes nothing, and nothing appends.
    XAttribute& SetEnumeration(const std::wstring& name, int index = 0);

    // Whole-array setters: replace every element of an array of the type.
    XAttribute& SetFloat(const KQutils::Vector<float>& values);
    XAttribute& SetDouble(const KQutils::Vector<double>& values);
    XAttribute& SetInteger(const KQutils::Vector<int>& values);
    XAttribute& SetInteger(const int* values, unsigned int count);
    XAttribute& SetEnumeration(const KQutils::Vector<int>& values);
    /// One write for the whole list, so one dirty walk: setting a list of n
    /// matrices element by element walks what depends on it n times.
    XAttribute& SetMatrix(const KQutils::Vector<XMatrix>& values);

    /// Assigns the source's value through the database (types must match)
    /// when both handles are valid and the owning object is editable.
    XAttribute& CopyValue(const XAttribute& source);

    // Array size and edits.
    /// Elements of any array kind (members of a composite); 0 otherwise.
    int ArraySize() const;
    /// Resizes an array kind to `size` (new elements are the database's
    /// defaults); false for other attributes and negative sizes.
    bool SetArraySize(int size);
    /// Appends one value to an array of the matching type.
    XAttribute& AddInteger(int value);
    XAttribute& AddEnumeration(int value);
    XAttribute& AddBoolean(bool value);
    XAttribute& AddFloat(float value);
    XAttribute& AddDouble(double value);
    XAttribute& AddString(const std::wstring& value);
    XAttribute& AddVector(const XVector3& value);
    XAttribute& AddMatrix(const XMatrix& value);
    XAttribute& AddQuaternion(const XQuaternion& value);
    XAttribute& AddObjectRef(const XObject& value);
    XAttribute& AddAttributeRef(const XAttribute& value);
    /// Grows a value array or an attribute array by one default element;
    /// false for reference arrays, node containers, compounds, nodes and
    /// single values.
    bool AddValue();
    /// Appends a new element to an attribute array or a reference array.
    bool AddAttribute();
    /// Inserts a default element (a null reference, a new element) before
    /// `index` into a value, reference or attribute array; false for other
    /// attributes and when the array refuses the index.
    bool InsertValue(int index);
    /// InsertValue(index), then the matching setter at `index`.
    XAttribute& InsertInteger(int value, int index);
    XAttribute& InsertEnumeration(int value, int index);
    XAttribute& InsertBoolean(bool value, int index);
    XAttribute& InsertFloat(float value, int index);
    XAttribute& InsertDouble(double value, int index);
    XAttribute& InsertString(const std::wstring& value, int index);
    XAttribute& InsertVector(const XVector3& value, int index);
    XAttribute& InsertMatrix(const XMatrix& value, int index);
    XAttribute& InsertQuaternion(const XQuaternion& value, int index);
    XAttribute& InsertObjectRef(const XObject& value, int index);
    /// Removes element `index` of any array kind; false for other
    /// attributes and for an index outside the array.
    bool Delete(int index = 0);
    /// Empties an array; a single Pointer becomes null.
    XAttribute& Clear();

    // Sorted reads: element `index` of a sorted copy of an array of the
    // type (the stored order stays); a single value of the type itself;
    // the neutral value otherwise and for an index outside the array.
    float SortedFloat(int index = 0) const;
    double SortedDouble(int index = 0) const;
    int SortedInteger(int index = 0) const;
    std::wstring SortedString(int index = 0) const;
    // Searches: the index of the first element equal to the value in an
    // array of the type; for a single value of the type 0 when it is equal;
    // -1 otherwise.
    int FindFloat(float value) const;
    int FindDouble(double value) const;
    int FindInteger(int value) const;
    int FindString(const std::wstring& value) const;

    // Members of composites (compounds, nodes, node containers, attribute
    // and reference arrays).
    /// The number of members; 0 for anything else.
    int AttributeCount() const;
    /// The member at `index` or named `name`; an empty handle, with an
    /// error in the application log, for a non-composite or a missing
    /// member (no message for an invalid handle).
    XAttribute Attribute(int index) const;
    XAttribute Attribute(const std::wstring& name) const;
    /// Clears `out`, then one handle per member (null members skipped).
    const XAttribute& Attributes(KQutils::Vector<XAttribute>& out) const;

    // Display values.
    /// The text a user sees: integers in decimal, "True"/"False", the
    /// enumeration's label, strings as they are, floats and doubles in
    /// display units with 2 to 4 decimals; "" without a facade and for
    /// every other type.
    std::wstring DisplayValue() const;
    /// Float(index) or Double(index) in display units.
    float DisplayFloat(int index = 0) const;
    double DisplayDouble(int index = 0) const;
    float AsDisplayFloat() const { return DisplayFloat(0); }
    /// `value` converted for this attribute's unit kind, to display or to
    /// internal units; the attribute's value is not read.
    float AsDisplayFloat(const float& value) const;
    float AsInternalFloat(const float& value) const;
    /// `value` in display units, converted to internal units, then written
    /// with SetFloat or SetDouble.
    XAttribute& SetDisplayFloat(float value, int index = 0);
    XAttribute& SetDisplayDouble(double value, int index = 0);

protected:
    /// True when 0 <= index < size, size being the array's size for an
    /// array kind and 1 for anything else; `index` is not changed.
    bool validateArrayIndex(int& index) const;

private:
    /// Binds the weak handle to the attribute's record; nothing for null.
    void bind(db::Attribute* attribute);
    /// Binds the object's node attribute by name or index, keeping the
    /// object's facade.
    void bindMember(const XObject* object, const std::wstring* name, int index);
    /// The attribute when the handle is valid and its owning object is
    /// editable; null otherwise.
    db::Attribute* editableAttribute() const;
    /// A handle of `attribute` (a member or target of this one) that keeps
    /// this handle's facade when the attribute's own is unknown.
    XAttribute related(db::Attribute* attribute) const;
    /// `value` converted by the facade for this attribute's unit kind, to
    /// internal units (`toDisplay` false) or to display units.
    template <typename Real>
    Real converted(Real value, bool toDisplay) const;

    XDatabase* m_database = nullptr;
    sg::AttributeHandle m_attribute;
};

} // namespace KQX
