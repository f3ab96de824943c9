#pragma once
/// \file
/// db::CopiedReferencesRemapper: walks a copied subtree and turns every
/// pointer that points into the source subtree into a pointer at the
/// matching attribute of the copy (found by the same path below the roots);
/// pointers out of the source keep their targets. Node copies use it.

#include "database/attributes/Visitor.h"

namespace db {

class CopiedReferencesRemapper : public Visitor {
public:
    /// `source` is the root that was copied, `copy` the root of the copy.
    CopiedReferencesRemapper(Attribute* source, Attribute* copy);

    /// For a pointer whose target is the source root or below it: the copy
    /// root, or the copy's attribute at the target's path below the source
    /// root (null when the copy has none), set through setValue. Always true.
    bool visitAttributeEnter(Attribute* a) override;

private:
    Attribute* m_source;
    Attribute* m_copy;
};

} // namespace db
