#pragma once
/// \file
/// The double family: DoubleAttributeDef, DoubleArrayAttributeDef,
/// DoubleAttribute, DoubleArrayAttribute, DynamicDoubleAttribute and
/// DynamicDoubleArrayAttribute. Values set through the interface are clamped
/// into [minimum, maximum] with IEEE comparisons (see RealTraits.h).

#include "database/attributes/RealTraits.h"
#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"

namespace db {

/// What the typed value templates need to know of doubles.
struct DoubleTraits : RealTraits<double, DoubleTraits> {
    static constexpr const wchar_t* familyName = L"DoubleArrayAttribute";
    static constexpr auto mementoValue = &Memento::doubleValue;
    static constexpr auto mementoMinimum = &Memento::doubleMinimum;
    static constexpr auto mementoMaximum = &Memento::doubleMaximum;
    static constexpr auto mementoList = &Memento::doubleList;

    static double fromSingle(SingleValueAttribute& a) { return a.getValueAsDouble(); }
    static bool writeBinary(OutputStream& stream, double v) { return writeDouble(stream, v); }
    static bool readBinary(InputStream& stream, double& v) { return readDouble(stream, v); }
    /// The element's text as the hexadecimal bit pattern.
    static void readXMLText(const XMLElement& element, double& v);
    /// The XML attribute `name` as the bit pattern; false when it is
    /// missing or empty (`v` untouched).
    static bool readXMLAttribute(const XMLElement& element, const wchar_t* name, double& v);
};

class DoubleAttributeDef : public TypedValueDef<DoubleTraits> {
public:
    /// The default is stored after the clamp rule with `minimum` and `maximum`.
    DoubleAttributeDef(const std::wstring& name, int flags, int units, double defaultValue, double minimum,
                      double maximum);

    double getDefaultValue() const { return defaultValue(); }
    double getMinValue() const { return minValue(); }
    double getMaxValue() const { return maxValue(); }
    /// The definition as a double definition, or null.
    static const DoubleAttributeDef* fromDef(const AttributeDef& def) { return def.asDouble(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const DoubleAttributeDef* asDouble() const override { return this; }
    DoubleAttributeDef* asDouble() override { return this; }
    bool isDouble() const override { return true; }
    unsigned getClassSize() const override;
};

class DoubleArrayAttributeDef : public TypedValueDef<DoubleTraits> {
public:
    DoubleArrayAttributeDef(const std::wstring& name, int flags, int units, double defaultElement, double minimum,
                           double maximum);

    double getDefaultElement() const { return defaultValue(); }
    double getMinElement() const { return minValue(); }
    double getMaxElement() const { return maxValue(); }
    static const DoubleArrayAttributeDef* fromDef(const AttributeDef& def) { return def.asDoubleArray(); }

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const DoubleArrayAttributeDef* asDoubleArray() const override { return this; }
    DoubleArrayAttributeDef* asDoubleArray() override { return this; }
    bool isDoubleArray() const override { return true; }
    unsigned getClassSize() const override;
};

class DoubleAttribute : public TypedAttribute<DoubleTraits, DoubleAttributeDef> {
public:
    DoubleAttribute(DoubleAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedAttribute(def, parent, loading)
    {
    }

    double operator()() { return getValueAsDouble(); }
    DoubleAttribute& operator=(double v)
    {
        setValue(v);
        return *this;
    }
    double getDefaultValue() const { return typedDef().getDefaultValue(); }
    double getMinValue() const { return typedDef().getMinValue(); }
    double getMaxValue() const { return typedDef().getMaxValue(); }

    const DoubleAttribute* asDouble() const override { return this; }
    DoubleAttribute* asDouble() override { return this; }
    bool isDouble() const override { return true; }
};

class DoubleArrayAttribute
    : public TypedArrayAttribute<DoubleTraits, DoubleArrayAttributeDef, DoubleArrayAttribute> {
public:
    DoubleArrayAttribute(DoubleArrayAttributeDef* def, CompositeAttribute* parent, bool loading)
        : TypedArrayAttribute(def, parent, loading)
    {
    }

    DoubleArrayAttribute& operator=(const std::vector<double>& values)
    {
        setValue(values);
        return *this;
    }
    double getDefaultElement() const { return typedDef().getDefaultElement(); }
    double getMinElement() const { return typedDef().getMinElement(); }
    double getMaxElement() const { return typedDef().getMaxElement(); }
    /// The attribute as a double list, or null.
    static DoubleArrayAttribute* fromAttribute(Attribute& a) { return a.asDoubleArray(); }

    const DoubleArrayAttribute* asDoubleArray() const override { return this; }
    DoubleArrayAttribute* asDoubleArray() override { return this; }
    bool isDoubleArray() const override { return true; }
};

class DynamicDoubleAttribute : public DynamicTypedAttribute<DoubleAttribute, DoubleAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicDoubleArrayAttribute
    : public DynamicTypedArrayAttribute<DoubleArrayAttribute, DoubleArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

} // namespace db
