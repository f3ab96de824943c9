/*
 * Extends a transform with a computed direction, the y axis as its rotation turns it, and with two
 * joint pointers and two options that the computation does not read. The base class's compute runs
 * first, and only a request for the direction goes further.
 */
#include "scenegraph/nodetypes/PoleVectorNode.h"

#include "scenegraph/attributes/CompoundType.h"

namespace sg {

PoleVectorNodeDef::PoleVectorNodeDef()
{
    addPointer<TransformNode>(L"ControlJoint", PoleVectorNode::ControlJoint, 0, 0);
    addPointer<TransformNode>(L"EndEffector", PoleVectorNode::EndEffector, 0, 0);
    declareOptions(*this, PoleVectorAttributes::Rows);
    addVector3(L"PoleVector", PoleVectorNode::PoleVector, 0, 0, KQP::Vector3(0.0f, 1.0f, 0.0f));
}

PoleVectorNode::PoleVectorNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading),
      m_controlJoint(typedChild<db::Pointer<TransformNode>>(*this, ControlJoint)),
      m_endEffector(typedChild<db::Pointer<TransformNode>>(*this, EndEffector)),
      m_poleVector(typedChild<db::Vector3Attribute>(*this, PoleVector))
{
}

void PoleVectorNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    if (attribute != m_poleVector)
        return;
    KQP::Matrix34 rotation;
    getRotationMatrix(rotation);
    // An identity rotation gives (0, 1, 0), the same value the definition declares as the default.
    m_poleVector->setValue(rotation.rows[1]);
}

} // namespace sg
