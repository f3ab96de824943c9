/*
 * Finds an XML type name by linear search of a fixed table and passes its type code to
 * makeDynamicAttribute.
 */
#include "database/formats/DynamicAttributeFactory.h"

#include "database/attributes/DynamicAttributeMaker.h"

namespace db {

namespace {

struct DynamicKind {
    const wchar_t* xmlTypeName;
    char typeCode;
};

// An array kind has its element's letter in upper case: "float" gives 'f', "floatArray" gives 'F'.
const DynamicKind kKinds[] = {
    {L"int", 'i'},      {L"intArray", 'I'},    {L"float", 'f'},         {L"floatArray", 'F'},
    {L"double", 'd'},   {L"doubleArray", 'D'}, {L"bool", 'b'},          {L"boolArray", 'B'},
    {L"string", 's'},   {L"stringArray", 'S'}, {L"vector3", 'v'},       {L"vector3Array", 'V'},
    {L"matrix34", 'm'}, {L"matrix34Array", 'M'},
};

} // namespace

Attribute* makeDynamicAttributeForXMLType(std::wstring_view xmlTypeName, const std::wstring& name)
{
    // The match is exact and case-sensitive, so "Int" finds nothing.
    for (const DynamicKind& kind : kKinds)
        if (xmlTypeName == kind.xmlTypeName)
            return makeDynamicAttribute(kind.typeCode, name);
    return nullptr;
}

} // namespace db
