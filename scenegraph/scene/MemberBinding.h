#pragma once
/// \file
/// Binding the typed member fields of scene nodes and of the scene to the
/// members their definitions declare at fixed indices.

#include "database/attributes/CompositeAttribute.h"

#include <stdexcept>
#include <string>

namespace sg {

/// Member `index` of `owner` as a T. Definitions always declare these
/// members; a mismatch is a broken definition and throws std::logic_error.
template <typename T>
T* boundMember(db::CompositeAttribute& owner, unsigned index)
{
    T* member = dynamic_cast<T*>(owner.getAttribute(index));
    if (!member)
        throw std::logic_error("definition lacks the expected member " + std::to_string(index));
    return member;
}

} // namespace sg
