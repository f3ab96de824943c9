#pragma once
/// \file
/// The value kinds that never shape the evaluation graph: a write of one
/// needs none of the structure, container or composite handling of the
/// write hooks, and the test is a load of the definition's type.

#include "database/attributes/Attribute.h"

#include <cstdint>
#include <initializer_list>

namespace sg {

/// The kinds whose attributes are single values that are neither pointers
/// nor composites (the numbers, vectors and matrices).
inline constexpr std::initializer_list<db::AttributeType> PlainValueKinds = {
    db::AT_INT, db::AT_BOOL, db::AT_ENUM, db::AT_FLOAT, db::AT_DOUBLE, db::AT_VECTOR3, db::AT_MATRIX34};

/// PlainValueKinds as one bit per kind.
inline constexpr std::uint64_t PlainValueKindBits = [] {
    std::uint64_t bits = 0;
    for (const db::AttributeType kind : PlainValueKinds)
        bits |= std::uint64_t{1} << kind;
    return bits;
}();

/// True for an attribute of one of PlainValueKinds.
inline bool holdsPlainValue(const db::Attribute& attribute)
{
    const auto kind = static_cast<unsigned>(attribute.getAttributeType());
    return kind < 64 && ((PlainValueKindBits >> kind) & 1) != 0;
}

} // namespace sg
