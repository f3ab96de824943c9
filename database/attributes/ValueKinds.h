#pragma once
/// \file
/// The table of value kinds: for the single and the list kind of every value
/// family, its AttributeType, the type code the binary format writes, the
/// name the XML format writes, and the makers of its dynamic attributes. The
/// rows are in ValueKinds.cpp.
///
/// Everything that maps between these goes through the table: the value
/// definitions answer getTypeCode() and getXMLTypeName() from it, and
/// db::makeDynamicAttribute (binary type codes), the XML loader's maker (XML
/// type names) and dynamic copies (definitions) find their maker in it. A new
/// value family adds its AttributeType enumerator, its rows and its own files.
///
/// Composite kinds (compounds, attribute arrays, node containers, nodes, the
/// removed-items container) are not values: their definition classes answer
/// for themselves.

#include "database/attributes/AttributeType.h"
#include "database/base/Forward.h"

#include <string>
#include <string_view>

namespace db {

struct ValueKind {
    AttributeType type;
    char typeCode;
    const wchar_t* xmlTypeName;
    /// A new free dynamic attribute named `name` with the kind's initial
    /// values, for a loader to read into; null for kinds the loaders cannot
    /// make (no dynamic form, or none in files).
    Attribute* (*makeForLoading)(const std::wstring& name);
    /// A new definition named `name` (the caller owns it) such that
    /// makeFromDef of it makes what makeForLoading makes; null where
    /// makeForLoading is. A reader of many members of one name keeps one and
    /// copies it rather than building a definition for each.
    AttributeDef* (*makeLoadingDefinition)(const std::wstring& name);
    /// A new free dynamic attribute whose own definition is a copy of `def`,
    /// or null when `def` is not of this kind; null for kinds without a
    /// dynamic form.
    Attribute* (*makeFromDef)(AttributeDef& def);
};

/// The row of `type`, or null for a type that is not a value kind.
const ValueKind* findValueKind(AttributeType type);
/// The row whose binary type code is `typeCode`, or null.
const ValueKind* findValueKindByTypeCode(char typeCode);
/// The row whose XML type name is `xmlTypeName` (compared exactly), or null.
const ValueKind* findValueKindByXMLTypeName(std::wstring_view xmlTypeName);

/// The type code of `type`'s row; '\0' for a type that is not a value kind.
char valueTypeCode(AttributeType type);
/// The XML type name of `type`'s row; "" for a type that is not a value kind.
const wchar_t* valueXMLTypeName(AttributeType type);

} // namespace db
