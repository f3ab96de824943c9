#pragma once
/// \file
/// Node types the scene-graph benchmarks build their scenes from, registered
/// with the object database's registry under the namespace "sgbench":
///
/// - "ChainJoint": LocalMatrix and ParentWorldMatrix in, WorldMatrix out,
///   computed as local x parent world (local applied first). Joints chained
///   by connecting each WorldMatrix to the next ParentWorldMatrix give the
///   world matrices of a skeleton's limb through the ordinary dirty and
///   update walks.
/// - "Mean": a float Bias and five float inputs In0..In4 in, Out = Bias plus
///   the mean of the inputs; the brick of the benchmarks' generated
///   dependency graphs, whose connections feed the inputs while the
///   benchmarks edit the bias.
///
/// Neither is a transform or parentable node, so only the connections and
/// the dependency rules below link their attributes.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/scene/Node.h"

namespace sg::bench {

class ChainJointNode;

class ChainJointNodeDef : public NodeTypeDef<ChainJointNode, NodeDef> {
public:
    /// Declares "LocalMatrix", "ParentWorldMatrix" and "WorldMatrix" (identity
    /// defaults) after the scene node's members.
    ChainJointNodeDef();
};

class ChainJointNode : public Node {
    SG_NODE_TYPE_IDENTITY(ChainJointNodeDef)

public:
    enum Member : unsigned {
        LocalMatrixIndex = 8,
        ParentWorldMatrixIndex = 9,
        WorldMatrixIndex = 10,
    };

    /// A null `def` means ChainJointNode::Def.
    explicit ChainJointNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                            bool loading = false);

    db::Matrix34Attribute& localMatrix() const { return *m_local; }
    db::Matrix34Attribute& parentWorldMatrix() const { return *m_parentWorld; }
    db::Matrix34Attribute& worldMatrix() const { return *m_world; }

    /// LocalMatrix and ParentWorldMatrix affect WorldMatrix.
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

protected:
    /// WorldMatrix := LocalMatrix x ParentWorldMatrix.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~ChainJointNode(); }

    db::Matrix34Attribute* m_local = nullptr;
    db::Matrix34Attribute* m_parentWorld = nullptr;
    db::Matrix34Attribute* m_world = nullptr;
};

class MeanNode;

class MeanNodeDef : public NodeTypeDef<MeanNode, NodeDef> {
public:
    /// Declares "Bias", "In0".."In4" and "Out" (floats, default 0) after the
    /// scene node's members.
    MeanNodeDef();
};

class MeanNode : public Node {
    SG_NODE_TYPE_IDENTITY(MeanNodeDef)

public:
    static constexpr unsigned InputCount = 5;
    static constexpr unsigned BiasIndex = 8;
    static constexpr unsigned FirstInputIndex = 9;
    static constexpr unsigned OutputIndex = FirstInputIndex + InputCount;

    /// A null `def` means MeanNode::Def.
    explicit MeanNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    db::FloatAttribute& bias() const { return *m_bias; }
    /// Input `i`, 0 <= i < InputCount.
    db::FloatAttribute& input(unsigned i) const { return *m_inputs[i]; }
    db::FloatAttribute& output() const { return *m_output; }

    /// The bias and every input affect Out.
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

protected:
    /// Out := Bias + the mean of the inputs.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~MeanNode(); }

    db::FloatAttribute* m_bias = nullptr;
    db::FloatAttribute* m_inputs[InputCount] = {};
    db::FloatAttribute* m_output = nullptr;
};

} // namespace sg::bench
