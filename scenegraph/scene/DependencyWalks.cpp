// The dependency walks of sg::AttributeVisitor. They are declared with the
// visitor and implemented here, beside the scene whose records answer the
// relations they follow.

#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/visitors/AttributeVisitor.h"

namespace sg {

namespace {

/// The scene node `attribute` is a direct member of when it is that node's
/// member named `name`; else null.
Node* ownerOfMemberNamed(db::Attribute* attribute, const wchar_t* name)
{
    if (!attribute || attribute->isNode())
        return nullptr;
    db::CompositeAttribute* parent = attribute->getParentAttribute();
    if (!parent || !parent->isNode() || attribute->getName() != name)
        return nullptr;
    return dynamic_cast<Node*>(parent);
}

db::Attribute* memberNamed(Node* node, const wchar_t* name) { return node ? node->findAttribute(name) : nullptr; }

} // namespace

void AttributeVisitor::visitDependantAttributes(db::Attribute* attribute)
{
    LeafAttributeVisitor leaves(*this, &AttributeVisitor::visitDependantAttributes);
    // Copies: a visit may clear and refill the records these lists live in.
    const std::vector<db::Attribute*> outputs = Scene::getOutputAttributes(attribute);
    for (db::Attribute* output : outputs) {
        if (output && !output->isComposite() && preVisit(output)) {
            visitDependantAttributes(output);
            postVisit(output);
        }
    }
    const std::vector<db::Attribute*> affected = Scene::getAffectedAttributes(attribute);
    for (db::Attribute* target : affected) {
        if (!target)
            continue;
        if (!target->isComposite() && preVisit(target)) {
            visitDependantAttributes(target);
            postVisit(target);
        }
        leaves.visitChildAttributes(target);
    }
    visitDependantParentWorldMatrix(leaves, attribute);
    visitDependantRedraw(leaves, attribute);
}

void AttributeVisitor::visitAffectingAttributes(db::Attribute* attribute)
{
    LeafAttributeVisitor leaves(*this, &AttributeVisitor::visitAffectingAttributes);
    if (db::Attribute* input = Scene::getInputAttribute(attribute)) {
        leaves.visitLeaves(input);
    } else {
        const std::vector<db::Attribute*> affecting = Scene::getAffectingAttributes(attribute);
        for (db::Attribute* source : affecting)
            if (source)
                leaves.visitLeaves(source);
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
    Node* child = ownerOfMemberNamed(attribute, L"ParentWorldMatrix");
    if (!child || !child->asParentable() || child->getParentCount() < 1)
        return;
    Node* parent = child->getParent(0);
    if (!parent || !parent->asTransform())
        return;
    // A refused world matrix is not walked: the visitor has seen it, and
    // walking it again could go round a loop for ever.
    if (db::Attribute* world = memberNamed(parent, L"WorldMatrix"); world && preVisit(world)) {
        visitInputAttributes(world);
        postVisit(world);
    }
}

void AttributeVisitor::visitDependantParentWorldMatrix(LeafAttributeVisitor& leaves, db::Attribute* attribute)
{
    Node* node = ownerOfMemberNamed(attribute, L"WorldMatrix");
    if (!node || !node->asTransform())
        return;
    for (int i = 0; i < node->getChildCount(); ++i)
        if (Node* child = node->getChild(i); child && child->asParentable())
            leaves.visitLeaves(memberNamed(child, L"ParentWorldMatrix"));
}

void AttributeVisitor::visitAffectingWorldMatrix(LeafAttributeVisitor& leaves, db::Attribute* attribute)
{
    Node* node = ownerOfMemberNamed(attribute, L"ParentWorldMatrix");
    if (!node || !node->asParentable() || node->getParentCount() < 1)
        return;
    if (Node* parent = node->getParent(0); parent && parent->asTransform())
        leaves.visitLeaves(memberNamed(parent, L"WorldMatrix"));
}

void AttributeVisitor::visitDependantRedraw(LeafAttributeVisitor& leaves, db::Attribute* attribute)
{
    Node* node = ownerOfMemberNamed(attribute, L"RedrawParent");
    if (!node || !node->asRenderable())
        return;
    for (int i = 0; i < node->getParentCount(); ++i)
        if (Node* parent = node->getParent(i); parent && parent->asRenderable())
            leaves.visitLeaves(memberNamed(parent, L"Redraw"));
}

void AttributeVisitor::visitAffectingRedrawParent(LeafAttributeVisitor& leaves, db::Attribute* attribute)
{
    Node* node = ownerOfMemberNamed(attribute, L"Redraw");
    if (!node || !node->asRenderable())
        return;
    for (int i = 0; i < node->getChildCount(); ++i)
        if (Node* child = node->getChild(i); child && child->asRenderable())
            leaves.visitLeaves(memberNamed(child, L"RedrawParent"));
}

} // namespace sg
