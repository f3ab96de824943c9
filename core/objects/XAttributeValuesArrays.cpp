// Arrays through the attribute handle: size, appending, inserting,
// deleting and clearing elements, sorted reads and searches.

#include "core/objects/XAttribute.h"

#include "core/objects/XAttributeValueKinds.h"
#include "core/objects/XObject.h"
#include "database/containers/PointerArrayAttribute.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

using namespace valuekinds;

namespace {

/// The value arrays (not the reference or attribute arrays).
bool isValueArray(const db::Attribute& a)
{
    // These are the same nine kinds that InsertValue() tries one by one, so a new value kind has
    // to be added in both places.
    return a.isIntArray() || a.isBoolArray() || a.isEnumArray() || a.isFloatArray() || a.isDoubleArray() ||
           a.isStringArray() || a.isVector3Array() || a.isMatrix34Array() || a.isQuaternionArray();
}

/// append<Kind> on an attribute that editableAttribute() gave (null: nothing).
template <typename Kind>
void appendWhenAllowed(db::Attribute* attribute, const Value<Kind>& value)
{
    // Appending has no single-value case: an attribute that is not an array of exactly this kind
    // stays unchanged.
    if (attribute)
        append<Kind>(*attribute, value);
}

} // namespace

// Zero stands for an empty array, a single value and a missing attribute alike. The whole-array
// getters depend on the last case to avoid dereferencing null.
int XAttribute::ArraySize() const
{
    const db::Attribute* attribute = getAttribute();
    const db::ArrayAttribute* array = attribute ? attribute->asArray() : nullptr;
    return array ? static_cast<int>(array->size()) : 0;
}

// Accepts every array type, reference arrays included, unlike AddValue(). True means that the
// resize was requested, even if the size was already the one asked for.
bool XAttribute::SetArraySize(int size)
{
    db::Attribute* attribute = editableAttribute();
    db::ArrayAttribute* array = attribute ? attribute->asArray() : nullptr;
    // A negative size would wrap to a huge unsigned count.
    if (!array || size < 0)
        return false;
    array->resize(static_cast<unsigned>(size));
    return true;
}

// Appending.

XAttribute& XAttribute::AddInteger(int value)
{
    appendWhenAllowed<IntKind>(editableAttribute(), value);
    return *this;
}

XAttribute& XAttribute::AddEnumeration(int value)
{
    appendWhenAllowed<EnumKind>(editableAttribute(), value);
    return *this;
}

XAttribute& XAttribute::AddBoolean(bool value)
{
    appendWhenAllowed<BoolKind>(editableAttribute(), value);
    return *this;
}

XAttribute& XAttribute::AddFloat(float value)
{
    appendWhenAllowed<FloatKind>(editableAttribute(), value);
    return *this;
}

XAttribute& XAttribute::AddDouble(double value)
{
    appendWhenAllowed<DoubleKind>(editableAttribute(), value);
    return *this;
}

XAttribute& XAttribute::AddString(const std::wstring& value)
{
    appendWhenAllowed<StringKind>(editableAttribute(), value);
    return *this;
}

XAttribute& XAttribute::AddVector(const XVector3& value)
{
    appendWhenAllowed<VectorKind>(editableAttribute(), value);
    return *this;
}

XAttribute& XAttribute::AddMatrix(const XMatrix& value)
{
    appendWhenAllowed<MatrixKind>(editableAttribute(), value);
    return *this;
}

XAttribute& XAttribute::AddQuaternion(const XQuaternion& value)
{
    appendWhenAllowed<QuaternionKind>(editableAttribute(), value);
    return *this;
}

// An empty object is not skipped: it appends a null reference, so the array still grows by one.
XAttribute& XAttribute::AddObjectRef(const XObject& value)
{
    db::Attribute* attribute = editableAttribute();
    if (db::PointerArrayAttribute* array = attribute ? attribute->asPointerArray() : nullptr)
        array->add(value.getNode(), false);
    return *this;
}

XAttribute& XAttribute::AddAttributeRef(const XAttribute& value)
{
    db::Attribute* attribute = editableAttribute();
    if (db::PointerArrayAttribute* array = attribute ? attribute->asPointerArray() : nullptr)
        array->add(value.getAttribute(), false);
    return *this;
}

bool XAttribute::AddValue()
{
    db::Attribute* attribute = editableAttribute();
    // A reference array grows through AddAttribute or AddObjectRef only.
    if (!attribute || attribute->isPointerArray() || (!isValueArray(*attribute) && !attribute->isAttributeArray()))
        return false;
    // The test above lets only array types through, which is why asArray() is dereferenced without
    // a null check.
    db::ArrayAttribute& array = *attribute->asArray();
    array.resize(array.size() + 1);
    return true;
}

// Works on attribute arrays only; a reference array gives false here. True means that the array
// returned a new element.
bool XAttribute::AddAttribute()
{
    db::Attribute* attribute = editableAttribute();
    db::AttributeArray* array = attribute ? attribute->asAttributeArray() : nullptr;
    return array && array->add(false) != nullptr;
}

// Inserting.

