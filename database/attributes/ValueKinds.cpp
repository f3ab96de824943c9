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

/// A `Dynamic` for a loader to read into: the initial value as default and,
/// in ranged families, the whole finite range of the value type.
template <typename Dynamic>
Attribute* makeForLoading(const std::wstring& name)
{
    using Traits = typename Dynamic::Traits;
    using Limits = std::numeric_limits<typename Traits::Value>;
    if constexpr (Traits::ranged)
        return makeDynamic<Dynamic>(name, initialValue<Traits>(), Limits::lowest(), Limits::max());
    else
        return makeDynamic<Dynamic>(name, initialValue<Traits>());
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
    return {type, typeCode, xmlTypeName, &makeForLoading<Dynamic>, &makeFromDef<Dynamic>};
}

/// A row of a kind whose dynamic form files do not carry: only copies make it.
template <typename Dynamic>
constexpr ValueKind copiedKind(AttributeType type, char typeCode, const wchar_t* xmlTypeName)
{
    return {type, typeCode, xmlTypeName, nullptr, &makeFromDef<Dynamic>};
}

/// A row of a kind without a dynamic form.
constexpr ValueKind staticKind(AttributeType type, char typeCode, const wchar_t* xmlTypeName)
{
    return {type, typeCode, xmlTypeName, nullptr, nullptr};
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
    return findFirst([type](const ValueKind& kind) { return kind.type == type; });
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
