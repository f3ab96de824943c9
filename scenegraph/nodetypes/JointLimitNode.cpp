/*
 * Declares a joint limit's attributes and computes two results from them: the moving frame's
 * rotation matrix and the display box. A request for the matrix goes through compute(), which
 * builds it from the three offset angles.
 */
#include "scenegraph/nodetypes/JointLimitNode.h"

#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/nodetypes/JointNode.h"

namespace sg {

JointLimitNodeDef::JointLimitNodeDef()
{
    // Index 51 precedes the table rows, which run on from 52.
    addPointer<JointNode>(L"Joint", JointLimitNode::Joint, 0, 0);
    declareOptions(*this, JointLimitAttributes::Rows);
}

JointLimitNode::JointLimitNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading), m_joint(typedChild<db::Pointer<JointNode>>(*this, Joint))
{
}

KQP::Vector3 JointLimitNode::getMovingOffset() const
{
    return KQP::Vector3((*option<MovingOffsetX>())(), (*option<MovingOffsetY>())(), (*option<MovingOffsetZ>())());
}

KQP::Matrix34 JointLimitNode::getMovingOffsetMatrix() const
{
    // Uses the same "RotationEulerOrder" as the transform's own rotation, so changing it turns
    // both.
    KQP::Matrix34 m = eulerRotation((*option<RotationEulerOrder>())(), getMovingOffset());
    m.translation().set(0.0f, 0.0f, 0.0f);
    m.translation().w = 1.0f;
    return m;
}

void JointLimitNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::Matrix34Attribute* offset = option<MovingOffsetMatrix>();
    if (attribute == offset)
        offset->setValue(getMovingOffsetMatrix());
}

void JointLimitNode::computeBoundingBox()
{
    // A "DisplayScale" of 2 gives a half-size of 0.3.
    getBoundingBox().expand((*option<DisplayScale>())() * kBoxPerDisplayScale);
}

} // namespace sg
