#pragma once
/// \file
/// sg::ShapeBaseNode: the abstract base of the shapes that stand in the
/// scene hierarchy and are drawn, the analytic primitives
/// (PrimitiveNode.h) and the mesh instances (MeshInstanceNode.h). It adds
/// no attribute to the parentable node (indices 0 to 17); it gives the
/// shapes a type of their own to test for and its own visitor entries.

#include "scenegraph/nodetypes/RenderableNodes.h"

namespace sg {

class ShapeBaseNode;

class ShapeBaseNodeDef : public NodeTypeDef<ShapeBaseNode, ParentableNodeDef> {};

class ShapeBaseNode : public ParentableNode {
    SG_NODE_TYPE_IDENTITY(ShapeBaseNodeDef)

public:
    /// A null `def` means ShapeBaseNode::Def.
    explicit ShapeBaseNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    /// preVisitShapeBaseNode and postVisitShapeBaseNode.
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

private:
    void destruct() override { this->~ShapeBaseNode(); }
};

} // namespace sg
