#pragma once
/// \file
/// The double family: DoubleAttributeDef, DoubleArrayAttributeDef,
/// DoubleAttribute, DoubleArrayAttribute, DynamicDoubleAttribute and
/// DynamicDoubleArrayAttribute. Values set through the interface are clamped
/// into [minimum, maximum] with IEEE comparisons (see RealTraits.h).

#include "database/attributes/RealTraits.h"
#include "database/attributes/ValueFamily.h"

namespace db {

/// What the typed value templates need to know of doubles.
struct DoubleTraits : RealTraits<double, DoubleTraits> {
    using SingleDef = DoubleAttributeDef;
    using ArrayDef = DoubleArrayAttributeDef;
    using Single = DoubleAttribute;
    using Array = DoubleArrayAttribute;
    // The two type constants keep single values and lists apart, although both shapes share this
    // one traits struct.
    static constexpr AttributeType singleType = AT_DOUBLE;
    static constexpr AttributeType arrayType = AT_DOUBLE_ARRAY;
    static constexpr const wchar_t* familyName = L"DoubleArrayAttribute";
    // The four memento accessors return references, so the same function serves for storing and
    // for restoring. The auto parameter accepts const and non-const mementos alike, and constness
    // carries over to the result.
    static auto& mementoValue(auto& memento) { return memento.doubleValue; }
    static auto& mementoMinimum(auto& memento) { return memento.doubleMinimum; }
    static auto& mementoMaximum(auto& memento) { return memento.doubleMaximum; }
    static auto& mementoList(auto& memento) { return memento.doubleList; }

    static double fromSingle(SingleValueAttribute& a) { return a.getValueAsDouble(); }
    /// Eight bytes, the IEEE double.
    static bool writeBinary(OutputStream& stream, double v);
    static bool readBinary(InputStream& stream, double& v);
    /// readBinary's value from bytes in memory.
    static constexpr unsigned binarySize = 8;
    static void decodeBinary(const unsigned char* bytes, double& v) { v = doubleAt(bytes); }
    /// The element's text as the hexadecimal bit pattern.
    static void readXMLText(const XMLElement& element, double& v);
    /// The XML attribute `name` as the bit pattern; false when it is
    /// missing or empty (`v` untouched).
    static bool readXMLAttribute(const XMLElement& element, const wchar_t* name, double& v);
};

// Definition of a single double. The constructors come from FamilyDef; addDouble passes name,
// flags, units, default, minimum and maximum in that order.
class DoubleAttributeDef : public FamilyDef<DoubleTraits, ValueShape::Single> {
public:
    using FamilyDef::FamilyDef;

    // Overriding the asDouble pair and isDouble together keeps the query and the casts in
    // agreement. makeDynamicCopy depends on the cast to find the family of a definition.
    const DoubleAttributeDef* asDouble() const override { return this; }
    DoubleAttributeDef* asDouble() override { return this; }
    bool isDouble() const override { return true; }
};

// Definition of a list of doubles. It answers asDoubleArray and not asDouble, so code that tries
// one cast after another can tell the two shapes apart.
class DoubleArrayAttributeDef : public FamilyDef<DoubleTraits, ValueShape::List> {
public:
    using FamilyDef::FamilyDef;

    const DoubleArrayAttributeDef* asDoubleArray() const override { return this; }
    DoubleArrayAttributeDef* asDoubleArray() override { return this; }
    bool isDoubleArray() const override { return true; }
};

// A single double value. The base's assignment operators have to be named in a using declaration,
// because the operator= the compiler declares for this class would otherwise hide them.
class DoubleAttribute : public FamilyAttribute<DoubleTraits> {
public:
    using FamilyAttribute::FamilyAttribute;
    using FamilyAttribute::operator=;

    const DoubleAttribute* asDouble() const override { return this; }
    DoubleAttribute* asDouble() override { return this; }
    bool isDouble() const override { return true; }
};

// A list of doubles, with the base's assignment operators brought in for the same reason as in
// DoubleAttribute.
class DoubleArrayAttribute : public FamilyArrayAttribute<DoubleTraits> {
public:
    using FamilyArrayAttribute::FamilyArrayAttribute;
    using FamilyArrayAttribute::operator=;

    const DoubleArrayAttribute* asDoubleArray() const override { return this; }
    DoubleArrayAttribute* asDoubleArray() override { return this; }
    bool isDoubleArray() const override { return true; }
};

// A double attribute that can be built from a DoubleAttributeDef at run time, as makeDynamicCopy
// does, without a compound definition listing it.
class DynamicDoubleAttribute : public DynamicTypedAttribute<DoubleAttribute, DoubleAttributeDef> {
public:
    using DynamicTypedAttribute::DynamicTypedAttribute;
};

// The list counterpart of DynamicDoubleAttribute.
class DynamicDoubleArrayAttribute : public DynamicTypedArrayAttribute<DoubleArrayAttribute, DoubleArrayAttributeDef> {
public:
    using DynamicTypedArrayAttribute::DynamicTypedArrayAttribute;
};

// Compiled once, in DoubleAttribute.cpp.
extern template class FamilyDef<DoubleTraits, ValueShape::Single>;
// An entry declared here without its explicit instantiation in the source file would leave users
// of the template with unresolved symbols at link time.
extern template class FamilyDef<DoubleTraits, ValueShape::List>;
extern template class TypedAttribute<DoubleTraits, DoubleAttributeDef>;
extern template class FamilyAttribute<DoubleTraits>;
extern template class TypedArrayAttribute<DoubleTraits, DoubleArrayAttributeDef, DoubleArrayAttribute>;
extern template class FamilyArrayAttribute<DoubleTraits>;
extern template class OwnDefinitionAttribute<DoubleAttribute, DoubleAttributeDef>;
extern template class DynamicTypedAttribute<DoubleAttribute, DoubleAttributeDef>;
extern template class OwnDefinitionAttribute<DoubleArrayAttribute, DoubleArrayAttributeDef>;
extern template class DynamicTypedArrayAttribute<DoubleArrayAttribute, DoubleArrayAttributeDef>;

} // namespace db
