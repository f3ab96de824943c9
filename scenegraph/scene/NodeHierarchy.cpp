// sg::Node: parents and children, adding, removing and moving children,
// names among all parents, searches, copies and the scene-visitor walks.

#include "scenegraph/scene/Node.h"

#include "database/attributes/StringAttribute.h"
#include "database/base/NameUtils.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

namespace {

/// The name of `node` for messages ("" for none).
const wchar_t* nameOf(const db::Node* node) { return node ? node->getName().c_str() : L""; }

} // namespace

// True for a node without a parent and for one placed directly under the database, so
// getParentNode() may be non-null on a top-level node.
bool Node::isTopLevel() const
{
    const db::Node* parent = getParentNode();
    return !parent || parent->isDatabase();
}

int Node::getParentCount() const
{
    // Instance parents are not looked at here: addChild links them only to a node that already has
    // a true parent, and removeChild promotes one when the true parent goes.
    if (isTopLevel())
        return 0;
    return 1 + static_cast<int>(m_instanceParents->size());
}

// Index 0 is the true parent and index i is instance parent i - 1, so a node with two instance
// parents answers for 0, 1 and 2.
Node* Node::getParent(int i) const
{
    if (i == 0)
        return sceneNodeCast(getParentNode());
    if (i > 0 && static_cast<unsigned>(i - 1) < m_instanceParents->size())
        return m_instanceParents->getElement(static_cast<unsigned>(i - 1));
    return nullptr;
}

int Node::getChildCount() const { return static_cast<int>(m_children->size() + m_instanceChildren->size()); }

Node* Node::getChild(int i) const
{
    if (i < 0)
        return nullptr;
    const unsigned index = static_cast<unsigned>(i);
    // The plain container's answer cast by the scene node mark: the dirty
    // walk asks for every child of every transform it passes.
    if (index < m_children->size())
        return sceneNodeCast(static_cast<const db::NodeContainer*>(m_children)->getNode(index));
    // Instance children are numbered after the true ones: with three true and two instance
    // children, index 4 becomes instance 1.
    const unsigned instance = index - m_children->size();
    if (instance < m_instanceChildren->size())
        return m_instanceChildren->getElement(instance);
    return nullptr;
}

// The inverse of getChild, using the same numbering: with three true children, the second instance
// child has index 4. A node that is neither kind of child gives -1.
int Node::getChildIndex(Node* child) const
{
    if (!child)
        return -1;
    if (const int index = m_children->getAttributeIndex(child); index >= 0)
        return index;
    for (unsigned i = 0; i < m_instanceChildren->size(); ++i)
        if (m_instanceChildren->getElement(i) == child)
            return static_cast<int>(m_children->size() + i);
    return -1;
}

// Climbs the true parent and then each instance parent, so an ancestor is found along any route. A
// node is not its own ancestor. The recursion ends because canBeParentOf refuses links that would
// close a loop.
bool Node::hasAncestor(Node* node) const
{
    const db::Node* parent = getParentNode();
    if (!parent || !node)
        return false;
    if (parent == node)
        return true;
    if (const Node* sceneParent = sceneNodeCast(parent); sceneParent && sceneParent->hasAncestor(node))
        return true;
    for (unsigned i = 0; i < m_instanceParents->size(); ++i)
        if (Node* instanceParent = m_instanceParents->getElement(i))
            if (instanceParent == node || instanceParent->hasAncestor(node))
                return true;
    return false;
}

// Returns true once per change of container: the new container is remembered, so a second call
// without a move returns false. Only the container's address is compared, so a change of position
// within it goes unnoticed.
bool Node::notePlacement()
{
    const db::CompositeAttribute* container = getParentAttribute();
    if (container == m_placedIn)
        return false;
    m_placedIn = container;
    return true;
}

bool Node::canBeParentOf(Node* child) const
{
    // If the child were already above this node, the link would form a cycle and the recursive
    // walks would not end.
    if (!child || child == this || hasAncestor(child))
        return false;
    // Covers true and instance parents alike, which keeps a parent and child from being linked
    // twice.
    for (int i = 0; i < child->getParentCount(); ++i)
        if (child->getParent(i) == this)
            return false;
    return true;
}

