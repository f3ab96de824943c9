#include "database/io/DynamicAttributeFactory.h"

#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"

#include <climits>

namespace db {

namespace {

struct DynamicKind {
    char typeCode;
    const wchar_t* xmlTypeName;
    Attribute* (*make)(const std::wstring& name);
};

// The dynamic attributes copy the definition they are given: a temporary
// definition with the family's initial values is enough.
const DynamicKind kKinds[] = {
    {'i', L"int",
     [](const std::wstring& name) -> Attribute* {
         IntAttributeDef def(name, 0, 0, 0, INT_MIN, INT_MAX);
         return new DynamicIntAttribute(def, nullptr, true);
     }},
    {'I', L"intArray",
     [](const std::wstring& name) -> Attribute* {
         IntArrayAttributeDef def(name, 0, 0, 0, INT_MIN, INT_MAX);
         return new DynamicIntArrayAttribute(def, nullptr, true);
     }},
    {'s', L"string",
     [](const std::wstring& name) -> Attribute* {
         StringAttributeDef def(name, 0, 0, std::wstring());
         return new DynamicStringAttribute(def, nullptr, true);
     }},
    {'S', L"stringArray",
     [](const std::wstring& name) -> Attribute* {
         StringArrayAttributeDef def(name, 0, 0, std::wstring());
         return new DynamicStringArrayAttribute(def, nullptr, true);
     }},
};

} // namespace

Attribute* makeLoadedDynamicAttribute(char typeCode, const std::wstring& name)
{
    for (const DynamicKind& kind : kKinds)
        if (kind.typeCode == typeCode)
            return kind.make(name);
    return nullptr;
}

Attribute* makeLoadedDynamicAttribute(std::wstring_view xmlTypeName, const std::wstring& name)
{
    for (const DynamicKind& kind : kKinds)
        if (xmlTypeName == kind.xmlTypeName)
            return kind.make(name);
    return nullptr;
}

} // namespace db
