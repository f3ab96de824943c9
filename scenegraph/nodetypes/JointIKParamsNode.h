#pragma once
/// \file
/// sg::JointIKParamsNode: the IK parameters of one joint, in one compound.
/// The IK rig builder connects "Parameters" into the solver node's
/// "JointIKParams" element of the joint, and the limit fields of
/// "Parameters" from the joint's limit node.
///
/// | index | name         | type                               | flags | units | default |
/// | 8     | "Parameters" | compound sg::JointIKParamsAttribute | 0    | 0     | the compound's defaults |
///
/// Every field is a plain input; the node computes nothing, and its
/// dependencies are the scene node's.

#include "scenegraph/scene/Node.h"

namespace sg {

class JointIKParamsAttribute;
class JointIKParamsNode;

class JointIKParamsNodeDef : public NodeTypeDef<JointIKParamsNode, NodeDef> {
public:
    /// The scene node's members, then "Parameters".
    JointIKParamsNodeDef();
};

class JointIKParamsNode : public Node {
    SG_NODE_TYPE_IDENTITY(JointIKParamsNodeDef)

public:
    enum : unsigned { Parameters = 8 };

    /// A null `def` means JointIKParamsNode::Def.
    explicit JointIKParamsNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    JointIKParamsAttribute& getParameters() const { return *m_parameters; }

private:
    void destruct() override { this->~JointIKParamsNode(); }

    JointIKParamsAttribute* m_parameters = nullptr;
};

} // namespace sg
