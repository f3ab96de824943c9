#pragma once
/// \file
/// Keeping pointers right when a subtree is taken out of its composite:
/// db::PreRemoveVisitor makes every pointer inside the subtree leave its
/// target's list of dependent pointers (keeping its stored target, which
/// undo records still need), and releasePointersForRemoval then sets to null,
/// through setValue (so inside a database as tracked changes that undo
/// restores), every pointer still listed as dependent on an attribute of the
/// subtree: the pointers from outside into it.

#include "database/attributes/Visitor.h"

namespace db {

class PreRemoveVisitor : public Visitor {
public:
    PreRemoveVisitor() : Visitor(0) {}
    /// A pointer leaves its target's list; always true.
    bool visitAttributeEnter(Attribute* a) override;
};

/// Runs PreRemoveVisitor over `subtree`, then, when `nullOutsidePointers`,
/// nulls the pointers from outside that still point at an attribute of it
/// (an undo that takes an addition back restores those pointers from its
/// own records instead).
void releasePointersForRemoval(Attribute& subtree, bool nullOutsidePointers);

} // namespace db
