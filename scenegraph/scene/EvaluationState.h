#pragma once
/// \file
/// The one way the scene graph asks and changes an attribute's evaluation
/// state: dirty (its value is out of date) and updating (being brought up
/// to date, or assigned by a connection). Every walk, the flat schedule,
/// the nodes and the change reports go through these four. The state lives
/// in the attribute's own flag word (AttributeDirty, AttributeUpdating),
/// which is also what the database layer reads (db::Attribute::needsUpdate
/// before every getter, the change gate's computing mark, the state bits an
/// undo record leaves alone: UpdateFlags.h), except for an attribute a flat
/// schedule holds (AttributeScheduled): its byte in the schedule's dense
/// array answers for both bits, and the word keeps the updating bit too
/// (ScheduledStates.h says how the word's readers stay right).

#include "database/attributes/Attribute.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/RecordedDependantWalk.h"
#include "scenegraph/scene/ScheduledStates.h"

#include <cassert>

namespace sg {

/// The evaluation state's bits, the only ones setEvaluationState and
/// clearEvaluationState take.
constexpr int EvaluationStateBits = AttributeDirty | AttributeUpdating;

/// How the accessors below ask and change a held attribute's byte: out of
/// line (the default), so that the walks' loops, which meet held attributes
/// only while a schedule stands, stay as tight as without; or inline, for
/// the flat schedule's own step, which meets held attributes nearly only,
/// and the node's hearing of the step's writes.
enum class HeldWay { OutOfLine, Inline };

/// True when `attribute`'s value is out of date.
template <HeldWay Way = HeldWay::OutOfLine>
[[gnu::always_inline]] inline bool isDirty(const db::Attribute& attribute)
{
    if (attribute.hasFlag(AttributeScheduled)) [[unlikely]] {
        if constexpr (Way == HeldWay::Inline)
            return ScheduledStates::stateOf(attribute) & ScheduledStates::Dirty;
        else
            return ScheduledStates::isHeldDirty(attribute);
    }
    return attribute.hasFlag(AttributeDirty);
}

/// True while `attribute` is being brought up to date, or assigned by a
/// connection.
[[gnu::always_inline]] inline bool isUpdating(const db::Attribute& attribute)
{
    return attribute.hasFlag(AttributeUpdating);
}

/// Turns `state` (AttributeDirty, AttributeUpdating or both) on.
template <HeldWay Way = HeldWay::OutOfLine>
[[gnu::always_inline]] inline void setEvaluationState(db::Attribute& attribute, int state)
{
    assert((state & ~EvaluationStateBits) == 0 && "only the evaluation state's bits");
    if (attribute.hasFlag(AttributeScheduled)) [[unlikely]] {
        if constexpr (Way == HeldWay::Inline)
            ScheduledStates::turnOnHeldInline(attribute, state);
        else
            ScheduledStates::turnOnHeld(attribute, state);
        return;
    }
    attribute.turnOn(state);
}

/// Turns `state` off. Cleaning an attribute (AttributeDirty in `state`)
/// that a dirty recording has parked unparks it first, so that the
/// recording's replays look at it again (RecordedDependantWalk.h).
template <HeldWay Way = HeldWay::OutOfLine>
[[gnu::always_inline]] inline void clearEvaluationState(db::Attribute& attribute, int state)
{
    assert((state & ~EvaluationStateBits) == 0 && "only the evaluation state's bits");
    if ((state & AttributeDirty) && attribute.hasInternalFlag(RecordedDependantWalk::ParkedMark)) [[unlikely]]
        RecordedDependantWalk::unpark(attribute);
    if (attribute.hasFlag(AttributeScheduled)) [[unlikely]] {
        if constexpr (Way == HeldWay::Inline)
            ScheduledStates::turnOffHeldInline(attribute, state);
        else
            ScheduledStates::turnOffHeld(attribute, state);
        return;
    }
    attribute.turnOff(state);
}

} // namespace sg
