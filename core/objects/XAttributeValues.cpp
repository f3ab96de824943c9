// The typed values of the attribute handle: element and whole-array getters
// and setters, enumeration names, object references and value copies.

#include "core/objects/XAttribute.h"

#include "core/objects/XAttributeValueKinds.h"
#include "core/objects/XObject.h"
#include "database/attributes/PointerAttribute.h"
#include "database/base/Log.h"
#include "database/containers/PointerArrayAttribute.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

using namespace valuekinds;

namespace {

/// The scene node a reference points at, as an object handle; empty for
/// null and for targets that are no node.
XObject referencedObject(db::Attribute* target) { return XObject(target ? target->asNode() : nullptr); }

/// The stored target of a reference to `object`: its node, null for an
/// empty object.
db::Attribute* targetOf(const XObject& object) { return object.getNode(); }

/// A Pointer takes `target` (index ignored); in a PointerArray element
/// `index` does, or index 0 of an empty array appends when `mayAppend`.
void writeReference(db::Attribute& attribute, db::Attribute* target, int index, bool mayAppend)
{
    // A single reference takes the target whatever the index, so the method returns before any
    // array handling.
    if (db::PointerAttribute* pointer = attribute.asPointer()) {
        pointer->setValue(target);
        return;
    }
    if (db::PointerArrayAttribute* array = attribute.asPointerArray()) {
        const unsigned size = array->size();
        // The range test comes before the cast because -1 as unsigned would be a huge index. With
        // three elements, index 2 is replaced and index 3 is ignored; with none, index 0 appends
        // when mayAppend is set. Any other combination leaves the array as it was.
        if (inRange(index, size))
            array->setElement(target, static_cast<unsigned>(index));
        else if (mayAppend && size == 0 && index == 0)
            array->add(target, false);
    }
}

} // namespace

// Access helpers.

db::Attribute* XAttribute::editableAttribute() const
{
    // The gate for the setters here and for the array edits: null means either that the handle
    // resolves to no attribute or that the owning object is not editable. Callers treat both the
    // same way and do nothing, so a refused write is silent unless the method returns a bool.
    db::Attribute* attribute = getAttribute();
    return attribute && Object().IsEditable() ? attribute : nullptr;
}

// Wraps another attribute in a handle that still knows a database. The new handle keeps one it
// found itself and borrows this handle's only when it has none; for a null attribute nothing is
// borrowed.
XAttribute XAttribute::related(db::Attribute* attribute) const
{
    XAttribute result(attribute);
    if (attribute && !result.m_database)
        result.m_database = m_database;
    return result;
}

// Anything that is not an array counts as one element, so only index 0 passes; this includes a
// handle that resolves to no attribute, so callers must test for that themselves. An empty array
// has size 0 and refuses index 0 too. The index is never changed, although it is taken by
// reference.
bool XAttribute::validateArrayIndex(int& index) const
{
    const db::Attribute* attribute = getAttribute();
    const db::ArrayAttribute* array = attribute ? attribute->asArray() : nullptr;
    return inRange(index, array ? array->size() : 1);
}

// Element getters.

int XAttribute::Integer(int index) const { return read<IntKind>(getAttribute(), index); }
// These getters convert from a single value of another type but not from an array of another type.
// Float() on a single integer gives the converted number, while Float(0) on an integer array gives
// the neutral 0.
bool XAttribute::Boolean(int index) const { return read<BoolKind>(getAttribute(), index); }
int XAttribute::Enumeration(int index) const { return read<EnumKind>(getAttribute(), index); }
float XAttribute::Float(int index) const { return read<FloatKind>(getAttribute(), index); }
double XAttribute::Double(int index) const { return read<DoubleKind>(getAttribute(), index); }
XVector3 XAttribute::Vector(int index) const { return read<VectorKind>(getAttribute(), index); }
XMatrix XAttribute::Matrix(int index) const { return read<MatrixKind>(getAttribute(), index); }
XQuaternion XAttribute::Quaternion(int index) const { return read<QuaternionKind>(getAttribute(), index); }

