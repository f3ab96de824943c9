// The object handle's place in the hierarchy: reading parents, children and
// siblings straight from the node, type searches up and down, and the
// changes of the parent that go through the owning database.

#include "core/objects/XObject.h"

#include "core/database/XDatabase.h"
#include "core/objects/XCharacterObjects.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

// Walks the parent and child links of the handle's scene graph node and wraps each node it meets
// in a new XObject, so every call sees the tree as it stands and no result is cached. Type filters
// end in matchesType, which answers false for a mode other than the two it knows. Upward searches
// repeat Parent() until it gives an invalid handle, and the descendant lists recurse over
// ChildObjects. Parent changes are passed to m_database, and nothing happens when the handle has
// no database.
bool XObject::matchesType(const XObject& object, const std::wstring& typeName, XComparisonMode mode)
{
    switch (mode) {
    case IsObjectType:
        return object.IsType(typeName);
    case SupportsObjectType:
        return object.SupportsType(typeName);
    }
    return false;
}

// Reading.

XObject XObject::Parent() const
{
    const sg::Node* node = getNode();
    // Only the parent at index 0 counts as the parent, and siblingAt follows the same rule. A
    // handle without a node answers an empty handle, which ends the upward loops below.
    return node ? XObject(node->getParent(0)) : XObject();
}

bool XObject::HasParent() const { return Parent().IsValid(); }

// With duplicate names the child with the lowest index wins. Null child slots are skipped, and
// only direct children are compared.
XObject XObject::Child(const std::wstring& name) const
{
    const sg::Node* node = getNode();
    const int count = node ? node->getChildCount() : 0;
    for (int i = 0; i < count; ++i)
        if (sg::Node* child = node->getChild(i); child && child->getName() == name)
            return XObject(child);
    return XObject();
}

// The index runs over all child slots of the node, including those ChildCount leaves out. With a
// scene node, another kind of node and a scene node, ChildCount answers 2 although the last child
// is at index 2.
XObject XObject::Child(int index) const
{
    const sg::Node* node = getNode();
    return node ? XObject(node->getChild(index)) : XObject();
}

int XObject::ChildCount() const
{
    const sg::Node* node = getNode();
    const int count = node ? node->getChildCount() : 0;
    int sceneNodes = 0;
    for (int i = 0; i < count; ++i)
        if (const sg::Node* child = node->getChild(i); child && child->isSgNode())
            ++sceneNodes;
    return sceneNodes;
}

KQutils::Vector<XObject> XObject::ChildObjects() const
{
    KQutils::Vector<XObject> children;
    ChildObjects(children);
    return children;
}

// Appends to `out` without clearing it, whereas the DescendantObjects overloads empty their list
// first.
const XObject& XObject::ChildObjects(KQutils::Vector<XObject>& out) const
{
    const sg::Node* node = getNode();
    const int count = node ? node->getChildCount() : 0;
    for (int i = 0; i < count; ++i)
        out.push_back(XObject(node->getChild(i)));
    return *this;
}

// Also appends without clearing; appendMatchingDescendants needs this to gather the matches of
// every level in one list.
const XObject& XObject::ChildObjects(KQutils::Vector<XObject>& out, const std::wstring& typeName,
                                     XComparisonMode mode) const
{
    const sg::Node* node = getNode();
    const int count = node ? node->getChildCount() : 0;
    for (int i = 0; i < count; ++i)
        if (XObject child(node->getChild(i)); matchesType(child, typeName, mode))
            out.push_back(child);
    return *this;
}

namespace {

/// Appends each child of `object`, then that child's descendants.
void appendDescendants(const XObject& object, KQutils::Vector<XObject>& out)
{
    for (const XObject& child : object.ChildObjects()) {
        // The list comes out depth first: for children A and B, where A has a child A1, the order
        // is A, A1, B.
        out.push_back(child);
        appendDescendants(child, out);
    }
}

/// Appends the matching children of `object`, then visits each child alike.
void appendMatchingDescendants(const XObject& object, const std::wstring& typeName, XComparisonMode mode,
                               KQutils::Vector<XObject>& out)
{
    object.ChildObjects(out, typeName, mode);
    // Non-matching children are visited too, so a match beneath one is still found. Since a
    // level's matches are added before going deeper, children A and B with A1 under A come out as
    // A, B, A1, unlike the unfiltered list.
    for (const XObject& child : object.ChildObjects())
        appendMatchingDescendants(child, typeName, mode, out);
}

} // namespace

KQutils::Vector<XObject> XObject::DescendantObjects() const
{
    KQutils::Vector<XObject> descendants;
    appendDescendants(*this, descendants);
    return descendants;
}

const XObject& XObject::DescendantObjects(KQutils::Vector<XObject>& out) const
{
    out.clear();
    appendDescendants(*this, out);
    return *this;
}

const XObject& XObject::DescendantObjects(KQutils::Vector<XObject>& out, const std::wstring& typeName,
                                          XComparisonMode mode) const
{
    out.clear();
    appendMatchingDescendants(*this, typeName, mode, out);
    return *this;
}

