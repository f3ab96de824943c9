#pragma once
/// \file
/// The float family: FloatAttributeDef, FloatArrayAttributeDef,
/// FloatAttribute, FloatArrayAttribute, DynamicFloatAttribute and
/// DynamicFloatArrayAttribute. Values set through the interface are clamped
/// into [minimum, maximum] with IEEE comparisons (see RealTraits.h).

#include "database/attributes/RealTraits.h"
#include "database/attributes/ValueFamily.h"

namespace db {

/// What the typed value templates need to know of floats.
struct FloatTraits : RealTraits<float, FloatTraits> {
    using SingleDef = FloatAttributeDef;
    using ArrayDef = FloatArrayAttributeDef;
    using Single = FloatAttribute;
    using Array = FloatArrayAttribute;
    // One traits type serves both shapes, so it names an attribute type for the single value and
    // another for the list.
    static constexpr AttributeType singleType = AT_FLOAT;
    static constexpr AttributeType arrayType = AT_FLOAT_ARRAY;
    static constexpr const wchar_t* familyName = L"FloatArrayAttribute";
    // The generic parameter accepts any memento type with the named field, and the returned
    // reference is const when the memento is, so one accessor serves both saving and restoring.
    static auto& mementoValue(auto& memento) { return memento.floatValue; }
    static auto& mementoMinimum(auto& memento) { return memento.floatMinimum; }
    static auto& mementoMaximum(auto& memento) { return memento.floatMaximum; }
    static auto& mementoList(auto& memento) { return memento.floatList; }

    static float fromSingle(SingleValueAttribute& a) { return a.getValueAsFloat(); }
    /// Four bytes, the IEEE single.
    static bool writeBinary(OutputStream& stream, float v);
    static bool readBinary(InputStream& stream, float& v);
    /// readBinary's value from bytes in memory.
    static constexpr unsigned binarySize = 4;
    static void decodeBinary(const unsigned char* bytes, float& v) { v = floatAt(bytes); }
    /// The element's text as the hexadecimal bit pattern.
    static void readXMLText(const XMLElement& element, float& v);
    /// The XML attribute `name` as the bit pattern; false when it is
    /// missing or empty (`v` untouched).
    static bool readXMLAttribute(const XMLElement& element, const wchar_t* name, float& v);
};

// The inherited constructor takes name, flags, units, default, minimum and maximum, in the order
// addFloat passes them.
class FloatAttributeDef : public FamilyDef<FloatTraits, ValueShape::Single> {
public:
    using FamilyDef::FamilyDef;

    // Overriding the base query gives callers the concrete type without a cast; asFloat and
    // isFloat must keep agreeing.
    const FloatAttributeDef* asFloat() const override { return this; }
    FloatAttributeDef* asFloat() override { return this; }
    bool isFloat() const override { return true; }
};

class FloatArrayAttributeDef : public FamilyDef<FloatTraits, ValueShape::List> {
public:
    using FamilyDef::FamilyDef;

    const FloatArrayAttributeDef* asFloatArray() const override { return this; }
    FloatArrayAttributeDef* asFloatArray() override { return this; }
    bool isFloatArray() const override { return true; }
};

// The operator= using-declaration is needed because the implicit copy assignment of this class
// would otherwise hide the inherited operators, and assigning a plain float would not compile.
class FloatAttribute : public FamilyAttribute<FloatTraits> {
public:
    using FamilyAttribute::FamilyAttribute;
    using FamilyAttribute::operator=;

    const FloatAttribute* asFloat() const override { return this; }
    FloatAttribute* asFloat() override { return this; }
    bool isFloat() const override { return true; }
};

// The inherited assignment operators are brought in for the same reason as in FloatAttribute.
class FloatArrayAttribute : public FamilyArrayAttribute<FloatTraits> {
public:
    using FamilyArrayAttribute::FamilyArrayAttribute;
    using FamilyArrayAttribute::operator=;

    const FloatArrayAttribute* asFloatArray() const override { return this; }
    FloatArrayAttribute* asFloatArray() override { return this; }
    bool isFloatArray() const override { return true; }
};

// Keeps its own copy of the definition it is constructed from, which is why makeDynamic can pass a
// local definition that is gone once it returns.
class DynamicFloatAttribute : public DynamicTypedAttribute<FloatAttribute, FloatAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

class DynamicFloatArrayAttribute : public DynamicTypedArrayAttribute<FloatArrayAttribute, FloatArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

// Compiled once, in FloatAttribute.cpp.
extern template class FamilyDef<FloatTraits, ValueShape::Single>;
extern template class FamilyDef<FloatTraits, ValueShape::List>;
extern template class TypedAttribute<FloatTraits, FloatAttributeDef>;
extern template class FamilyAttribute<FloatTraits>;
extern template class TypedArrayAttribute<FloatTraits, FloatArrayAttributeDef, FloatArrayAttribute>;
extern template class FamilyArrayAttribute<FloatTraits>;
extern template class OwnDefinitionAttribute<FloatAttribute, FloatAttributeDef>;
extern template class DynamicTypedAttribute<FloatAttribute, FloatAttributeDef>;
extern template class OwnDefinitionAttribute<FloatArrayAttribute, FloatArrayAttributeDef>;
extern template class DynamicTypedArrayAttribute<FloatArrayAttribute, FloatArrayAttributeDef>;

} // namespace db