// Written out instead of using read<StringKind>, which returns by value and could not back a
// reference. The result may refer to an element inside the array's own list, so copy it before
// changing the array.
const std::wstring& XAttribute::String(int index) const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute)
        return db::EmptyString();
    if (db::SingleValueAttribute* single = attribute->asSingleValue())
        return single->getValueAsString();
    if (db::StringArrayAttribute* array = attribute->asStringArray()) {
        const std::vector<std::wstring>& list = array->getValue();
        if (inRange(index, list.size()))
            return list[static_cast<std::size_t>(index)];
    }
    // Reached for an index out of range and for arrays of other kinds. A reference needs an object
    // that outlives the call, hence the shared empty string and not a local one.
    return db::EmptyString();
}

// An empty result has several causes that the caller cannot tell apart: no attribute, an attribute
// that holds no references, an index out of range, a null reference, or a target that is not a
// scene node.
XObject XAttribute::ObjectRef(int index) const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute)
        return XObject();
    if (db::PointerAttribute* pointer = attribute->asPointer())
        return referencedObject(pointer->getValue());
    if (db::PointerArrayAttribute* array = attribute->asPointerArray(); array && inRange(index, array->size()))
        return referencedObject(array->getElement(static_cast<unsigned>(index)));
    return XObject();
}

// Enumerations.

const std::wstring& XAttribute::EnumerationString(int index) const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute)
        return db::EmptyString();
    if (db::EnumAttribute* single = attribute->asEnum())
        return single->getValueAsString();
    // The array stores plain numbers, so the name comes from looking the element's number up in
    // the definition shared by the whole array.
    if (db::EnumArrayAttribute* array = attribute->asEnumArray()) {
        const std::vector<int>& list = array->getValue();
        if (inRange(index, list.size()))
            return array->getEnumDef().getString(list[static_cast<std::size_t>(index)]);
    }
    return db::EmptyString();
}

std::wstring XAttribute::EnumerationDisplayString(int index) const
{
    return ConvertToDisplayName(EnumerationString(index));
}

// Lists the choices of the definition, not the names of the elements held. An enumeration array
// with no elements therefore still reports its choices.
std::vector<std::wstring> XAttribute::EnumerationStrings() const
{
    const db::Attribute* attribute = getAttribute();
    if (!attribute)
        return {};
    if (const db::EnumAttribute* single = attribute->asEnum())
        return single->getEnumDef().getStrings();
    if (const db::EnumArrayAttribute* array = attribute->asEnumArray())
        return array->getEnumDef().getStrings();
    return {};
}

// Replaces whatever the caller's list held, also when there are no choices, and returns the handle
// for chaining.
const XAttribute& XAttribute::EnumerationStrings(std::vector<std::wstring>& out) const
{
    out = EnumerationStrings();
    return *this;
}

std::vector<std::wstring> XAttribute::EnumerationDisplayStrings() const
{
    // Works on a copy, so rewriting the labels in place leaves the definition's internal names
    // alone. Order and count stay those of EnumerationStrings(), so a label's position matches its
    // choice's.
    std::vector<std::wstring> labels = EnumerationStrings();
    for (std::wstring& label : labels)
        label = ConvertToDisplayName(label);
    return labels;
}

const XAttribute& XAttribute::EnumerationDisplayStrings(std::vector<std::wstring>& out) const
{
    out = EnumerationDisplayStrings();
    return *this;
}

// Whole-array getters.

const XAttribute& XAttribute::Booleans(KQutils::Vector<bool>& out) const
{
    // readAll dereferences the attribute without a null test and relies on the count instead:
    // ArraySize() is 0 for a missing attribute, which makes readAll return first. Keep the two
    // together in all these getters. A single value also has size 0 and so yields an empty list.
    readAll<BoolKind>(getAttribute(), ArraySize(), out);
    return *this;
}

const XAttribute& XAttribute::Integers(KQutils::Vector<int>& out) const
{
    readAll<IntKind>(getAttribute(), ArraySize(), out);
    return *this;
}

const XAttribute& XAttribute::Enumerations(KQutils::Vector<int>& out) const
{
    readAll<EnumKind>(getAttribute(), ArraySize(), out);
    return *this;
}

const XAttribute& XAttribute::Floats(KQutils::Vector<float>& out) const
{
    // No conversion between array kinds takes place, but the length is kept: a double array of
    // three elements read here gives 0, 0, 0.
    readAll<FloatKind>(getAttribute(), ArraySize(), out);
    return *this;
}

