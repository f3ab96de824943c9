/*
 * Declares the "Parameters" compound once on the definition; each node then finds its own child by
 * that same index and keeps the typed pointer for getParameters().
 */
#include "scenegraph/nodetypes/JointIKParamsNode.h"

#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/RigTypes.h"

namespace sg {

JointIKParamsNodeDef::JointIKParamsNodeDef()
{
    addCompound(new JointIKParamsAttributeDef(L"Parameters", 0), JointIKParamsNode::Parameters);
}

JointIKParamsNode::JointIKParamsNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading), m_parameters(typedChild<JointIKParamsAttribute>(*this, Parameters))
{
}

} // namespace sg
