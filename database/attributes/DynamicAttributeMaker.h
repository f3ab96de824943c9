#pragma once
/// \file
/// db::makeDynamicAttribute: an empty dynamic attribute of the kind a binary
/// type code names, placed in no node. The binary readers read the
/// attribute's value, default and range right after making it, so the
/// initial values below hold only until then.

#include "database/base/Forward.h"

#include <string>

namespace db {

/// A new dynamic attribute named `name` (flags 0, units 0) for the codes
/// 'i', 'I' (default 0, full int range), 'f', 'F' (default 0, the finite
/// float range), 'd', 'D' (default 0, the finite double range), 'b', 'B'
/// (false), 's', 'S' (empty), 'v', 'V' ((0, 0, 0)) and 'm', 'M' (identity
/// rotation, zero translation); null for every other code, the quaternion
/// codes included. The caller owns the attribute; its name is not
/// corrected here.
Attribute* makeDynamicAttribute(char typeCode, const std::wstring& name);

} // namespace db
