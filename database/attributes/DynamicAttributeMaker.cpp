/*
 * Turns a type code, an XML type name or an existing attribute into a new dynamic attribute by
 * finding the row in the value-kind table and calling the maker stored there.
 */
#include "database/attributes/DynamicAttributeMaker.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/ValueKinds.h"

namespace db {

namespace {

Attribute* makeForLoading(const ValueKind* kind, const std::wstring& name)
{
    // A kind can be in the table and still have no maker for loading, so both pointers are tested
    // before the call.
    return kind && kind->makeForLoading ? kind->makeForLoading(name) : nullptr;
}

} // namespace

Attribute* makeDynamicAttribute(char typeCode, const std::wstring& name)
{
    return makeForLoading(findValueKindByTypeCode(typeCode), name);
}

Attribute* makeDynamicAttributeForXMLType(std::wstring_view xmlTypeName, const std::wstring& name)
{
    return makeForLoading(findValueKindByXMLTypeName(xmlTypeName), name);
}

Attribute* makeDynamicCopy(Attribute& source)
{
    AttributeDef& def = source.getDef();
    const ValueKind* kind = findValueKind(def.getAttributeType());
    return kind && kind->makeFromDef ? kind->makeFromDef(def) : nullptr;
}

} // namespace db
