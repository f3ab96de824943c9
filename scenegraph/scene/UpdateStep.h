#pragma once
/// \file
/// The update's step on one attribute whose inputs are up to date: assign
/// it from its input or compute it, then clean it. Defined in a header so
/// that both loops that take it for every attribute they bring up to date,
/// the replays (Evaluation.cpp) and the flat schedule's forward pass
/// (FlatSchedule.cpp), inline it: out of line it was a call and a frame per
/// step, saving and restoring the registers the loop keeps anyway.

#include "database/attributes/Attribute.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/Node.h"

namespace sg {

template <HeldWay Way>
[[gnu::always_inline]] inline void UpdateVisitor::finishFrom(db::Attribute& attribute, StepFacts facts,
                                                             db::Attribute* input)
{
    if (facts & AssignsInput)
        attribute.assign(*input);
    else if (facts & Computes)
        static_cast<Node*>(attribute.getParentNode())->callCompute(&attribute);
    clearEvaluationState<Way>(attribute, AttributeDirty | AttributeUpdating);
}

[[gnu::always_inline]] inline void UpdateVisitor::finishWithoutWalk(db::Attribute& attribute, StepFacts facts,
                                                                    db::Attribute* input)
{
    // The schedule's step: its attribute is held unless another schedule
    // holds it, so the byte is written inline.
    setEvaluationState<HeldWay::Inline>(attribute, AttributeUpdating);
    finishFrom<HeldWay::Inline>(attribute, facts, input);
}

} // namespace sg
