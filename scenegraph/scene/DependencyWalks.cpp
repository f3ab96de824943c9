// The dependency walks of sg::AttributeVisitor. They are declared with the
// visitor and implemented here, beside the scene whose records answer the
// relations they follow.

#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <cstddef>
#include <string>

namespace sg {

namespace {

// The names of the members the hierarchy links join, compared as strings
// whose lengths are checked first.
const std::wstring& worldMatrixName()
{
    static const std::wstring name = L"WorldMatrix";
    return name;
}
const std::wstring& parentWorldMatrixName()
{
    static const std::wstring name = L"ParentWorldMatrix";
    return name;
}
const std::wstring& redrawName()
{
    static const std::wstring name = L"Redraw";
    return name;
}
const std::wstring& redrawParentName()
{
    static const std::wstring name = L"RedrawParent";
    return name;
}

/// The scene node `attribute` is a direct member of when it is that node's
/// member named `name`; else null.
Node* ownerOfMemberNamed(db::Attribute* attribute, const std::wstring& name)
{
    if (!attribute || attribute->isNode())
        return nullptr;
    db::CompositeAttribute* parent = attribute->getParentAttribute();
    if (!parent || !parent->isNode() || attribute->getName() != name)
        return nullptr;
    return sceneNodeCast(parent->asNode());
}

db::Attribute* memberNamed(Node* node, const std::wstring& name) { return node ? node->findAttribute(name) : nullptr; }

/// Calls `visit` for each entry of a relation list of `attribute`, reading
/// the list afresh from the attribute's record at each step: a visit may
/// clear and refill the record the list lives in, so no iterator into it is
/// kept. Walks recurse once per attribute they reach, so a step keeps no
/// copy of the list either, neither on the heap (an allocation per
/// attribute reached) nor on the stack (deeper chains would overflow it).
template <typename Relation, typename Visit>
void forEachRelated(db::Attribute* attribute, Relation relation, Visit visit)
{
    for (std::size_t i = 0; i < relation(attribute).size(); ++i)
        visit(relation(attribute)[i]);
}

} // namespace

void AttributeVisitor::visitDependantAttributes(db::Attribute* attribute)
{
    LeafAttributeVisitor leaves(*this, &AttributeVisitor::visitDependantAttributes);
    forEachRelated(attribute, &Scene::getOutputAttributes, [this](db::Attribute* output) {
        if (output && !output->isComposite() && preVisit(output)) {
            visitDependantAttributes(output);
            postVisit(output);
        }
    });
    forEachRelated(attribute, &Scene::getAffectedAttributes, [this, &leaves](db::Attribute* target) {
        if (!target)
            return;
        if (!target->isComposite() && preVisit(target)) {
            visitDependantAttributes(target);
            postVisit(target);
        }
        leaves.visitChildAttributes(target);
    });
    visitDependantParentWorldMatrix(leaves, attribute);
    visitDependantRedraw(leaves, attribute);
}

void AttributeVisitor::visitAffectingAttributes(db::Attribute* attribute)
{
    LeafAttributeVisitor leaves(*this, &AttributeVisitor::visitAffectingAttributes);
    if (db::Attribute* input = Scene::getInputAttribute(attribute)) {
        leaves.visitLeaves(input);
    } else {
        forEachRelated(attribute, &Scene::getAffectingAttributes, [&leaves](db::Attribute* source) {
            if (source)
                leaves.visitLeaves(source);
        });
    }
    visitAffectingWorldMatrix(leaves, attribute);
    visitAffectingRedrawParent(leaves, attribute);
}

void AttributeVisitor::visitInputAttributes(db::Attribute* attribute)
{
    if (!attribute)
        return;
    if (db::Attribute* input = Scene::getInputAttribute(attribute); input && preVisit(input)) {
        visitInputAttributes(input);
        postVisit(input);
    }
    Node* child = ownerOfMemberNamed(attribute, parentWorldMatrixName());
    if (!child || !child->asParentable() || child->getParentCount() < 1)
        return;
    Node* parent = child->getParent(0);
    if (!parent || !parent->asTransform())
        return;
    // A refused world matrix is not walked: the visitor has seen it, and
    // walking it again could go round a loop for ever.
    if (db::Attribute* world = memberNamed(parent, worldMatrixName()); world && preVisit(world)) {
        visitInputAttributes(world);
        postVisit(world);
    }
}

void AttributeVisitor::visitDependantParentWorldMatrix(LeafAttributeVisitor& leaves, db::Attribute* attribute)
{
    Node* node = ownerOfMemberNamed(attribute, worldMatrixName());
    if (!node || !node->asTransform())
        return;
    for (int i = 0; i < node->getChildCount(); ++i)
        if (Node* child = node->getChild(i); child && child->asParentable())
            leaves.visitLeaves(memberNamed(child, parentWorldMatrixName()));
}

void AttributeVisitor::visitAffectingWorldMatrix(LeafAttributeVisitor& leaves, db::Attribute* attribute)
{
    Node* node = ownerOfMemberNamed(attribute, parentWorldMatrixName());
    if (!node || !node->asParentable() || node->getParentCount() < 1)
        return;
    if (Node* parent = node->getParent(0); parent && parent->asTransform())
        leaves.visitLeaves(memberNamed(parent, worldMatrixName()));
}

void AttributeVisitor::visitDependantRedraw(LeafAttributeVisitor& leaves, db::Attribute* attribute)
{
    Node* node = ownerOfMemberNamed(attribute, redrawParentName());
    if (!node || !node->asRenderable())
        return;
    for (int i = 0; i < node->getParentCount(); ++i)
        if (Node* parent = node->getParent(i); parent && parent->asRenderable())
            leaves.visitLeaves(memberNamed(parent, redrawName()));
}

void AttributeVisitor::visitAffectingRedrawParent(LeafAttributeVisitor& leaves, db::Attribute* attribute)
{
    Node* node = ownerOfMemberNamed(attribute, redrawName());
    if (!node || !node->asRenderable())
        return;
    for (int i = 0; i < node->getChildCount(); ++i)
        if (Node* child = node->getChild(i); child && child->asRenderable())
            leaves.visitLeaves(memberNamed(child, redrawParentName()));
}

} // namespace sg