// The first scene parent takes the child into its own container; each further parent gets only an
// instance link. A child under A that is added to B stays in A's container and gains B as an
// instance parent.
bool Node::addChild(Node* child)
{
    if (!canBeParentOf(child)) {
        logError(L"Unable to parent %ls under %ls.The addChild method has failed for one of the following "
                 L"reasons...- You are trying to parent the child to its self.- You are trying to reparent an "
                 L"ancestor to one of its descendants.- You are trying to parent a child to a node which is "
                 L"already one of the child's parents.To check ahead of time whether a node can be parented to "
                 L"another, usethe canBeParentOf method.",
                 nameOf(child), getName().c_str());
        return false;
    }
    if (child->isTopLevel()) {
        // A move the database refuses (a removed child, for one) is a failure.
        if (!child->db::Node::reparent(m_children, -1))
            return false;
    } else {
        // The link is stored on both sides and both must stay in step: parent counts and ancestor
        // searches read one list, child lookups the other.
        child->m_instanceParents->add(this, false);
        m_instanceChildren->add(child, false);
    }
    // Must follow the linking, because the name is checked against the parents the child has by
    // now, this node included.
    makeChildNameUnique(child);
    return true;
}

// Tries names until one is free under all of the child's parents, not just this node, since one
// name serves everywhere the child appears.
void Node::makeChildNameUnique(Node* child)
{
    std::wstring candidate = child->getName();
    while (!child->isNameUnique(candidate)) {
        const std::wstring before = candidate;
        db::incrementNumericSuffix(candidate);
        // A suffix too large to count up stays as it is: count on after a
        // separator instead of trying the same name for ever.
        if (candidate == before)
            candidate += L"_1";
    }
    child->getNameAttribute()->setValue(candidate);
}

// A top-level node has no parents to ask, so any name counts as unique for it.
bool Node::isNameUnique(const std::wstring& name) const
{
    for (int i = 0; i < getParentCount(); ++i)
        if (const Node* parent = getParent(i); parent && parent->hasOtherChildNamed(name, this))
            return false;
    return true;
}

bool Node::hasOtherChildNamed(const std::wstring& name, const Node* self) const
{
    // The true children's container answers from its name index; instance
    // children are few and are scanned.
    if (m_children->hasOtherMemberNamed(name, self))
        return true;
    for (unsigned i = 0; i < m_instanceChildren->size(); ++i)
        if (const Node* child = m_instanceChildren->getElement(i); child && child != self && child->getName() == name)
            return true;
    return false;
}

std::wstring Node::firstFreeNumberedChildName(const std::wstring& base, const Node* self) const
{
    // Without instance children the container knows all the names and can answer alone. Otherwise
    // numbers are tried from 1 against both lists: if a true child holds 1 and an instance child
    // holds 2, the result uses 3.
    if (m_instanceChildren->size() == 0)
        return m_children->firstFreeNumberedName(base, self);
    for (unsigned long number = 1;; ++number)
        if (std::wstring name = db::numberedName(base, number); !hasOtherChildNamed(name, self))
            return name;
}

// Skips null entries, so a non-empty list can still give null. The answer decides who inherits a
// child in removeChild and which route reparent takes.
Node* Node::firstInstanceParent() const
{
    for (unsigned i = 0; i < m_instanceParents->size(); ++i)
        if (Node* parent = m_instanceParents->getElement(i))
            return parent;
    return nullptr;
}

// Undoes both halves of the link made by addChild and leaves the child's true parent alone. The
// child must not be null.
void Node::unlinkInstanceChild(Node* child)
{
    child->m_instanceParents->removeFirst(this);
    m_instanceChildren->removeFirst(child);
}

// Removing a child never deletes it. An instance child only loses its link; a true child moves to
// its first instance parent or, failing that, to the scene's root nodes.
bool Node::removeChild(Node* child)
{
    if (!child)
        return false;
    if (child->getParentNode() != this) {
        unlinkInstanceChild(child);
        return true;
    }
    db::NodeContainer* target = nullptr;
    if (Node* heir = child->firstInstanceParent()) {
        // The heir's instance link goes first, or the child would be listed under it twice, as
        // true and as instance child. With true parent A and instance parents B and C, removal
        // from A leaves B as true parent and C as instance parent.
        heir->unlinkInstanceChild(child);
        target = heir->m_children;
    } else if (Scene* scene = getScene()) {
        target = &scene->getRootNodes();
    }
    // The qualifier is needed because Node::reparent, which takes two nodes, hides the base class
    // function that takes a container.
    const bool moved = target && child->db::Node::reparent(target, -1);
    if (!moved)
        logError(L"Critical Error: Remove child failed. It may be because 'child' is not a child of 'this' node");
    return moved;
}