bool XAttribute::InsertValue(int index)
{
    db::Attribute* attribute = editableAttribute();
    if (!attribute)
        return false;
    bool inserted = false;
    // Each call answers whether the kind matched, and the chain stops at the first match; whether
    // the element went in is kept apart in inserted. An integer array of three asked for index 5
    // thus matches, leaves inserted false and returns false, without going on to the cases below.
    if (insertDefault<IntKind>(*attribute, index, inserted) || insertDefault<BoolKind>(*attribute, index, inserted) ||
        insertDefault<EnumKind>(*attribute, index, inserted) || insertDefault<FloatKind>(*attribute, index, inserted) ||
        insertDefault<DoubleKind>(*attribute, index, inserted) ||
        insertDefault<StringKind>(*attribute, index, inserted) ||
        insertDefault<VectorKind>(*attribute, index, inserted) ||
        insertDefault<MatrixKind>(*attribute, index, inserted) ||
        insertDefault<QuaternionKind>(*attribute, index, inserted))
        return inserted;
    // Reference and attribute arrays append for an index past their end.
    if (index < 0)
        return false;
    // The new slot starts as a null reference. Negative indices have been turned away by now,
    // since -1 cast to unsigned would count as past the end and append.
    if (db::PointerArrayAttribute* references = attribute->asPointerArray())
        return references->insert(nullptr, static_cast<unsigned>(index), false) != nullptr;
    if (db::AttributeArray* elements = attribute->asAttributeArray())
        return elements->insert(static_cast<unsigned>(index), false) != nullptr;
    return false;
}

// Makes room with a default element, then overwrites it: inserting 6 at index 1 of 5, 7 gives 5,
// 6, 7. The setter must run only after a successful insert. On a single integer, where
// InsertValue() fails, it would ignore the index and replace the value.
XAttribute& XAttribute::InsertInteger(int value, int index)
{
    return InsertValue(index) ? SetInteger(value, index) : *this;
}

XAttribute& XAttribute::InsertEnumeration(int value, int index)
{
    return InsertValue(index) ? SetEnumeration(value, index) : *this;
}

XAttribute& XAttribute::InsertBoolean(bool value, int index)
{
    return InsertValue(index) ? SetBoolean(value, index) : *this;
}

XAttribute& XAttribute::InsertFloat(float value, int index)
{
    return InsertValue(index) ? SetFloat(value, index) : *this;
}

XAttribute& XAttribute::InsertDouble(double value, int index)
{
    return InsertValue(index) ? SetDouble(value, index) : *this;
}

XAttribute& XAttribute::InsertString(const std::wstring& value, int index)
{
    return InsertValue(index) ? SetString(value, index) : *this;
}

XAttribute& XAttribute::InsertVector(const XVector3& value, int index)
{
    return InsertValue(index) ? SetVector(value, index) : *this;
}

XAttribute& XAttribute::InsertMatrix(const XMatrix& value, int index)
{
    return InsertValue(index) ? SetMatrix(value, index) : *this;
}

XAttribute& XAttribute::InsertQuaternion(const XQuaternion& value, int index)
{
    return InsertValue(index) ? SetQuaternion(value, index) : *this;
}

XAttribute& XAttribute::InsertObjectRef(const XObject& value, int index)
{
    return InsertValue(index) ? SetObjectRef(value, index) : *this;
}

// Deleting and clearing.

bool XAttribute::Delete(int index)
{
    db::Attribute* attribute = editableAttribute();
    db::ArrayAttribute* array = attribute ? attribute->asArray() : nullptr;
    // The range test precedes the cast, so a negative index is refused and not turned into a large
    // unsigned one. The array's own answer decides the result after that.
    return array && inRange(index, array->size()) && array->removeAt(static_cast<unsigned>(index));
}

// Size 0 covers single values, so the second branch nulls a single reference. An array that is
// already empty stays empty, because ClearObjectRef() never appends, and single values of other
// types keep their content.
XAttribute& XAttribute::Clear()
{
    if (ArraySize() != 0)
        SetArraySize(0);
    else
        ClearObjectRef();
    return *this;
}

// Sorted reads and searches.

float XAttribute::SortedFloat(int index) const { return sorted<FloatKind>(getAttribute(), index); }
// Sorted reads work on a copy, so the stored order stays: 3, 1, 2 gives 1 for index 0. Each call
// copies the array again, which adds up when a caller walks all positions. NaN comes after every
// number, and other kinds are not converted but give the neutral value.
double XAttribute::SortedDouble(int index) const { return sorted<DoubleKind>(getAttribute(), index); }
int XAttribute::SortedInteger(int index) const { return sorted<IntKind>(getAttribute(), index); }
// Strings compare by character code, not by language rules, so "B" comes before "a".
std::wstring XAttribute::SortedString(int index) const { return sorted<StringKind>(getAttribute(), index); }

// Uses exact equality with no tolerance, so a NaN is never found, even in an array that holds one.
int XAttribute::FindFloat(float value) const { return find<FloatKind>(getAttribute(), value); }
// The kind must match as well: a float array gives -1 here whatever it contains.
int XAttribute::FindDouble(double value) const { return find<DoubleKind>(getAttribute(), value); }
// With duplicates the first position wins: looking for 7 in 4, 7, 7 gives 1. A result of 0 can
// also mean an equal single value.
int XAttribute::FindInteger(int value) const { return find<IntKind>(getAttribute(), value); }
int XAttribute::FindString(const std::wstring& value) const { return find<StringKind>(getAttribute(), value); }

} // namespace KQX
