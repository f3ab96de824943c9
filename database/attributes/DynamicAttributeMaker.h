#pragma once
/// \file
/// The makers of dynamic attributes, by what the caller knows of the kind: a
/// binary type code (the binary readers), an XML type name (the XML loader)
/// or an attribute to copy (node copies). Each finds the kind's maker in the
/// table of value kinds (ValueKinds.h). The templates below build one dynamic
/// class directly: the table's rows and the Node::addDynamic* operations are
/// made of them.

#include "database/base/Forward.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace db {

/// A new dynamic attribute named `name` (flags 0, units 0) for the codes
/// 'i', 'I' (default 0, full int range), 'f', 'F' (default 0, the finite
/// float range), 'd', 'D' (default 0, the finite double range), 'b', 'B'
/// (false), 's', 'S' (empty), 'v', 'V' ((0, 0, 0)) and 'm', 'M' (identity
/// rotation, zero translation); null for every other code, the quaternion
/// codes included. The binary readers read the attribute's value, default
/// and range right after making it, so these initial values hold only until
/// then. The caller owns the attribute; its name is not corrected here.
Attribute* makeDynamicAttribute(char typeCode, const std::wstring& name);

/// As makeDynamicAttribute, for the kind whose XML type name is
/// `xmlTypeName` ("int", "intArray", "float", ... "matrix34Array"); null for
/// every other name.
Attribute* makeDynamicAttributeForXMLType(std::wstring_view xmlTypeName, const std::wstring& name);

/// A new free dynamic attribute of `source`'s kind (int, float, double,
/// bool, string, Vector3, Matrix34 or quaternion, single or list) made from
/// `source`'s definition, with no value copied yet; null for any other
/// kind. The caller owns it.
Attribute* makeDynamicCopy(Attribute& source);

/// The definition class of which the dynamic class `Dynamic` keeps its own copy.
template <typename Dynamic>
using OwnDefinitionOf = std::remove_reference_t<decltype(std::declval<Dynamic&>().getOwnDef())>;

/// A new free `Dynamic` whose own definition is a copy of `def`.
template <typename Dynamic>
Dynamic* makeDynamicFrom(OwnDefinitionOf<Dynamic>& def)
{
    return new Dynamic(def, nullptr, false);
}

/// A new free `Dynamic` made from a temporary definition named `name` with
/// flags 0, units 0 and `values`: the default and, in ranged families, the
/// minimum and maximum.
template <typename Dynamic, typename... Values>
Dynamic* makeDynamic(const std::wstring& name, const Values&... values)
{
    OwnDefinitionOf<Dynamic> def(name, 0, 0, values...);
    return makeDynamicFrom<Dynamic>(def);
}

} // namespace db
