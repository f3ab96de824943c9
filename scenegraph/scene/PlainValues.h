#pragma once
/// \file
/// The value kinds that never shape the evaluation graph: a write of one
/// needs none of the structure, container or composite handling of the
/// write hooks, and the test is a load of the definition's type.

#include "database/attributes/Attribute.h"

namespace sg {

/// True for the kinds whose attributes are single values that are neither
/// pointers nor composites (the numbers, vectors and matrices).
inline bool holdsPlainValue(const db::Attribute& attribute)
{
    switch (attribute.getAttributeType()) {
    case db::AT_INT:
    case db::AT_BOOL:
    case db::AT_ENUM:
    case db::AT_FLOAT:
    case db::AT_DOUBLE:
    case db::AT_VECTOR3:
    case db::AT_MATRIX34:
        return true;
    default:
        return false;
    }
}

} // namespace sg
