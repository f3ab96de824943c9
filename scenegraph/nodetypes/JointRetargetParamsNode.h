#pragma once
/// \file
/// sg::JointRetargetParamsNode: the retarget parameters of one joint, held
/// as a transform in the scene. The retarget set-up gives each joint that
/// takes part in a retarget one such child, sets the "Tag" and
/// "ReferenceJoint" of its "Parameters" and connects "Parameters" to the
/// retarget node. The node's local matrix becomes the parameters'
/// "ReferenceFrame".
///
/// | index | name         | type                                   | flags | units | default |
/// | 51    | "Parameters" | compound sg::JointRetargetParamsAttribute | 0   | 0     | the compound's defaults |
///
/// "ReferenceFrame" is computed: the whole "LocalMatrix", translation row
/// included. Every other field of "Parameters" is a plain value that the
/// application or the user sets. Since the reference frame is the local
/// matrix, every input of the local matrix (the data source, the
/// translation, rotation, scale and pivot channels, the pre- and
/// post-rotations, the Euler order and "LocalMatrixInput") affects
/// "Parameters"; a narrower list would leave a stale frame behind a moved
/// or scaled node.

#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

class JointRetargetParamsAttribute;
class JointRetargetParamsNode;

struct JointRetargetParamsAttributes {
    enum : unsigned { Parameters = 51 };
    static constexpr DependencyRow Affects[] = {
        affects(TransformAttributes::TransformDataSource, TransformAttributes::LocalMatrixInput, Parameters,
                Parameters),
    };
};

class JointRetargetParamsNodeDef : public NodeTypeDef<JointRetargetParamsNode, TransformNodeDef> {
public:
    /// The transform's members, then "Parameters".
    JointRetargetParamsNodeDef();
};

class JointRetargetParamsNode : public TransformNode, public JointRetargetParamsAttributes {
    SG_NODE_TYPE_IDENTITY(JointRetargetParamsNodeDef)

public:
    /// A null `def` means JointRetargetParamsNode::Def.
    explicit JointRetargetParamsNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                     bool loading = false);

    /// The transform's dependencies, then every local-matrix input onto
    /// "Parameters".
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

    JointRetargetParamsAttribute& getParameters() const { return *m_parameters; }

protected:
    /// The transform's rule, then "ReferenceFrame" := "LocalMatrix" (read
    /// through the attribute, so a dirty local matrix is brought up to date).
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~JointRetargetParamsNode(); }

    JointRetargetParamsAttribute* m_parameters = nullptr;
};

} // namespace sg
