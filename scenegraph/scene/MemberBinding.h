#pragma once
/// \file
/// Binding the typed member fields of scene nodes and of the scene to the
/// members their definitions declare at fixed indices.

#include "database/attributes/CompositeAttribute.h"

#include <cassert>

namespace sg {

/// Member `index` of `owner` as a T. Definitions always declare these
/// members; a mismatch is a broken definition, our own invariant.
template <typename T>
T* boundMember(db::CompositeAttribute& owner, unsigned index)
{
    T* member = dynamic_cast<T*>(owner.getAttribute(index));
    assert(member && "the definition lacks a member the class binds at a fixed index");
    return member;
}

} // namespace sg
