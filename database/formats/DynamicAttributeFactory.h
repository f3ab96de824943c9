#pragma once
/// \file
/// Making the dynamic attributes that loaders find in documents.
///
/// Binary records name a dynamic member's kind by its type code, which goes
/// straight to db::makeDynamicAttribute (DynamicAttributeMaker.h). XML
/// documents name it by the XML type name of its definition; this maps the
/// fourteen names of the kinds with a dynamic form ("int", "intArray",
/// "float", "floatArray", "double", "doubleArray", "bool", "boolArray",
/// "string", "stringArray", "vector3", "vector3Array", "matrix34",
/// "matrix34Array") to their codes. Every other name gives null.

#include "database/base/Forward.h"

#include <string>
#include <string_view>

namespace db {

/// A new free dynamic attribute named `name` of the kind the XML type name
/// `xmlTypeName` names, or null for a kind without a dynamic form. The
/// caller owns it.
Attribute* makeDynamicAttributeForXMLType(std::wstring_view xmlTypeName, const std::wstring& name);

} // namespace db
