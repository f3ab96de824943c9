#pragma once
/// \file
/// The node bases of drawable, hierarchy-placed and transform nodes:
/// sg::RenderableNode, sg::ParentableNode (a renderable) and
/// sg::TransformBaseNode (a parentable). Each answers the type queries of
/// its kind with itself, node and definition alike. Their attributes, world
/// matrices and bounding boxes are not written yet.

#include "scenegraph/scene/Node.h"

namespace sg {

class RenderableNode;
class ParentableNode;
class TransformBaseNode;

class RenderableNodeDef : public NodeTypeDef<RenderableNode, NodeDef> {
public:
    RenderableNodeDef* asRenderable() override { return this; }
};

class RenderableNode : public Node {
    SG_NODE_TYPE_IDENTITY(RenderableNodeDef)

public:
    explicit RenderableNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : Node(name, def ? def : &Def, loading)
    {
    }
    RenderableNode* asRenderable() override { return this; }

private:
    void destruct() override { this->~RenderableNode(); }
};

class ParentableNodeDef : public NodeTypeDef<ParentableNode, RenderableNodeDef> {
public:
    ParentableNodeDef* asParentable() override { return this; }
};

class ParentableNode : public RenderableNode {
    SG_NODE_TYPE_IDENTITY(ParentableNodeDef)

public:
    explicit ParentableNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : RenderableNode(name, def ? def : &Def, loading)
    {
    }
    ParentableNode* asParentable() override { return this; }

private:
    void destruct() override { this->~ParentableNode(); }
};

class TransformBaseNodeDef : public NodeTypeDef<TransformBaseNode, ParentableNodeDef> {
public:
    TransformBaseNodeDef* asTransform() override { return this; }
};

class TransformBaseNode : public ParentableNode {
    SG_NODE_TYPE_IDENTITY(TransformBaseNodeDef)

public:
    explicit TransformBaseNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                               bool loading = false)
        : ParentableNode(name, def ? def : &Def, loading)
    {
    }
    TransformBaseNode* asTransform() override { return this; }

private:
    void destruct() override { this->~TransformBaseNode(); }
};

} // namespace sg
