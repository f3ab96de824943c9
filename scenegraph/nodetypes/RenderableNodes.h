#pragma once
/// \file
/// The node bases of drawable, hierarchy-placed and transform nodes:
///
/// - sg::RenderableNode: something that can be drawn. Its definition adds
///   the members below at indices 8 to 16; the scene graph only stores the
///   drawing settings and hands the renderer a slot for its delegate.
/// - sg::ParentableNode (a renderable): a place in the transform hierarchy.
///   "ParentWorldMatrix" is read by reference: it shows the "WorldMatrix" of
///   the node's first parent when that parent is a transform base node, and
///   the dependency walks dirty it whenever that world matrix may change (for
///   instance children too). The node never writes it itself.
/// - sg::TransformBaseNode (a parentable): its own "LocalMatrix" and the
///   "WorldMatrix" computed from it, LocalMatrix x ParentWorldMatrix (the
///   local matrix applied first, then the parent's world matrix).
///
/// | index | name                   | type               | flags | default  |
/// | 8     | "Visible"              | bool               | 64    | true     |
/// | 9     | "Colour"               | colour compound    | 0     | white    |
/// | 10    | "SortTriangles"        | bool               | 0     | false    |
/// | 11    | "ShowHierarchy"        | bool               | 0     | true     |
/// | 12    | "ShowLocalBoundingBox" | bool               | 0     | false    |
/// | 13    | "ShowWorldBoundingBox" | bool               | 0     | false    |
/// | 14    | "BoundingBox"          | bounding-box       | 0     | empty    |
/// | 15    | "Redraw"               | bool               | 1320  | false    |
/// | 16    | "RedrawParent"         | bool               | 1320  | false    |
/// | 17    | "ParentWorldMatrix"    | Matrix34           | 264   | identity |
/// | 18    | "LocalMatrix"          | Matrix34           | 128   | identity |
/// | 19    | "WorldMatrix"          | Matrix34           | 128   | identity |
///
/// Flags 1320 read by reference (8), hide (32), refuse connections (256) and
/// are excluded (1024); 264 reads by reference and refuses connections.
///
/// Every typed member pointer names an attribute the node's own compound
/// owns, so it stays valid for the node's life.

#include "numerics/Math3D.h"
#include "scenegraph/scene/Node.h"

namespace db {
class BoolAttribute;
class Matrix34Attribute;
} // namespace db

namespace sg {

class BoundingBox;
class BoundingBoxAttribute;
class ColourAttribute;
class ParentableNode;
class RenderableNode;
class TransformBaseNode;

/// Opaque drawing state a renderer attaches to a renderable node.
class RenderDelegate;
/// The renderer's access to the render delegate slot: the one class allowed
/// to set and read it. Declared here, defined by the renderer.
class RenderDelegateAccess;

class RenderableNodeDef : public NodeTypeDef<RenderableNode, NodeDef> {
public:
    /// Declares members 8 to 16 after the scene node's.
    RenderableNodeDef();
    RenderableNodeDef* asRenderable() override { return this; }
};

class RenderableNode : public Node {
    SG_NODE_TYPE_IDENTITY(RenderableNodeDef)

public:
    /// Member indices declared by the renderable definition.
    enum RenderableMember : unsigned {
        VisibleIndex = 8,
        ColourIndex = 9,
        SortTrianglesIndex = 10,
        ShowHierarchyIndex = 11,
        ShowLocalBoundingBoxIndex = 12,
        ShowWorldBoundingBoxIndex = 13,
        BoundingBoxIndex = 14,
        RedrawIndex = 15,
        RedrawParentIndex = 16,
    };

    /// A null `def` means RenderableNode::Def.
    explicit RenderableNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    RenderableNode* asRenderable() override { return this; }

    /// Grows `box` by this node's box seen through `matrix`: the box is
    /// recomputed through compute (emptied, then computeBoundingBox; not
    /// while "AllowCompute" is off), then its eight corners, transformed as
    /// points, are added. An empty box adds its zero corners, that is the
    /// node's origin.
    virtual void getHierarchicalBoundingBox(BoundingBox& box, const KQP::Matrix34& matrix);

    db::BoolAttribute& getVisible() const { return *m_visible; }
    ColourAttribute& getColour() const { return *m_colour; }
    BoundingBoxAttribute& getBoundingBox() const { return *m_boundingBox; }
    db::BoolAttribute& getRedraw() const { return *m_redraw; }
    db::BoolAttribute& getRedrawParent() const { return *m_redrawParent; }

protected:
    /// Node's rule, then: asked for a member of "BoundingBox" (its validity
    /// flag, minimum or maximum), empties the box and has computeBoundingBox
    /// fill it.
    void compute(db::Attribute* attribute) override;
    /// Fills the (emptied) "BoundingBox" member; nothing here.
    virtual void computeBoundingBox();
    /// Empties "BoundingBox" and lets computeBoundingBox fill it.
    void refreshBoundingBox();

