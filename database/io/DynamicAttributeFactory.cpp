/*
 * Builds free dynamic attributes from one table whose rows pair a binary type code and an XML type
 * name with a maker function. Both overloads scan the table and call the maker of the first
 * matching row, so a kind added there becomes available to binary and XML lookups together. Each
 * maker goes through the make template, which builds a temporary definition and constructs the
 * attribute from it.
 */
#include "database/io/DynamicAttributeFactory.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "numerics/Math3D.h"

#include <climits>
#include <limits>

namespace db {

namespace {

/// A dynamic attribute copies the definition it is given: a temporary
/// definition with flags 0, units 0 and the family's initial values.
template <typename Dynamic, typename Def, typename... Values>
Attribute* make(const std::wstring& name, Values... values)
{
    // The values follow name, flags and units in the order the definition's constructor takes
    // them: an int passes 0, INT_MIN, INT_MAX, a bool just false.
    Def def(name, 0, 0, values...);
    // The definition is a local that ends with this call, so a type used as Dynamic must not keep
    // a reference to it.
    return new Dynamic(def, nullptr, true);
}

// The lower limits below are written as -max because numeric_limits min() is the smallest positive
// normal value for floating-point types, which would shut out zero and negatives.
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr double kDoubleMax = std::numeric_limits<double>::max();

KQP::Matrix34 identity() { return KQP::Matrix34(1); }

// One row per kind. The maker is a plain function pointer, so the lambdas in the table must stay
// without captures.
struct DynamicKind {
    char typeCode;
    const wchar_t* xmlTypeName;
    Attribute* (*make)(const std::wstring& name);
};

// A lower-case code is a single value and its upper-case form the list of the same family, so
// codes are case-sensitive: 'd' makes a double, 'D' a doubleArray.
const DynamicKind kKinds[] = {
    {'i', L"int", [](const std::wstring& n) { return make<DynamicIntAttribute, IntAttributeDef>(n, 0, INT_MIN, INT_MAX); }},
    {'I', L"intArray",
     [](const std::wstring& n) { return make<DynamicIntArrayAttribute, IntArrayAttributeDef>(n, 0, INT_MIN, INT_MAX); }},
    {'f', L"float",
     [](const std::wstring& n) {
         return make<DynamicFloatAttribute, FloatAttributeDef>(n, 0.0f, -kFloatMax, kFloatMax);
     }},
    {'F', L"floatArray",
     [](const std::wstring& n) {
         return make<DynamicFloatArrayAttribute, FloatArrayAttributeDef>(n, 0.0f, -kFloatMax, kFloatMax);
     }},
    {'d', L"double",
     [](const std::wstring& n) {
         return make<DynamicDoubleAttribute, DoubleAttributeDef>(n, 0.0, -kDoubleMax, kDoubleMax);
     }},
    {'D', L"doubleArray",
     [](const std::wstring& n) {
         return make<DynamicDoubleArrayAttribute, DoubleArrayAttributeDef>(n, 0.0, -kDoubleMax, kDoubleMax);
     }},
    {'b', L"bool", [](const std::wstring& n) { return make<DynamicBoolAttribute, BoolAttributeDef>(n, false); }},
    {'B', L"boolArray",
     [](const std::wstring& n) { return make<DynamicBoolArrayAttribute, BoolArrayAttributeDef>(n, false); }},
    {'s', L"string",
     [](const std::wstring& n) { return make<DynamicStringAttribute, StringAttributeDef>(n, std::wstring()); }},
    {'S', L"stringArray",
     [](const std::wstring& n) {
         return make<DynamicStringArrayAttribute, StringArrayAttributeDef>(n, std::wstring());
     }},
    {'v', L"vector3",
     [](const std::wstring& n) {
         return make<DynamicVector3Attribute, Vector3AttributeDef>(n, KQP::Vector3(0.0f, 0.0f, 0.0f));
     }},
    {'V', L"vector3Array",
     [](const std::wstring& n) {
         return make<DynamicVector3ArrayAttribute, Vector3ArrayAttributeDef>(n, KQP::Vector3(0.0f, 0.0f, 0.0f));
     }},
    {'m', L"matrix34",
     [](const std::wstring& n) { return make<DynamicMatrix34Attribute, Matrix34AttributeDef>(n, identity()); }},
    {'M', L"matrix34Array",
     [](const std::wstring& n) {
         return make<DynamicMatrix34ArrayAttribute, Matrix34ArrayAttributeDef>(n, identity());
     }},
};

} // namespace

Attribute* makeLoadedDynamicAttribute(char typeCode, const std::wstring& name)
{
    // Code 'f' passes the int rows and stops at the float row; a code with no row, such as 'x',
    // runs through the table and gives null.
    for (const DynamicKind& kind : kKinds)
        if (kind.typeCode == typeCode)
            return kind.make(name);
    return nullptr;
}

Attribute* makeLoadedDynamicAttribute(std::wstring_view xmlTypeName, const std::wstring& name)
{
    // The whole name must match, including case: "intArray" does not stop at the "int" row, and
    // "Int" matches nothing.
    for (const DynamicKind& kind : kKinds)
        if (xmlTypeName == kind.xmlTypeName)
            return kind.make(name);
    return nullptr;
}

} // namespace db
