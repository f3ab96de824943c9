#include "database/attributes/ValueKinds.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/DynamicAttributeMaker.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace db {

namespace {

/// The value a loaded dynamic attribute starts from: the family's natural
/// default where its traits give one, else the value-initialised value
/// (0, false, the empty string).
template <typename Traits>
typename Traits::Value initialValue()
{
    if constexpr (requires { Traits::naturalDefault(); })
        return Traits::naturalDefault();
    else
        return typename Traits::Value{};
}

/// `make` given the values a loaded `Dynamic` starts from: the initial value
/// as default and, in ranged families, the whole finite range of the value
/// type.
template <typename Dynamic, typename Make>
auto withLoadingValues(Make&& make)
{
    using Traits = typename Dynamic::Traits;
    using Limits = std::numeric_limits<typename Traits::Value>;
    if constexpr (Traits::ranged)
        return make(initialValue<Traits>(), Limits::lowest(), Limits::max());
    else
        return make(initialValue<Traits>());
}

/// A `Dynamic` for a loader to read into, with the values above.
template <typename Dynamic>
Attribute* makeForLoading(const std::wstring& name)
{
    return withLoadingValues<Dynamic>([&name](const auto&... values) { return makeDynamic<Dynamic>(name, values...); });
}

/// The definition makeForLoading builds its `Dynamic` from, as a new one.
template <typename Dynamic>
AttributeDef* makeLoadingDefinition(const std::wstring& name)
{
    return withLoadingValues<Dynamic>([&name](const auto&... values) -> AttributeDef* {
        return new OwnDefinitionOf<Dynamic>(name, 0, 0, values...);
    });
}

/// A `Dynamic` copied from `def` when it is a definition of that class.
template <typename Dynamic>
Attribute* makeFromDef(AttributeDef& def)
{
    auto* typed = dynamic_cast<OwnDefinitionOf<Dynamic>*>(&def);
    return typed ? makeDynamicFrom<Dynamic>(*typed) : nullptr;
}

/// A row of a kind with a dynamic form that files carry.
template <typename Dynamic>
constexpr ValueKind dynamicKind(AttributeType type, char typeCode, const wchar_t* xmlTypeName)
{
    return {type, typeCode, xmlTypeName, &makeForLoading<Dynamic>, &makeLoadingDefinition<Dynamic>,
            &makeFromDef<Dynamic>};
}

/// A row of a kind whose dynamic form files do not carry: only copies make it.
template <typename Dynamic>
constexpr ValueKind copiedKind(AttributeType type, char typeCode, const wchar_t* xmlTypeName)
{
    return {type, typeCode, xmlTypeName, nullptr, nullptr, &makeFromDef<Dynamic>};
}

/// A row of a kind without a dynamic form.
constexpr ValueKind staticKind(AttributeType type, char typeCode, const wchar_t* xmlTypeName)
{
    return {type, typeCode, xmlTypeName, nullptr, nullptr, nullptr};
}

constexpr ValueKind kValueKinds[] = {
    dynamicKind<DynamicIntAttribute>(AT_INT, 'i', L"int"),
    dynamicKind<DynamicIntArrayAttribute>(AT_INT_ARRAY, 'I', L"intArray"),
    dynamicKind<DynamicBoolAttribute>(AT_BOOL, 'b', L"bool"),
    dynamicKind<DynamicBoolArrayAttribute>(AT_BOOL_ARRAY, 'B', L"boolArray"),
    staticKind(AT_ENUM, 'e', L"enum"),
    staticKind(AT_ENUM_ARRAY, 'E', L"enumArray"),
    dynamicKind<DynamicFloatAttribute>(AT_FLOAT, 'f', L"float"),
    dynamicKind<DynamicFloatArrayAttribute>(AT_FLOAT_ARRAY, 'F', L"floatArray"),
    dynamicKind<DynamicDoubleAttribute>(AT_DOUBLE, 'd', L"double"),
    dynamicKind<DynamicDoubleArrayAttribute>(AT_DOUBLE_ARRAY, 'D', L"doubleArray"),
    dynamicKind<DynamicStringAttribute>(AT_STRING, 's', L"string"),
    dynamicKind<DynamicStringArrayAttribute>(AT_STRING_ARRAY, 'S', L"stringArray"),
    dynamicKind<DynamicVector3Attribute>(AT_VECTOR3, 'v', L"vector3"),
    dynamicKind<DynamicVector3ArrayAttribute>(AT_VECTOR3_ARRAY, 'V', L"vector3Array"),
    dynamicKind<DynamicMatrix34Attribute>(AT_MATRIX34, 'm', L"matrix34"),
    dynamicKind<DynamicMatrix34ArrayAttribute>(AT_MATRIX34_ARRAY, 'M', L"matrix34Array"),
    copiedKind<DynamicQuaternionAttribute>(AT_QUATERNION, 'q', L"quaternion"),
    copiedKind<DynamicQuaternionArrayAttribute>(AT_QUATERNION_ARRAY, 'Q', L"quaternionArray"),
    staticKind(AT_POINTER, 'P', L"pointer"),
};

/// The row of each type by the type's number (the first row of the type, as
/// a search of the table would find it): definitions ask for their type
/// code with every record a load checks.
constexpr std::size_t kValueKindSlots = 32;
static_assert(std::ranges::all_of(kValueKinds,
                                  [](const ValueKind& kind) {
                                      return kind.type >= 0 && static_cast<std::size_t>(kind.type) < kValueKindSlots;
                                  }),
              "every row's type has its slot");
constexpr std::array<const ValueKind*, kValueKindSlots> kValueKindOfType = [] {
    std::array<const ValueKind*, kValueKindSlots> byType{};
    for (const ValueKind& kind : kValueKinds)
        if (const auto slot = static_cast<std::size_t>(kind.type); !byType[slot])
            byType[slot] = &kind;
    return byType;
}();

template <typename Matches>
const ValueKind* findFirst(Matches matches)
{
    for (const ValueKind& kind : kValueKinds)
        if (matches(kind))
            return &kind;
    return nullptr;
}

} // namespace

const ValueKind* findValueKind(AttributeType type)
{
    // A type read from a file may be any number: one without a slot is no kind.
    const auto slot = static_cast<std::size_t>(static_cast<unsigned>(type));
    return slot < kValueKindSlots ? kValueKindOfType[slot] : nullptr;
}

const ValueKind* findValueKindByTypeCode(char typeCode)
{
    return findFirst([typeCode](const ValueKind& kind) { return kind.typeCode == typeCode; });
}

const ValueKind* findValueKindByXMLTypeName(std::wstring_view xmlTypeName)
{
    return findFirst([xmlTypeName](const ValueKind& kind) { return xmlTypeName == kind.xmlTypeName; });
}

char valueTypeCode(AttributeType type)
{
    const ValueKind* kind = findValueKind(type);
    return kind ? kind->typeCode : '\0';
}

const wchar_t* valueXMLTypeName(AttributeType type)
{
    const ValueKind* kind = findValueKind(type);
    return kind ? kind->xmlTypeName : L"";
}

} // namespace db
