#pragma once
/// \file
/// sg::BlendShapeNode: blends target shapes into a list of positions. Each
/// target holds one position per base position and a weight; the output
/// starts as a copy of the base positions and every target adds, position
/// by position, its weighted offset from the base. Offsets of no more than
/// 0.001 in every component are ignored, so a target that matches the base
/// there (up to the noise of a sculpt or an export) leaves it alone.
///
/// | index | name             | type                         | flags | units | default |
/// | 8     | "VerticesInput"  | Vector3 array                | 0     | 0     | empty   |
/// | 9     | "VerticesOutput" | Vector3 array                | 0     | 0     | empty, computed |
/// | 10    | "Targets"        | array of sg::BlendShapeTargetAttribute | 0 (elements 0) | 0 | empty |
///
/// New elements of the Vector3 arrays are (0, 0, 0). The weights enter
/// unchanged: they are not normalised, and weights outside [0, 1]
/// exaggerate or invert a target. "VerticesInput" and "Targets" affect
/// "VerticesOutput".
///
/// "VerticesOutput" carries blended positions, not offsets alone: consumers
/// read it in place of the base positions.

#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/nodetypes/OptionTable.h"

namespace db {
class Vector3ArrayAttribute;
}

namespace sg {

class BlendShapeNode;
class BlendShapeTargetAttribute;

struct BlendShapeAttributes {
    enum : unsigned { VerticesInput = 8, VerticesOutput, Targets };
    static constexpr DependencyRow Affects[] = {
        affects(VerticesInput, VerticesOutput),
        affects(Targets, VerticesOutput),
    };
    /// The largest offset component that counts as no offset.
    static constexpr float kOffsetThreshold = 0.001f;
};

class BlendShapeNodeDef : public NodeTypeDef<BlendShapeNode, NodeDef> {
public:
    /// The scene node's members, then the three rows above.
    BlendShapeNodeDef();
};

class BlendShapeNode : public Node, public BlendShapeAttributes {
    SG_NODE_TYPE_IDENTITY(BlendShapeNodeDef)

public:
    using TargetArray = db::TypedAttributeArray<BlendShapeTargetAttribute>;

    /// A null `def` means BlendShapeNode::Def.
    explicit BlendShapeNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The scene node's dependencies, then the base positions and the
    /// targets onto "VerticesOutput".
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;
    /// A target removed from "Targets" dirties "VerticesOutput": removals
    /// start no dirty walk of their own, unlike additions and value edits.
    void onAttributeValueChanged(db::Attribute* attribute) override;

    db::Vector3ArrayAttribute& getVerticesInput() const { return *m_verticesInput; }
    db::Vector3ArrayAttribute& getVerticesOutput() const { return *m_verticesOutput; }
    TargetArray& getTargets() const { return *m_targets; }

protected:
    /// The scene node's rule, then "VerticesOutput": the base positions plus
    /// the sum of every target's weighted offsets, assigned in one change.
    /// Without targets, or when any target holds another number of
    /// positions than the base, the output keeps its stored value.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~BlendShapeNode(); }

    db::Vector3ArrayAttribute* m_verticesInput = nullptr;
    db::Vector3ArrayAttribute* m_verticesOutput = nullptr;
    TargetArray* m_targets = nullptr;
};

} // namespace sg