// Appends to `out` in child order, leaving this object out. At top level the list is left as it
// was.
const XObject& XObject::SiblingObjects(KQutils::Vector<XObject>& out) const
{
    const XObject parent = Parent();
    if (!parent.getNode())
        return *this;
    for (const XObject& child : parent.ChildObjects())
        if (!child.Is(*this))
            out.push_back(child);
    return *this;
}

int XObject::SiblingCount() const
{
    const XObject parent = Parent();
    // The subtraction takes this object to be one of the scene nodes ChildCount counts. An only
    // child gives 0, while -1 tells that there is no parent.
    return parent.getNode() ? parent.ChildCount() - 1 : -1;
}

namespace {

/// The sibling `step` places from `node` among its parent's children,
/// wrapping around; the node itself at top level.
XObject siblingAt(sg::Node* node, int step)
{
    sg::Node* parent = node ? node->getParent(0) : nullptr;
    const int count = parent ? parent->getChildCount() : 0;
    const int index = parent ? parent->getChildIndex(node) : -1;
    // A missing parent gives index -1 and an only child gives count 1; both answer the node
    // itself.
    if (index < 0 || count < 2)
        return XObject(node);
    // Adding count keeps the left side of the remainder from going negative when step is -1. With
    // four children, stepping back from index 0 gives (0 - 1 + 4) % 4 = 3, and stepping on from
    // index 3 gives (3 + 1 + 4) % 4 = 0.
    return XObject(parent->getChild((index + step + count) % count));
}

} // namespace

XObject XObject::Previous() const { return siblingAt(getNode(), -1); }

XObject XObject::Next() const { return siblingAt(getNode(), 1); }

// Type searches.

XObject XObject::FindParentObject(const std::wstring& typeName, XComparisonMode mode) const
{
    // No parent could match under another mode, so the walk is skipped.
    if (mode != IsObjectType && mode != SupportsObjectType)
        return XObject();
    // The search begins above this object, so it never answers the object itself, and the nearest
    // match wins.
    for (XObject parent = Parent(); parent.IsValid(); parent = parent.Parent())
        if (matchesType(parent, typeName, mode))
            return parent;
    return XObject();
}

XObject XObject::FindChildObject(const std::wstring& typeName, XComparisonMode mode) const
{
    KQutils::Vector<XObject> matches;
    ChildObjects(matches, typeName, mode);
    // An exact search that finds nothing is repeated as a search for supporting types, so the
    // answer to IsObjectType may be of a derived type. A SupportsObjectType search has no second
    // try.
    if (matches.empty() && mode == IsObjectType)
        ChildObjects(matches, typeName, SupportsObjectType);
    return matches.empty() ? XObject() : matches.front();
}

// Answers the top of the unbroken run of matching parents, or this object when the direct parent
// does not match. With parents Joint b, Joint a and a group going up, a search for "Joint" answers
// a; joints above the group are not reached.
XObject XObject::FindAncestor(const std::wstring& typeName, XComparisonMode mode) const
{
    XObject result = *this;
    for (XObject parent = Parent(); parent.IsValid() && matchesType(parent, typeName, mode); parent = parent.Parent())
        result = parent;
    return result;
}

XCharacter XObject::Character() const
{
    if (IsType(XCharacter::TypeID))
        return XCharacter(*this);
    return XCharacter(FindParentObject(XCharacter::TypeID, IsObjectType));
}

bool XObject::IsParentOf(const XObject& other) const
{
    int depth = 0;
    return IsParentOf(other, depth);
}

bool XObject::IsParentOf(const XObject& other, int& depth) const
{
    // The depth is reset before the tests, so every false answer leaves it at 0. A direct parent
    // gives 1 and a grandparent 2; an object is not its own parent, because the walk starts at
    // other.Parent().
    depth = 0;
    if (!IsValid() || !other.IsValid())
        return false;
    int steps = 1;
    for (XObject ancestor = other.Parent(); ancestor.IsValid(); ancestor = ancestor.Parent(), ++steps) {
        if (ancestor.Is(*this)) {
            depth = steps;
            return true;
        }
    }
    return false;
}

bool XObject::IsChildOf(const XObject& other) const { return other.IsParentOf(*this); }

bool XObject::IsChildOf(const XObject& other, int& depth) const { return other.IsParentOf(*this, depth); }

// Changes.

XObject& XObject::SetParent(const XObject& parent, bool flag, bool keepWorld)
{
    if (m_database && getNode() && SupportsReparenting())
        m_database->reparent(*this, parent, flag, keepWorld);
    return *this;
}

XObject& XObject::SetParent(const std::wstring& path)
{
    if (m_database)
        SetParent(m_database->Object(path));
    return *this;
}

XObject& XObject::Unparent()
{
    if (m_database && getNode() && SupportsReparenting())
        m_database->unparent(*this);
    return *this;
}

void XObject::reparentChildObjectsTo(XObject& newParent)
{
    if (!newParent.IsValid())
        return;
    // ChildObjects() returns a separate list, so moving a child out of this node during the loop
    // cannot shift the entries still to be visited.
    for (XObject& child : ChildObjects())
        if (child.IsValid())
            child.SetParent(newParent);
}

XObject XObject::CreateObject(const std::wstring& typeName) const
{
    if (!m_database || !IsValid())
        return XObject();
    return m_database->CreateObject(typeName, *this);
}

} // namespace KQX
