#pragma once
/// \file
/// The leaf members of a node, for tests that compare two graphs value by
/// value: every member that is not a compound, arrays' elements included.

#include "database/attributes/Attribute.h"
#include "database/attributes/CompositeAttribute.h"

#include <vector>

namespace sg::test {

/// Appends `attribute`'s leaves to `out`, in member order: the attribute
/// itself when it is a leaf (or an array, after its elements).
inline void appendLeaves(db::Attribute* attribute, std::vector<db::Attribute*>& out)
{
    if (!attribute)
        return;
    if (db::CompositeAttribute* composite = attribute->asComposite()) {
        for (unsigned i = 0; i < composite->size(); ++i)
            appendLeaves(composite->getAttribute(i), out);
        if (attribute->isComposite())
            return;
    }
    out.push_back(attribute);
}

} // namespace sg::test
