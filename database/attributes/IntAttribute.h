#pragma once
/// \file
/// The integer family: IntAttributeDef, IntArrayAttributeDef, IntAttribute,
/// IntArrayAttribute, DynamicIntAttribute and DynamicIntArrayAttribute.
/// Values set through the interface are clamped into [minimum, maximum].

#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"
#include "database/attributes/ValueTraitsBase.h"
#include "database/xml/XMLWriter.h"

namespace db {

/// What the typed value templates need to know of ints.
struct IntTraits : ValueTraitsBase {
    using Value = int;
    using Result = int;
    static constexpr bool ranged = true;
    static constexpr const wchar_t* familyName = L"IntAttribute";
    static auto& mementoValue(auto& memento) { return memento.intValue; }
    static auto& mementoMinimum(auto& memento) { return memento.intMinimum; }
    static auto& mementoMaximum(auto& memento) { return memento.intMaximum; }
    static auto& mementoList(auto& memento) { return memento.intList; }

    static int fromSingle(SingleValueAttribute& a) { return a.getValueAsInt(); }
    static int toInt(int v) { return v; }
    static bool toBool(int v) { return v != 0; }
    static float toFloat(int v) { return static_cast<float>(v); }
    static double toDouble(int v) { return static_cast<double>(v); }
    /// Decimal text in one string shared by all int attributes.
    static const std::wstring& toString(int v);
    /// (v, v, v) in one vector shared by all int attributes.
    static const KQP::Vector3& toVector3(int v);
    /// Four rows of toVector3(v), shared.
    static const KQP::Matrix34& toMatrix34(int v);
    /// The identity quaternion, whatever the value.
    static const KQP::Quat& toQuaternion(int v);
    static bool writeBinary(OutputStream& stream, int v) { return writeInt(stream, v); }
    /// Decimal text.
    static void writeXMLText(XMLWriter& writer, int v, int, bool) { writer << v; }
    static bool readBinary(InputStream& stream, int& v) { return readInt(stream, v); }
    /// readBinary's value from bytes in memory.
    static constexpr unsigned binarySize = 4;
    static void decodeBinary(const unsigned char* bytes, int& v) { v = intAt(bytes); }
    /// The element's text as a decimal int (0 when it holds no number).
    static void readXMLText(const XMLElement& element, int& v);
    /// The XML attribute `name` as a decimal int; false when it is missing
    /// or empty (`v` untouched).
    static bool readXMLAttribute(const XMLElement& element, const wchar_t* name, int& v);
};

class IntAttributeDef : public TypedValueDef<IntTraits> {
public:
    /// The default is stored after the clamp rule with `minimum` and `maximum`.
    IntAttributeDef(const std::wstring& name, int flags, int units, int defaultValue, int minimum, int maximum);

    int getDefaultValue() const { return defaultValue(); }
    int getMinValue() const { return minValue(); }
    int getMaxValue() const { return maxValue(); }
    /// The definition as an int definition, or null.
    static const IntAttributeDef* fromDef(const AttributeDef& def) { return def.asInt(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const IntAttributeDef* asInt() const override { return this; }
    IntAttributeDef* asInt() override { return this; }
    bool isInt() const override { return true; }
    unsigned getClassSize() const override;
};

class IntArrayAttributeDef : public TypedValueDef<IntTraits> {
public:
    IntArrayAttributeDef(const std::wstring& name, int flags, int units, int defaultElement, int minimum,
                         int maximum);

    int getDefaultElement() const { return defaultValue(); }
    int getMinElement() const { return minValue(); }
    int getMaxElement() const { return maxValue(); }
    static const IntArrayAttributeDef* fromDef(const AttributeDef& def) { return def.asIntArray(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const IntArrayAttributeDef* asIntArray() const override { return this; }
    IntArrayAttributeDef* asIntArray() override { return this; }
    bool isIntArray() const override { return true; }
    unsigned getClassSize() const override;
};

class IntAttribute : public TypedAttribute<IntTraits, IntAttributeDef> {
public:
    IntAttribute(IntAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    int operator()() { return getValueAsInt(); }
    IntAttribute& operator=(int v)
    {
        setValue(v);
        return *this;
    }
    int getDefaultValue() const { return typedDef().getDefaultValue(); }
    int getMinValue() const { return typedDef().getMinValue(); }
    int getMaxValue() const { return typedDef().getMaxValue(); }

    const IntAttribute* asInt() const override { return this; }
    IntAttribute* asInt() override { return this; }
    bool isInt() const override { return true; }
};

class IntArrayAttribute : public TypedArrayAttribute<IntTraits, IntArrayAttributeDef, IntArrayAttribute> {
public:
    IntArrayAttribute(IntArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    IntArrayAttribute& operator=(const std::vector<int>& values)
    {
        setValue(values);
        return *this;
    }
    int getDefaultElement() const { return typedDef().getDefaultElement(); }
    int getMinElement() const { return typedDef().getMinElement(); }
    int getMaxElement() const { return typedDef().getMaxElement(); }
    /// The attribute as an int list, or null.
    static IntArrayAttribute* fromAttribute(Attribute& a) { return a.asIntArray(); }

    const IntArrayAttribute* asIntArray() const override { return this; }
    IntArrayAttribute* asIntArray() override { return this; }
    bool isIntArray() const override { return true; }
};

class DynamicIntAttribute : public DynamicTypedAttribute<IntAttribute, IntAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicIntArrayAttribute : public DynamicTypedArrayAttribute<IntArrayAttribute, IntArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

// Compiled once, in IntAttribute.cpp.
extern template class TypedAttribute<IntTraits, IntAttributeDef>;
extern template class TypedArrayAttribute<IntTraits, IntArrayAttributeDef, IntArrayAttribute>;
extern template class OwnDefinitionAttribute<IntAttribute, IntAttributeDef>;
extern template class DynamicTypedAttribute<IntAttribute, IntAttributeDef>;
extern template class OwnDefinitionAttribute<IntArrayAttribute, IntArrayAttributeDef>;
extern template class DynamicTypedArrayAttribute<IntArrayAttribute, IntArrayAttributeDef>;

} // namespace db
