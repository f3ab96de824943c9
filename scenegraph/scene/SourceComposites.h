#pragma once
/// \file
/// The large composites whose leaves nothing computes: the key arrays of
/// animation curves. A walk that may take such a composite as one input
/// (AttributeVisitor::takesSourceCompositesWhole) passes over its members,
/// and the flat schedule (FlatSchedule.h) keeps one entry for it, however
/// many keys it holds.

#include "database/attributes/Attribute.h"
#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/visitors/WalkedMembers.h"

#include <cstddef>

namespace sg {

/// Composites with fewer members are walked member by member: looking one
/// up would cost more than walking its leaves.
constexpr std::size_t SourceCompositeMinimumMembers = 64;

/// True when `leaf` answers true for every leaf a dependency walk offers
/// below `composite` (the members' own offers and their members'), in the
/// walk's order; stops at the first false.
template <typename Leaf>
bool allWalkedLeaves(db::CompositeAttribute& composite, Leaf&& leaf)
{
    for (unsigned i = 0; i < composite.size(); ++i) {
        db::Attribute* member = composite.getAttribute(i);
        if (!member || outsideGraph(*member))
            continue;
        if (!member->isComposite() && !leaf(*member))
            return false;
        db::CompositeAttribute* inner = member->asComposite();
        if (inner && !holdsPointers(*member) && !allWalkedLeaves(*inner, leaf))
            return false;
    }
    return true;
}

/// AssignedUserdata::isKnownSource with the caches it reads filled, as a
/// walk fills them.
bool isKnownSource(db::Attribute& attribute);

/// True when the walks may take `composite` as one input: it has at least
/// SourceCompositeMinimumMembers members and every leaf they offer below it
/// is a known source. The answer is kept while the structure version
/// stands (RecordedWalk.h): only a structure change makes a source fed.
bool isSourceComposite(db::CompositeAttribute& composite);

} // namespace sg