    db::BoolAttribute* m_visible = nullptr;
    ColourAttribute* m_colour = nullptr;
    db::BoolAttribute* m_sortTriangles = nullptr;
    db::BoolAttribute* m_showHierarchy = nullptr;
    db::BoolAttribute* m_showLocalBoundingBox = nullptr;
    db::BoolAttribute* m_showWorldBoundingBox = nullptr;
    db::BoolAttribute* m_redraw = nullptr;
    db::BoolAttribute* m_redrawParent = nullptr;
    BoundingBoxAttribute* m_boundingBox = nullptr;

private:
    friend class RenderDelegateAccess;
    /// Stores the renderer's delegate; the node never owns or deletes it.
    void setRenderDelegate(RenderDelegate* delegate) { m_renderDelegate = delegate; }
    RenderDelegate* getRenderDelegate() const { return m_renderDelegate; }
    void destruct() override { this->~RenderableNode(); }

    RenderDelegate* m_renderDelegate = nullptr;
};

class ParentableNodeDef : public NodeTypeDef<ParentableNode, RenderableNodeDef> {
public:
    /// Declares member 17 after the renderable's.
    ParentableNodeDef();
    ParentableNodeDef* asParentable() override { return this; }
};

class ParentableNode : public RenderableNode {
    SG_NODE_TYPE_IDENTITY(ParentableNodeDef)

public:
    static constexpr unsigned ParentWorldMatrixIndex = 17;

    /// A null `def` means ParentableNode::Def.
    explicit ParentableNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    ParentableNode* asParentable() override { return this; }
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The node's world matrix: "WorldMatrix" (brought up to date) for a
    /// transform base node; else the parent's, getParentWorldMatrix().
    virtual KQP::Matrix34 getWorldMatrix();
    /// The value of "ParentWorldMatrix" (the first parent's world matrix
    /// when that parent is a transform base node).
    virtual KQP::Matrix34 getParentWorldMatrix();

    db::Matrix34Attribute& getParentWorldMatrixAttribute() const { return *m_parentWorldMatrix; }

    /// The head of the attribute's chain of inputs, as the scene node finds
    /// it. The usual chain of "ParentWorldMatrix", the unconnected world
    /// matrix of a transform true parent, answers without a walk.
    db::Attribute* getReferenceAttribute(db::Attribute* attribute) override;

protected:
    db::Matrix34Attribute* m_parentWorldMatrix = nullptr;

private:
    void destruct() override { this->~ParentableNode(); }
};

class TransformBaseNodeDef : public NodeTypeDef<TransformBaseNode, ParentableNodeDef> {
public:
    /// Declares members 18 and 19 after the parentable's.
    TransformBaseNodeDef();
    TransformBaseNodeDef* asTransform() override { return this; }
};

class TransformBaseNode : public ParentableNode {
    SG_NODE_TYPE_IDENTITY(TransformBaseNodeDef)

public:
    static constexpr unsigned LocalMatrixIndex = 18;
    static constexpr unsigned WorldMatrixIndex = 19;

    /// A null `def` means TransformBaseNode::Def.
    explicit TransformBaseNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                               bool loading = false);

    TransformBaseNode* asTransform() override { return this; }
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The parentable rule, then "WorldMatrix" from "LocalMatrix" and
    /// "ParentWorldMatrix".
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;
    /// Grows `box` by this node's own box through N = LocalMatrix x `matrix`,
    /// then by each renderable child's hierarchical box through N (true
    /// children, then instance children).
    void getHierarchicalBoundingBox(BoundingBox& box, const KQP::Matrix34& matrix) override;

    db::Matrix34Attribute& getLocalMatrix() const { return *m_localMatrix; }
    db::Matrix34Attribute& getWorldMatrixAttribute() const { return *m_worldMatrix; }

protected:
    /// The renderable rule, then "WorldMatrix" by computeWorldMatrix.
    void compute(db::Attribute* attribute) override;
    /// "WorldMatrix" := LocalMatrix x ParentWorldMatrix, both read up to date.
    virtual void computeWorldMatrix();

    db::Matrix34Attribute* m_localMatrix = nullptr;
    db::Matrix34Attribute* m_worldMatrix = nullptr;

private:
    void destruct() override { this->~TransformBaseNode(); }
};

} // namespace sg
