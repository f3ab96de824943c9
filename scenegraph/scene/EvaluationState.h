#pragma once
/// \file
/// The one way the scene graph asks and changes an attribute's evaluation
/// state: dirty (its value is out of date) and updating (being brought up
/// to date, or assigned by a connection). Every walk, the flat schedule,
/// the nodes and the change reports go through these four; the state lives
/// in the attribute's own flag word (AttributeDirty, AttributeUpdating),
/// which is also what the database layer reads (db::Attribute::needsUpdate
/// before every getter, the change gate's computing mark, the state bits an
/// undo record leaves alone: UpdateFlags.h). Keeping every scene-graph read
/// and write here leaves one place to change where the state is kept.

#include "database/attributes/Attribute.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/RecordedDependantWalk.h"

#include <cassert>

namespace sg {

/// The evaluation state's bits, the only ones setEvaluationState and
/// clearEvaluationState take.
constexpr int EvaluationStateBits = AttributeDirty | AttributeUpdating;

/// True when `attribute`'s value is out of date.
[[gnu::always_inline]] inline bool isDirty(const db::Attribute& attribute)
{
    return attribute.hasFlag(AttributeDirty);
}

/// True while `attribute` is being brought up to date, or assigned by a
/// connection.
[[gnu::always_inline]] inline bool isUpdating(const db::Attribute& attribute)
{
    return attribute.hasFlag(AttributeUpdating);
}

/// Turns `state` (AttributeDirty, AttributeUpdating or both) on.
[[gnu::always_inline]] inline void setEvaluationState(db::Attribute& attribute, int state)
{
    assert((state & ~EvaluationStateBits) == 0 && "only the evaluation state's bits");
    attribute.turnOn(state);
}

/// Turns `state` off. Cleaning an attribute (AttributeDirty in `state`)
/// that a dirty recording has parked unparks it first, so that the
/// recording's replays look at it again (RecordedDependantWalk.h).
[[gnu::always_inline]] inline void clearEvaluationState(db::Attribute& attribute, int state)
{
    assert((state & ~EvaluationStateBits) == 0 && "only the evaluation state's bits");
    if ((state & AttributeDirty) && attribute.hasInternalFlag(RecordedDependantWalk::ParkedMark)) [[unlikely]]
        RecordedDependantWalk::unpark(attribute);
    attribute.turnOff(state);
}

} // namespace sg
