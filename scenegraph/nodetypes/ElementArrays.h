#pragma once
/// \file
/// Declaring arrays whose elements are attributes of their own, so that each
/// element can be connected on its own (a joint's local matrix into element
/// i of a solver's input, element i of its output into a matrix
/// conversion). A value list (db::Matrix34ArrayAttribute) holds plain values
/// and cannot be.

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/containers/TypedAttributeArray.h"

#include <memory>

namespace sg {

/// Member `index` of `def` named `name`: an array of Element attributes
/// made by `element` (whose name is empty). The array definition owns the
/// element definition.
template <typename Element>
void addElementArray(db::CompoundAttributeDef& def, const wchar_t* name, unsigned index,
                     std::unique_ptr<db::AttributeDef> element)
{
    auto array = std::make_unique<db::TypedAttributeArrayDef<Element>>(name, element.get(), 0, 0, false);
    element.release(); // owned by the array definition from here
    def.addAttributeDef(array.release(), index);
}

/// An array of 3x4 matrix attributes, each element the identity when added.
inline void addMatrixArray(db::CompoundAttributeDef& def, const wchar_t* name, unsigned index)
{
    addElementArray<db::Matrix34Attribute>(
        def, name, index, std::make_unique<db::Matrix34AttributeDef>(std::wstring(), 0, 0, KQP::Matrix34(1)));
}

} // namespace sg
