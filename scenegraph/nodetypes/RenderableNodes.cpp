// The renderable, parentable and transform base nodes: their definitions,
// the world matrix and the hierarchical bounding box.

#include "scenegraph/nodetypes/RenderableNodes.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/MemberBinding.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

namespace {

/// "Visible" may be animated (64).
constexpr int kAnimatable = 64;
/// The redraw flags: read by reference, hidden, no connection into them, excluded.
constexpr int kRedrawFlags = DefinitionByReference | 32 | DefinitionNoConnection | DefinitionExcluded;
/// "ParentWorldMatrix": read by reference, no connection into it.
constexpr int kParentWorldFlags = DefinitionByReference | DefinitionNoConnection;
/// The transform base's own matrices carry 128, which the scene graph does not test.
constexpr int kMatrixFlags = 128;

} // namespace

// Definitions.

RenderableNodeDef::RenderableNodeDef()
{
    addBool(L"Visible", RenderableNode::VisibleIndex, kAnimatable, 0, true);
    addCompound(new ColourAttributeDef(L"Colour", 0, 0), RenderableNode::ColourIndex);
    addBool(L"SortTriangles", RenderableNode::SortTrianglesIndex, 0, 0, false);
    addBool(L"ShowHierarchy", RenderableNode::ShowHierarchyIndex, 0, 0, true);
    addBool(L"ShowLocalBoundingBox", RenderableNode::ShowLocalBoundingBoxIndex, 0, 0, false);
    addBool(L"ShowWorldBoundingBox", RenderableNode::ShowWorldBoundingBoxIndex, 0, 0, false);
    addCompound(new BoundingBoxAttributeDef(L"BoundingBox", 0), RenderableNode::BoundingBoxIndex);
    addBool(L"Redraw", RenderableNode::RedrawIndex, kRedrawFlags, 0, false);
    addBool(L"RedrawParent", RenderableNode::RedrawParentIndex, kRedrawFlags, 0, false);
}

ParentableNodeDef::ParentableNodeDef()
{
    addMatrix34(L"ParentWorldMatrix", ParentableNode::ParentWorldMatrixIndex, kParentWorldFlags, 0, KQP::Matrix34(1));
}

TransformBaseNodeDef::TransformBaseNodeDef()
{
    addMatrix34(L"LocalMatrix", TransformBaseNode::LocalMatrixIndex, kMatrixFlags, 0, KQP::Matrix34(1));
    addMatrix34(L"WorldMatrix", TransformBaseNode::WorldMatrixIndex, kMatrixFlags, 0, KQP::Matrix34(1));
}

// sg::RenderableNode

RenderableNode::RenderableNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading)
{
    m_visible = boundMember<db::BoolAttribute>(*this, VisibleIndex);
    m_colour = boundMember<ColourAttribute>(*this, ColourIndex);
    m_sortTriangles = boundMember<db::BoolAttribute>(*this, SortTrianglesIndex);
    m_showHierarchy = boundMember<db::BoolAttribute>(*this, ShowHierarchyIndex);
    m_showLocalBoundingBox = boundMember<db::BoolAttribute>(*this, ShowLocalBoundingBoxIndex);
    m_showWorldBoundingBox = boundMember<db::BoolAttribute>(*this, ShowWorldBoundingBoxIndex);
    m_redraw = boundMember<db::BoolAttribute>(*this, RedrawIndex);
    m_redrawParent = boundMember<db::BoolAttribute>(*this, RedrawParentIndex);
    m_boundingBox = boundMember<BoundingBoxAttribute>(*this, BoundingBoxIndex);
}

void RenderableNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    // The validity flag too: read first, it would otherwise keep the flag
    // of the box before the change.
    if (attribute == m_boundingBox->m_minimum || attribute == m_boundingBox->m_maximum ||
        attribute == m_boundingBox->m_isValid)
        refreshBoundingBox();
}

void RenderableNode::computeBoundingBox() {}

void RenderableNode::refreshBoundingBox()
{
    m_boundingBox->clear();
    computeBoundingBox();
}

