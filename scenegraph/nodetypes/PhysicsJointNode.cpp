/*
 * Supplies the target rotation of a joint's drive: a request for "DriveOutputMatrix" runs the
 * inherited computation, then stores what getDriveTarget() blends from the world and input
 * matrices.
 */
#include "scenegraph/nodetypes/PhysicsJointNode.h"

#include "scenegraph/nodetypes/FrameBlend.h"
#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

PhysicsJointNode::PhysicsJointNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool PhysicsJointNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitPhysicsJointNode(this); }
bool PhysicsJointNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitPhysicsJointNode(this); }

// Reads the matrices at the time of the call and stores nothing, so after the joint has moved its
// result can differ from the stored output.
KQP::Matrix34 PhysicsJointNode::getDriveTarget() const
{
    const KQP::Matrix34 world = (*m_worldMatrix)();
    const KQP::Matrix34 input = (*option<DriveInputMatrix>())();
    const float weight = (*option<DriveBlendWeight>())();
    // Only rotations enter the blend; the positions of both matrices are dropped.
    return frameMatrix(blendRotation(world, input, weight), KQP::Vector3(0.0f, 0.0f, 0.0f));
}

void PhysicsJointNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::Matrix34Attribute* output = option<DriveOutputMatrix>();
    if (attribute == output)
        output->setValue(getDriveTarget());
}

} // namespace sg
