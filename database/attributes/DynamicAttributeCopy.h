#pragma once
/// \file
/// db::makeDynamicCopy: a new dynamic attribute of the same kind as a given
/// attribute, its own definition copied from that attribute's definition.
/// Node copies use it for their dynamic members.

#include "database/base/Forward.h"

namespace db {

/// A new free dynamic attribute of `source`'s kind (int, float, double,
/// bool, string, Vector3, Matrix34 or quaternion, single or list) made from
/// `source`'s definition, with no value copied yet; null for any other
/// kind. The caller owns it.
Attribute* makeDynamicCopy(Attribute& source);

} // namespace db
