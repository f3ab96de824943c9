#pragma once
/// \file
/// The value kinds behind the typed interface of KQX::XAttribute (used by
/// its sources only). A kind names the database's single and array classes
/// of one value type, the handle's value type and the conversions between
/// the handle's form and the stored form; the element operations below are
/// written once for every kind. Callers have resolved the attribute and, for
/// writes, checked that the owning object is editable.

#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "platform/kqutils/Vector.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

namespace KQX::valuekinds {

/// Kinds whose handle value is the stored value.
template <typename V>
struct StoredAsIs {
    using Value = V;
    static const V& toStored(const V& v) { return v; }
    static V fromStored(const V& v) { return v; }
    static V neutral() { return V(); }
};

struct IntKind : StoredAsIs<int> {
    static db::IntAttribute* single(db::Attribute& a) { return a.asInt(); }
    static db::IntArrayAttribute* array(db::Attribute& a) { return a.asIntArray(); }
    static int convert(db::SingleValueAttribute& a) { return a.getValueAsInt(); }
};

struct BoolKind : StoredAsIs<bool> {
    static db::BoolAttribute* single(db::Attribute& a) { return a.asBool(); }
    static db::BoolArrayAttribute* array(db::Attribute& a) { return a.asBoolArray(); }
    static bool convert(db::SingleValueAttribute& a) { return a.getValueAsBool(); }
};

struct EnumKind : StoredAsIs<int> {
    static db::EnumAttribute* single(db::Attribute& a) { return a.asEnum(); }
    static db::EnumArrayAttribute* array(db::Attribute& a) { return a.asEnumArray(); }
    static int convert(db::SingleValueAttribute& a) { return a.getValueAsEnum(); }
};

struct FloatKind : StoredAsIs<float> {
    static db::FloatAttribute* single(db::Attribute& a) { return a.asFloat(); }
    static db::FloatArrayAttribute* array(db::Attribute& a) { return a.asFloatArray(); }
    static float convert(db::SingleValueAttribute& a) { return a.getValueAsFloat(); }
};

struct DoubleKind : StoredAsIs<double> {
    static db::DoubleAttribute* single(db::Attribute& a) { return a.asDouble(); }
    static db::DoubleArrayAttribute* array(db::Attribute& a) { return a.asDoubleArray(); }
    static double convert(db::SingleValueAttribute& a) { return a.getValueAsDouble(); }
};

struct StringKind : StoredAsIs<std::wstring> {
    static db::StringAttribute* single(db::Attribute& a) { return a.asString(); }
    static db::StringArrayAttribute* array(db::Attribute& a) { return a.asStringArray(); }
    static std::wstring convert(db::SingleValueAttribute& a) { return a.getValueAsString(); }
};

struct VectorKind {
    using Value = XVector3;
    static db::Vector3Attribute* single(db::Attribute& a) { return a.asVector3(); }
    static db::Vector3ArrayAttribute* array(db::Attribute& a) { return a.asVector3Array(); }
    static XVector3 convert(db::SingleValueAttribute& a) { return XVector3(a.getValueAsVector3()); }
    static const KQP::Vector3& toStored(const XVector3& v) { return v.AsVector(); }
    static XVector3 fromStored(const KQP::Vector3& v) { return XVector3(v); }
    static XVector3 neutral() { return XVector3(); }
};

struct MatrixKind {
    using Value = XMatrix;
    static db::Matrix34Attribute* single(db::Attribute& a) { return a.asMatrix34(); }
    static db::Matrix34ArrayAttribute* array(db::Attribute& a) { return a.asMatrix34Array(); }
    static XMatrix convert(db::SingleValueAttribute& a) { return XMatrix(a.getValueAsMatrix34()); }
    static const KQP::Matrix34& toStored(const XMatrix& m) { return m.AsMatrix(); }
    static XMatrix fromStored(const KQP::Matrix34& m) { return XMatrix(m); }
    static XMatrix neutral() { return XMatrix(); }
};

struct QuaternionKind {
    using Value = XQuaternion;
    static db::QuaternionAttribute* single(db::Attribute& a) { return a.asQuaternion(); }
    static db::QuaternionArrayAttribute* array(db::Attribute& a) { return a.asQuaternionArray(); }
    static XQuaternion convert(db::SingleValueAttribute& a) { return XQuaternion(a.getValueAsQuaternion()); }
    static KQP::Quat toStored(const XQuaternion& q) { return q.AsQuaternion(); }
    static XQuaternion fromStored(const KQP::Quat& q) { return XQuaternion(q); }
    static XQuaternion neutral() { return XQuaternion(); }
};

template <typename Kind>
using Value = typename Kind::Value;

/// True when 0 <= index < size.
inline bool inRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

/// A single value of any type converted to the kind (index ignored), element
/// `index` of an array of the kind, or the kind's neutral value.
template <typename Kind>
Value<Kind> read(db::Attribute* attribute, int index)
{
    if (!attribute)
        return Kind::neutral();
    if (db::SingleValueAttribute* single = attribute->asSingleValue())
        return Kind::convert(*single);
    if (auto* array = Kind::array(*attribute)) {
        const auto& list = array->getValue();
        if (inRange(index, list.size()))
            return Kind::fromStored(list[static_cast<std::size_t>(index)]);
    }
    return Kind::neutral();
}

/// `count` elements as read() gives them, into `out` (cleared first).
template <typename Kind, typename Out>
void readAll(db::Attribute* attribute, int count, Out& out)
{
    out.clear();
    if (count <= 0)
        return;
    if (auto* array = Kind::array(*attribute)) {
        for (const auto& stored : array->getValue())
            out.push_back(Kind::fromStored(stored));
        return;
    }
    out.assign(static_cast<std::size_t>(count), Kind::neutral());
}

/// A single value of the kind takes `value` (index ignored); in an array of
/// the kind element `index` does, or index 0 of an empty array appends.
template <typename Kind>
void write(db::Attribute& attribute, const Value<Kind>& value, int index)
{
    if (auto* single = Kind::single(attribute)) {
        single->setValue(Kind::toStored(value));
        return;
    }
    if (auto* array = Kind::array(attribute)) {
        const unsigned size = array->size();
        if (inRange(index, size))
            array->setElement(Kind::toStored(value), static_cast<unsigned>(index));
        else if (size == 0 && index == 0)
            array->add(Kind::toStored(value));
    }
}

/// Appends to an array of the kind.
template <typename Kind>
void append(db::Attribute& attribute, const Value<Kind>& value)
{
    if (auto* array = Kind::array(attribute))
        array->add(Kind::toStored(value));
}

/// Replaces every element of an array of the kind.
template <typename Kind, typename List>
void replaceAll(db::Attribute& attribute, const List& values)
{
    if (auto* array = Kind::array(attribute))
        array->setValue(values);
}

/// True when `attribute` is an array of the kind; then `inserted` tells
/// whether the array's default element went in before `index` (the array
/// refuses indices past its end).
template <typename Kind>
bool insertDefault(db::Attribute& attribute, int index, bool& inserted)
{
    auto* array = Kind::array(attribute);
    if (!array)
        return false;
    inserted = index >= 0 && array->insert(array->getDefaultElement(), static_cast<unsigned>(index));
    return true;
}

/// Ascending, with NaN after every number, so that sorting a list that holds
/// NaN keeps a strict weak order.
struct AscendingNaNLast {
    template <typename T>
    bool operator()(const T& a, const T& b) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return a < b || (!std::isnan(a) && std::isnan(b));
        else
            return a < b;
    }
};

/// A single value of the kind itself; element `index` of a sorted copy of an
/// array of the kind; the neutral value otherwise.
template <typename Kind>
Value<Kind> sorted(db::Attribute* attribute, int index)
{
    if (!attribute)
        return Kind::neutral();
    if (auto* single = Kind::single(*attribute))
        return single->getValue();
    if (auto* array = Kind::array(*attribute)) {
        auto copy = array->getValue();
        if (!inRange(index, copy.size()))
            return Kind::neutral();
        const auto nth = copy.begin() + index;
        std::nth_element(copy.begin(), nth, copy.end(), AscendingNaNLast{});
        return *nth;
    }
    return Kind::neutral();
}

/// The index of the first element equal to `value` in an array of the kind;
/// 0 for an equal single value of the kind; -1 otherwise.
template <typename Kind>
int find(db::Attribute* attribute, const Value<Kind>& value)
{
    if (!attribute)
        return -1;
    if (auto* single = Kind::single(*attribute))
        return single->getValue() == value ? 0 : -1;
    if (auto* array = Kind::array(*attribute)) {
        const auto& list = array->getValue();
        const auto it = std::find(list.begin(), list.end(), value);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    return -1;
}

} // namespace KQX::valuekinds
