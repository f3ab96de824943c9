/*
 * Implements the walks over members, for one tree, for its leaves and for two trees in step. Each
 * walk recurses in index order, passes over null members and those outside the graph, and does not
 * enter attributes that hold pointers. The leaf visitor reuses the single-tree walk and changes
 * only what its pre-visit does.
 */
#include "scenegraph/visitors/AttributeVisitor.h"

#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/visitors/WalkedMembers.h"

#include <algorithm>

namespace sg {

// The const and non-const visits do not forward to each other, so a visitor that overrides one
// form is not called by a walk through the other.
bool AttributeVisitor::preVisit(const db::Attribute*) { return true; }
bool AttributeVisitor::preVisit(db::Attribute*) { return true; }
void AttributeVisitor::postVisit(const db::Attribute*) {}
void AttributeVisitor::postVisit(db::Attribute*) {}

void AttributeVisitor::visitChildAttributes(db::Attribute* parent)
{
    db::CompositeAttribute* composite = parent ? parent->asComposite() : nullptr;
    // The test is on the parent, so a member that holds pointers is itself offered to the visitor
    // unless it lies outside the graph; only its elements are left out.
    if (!composite || holdsPointers(*parent))
        return;
    for (unsigned i = 0; i < composite->size(); ++i) {
        db::Attribute* member = composite->getAttribute(i);
        if (!member || outsideGraph(*member))
            continue;
        // A refused member gets neither the walk below it nor a post-visit, so post-visits pair
        // exactly with accepted pre-visits.
        if (preVisit(member)) {
            visitChildAttributes(member);
            postVisit(member);
        }
    }
}

void AttributeVisitor::visitChildAttributes(const db::Attribute* parent)
{
    const db::CompositeAttribute* composite = parent ? parent->asComposite() : nullptr;
    if (!composite || holdsPointers(*parent))
        return;
    for (unsigned i = 0; i < composite->size(); ++i) {
        const db::Attribute* member = composite->getAttribute(i);
        if (!member || outsideGraph(*member))
            continue;
        if (preVisit(member)) {
            visitChildAttributes(member);
            postVisit(member);
        }
    }
}

bool LeafAttributeVisitor::preVisit(db::Attribute* attribute)
{
    if (attribute->isComposite())
        return true;
    if (m_client->preVisit(attribute)) {
        if (m_callback)
            (m_client->*m_callback)(attribute);
        m_client->postVisit(attribute);
    }
    // True even when the client refused, as its answer governs only the callback and its own
    // post-visit.
    return true;
}

void LeafAttributeVisitor::visitLeaves(db::Attribute* attribute)
{
    if (!attribute)
        return;
    // The child walk never visits its starting attribute, so a leaf passed in directly has to be
    // handled here.
    if (!attribute->isComposite())
        preVisit(attribute);
    visitChildAttributes(attribute);
}

void DualAttributeVisitor::postVisit(db::Attribute*, db::Attribute*) {}

void DualAttributeVisitor::visitChildAttributes(db::Attribute* a, db::Attribute* b)
{
    db::CompositeAttribute* left = a ? a->asComposite() : nullptr;
    db::CompositeAttribute* right = b ? b->asComposite() : nullptr;
    if (!left || !right || holdsPointers(*a) || holdsPointers(*b))
        return;
    const unsigned count = std::min(left->size(), right->size());
    for (unsigned i = 0; i < count; ++i) {
        db::Attribute* ma = left->getAttribute(i);
        db::Attribute* mb = right->getAttribute(i);
        // One unsuitable side drops the whole pair, but both sides still advance together, so
        // later members stay matched by index.
        if (!ma || !mb || outsideGraph(*ma) || outsideGraph(*mb))
            continue;
        if (preVisit(ma, mb)) {
            visitChildAttributes(ma, mb);
            postVisit(ma, mb);
        }
    }
}

} // namespace sg
