/*
 * Mirrors a transform's local matrix into the "ReferenceFrame" field of its "Parameters" compound.
 * getAffectedAttributes() reports which inputs touch the compound, and compute() refills the field
 * when that field is asked for.
 */
#include "scenegraph/nodetypes/JointRetargetParamsNode.h"

#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/RigTypes.h"

namespace sg {

JointRetargetParamsNodeDef::JointRetargetParamsNodeDef()
{
    addCompound(new JointRetargetParamsAttributeDef(L"Parameters", 0), JointRetargetParamsNode::Parameters);
}

JointRetargetParamsNode::JointRetargetParamsNode(const std::wstring& name, NodeDef* def, bool loading)
    : TransformNode(name, def ? def : &Def, loading),
      m_parameters(typedChild<JointRetargetParamsAttribute>(*this, Parameters))
{
}

void JointRetargetParamsNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    // The transform's own dependencies are gathered first, and this node's row then adds
    // "Parameters" to the same list.
    TransformNode::getAffectedAttributes(attribute, out);
    static_assert(dependencyRangesOrdered(JointRetargetParamsAttributes::Affects), "a dependency range runs backwards");
    appendAffected(*this, JointRetargetParamsAttributes::Affects, attribute, out);
}

void JointRetargetParamsNode::compute(db::Attribute* attribute)
{
    TransformNode::compute(attribute);
    // Compares with the field inside the compound, not the compound itself; the other fields hold
    // set values and must not be overwritten here.
    if (attribute == m_parameters->m_referenceFrame)
        m_parameters->m_referenceFrame->setValue(getLocalMatrix()());
}

} // namespace sg
