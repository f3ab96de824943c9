/*
 * Moves a constraint's world frame part of the way to its target and stores the result when
 * "TargetOutputMatrix" is requested. getTargetFrame() does the blending without storing anything;
 * compute() writes what it returns. The bounding box is built separately from the unblended target
 * input.
 */
#include "scenegraph/nodetypes/PhysicsConstraintNode.h"

#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/nodetypes/FrameBlend.h"
#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

PhysicsConstraintNode::PhysicsConstraintNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool PhysicsConstraintNode::sgPreAccept(SceneVisitor& visitor)
{
    return visitor.preVisitPhysicsConstraintNode(this);
}
bool PhysicsConstraintNode::sgPostAccept(SceneVisitor& visitor)
{
    return visitor.postVisitPhysicsConstraintNode(this);
}

KQP::Matrix34 PhysicsConstraintNode::getTargetFrame() const
{
    const KQP::Matrix34 world = (*m_worldMatrix)();
    const KQP::Matrix34 target = (*option<TargetInputMatrix>())();
    const float weight = (*option<TargetBlendWeight>())();

    // The range shortens the step before the weight scales it. With the target 10 away, a range of
    // 4 and a weight of 0.5, the physical mode moves 2 and the other modes move 5.
    KQP::Vector3 step = target.translation() - world.translation();
    if ((*option<ConstraintMode>())() == Physical) {
        // The physical controller pulls by force: the target it is given
        // lies at most "MaximumRange" away, along the same direction.
        const float range = (*option<MaximumRange>())();
        // Takes the smaller of distance and range, so a target within range keeps its full step.
        float length = step.magnitude();
        if (range < length)
            length = range;
        step.normalise();
        step *= length;
    }
    KQP::Vector3 position = world.translation();
    position += step * weight;
    // The range limits translation only; the rotation blends by the full weight in every mode.
    return frameMatrix(blendRotation(world, target, weight), position);
}

void PhysicsConstraintNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::Matrix34Attribute* output = option<TargetOutputMatrix>();
    if (attribute == output)
        output->setValue(getTargetFrame());
}

void PhysicsConstraintNode::computeBoundingBox()
{
    BoundingBoxAttribute& box = getBoundingBox();
    box.expand(KQP::Vector3(0.0f, 0.0f, 0.0f));
    KQP::Matrix34 toLocal = (*m_worldMatrix)();
    toLocal.invert(); // a singular world matrix stays as it is
    // The raw input position is used, so the box reaches the target even when weight or range
    // stops the output short of it.
    box.expand(KQP::transformPoint(toLocal, (*option<TargetInputMatrix>())().translation()));
}

} // namespace sg