const XAttribute& XAttribute::Doubles(KQutils::Vector<double>& out) const
{
    readAll<DoubleKind>(getAttribute(), ArraySize(), out);
    return *this;
}

// For an array of another kind the list holds default-constructed XVector3 values, one for each
// element.
KQutils::Vector<XVector3> XAttribute::Vectors() const
{
    KQutils::Vector<XVector3> out;
    readAll<VectorKind>(getAttribute(), ArraySize(), out);
    return out;
}

KQutils::Vector<XMatrix> XAttribute::Matrices() const
{
    KQutils::Vector<XMatrix> out;
    readAll<MatrixKind>(getAttribute(), ArraySize(), out);
    return out;
}

KQutils::Vector<XQuaternion> XAttribute::Quaternions() const
{
    KQutils::Vector<XQuaternion> out;
    readAll<QuaternionKind>(getAttribute(), ArraySize(), out);
    return out;
}

// The result has one entry for each array element, so positions match the stored ones. Null
// references and targets that are not nodes give empty objects, and so does each element of an
// array that holds no references.
KQutils::Vector<XObject> XAttribute::ObjectRefs() const
{
    KQutils::Vector<XObject> out;
    const int size = ArraySize();
    db::Attribute* attribute = getAttribute();
    db::PointerArrayAttribute* array = attribute ? attribute->asPointerArray() : nullptr;
    for (int i = 0; i < size; ++i)
        out.push_back(array ? referencedObject(array->getElement(static_cast<unsigned>(i))) : XObject());
    return out;
}

// Unlike the other whole-array getters, this returns a reference to the stored list and gives an
// empty list, not one of matching length, when the array is of another kind.
const std::vector<std::wstring>& XAttribute::Strings() const
{
    db::Attribute* attribute = getAttribute();
    db::StringArrayAttribute* array = attribute ? attribute->asStringArray() : nullptr;
    return array ? array->getValue() : db::EmptyStringArray();
}

// Element setters.

namespace {

/// write<Kind> on an attribute that editableAttribute() gave (null: nothing).
template <typename Kind>
void writeWhenAllowed(db::Attribute* attribute, const Value<Kind>& value, int index)
{
    if (attribute)
        write<Kind>(*attribute, value, index);
}

} // namespace

// Writing is stricter than reading: the attribute must be of the setter's own kind. Integer() can
// read a float attribute through conversion, but SetInteger() leaves that attribute unchanged.
XAttribute& XAttribute::SetInteger(int value, int index)
{
    writeWhenAllowed<IntKind>(editableAttribute(), value, index);
    return *this;
}

XAttribute& XAttribute::SetEnumeration(int value, int index)
{
    writeWhenAllowed<EnumKind>(editableAttribute(), value, index);
    return *this;
}

XAttribute& XAttribute::SetBoolean(bool value, int index)
{
    writeWhenAllowed<BoolKind>(editableAttribute(), value, index);
    return *this;
}

XAttribute& XAttribute::SetFloat(float value, int index)
{
    writeWhenAllowed<FloatKind>(editableAttribute(), value, index);
    return *this;
}

XAttribute& XAttribute::SetDouble(double value, int index)
{
    writeWhenAllowed<DoubleKind>(editableAttribute(), value, index);
    return *this;
}

XAttribute& XAttribute::SetString(const std::wstring& value, int index)
{
    writeWhenAllowed<StringKind>(editableAttribute(), value, index);
    return *this;
}

XAttribute& XAttribute::SetVector(const XVector3& value, int index)
{
    writeWhenAllowed<VectorKind>(editableAttribute(), value, index);
    return *this;
}

XAttribute& XAttribute::SetMatrix(const XMatrix& value, int index)
{
    writeWhenAllowed<MatrixKind>(editableAttribute(), value, index);
    return *this;
}

XAttribute& XAttribute::SetQuaternion(const XQuaternion& value, int index)
{
    writeWhenAllowed<QuaternionKind>(editableAttribute(), value, index);
    return *this;
}