bool Node::reparent(Node* oldParent, Node* newParent)
{
    if (!oldParent) {
        logError(L"Critical Error: The given old parent is invalid");
        return false;
    }
    if (!newParent) {
        logError(L"Critical Error: The given new parent is invalid");
        return false;
    }
    if (newParent->canBeParentOf(this)) {
        if (getParentNode() == oldParent && firstInstanceParent()) {
            // Taken from its true parent, the node would fall to its first
            // instance parent and the new parent would only be an instance
            // parent: move it straight into the new parent's children instead.
            if (db::Node::reparent(newParent->m_children, -1)) {
                // This route bypasses addChild, so the name has to be made unique here. The
                // instance parents are untouched by the move.
                makeChildNameUnique(this);
                return true;
            }
        } else if (oldParent->removeChild(this)) {
            // If oldParent was only an instance parent, the node still has its true parent and
            // newParent becomes an instance parent; otherwise the node is top level by now and
            // newParent becomes its true parent.
            return newParent->addChild(this);
        }
    }
    logError(L"It was not possible to reparent \"%ls\" from \"%ls\" to \"%ls\"", getName().c_str(),
             oldParent->getName().c_str(), newParent->getName().c_str());
    return false;
}

Node* Node::findChild(const std::wstring& name) const
{
    if (Node* child = m_children->find(name))
        return child;
    return dynamic_cast<Node*>(m_instanceChildren->find(name));
}

// Checks all direct children before going deeper, then searches one subtree at a time. A deep
// match under the first child therefore wins over a shallower one under the second.
Node* Node::findDescendant(const std::wstring& name) const
{
    if (Node* child = findChild(name))
        return child;
    for (unsigned i = 0; i < m_children->size(); ++i)
        if (Node* child = m_children->getNode(i))
            if (Node* found = child->findDescendant(name))
                return found;
    for (unsigned i = 0; i < m_instanceChildren->size(); ++i)
        if (Node* child = m_instanceChildren->getElement(i))
            if (Node* found = child->findDescendant(name))
                return found;
    return nullptr;
}

// Appends to out without clearing it, and leaves instance children out.
void Node::getTrueChildren(std::vector<Node*>& out, const db::NodeDef& type) const
{
    for (unsigned i = 0; i < m_children->size(); ++i)
        if (Node* child = m_children->getNode(i); child && child->isOfType(type))
            out.push_back(child);
}

// Descends only through children that match the type, so a matching node below a non-matching one
// is not collected.
void Node::getDescendents(std::vector<Node*>& out, const db::NodeDef& type) const
{
    const size_t first = out.size();
    getTrueChildren(out, type);
    const size_t last = out.size();
    // Recursion appends to out, so the loop is bounded by the range this call added and uses
    // indices, which survive reallocation. With two entries on entry and three children added, i
    // runs from 2 to 4.
    for (size_t i = first; i < last; ++i) {
        Node* child = out[i];
        child->getDescendents(out, type);
    }
}

Node* Node::makeCopy(const std::wstring& name, Scene* scene)
{
    Scene* target = scene ? scene : getScene();
    Node* copy = nullptr;
    if (target) {
        db::Node* made = db::Node::makeCopy(name);
        copy = dynamic_cast<Node*>(made);
        if (!copy || !target->getRootNodes().add(copy)) {
            // Deletes through made, because copy is null when the cast is what failed.
            delete made;
            copy = nullptr;
        }
    }
    if (!copy)
        logError(L"Critical Error: Unable to make a copy of the node \"%ls\".", getName().c_str());
    return copy;
}

bool Node::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitNode(this); }
bool Node::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitNode(this); }

// Visits this node, then everything above it, then this node again. A false from any visit stops
// the walk and skips the pending post-visits. An ancestor reachable by two routes is visited once
// for each.
bool Node::sgAcceptToParents(SceneVisitor& visitor)
{
    bool ok = sgPreAccept(visitor);
    for (int i = 0; ok && i < getParentCount(); ++i)
        if (Node* parent = getParent(i))
            ok = parent->sgAcceptToParents(visitor);
    return ok && sgPostAccept(visitor);
}

// The downward counterpart, which includes instance children, so a node with two parents below the
// start is visited under both.
bool Node::sgAcceptToChildren(SceneVisitor& visitor)
{
    bool ok = sgPreAccept(visitor);
    for (int i = 0; ok && i < getChildCount(); ++i)
        if (Node* child = getChild(i))
            ok = child->sgAcceptToChildren(visitor);
    return ok && sgPostAccept(visitor);
}

} // namespace sg
