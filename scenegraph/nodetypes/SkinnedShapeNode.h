#pragma once
/// \file
/// sg::SkinnedShapeNode: a primitive with a skin width, a margin around the
/// shape that widens its bounding box on every side. The volume stays the
/// primitive's: the skin does not enter it.
///
/// | index | name        | type  | flags | units    | default | range |
/// | 31    | "SkinWidth" | float | 0     | 5 linear | 0       | 0 to float max |
///
/// "SkinWidth" affects "BoundingBox".

#include "scenegraph/nodetypes/PrimitiveNode.h"

namespace sg {

class SkinnedShapeNode;

struct SkinnedShapeAttributes {
    enum : unsigned { SkinWidth = 31 };
    static constexpr OptionRow Rows[] = {
        floatOption(SkinWidth, L"SkinWidth", 0).range(0, FLT_MAX).units(UnitLinear),
    };
    static constexpr DependencyRow Affects[] = {
        affects(SkinWidth, RenderableNode::BoundingBoxIndex),
    };
};

class SkinnedShapeNodeDef : public OptionNodeDef<SkinnedShapeNode, PrimitiveNodeDef, SkinnedShapeAttributes> {};

class SkinnedShapeNode : public OptionNode<PrimitiveNode, SkinnedShapeAttributes> {
    SG_NODE_TYPE_IDENTITY(SkinnedShapeNodeDef)

public:
    /// A null `def` means SkinnedShapeNode::Def.
    explicit SkinnedShapeNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                              bool loading = false);

    /// preVisitSkinnedShapeNode and postVisitSkinnedShapeNode.
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    /// The primitive's box with "SkinWidth" added to every half-extent (to
    /// the radius of a sphere).
    void computeBoundingBox() override;

private:
    void destruct() override { this->~SkinnedShapeNode(); }
};

} // namespace sg
