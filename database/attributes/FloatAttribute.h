#pragma once
/// \file
/// The float family: FloatAttributeDef, FloatArrayAttributeDef,
/// FloatAttribute, FloatArrayAttribute, DynamicFloatAttribute and
/// DynamicFloatArrayAttribute. Values set through the interface are clamped
/// into [minimum, maximum] with IEEE comparisons (see RealTraits.h).

#include "database/attributes/RealTraits.h"
#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"

namespace db {

/// What the typed value templates need to know of floats.
struct FloatTraits : RealTraits<float, FloatTraits> {
    static constexpr const wchar_t* familyName = L"FloatArrayAttribute";
    static constexpr auto mementoValue = &Memento::floatValue;
    static constexpr auto mementoMinimum = &Memento::floatMinimum;
    static constexpr auto mementoMaximum = &Memento::floatMaximum;
    static constexpr auto mementoList = &Memento::floatList;

    static float fromSingle(SingleValueAttribute& a) { return a.getValueAsFloat(); }
    static bool writeBinary(OutputStream& stream, float v) { return writeFloat(stream, v); }
    static bool readBinary(InputStream& stream, float& v) { return readFloat(stream, v); }
    /// The element's text as the hexadecimal bit pattern.
    static void readXMLText(const XMLElement& element, float& v);
    /// The XML attribute `name` as the bit pattern; false when it is
    /// missing or empty (`v` untouched).
    static bool readXMLAttribute(const XMLElement& element, const wchar_t* name, float& v);
};

class FloatAttributeDef : public TypedValueDef<FloatTraits> {
public:
    /// The default is stored after the clamp rule with `minimum` and `maximum`.
    FloatAttributeDef(const std::wstring& name, int flags, int units, float defaultValue, float minimum,
                      float maximum);

    float getDefaultValue() const { return defaultValue(); }
    float getMinValue() const { return minValue(); }
    float getMaxValue() const { return maxValue(); }
    /// The definition as a float definition, or null.
    static const FloatAttributeDef* fromDef(const AttributeDef& def) { return def.asFloat(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const FloatAttributeDef* asFloat() const override { return this; }
    FloatAttributeDef* asFloat() override { return this; }
    bool isFloat() const override { return true; }
    unsigned getClassSize() const override;
};

class FloatArrayAttributeDef : public TypedValueDef<FloatTraits> {
public:
    FloatArrayAttributeDef(const std::wstring& name, int flags, int units, float defaultElement, float minimum,
                           float maximum);

    float getDefaultElement() const { return defaultValue(); }
    float getMinElement() const { return minValue(); }
    float getMaxElement() const { return maxValue(); }
    static const FloatArrayAttributeDef* fromDef(const AttributeDef& def) { return def.asFloatArray(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const FloatArrayAttributeDef* asFloatArray() const override { return this; }
    FloatArrayAttributeDef* asFloatArray() override { return this; }
    bool isFloatArray() const override { return true; }
    unsigned getClassSize() const override;
};

class FloatAttribute : public TypedAttribute<FloatTraits, FloatAttributeDef> {
public:
    FloatAttribute(FloatAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    float operator()() { return getValueAsFloat(); }
    FloatAttribute& operator=(float v)
    {
        setValue(v);
        return *this;
    }
    float getDefaultValue() const { return typedDef().getDefaultValue(); }
    float getMinValue() const { return typedDef().getMinValue(); }
    float getMaxValue() const { return typedDef().getMaxValue(); }

    const FloatAttribute* asFloat() const override { return this; }
    FloatAttribute* asFloat() override { return this; }
    bool isFloat() const override { return true; }
};

class FloatArrayAttribute
    : public TypedArrayAttribute<FloatTraits, FloatArrayAttributeDef, FloatArrayAttribute> {
public:
    FloatArrayAttribute(FloatArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    FloatArrayAttribute& operator=(const std::vector<float>& values)
    {
        setValue(values);
        return *this;
    }
    float getDefaultElement() const { return typedDef().getDefaultElement(); }
    float getMinElement() const { return typedDef().getMinElement(); }
    float getMaxElement() const { return typedDef().getMaxElement(); }
    /// The attribute as a float list, or null.
    static FloatArrayAttribute* fromAttribute(Attribute& a) { return a.asFloatArray(); }

    const FloatArrayAttribute* asFloatArray() const override { return this; }
    FloatArrayAttribute* asFloatArray() override { return this; }
    bool isFloatArray() const override { return true; }
};

class DynamicFloatAttribute : public DynamicTypedAttribute<FloatAttribute, FloatAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicFloatArrayAttribute
    : public DynamicTypedArrayAttribute<FloatArrayAttribute, FloatArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

} // namespace db
