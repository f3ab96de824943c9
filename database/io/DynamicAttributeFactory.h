#pragma once
/// \file
/// Making the dynamic attributes that loaders find in documents, from a
/// binary type code or an XML type name.
///
/// The loaders re-create dynamic members of the value families that have
/// dynamic variants: int, float, double, bool, string, Vector3 and Matrix34,
/// single and list (codes 'i', 'I', 'f', 'F', 'd', 'D', 'b', 'B', 's', 'S',
/// 'v', 'V', 'm', 'M'). A new attribute starts with the initial values of
/// its family (0 with the full range of int, float or double; false; empty
/// text; the zero vector; the identity matrix) and then reads its value,
/// default and limits from the document. Every other kind (enumerations,
/// quaternions, pointers, composites) gives null.

#include "database/Forward.h"

#include <string>
#include <string_view>

namespace db {

/// A new free dynamic attribute named `name` for the binary type code
/// `typeCode`; null for a kind that has no dynamic form here. The caller
/// owns it.
Attribute* makeLoadedDynamicAttribute(char typeCode, const std::wstring& name);
/// The same for an XML type name ("int", "intArray", ...).
Attribute* makeLoadedDynamicAttribute(std::wstring_view xmlTypeName, const std::wstring& name);

} // namespace db