void RenderableNode::getHierarchicalBoundingBox(BoundingBox& box, const KQP::Matrix34& matrix)
{
    // Recomputed as a compute of the box: emptied first, since
    // computeBoundingBox grows the box it is given (else every call would
    // grow it again), and with the writes counted as computed values, so
    // that a dirty member read on the way does not start a second compute
    // in the middle of this one.
    callCompute(m_boundingBox->m_minimum);
    // All eight corners: under a rotation the two stored corners alone would
    // not span what the box holds.
    KQP::Vector3 corners[8];
    m_boundingBox->getTransformedVertices(matrix, corners[0], corners[1], corners[2], corners[3], corners[4],
                                          corners[5], corners[6], corners[7]);
    for (const KQP::Vector3& corner : corners)
        box.expand(corner);
}

// sg::ParentableNode

ParentableNode::ParentableNode(const std::wstring& name, NodeDef* def, bool loading)
    : RenderableNode(name, def ? def : &Def, loading)
{
    m_parentWorldMatrix = boundMember<db::Matrix34Attribute>(*this, ParentWorldMatrixIndex);
}

bool ParentableNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitParentableNode(this); }
bool ParentableNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitParentableNode(this); }

KQP::Matrix34 ParentableNode::getWorldMatrix()
{
    if (TransformBaseNode* transform = asTransform())
        return transform->getWorldMatrixAttribute()();
    return getParentWorldMatrix();
}

KQP::Matrix34 ParentableNode::getParentWorldMatrix() { return (*m_parentWorldMatrix)(); }

db::Attribute* ParentableNode::getReferenceAttribute(db::Attribute* attribute)
{
    // The walk of inputs goes from the parent world matrix, when it has no
    // input of its own, to the true parent's world matrix, and from there
    // to that matrix's input: with none, the world matrix is the head.
    if (attribute == m_parentWorldMatrix && getParentCount() > 0) {
        const AssignedUserdata& record = Scene::getAssignedUserdata(attribute);
        Node* parent = getParent(0);
        TransformBaseNode* transform = parent ? parent->asTransform() : nullptr;
        if (transform && !record.getInput() &&
            record.getHierarchyLink() == AssignedUserdata::HierarchyLink::ParentWorldMatrix) {
            db::Attribute* world = &transform->getWorldMatrixAttribute();
            if (!Scene::getAssignedUserdata(world).getInput())
                return world;
        }
    }
    return Node::getReferenceAttribute(attribute);
}

// sg::TransformBaseNode

TransformBaseNode::TransformBaseNode(const std::wstring& name, NodeDef* def, bool loading)
    : ParentableNode(name, def ? def : &Def, loading)
{
    m_localMatrix = boundMember<db::Matrix34Attribute>(*this, LocalMatrixIndex);
    m_worldMatrix = boundMember<db::Matrix34Attribute>(*this, WorldMatrixIndex);
}

bool TransformBaseNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitTransformBaseNode(this); }
bool TransformBaseNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitTransformBaseNode(this); }

void TransformBaseNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    ParentableNode::getAffectedAttributes(attribute, out);
    if (attribute == m_localMatrix || attribute == m_parentWorldMatrix)
        out.push_back(m_worldMatrix);
}

void TransformBaseNode::compute(db::Attribute* attribute)
{
    ParentableNode::compute(attribute);
    if (attribute == m_worldMatrix)
        computeWorldMatrix();
}

void TransformBaseNode::computeWorldMatrix()
{
    const KQP::Matrix34 parentWorld = (*m_parentWorldMatrix)();
    const KQP::Matrix34 local = (*m_localMatrix)();
    m_worldMatrix->setValue(local * parentWorld);
}

void TransformBaseNode::getHierarchicalBoundingBox(BoundingBox& box, const KQP::Matrix34& matrix)
{
    const KQP::Matrix34 placed = (*m_localMatrix)() * matrix;
    RenderableNode::getHierarchicalBoundingBox(box, placed);
    for (int i = 0; i < getChildCount(); ++i)
        if (Node* child = getChild(i))
            if (RenderableNode* renderable = child->asRenderable())
                renderable->getHierarchicalBoundingBox(box, placed);
}

} // namespace sg
