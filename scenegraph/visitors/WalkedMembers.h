#pragma once
/// \file
/// Which members the attribute walks (visitors and dependency walks) enter.

#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "scenegraph/base/StateBits.h"

namespace sg {

/// The walks never enter pointer contents.
inline bool holdsPointers(const db::Attribute& attribute) { return attribute.isPointer() || attribute.isPointerArray(); }

/// Members defined outside the graph are skipped by the walks.
inline bool outsideGraph(const db::Attribute& member) { return member.getDef().hasFlag(DefinitionOutsideGraph); }

} // namespace sg