// An empty object stores null. On an empty reference array, index 0 appends an element, even a
// null one.
XAttribute& XAttribute::SetObjectRef(const XObject& value, int index)
{
    if (db::Attribute* attribute = editableAttribute())
        writeReference(*attribute, targetOf(value), index, true);
    return *this;
}

// The target can be any attribute, not just a node; ObjectRef() then reads back empty if it is no
// node. A value handle that resolves to nothing stores null.
XAttribute& XAttribute::SetAttributeRef(const XAttribute& value, int index)
{
    if (db::Attribute* attribute = editableAttribute())
        writeReference(*attribute, value.getAttribute(), index, true);
    return *this;
}

// Nulls the element but keeps its slot, so the array's size does not change. Appending is switched
// off because clearing an empty array would otherwise give it a null element.
XAttribute& XAttribute::ClearObjectRef(int index)
{
    if (db::Attribute* attribute = editableAttribute())
        writeReference(*attribute, nullptr, index, false);
    return *this;
}

XAttribute& XAttribute::SetEnumeration(const std::wstring& name, int index)
{
    db::Attribute* attribute = editableAttribute();
    // The kind is tested first because validateArrayIndex() accepts index 0 for any non-array. The
    // index test is tighter than in the overload taking a number: an empty array gets no first
    // element here, and a single value accepts index 0 only.
    if (!attribute || (!attribute->asEnum() && !attribute->asEnumArray()) || !validateArrayIndex(index))
        return *this;
    const std::vector<std::wstring> choices = EnumerationStrings();
    // The name is brought to its internal form before the comparison, since the choices are
    // internal names. The position of the first match is the number stored: with choices a, b, c,
    // the name c writes 2. An unknown name changes nothing.
    const auto match = std::find(choices.begin(), choices.end(), ConvertToInternalName(name));
    if (match != choices.end())
        write<EnumKind>(*attribute, static_cast<int>(match - choices.begin()), index);
    return *this;
}

// Whole-array setters.

XAttribute& XAttribute::SetFloat(const KQutils::Vector<float>& values)
{
    // Only a float array is replaced; a single float attribute stays as it is.
    if (db::Attribute* attribute = editableAttribute())
        replaceAll<FloatKind>(*attribute, values);
    return *this;
}

XAttribute& XAttribute::SetDouble(const KQutils::Vector<double>& values)
{
    if (db::Attribute* attribute = editableAttribute())
        replaceAll<DoubleKind>(*attribute, values);
    return *this;
}

XAttribute& XAttribute::SetInteger(const KQutils::Vector<int>& values)
{
    if (db::Attribute* attribute = editableAttribute())
        replaceAll<IntKind>(*attribute, values);
    return *this;
}

// Here the caller vouches for the length: values must point to at least count readable integers.
XAttribute& XAttribute::SetInteger(const int* values, unsigned int count)
{
    db::Attribute* attribute = editableAttribute();
    if (db::IntArrayAttribute* array = attribute ? attribute->asIntArray() : nullptr)
        array->setValue(values, count);
    return *this;
}

XAttribute& XAttribute::SetEnumeration(const KQutils::Vector<int>& values)
{
    if (db::Attribute* attribute = editableAttribute())
        replaceAll<EnumKind>(*attribute, values);
    return *this;
}

XAttribute& XAttribute::SetMatrix(const KQutils::Vector<XMatrix>& values)
{
    db::Attribute* attribute = editableAttribute();
    // Tests the kind up front, so that a long list is not converted for an attribute that cannot
    // take it.
    if (!attribute || !MatrixKind::array(*attribute))
        return *this;
    // The database holds KQP::Matrix34, not XMatrix, so the list has to be converted element by
    // element before it can replace the array's content.
    std::vector<KQP::Matrix34> stored;
    stored.reserve(values.size());
    for (const XMatrix& value : values)
        stored.push_back(MatrixKind::toStored(value));
    replaceAll<MatrixKind>(*attribute, stored);
    return *this;
}

// Only the destination has to be editable; the source is just read. If either handle resolves to
// nothing, the destination keeps its value.
XAttribute& XAttribute::CopyValue(const XAttribute& source)
{
    db::Attribute* from = source.getAttribute();
    if (db::Attribute* to = editableAttribute(); to && from)
        to->assign(*from);
    return *this;
}

} // namespace KQX
