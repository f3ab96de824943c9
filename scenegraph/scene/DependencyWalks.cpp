// The dependency walks of sg::AttributeVisitor. They are declared with the
// visitor and implemented here, beside the scene whose records answer the
// relations they follow.

#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <algorithm>
#include <string>
#include <vector>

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
    return dynamic_cast<Node*>(parent);
}

db::Attribute* memberNamed(Node* node, const std::wstring& name) { return node ? node->findAttribute(name) : nullptr; }

/// A copy of a relation list taken before a walk goes through it: a visit
/// may clear and refill the record the list lives in. Walks copy one list
/// per attribute they pass, and nearly every list holds one to three
/// attributes (measured on chains of joints and generated graphs), so short
/// lists stay inline and the walk makes no heap allocation for them.
class RelationCopy {
public:
    explicit RelationCopy(const std::vector<db::Attribute*>& list) : m_size(list.size())
    {
        if (m_size <= InlineCapacity) {
            std::copy(list.begin(), list.end(), m_inline);
            m_data = m_inline;
        } else {
            m_spilled = list;
            m_data = m_spilled.data();
        }
    }
    RelationCopy(const RelationCopy&) = delete;
    RelationCopy& operator=(const RelationCopy&) = delete;

    db::Attribute* const* begin() const { return m_data; }
    db::Attribute* const* end() const { return m_data + m_size; }

private:
    static constexpr std::size_t InlineCapacity = 8;

    std::size_t m_size;
    db::Attribute* m_inline[InlineCapacity];
    std::vector<db::Attribute*> m_spilled;
    db::Attribute* const* m_data = nullptr;
};

} // namespace

void AttributeVisitor::visitDependantAttributes(db::Attribute* attribute)
{
    LeafAttributeVisitor leaves(*this, &AttributeVisitor::visitDependantAttributes);
    const RelationCopy outputs(Scene::getOutputAttributes(attribute));
    for (db::Attribute* output : outputs) {
        if (output && !output->isComposite() && preVisit(output)) {
            visitDependantAttributes(output);
            postVisit(output);
        }
    }
    const RelationCopy affected(Scene::getAffectedAttributes(attribute));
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
        const RelationCopy affecting(Scene::getAffectingAttributes(attribute));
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
