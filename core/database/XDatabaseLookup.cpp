// KQX::XDatabase: look-ups by id, path and path pattern, creation, and the
// operations on sets of objects named by path patterns.

#include "core/application/XApplication.h"
#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"
#include "core/database/XSceneLookup.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XObjectDef.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

// Look-ups.

sg::Node* XDatabase::getNode(const std::wstring& path) const
{
    // Without a scene graph this takes the same way out as an unknown path: null and a logged
    // error. The id overload below returns null silently when it has no lookup to ask.
    sg::Node* node = m_sceneGraph ? m_sceneGraph->Node(path) : nullptr;
    if (!node)
        XApplication::Instance().LogError(L"Unable to find a node with the path \"%ls\"", path.c_str());
    return node;
}

sg::Node* XDatabase::getNode(int id) const
{
    if (!m_lookup)
        return nullptr;
    sg::Node* node = m_lookup->Node(id);
    // The empty handle's id names no node by definition (a command without
    // options runs through such a handle): no error to report.
    if (!node && id != XObject::InvalidID)
        XApplication::Instance().LogError(L"Unable to find a node with the id \"%d\"", id);
    return node;
}

db::Attribute* XDatabase::getAttribute(const std::wstring& attributePath) const
{
    return m_sceneGraph ? m_sceneGraph->findAttributeByPath(attributePath, true, nullptr) : nullptr;
}

// Asks the lookup, like getNode(int), but an unknown id is not logged here.
db::Attribute* XDatabase::getAttribute(int id) const { return m_lookup ? m_lookup->Attribute(id) : nullptr; }

db::Attribute* XDatabase::getAttribute(int nodeID, const std::wstring& name) const
{
    return m_sceneGraph ? m_sceneGraph->Attribute(nodeID, name) : nullptr;
}

db::Attribute* XDatabase::getAttribute(int nodeID, unsigned index) const
{
    return m_sceneGraph ? m_sceneGraph->Attribute(nodeID, index) : nullptr;
}

db::Attribute* XDatabase::getAttribute(sg::Node* node, const std::wstring& name) const
{
    return m_sceneGraph ? m_sceneGraph->Attribute(node, name) : nullptr;
}

// The node path is a pattern here, not an exact path: the scene graph takes the first listed node
// that has a path ending with it. For example, "|arm" may pick "|robot|arm" or "|crane|arm",
// whichever is listed first, and "" picks the first node of the scene.
db::Attribute* XDatabase::getAttribute(const std::wstring& nodePath, const std::wstring& name) const
{
    return m_sceneGraph ? m_sceneGraph->Attribute(nodePath, name) : nullptr;
}

// Goes by the object's id, so the node is looked up again in the scene graph; an id that names no
// node gives null without a log entry.
db::Attribute* XDatabase::getAttribute(const XObject& object, const std::wstring& name) const
{
    return getAttribute(object.ObjectID(), name);
}

db::Attribute* XDatabase::getAttribute(const XObject* object, const std::wstring& name) const
{
    return object ? getAttribute(*object, name) : nullptr;
}

// A failed look-up is logged by getNode and still yields an XObject, made from a null node, so
// callers test IsValid() before using the result.
XObject XDatabase::Object(int id) const { return XObject(getNode(id)); }

XObject XDatabase::Object(const std::wstring& path) const { return XObject(getNode(path)); }

XAttribute XDatabase::Attribute(int id) const { return XAttribute(*this, id); }

XAttribute XDatabase::Attribute(const std::wstring& attributePath) const { return XAttribute(*this, attributePath); }

// Listings.

void XDatabase::Objects(KQutils::Vector<XObject>& out) const
{
    // Cleared before the scene graph check, so a database without a scene yields an empty list and
    // not the caller's old contents.
    out.clear();
    if (!m_sceneGraph)
        return;
    std::vector<sg::Node*> nodes;
    m_sceneGraph->listAllNodes(nodes);
    for (sg::Node* node : nodes) {
        // Connections are nodes of the scene too, and listAllNodes returns them; this keeps them
        // out of the plain listing.
        if (!node->isSgNode() || node->isSgConnection())
            continue;
        XObject object(node);
        if (object.IsValid())
            out.push_back(object);
    }
}

void XDatabase::Objects(const std::wstring& typeName, XComparisonMode mode, KQutils::Vector<XObject>& out) const
{
    out.clear();
    if (!m_sceneGraph)
        return;
    std::vector<sg::Node*> nodes;
    m_sceneGraph->listAllNodes(nodes);
    for (sg::Node* node : nodes) {
        XObject object(node);
        // Any mode other than IsObjectType falls to the SupportsType test. The connection filter
        // of the plain listing is not applied here: only validity and type decide.
        if (object.IsValid() && (mode == IsObjectType ? object.IsType(typeName) : object.SupportsType(typeName)))
            out.push_back(object);
    }
}

// Appends without clearing, so that callers can gather several patterns in one list; each caller
// starts with an empty one. A node matches when one of its paths ends with the pattern, so "arm"
// also finds "|robot|forearm".
void XDatabase::matchingObjects(const std::wstring& pattern, KQutils::Vector<XObject>& out) const
{
    if (!m_sceneGraph)
        return;
    std::vector<sg::Node*> nodes;
    m_sceneGraph->Nodes(pattern, nodes);
    for (sg::Node* node : nodes) {
        XObject object(node);
        if (object.IsValid())
            out.push_back(object);
    }
}

void XDatabase::Objects(const std::wstring& pattern, KQutils::Vector<XObject>& out) const
{
    // The empty pattern is diverted to the plain listing because matchingObjects would accept each
    // node for "", without the connection filter.
    if (pattern.empty()) {
        Objects(out);
        return;
    }
    out.clear();
    matchingObjects(pattern, out);
}

void XDatabase::Objects(const std::vector<std::wstring>& patterns, KQutils::Vector<XObject>& out) const
{
    if (patterns.empty()) {
        Objects(out);
        return;
    }
    out.clear();
    // Results are joined without removing duplicates: with the patterns "arm" and "|arm", an
    // object at "|robot|arm" is listed twice. An empty string inside the list does not reach the
    // plain listing; it goes to matchingObjects and matches each node.
    for (const std::wstring& pattern : patterns)
        matchingObjects(pattern, out);
}

// Path functions.

bool XDatabase::findMatchingPaths(const std::wstring& pattern, std::vector<std::wstring>& out) const
{
    out.clear();
    KQutils::Vector<XObject> objects;
    matchingObjects(pattern, objects);
    // Adds one path per object, the one Path() gives, even when the pattern matched another path
    // of the same node.
    for (const XObject& object : objects)
        out.push_back(object.Path());
    return !out.empty();
}

bool XDatabase::findMatchingDeletableObjectPaths(const std::wstring& pattern, std::vector<std::wstring>& out) const
{
    out.clear();
    KQutils::Vector<XObject> objects;
    matchingObjects(pattern, objects);
    for (const XObject& object : objects)
        if (object.SupportsDeletion())
            out.push_back(object.Path());
    return !out.empty();
}

std::wstring XDatabase::extractNameFromPath(const std::wstring& path)
{
    // With '|' as separator, "|robot|arm" has its last separator at index 6, so substr(7) gives
    // "arm". A path that ends with the separator gives an empty name.
    const std::size_t separator = path.rfind(ObjectPathSeparator);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Creation.

XObject XDatabase::CreateObject(const std::wstring& typeName, const XObject& parent)
{
    // The type name is only a key to the definition; the node is created from the definition's
    // node type. An unknown type name gives an empty object and leaves the scene unchanged.
    const XObjectDef* definition = ObjectDefinition(typeName);
    if (!definition)
        return XObject();
    return CreateNode(definition->NodeType(), parent);
}

XObject XDatabase::CreateObject(const std::wstring& typeName) { return CreateObject(typeName, XObject()); }

// Makes another object of the given object's type through its definition, which also receives the
// source object's id. The cast is there because the definition is handed a non-const database, so
// this const method can still change the scene.
XObject* XDatabase::CreateObject(const XObject& object) const
{
    const XObjectDef* definition = object.ObjectDefinition();
    return definition ? definition->CreateObject(const_cast<XDatabase&>(*this), object.ObjectID()) : nullptr;
}

// The node is created with an empty name, then parented, then named after its node type.
// Initialize() comes last, so it runs on an object that already has its parent and name. With an
// invalid parent the node stays at the top level.
XObject XDatabase::CreateNode(const std::wstring& nodeType, const XObject& parent)
{
    XObject object = createNode(nodeType, std::wstring());
    if (!object.IsValid())
        return XObject::Undefined;
    if (parent.IsValid())
        object.SetParent(parent, false, false);
    object.SetName(nodeType);
    object.Initialize();
    return object;
}

XObject XDatabase::CreateNode(const std::wstring& nodeType) { return CreateNode(nodeType, XObject::Undefined); }

XObject XDatabase::createNode(const std::wstring& nodeType, const std::wstring& name)
{
    return m_sceneGraph ? XObject(m_sceneGraph->CreateNode(nodeType, name)) : XObject::Undefined;
}

void XDatabase::clearNodes()
{
    if (m_sceneGraph)
        m_sceneGraph->Clear();
}

// True means that this call removed the node. The checks come first because
// XSceneGraph::DeleteNode answers true for a null or already removed node, where this method must
// answer false.
bool XDatabase::deleteNode(XObject& object)
{
    sg::Node* node = object.getNode();
    return m_sceneGraph && node && !node->isRemoved() && m_sceneGraph->DeleteNode(node);
}

void XDatabase::repairSceneFileErrors()
{
    if (m_sceneGraph)
        m_sceneGraph->removeInvalidConnections();
}

// Operations on sets of objects.

void XDatabase::CopyObjects(const std::vector<std::wstring>& patterns)
{
    XChangeBlock block(*this, std::wstring());
    std::vector<std::wstring> paths;
    for (const std::wstring& pattern : patterns) {
        // The paths of one pattern are fixed before its first copy, so copies made in the inner
        // loop are not copied again by it. The next pattern is matched against the scene as it
        // then stands, and an object that matches two patterns is copied twice.
        findMatchingPaths(pattern, paths);
        for (const std::wstring& path : paths) {
            const XObject object = Object(path);
            if (object.IsValid())
                object.Copy();
        }
    }
}

/// Deletes (or, `removing`, removes) the deletable matches of the pattern.
///
/// As specified, the loop takes the first (removing: the last) matching path,
/// erases its object, computes the matches again, and goes on while their
/// number fell and is above 0. Recomputing after every erase costs a walk
/// of the whole scene per object: quadratic for large sets. Here the matches
/// are computed once and walked in the same order, skipping objects an
/// earlier erase took with it or that no longer match; an object that
/// survives its own erase ends the walk, as a pass without progress ends the
/// loop. Erasing only takes nodes away, so the survivors of the list are
/// exactly what the recomputation would give. An erase may also move or
/// rename nodes (a scene hands children on to the removed object's parent),
/// which can make new matches: one recomputation at the end finds those,
/// and the specified loop carries on with them.
void XDatabase::eraseMatches(const std::wstring& pattern, bool removing)
{
    if (!m_sceneGraph)
        return;
    // Children are dealt with before the object itself: removing hands them to another parent so
    // that they outlive it, while deleting takes them along, whether or not they match the
    // pattern.
    const auto erase = [this, removing](XObject& object) {
        if (removing) {
            ReparentChildObjects(object);
        } else {
            object.DeleteChildObjects();
        }
        object.Delete();
    };
    // Asked again just before each erase, since an earlier one may have taken the object or
    // changed its paths. The order of the tests matters: validity comes first because the last
    // test dereferences the node.
    const auto deletableMatch = [this, &pattern](const XObject& object) {
        return object.IsValid() && object.SupportsDeletion() && m_sceneGraph->Matches(*object.getNode(), pattern);
    };

    KQutils::Vector<XObject> matches;
    matchingObjects(pattern, matches);
    std::erase_if(matches, [](const XObject& object) { return !object.SupportsDeletion(); });
    // Generic over the iterator type so that one body serves both directions. For matches A, B, C,
    // deleting visits A, B, C and removing visits C, B, A.
    const auto walk = [&](auto begin, auto end) {
        for (auto it = begin; it != end; ++it) {
            if (!deletableMatch(*it))
                continue;
            XObject object = *it;
            erase(object);
            if (object.IsValid())
                return false; // no progress
        }
        return true;
    };
    const bool progressed = removing ? walk(matches.rbegin(), matches.rend()) : walk(matches.begin(), matches.end());
    if (!progressed)
        return;

    // The specified loop, for matches that earlier erases made.
    std::vector<std::wstring> paths;
    findMatchingDeletableObjectPaths(pattern, paths);
    // The count has to fall on each pass, which guarantees an end. With three paths left, an erase
    // that leaves two goes on, while one that leaves three stops the loop; a path that gives no
    // valid object erases nothing and so stops it too.
    while (!paths.empty()) {
        XObject object = Object(removing ? paths.back() : paths.front());
        if (object.IsValid())
            erase(object);
        const std::size_t before = paths.size();
        findMatchingDeletableObjectPaths(pattern, paths);
        if (paths.empty() || paths.size() >= before)
            break;
    }
}

// An empty pattern matches each node, so it targets all deletable objects of the scene, whereas an
// empty list of patterns in the overload below deletes nothing.
void XDatabase::DeleteObjects(const std::wstring& pattern)
{
    XChangeBlock block(*this, L"Deleting objects");
    eraseMatches(pattern, false);
}

void XDatabase::DeleteObjects(const std::vector<std::wstring>& patterns)
{
    // This block encloses the ones that the single-pattern calls open. Patterns are applied in
    // turn, each to the scene its predecessors left.
    XChangeBlock block(*this, L"Deleting objects");
    for (const std::wstring& pattern : patterns)
        DeleteObjects(pattern);
}

void XDatabase::RemoveObjects(const std::wstring& pattern)
{
    XChangeBlock block(*this, L"Removing objects");
    eraseMatches(pattern, true);
}

void XDatabase::RemoveObjects(const std::vector<std::wstring>& patterns)
{
    XChangeBlock block(*this, L"Removing objects");
    for (const std::wstring& pattern : patterns)
        RemoveObjects(pattern);
}

void XDatabase::RenameObjects(const std::wstring& pattern, const std::wstring& newName)
{
    XChangeBlock block(*this, L"Renaming objects");
    std::vector<std::wstring> paths;
    findMatchingPaths(pattern, paths);
    for (const std::wstring& path : paths) {
        XObject object = Object(path);
        // Matches that do not support renaming are passed over; the others are all given the same
        // new name.
        if (object.IsValid() && object.SupportsRenaming())
            object.SetName(newName);
    }
}

void XDatabase::RenameObjects(const std::vector<std::wstring>& patterns, const std::wstring& newName)
{
    XChangeBlock block(*this, L"Renaming objects");
    // Each pattern is matched after the renames of the previous ones. With patterns "arm" and
    // "hand" and the new name "hand", the second pass also meets the objects just renamed.
    for (const std::wstring& pattern : patterns)
        RenameObjects(pattern, newName);
}

namespace {

/// The valid objects at `paths` that support reparenting, appended to `out`.
void collectReparentable(const XDatabase& database, const std::vector<std::wstring>& paths,
                         KQutils::Vector<XObject>& out)
{
    // Does not check what `out` already holds, so an object found by two patterns is appended, and
    // later moved, twice.
    for (const std::wstring& path : paths) {
        XObject object = database.Object(path);
        if (object.IsValid() && object.SupportsReparenting())
            out.push_back(object);
    }
}

} // namespace

void XDatabase::ReparentObjects(const std::wstring& pattern, const std::wstring& parentPath)
{
    // Wrapped as a list of one, so both overloads share the same change block and parent check.
    ReparentObjects(std::vector<std::wstring>{pattern}, parentPath);
}

void XDatabase::ReparentObjects(const std::vector<std::wstring>& patterns, const std::wstring& parentPath)
{
    XChangeBlock block(*this, L"Reparenting objects");
    // The parent is an exact path, not a pattern. It is resolved before any match is sought, and
    // if it fails, getNode has logged the error and nothing is moved.
    const XObject parent = Object(parentPath);
    if (!parent.IsValid())
        return;
    // All objects are gathered before the first move, because a move changes the paths of the
    // object and of those below it. Looking paths up between moves could miss objects that matched
    // at the start.
    KQutils::Vector<XObject> objects;
    std::vector<std::wstring> paths;
    for (const std::wstring& pattern : patterns) {
        findMatchingPaths(pattern, paths);
        collectReparentable(*this, paths, objects);
    }
    for (XObject& object : objects)
        object.SetParent(parent);
}

void XDatabase::UnparentObjects(const std::wstring& pattern)
{
    std::vector<std::wstring> paths;
    findMatchingPaths(pattern, paths);
    KQutils::Vector<XObject> objects;
    collectReparentable(*this, paths, objects);
    for (XObject& object : objects)
        object.Unparent();
}

void XDatabase::UnparentObjects(const std::vector<std::wstring>& patterns)
{
    XChangeBlock block(*this, L"Unparent Objects");
    KQutils::Vector<XObject> objects;
    std::vector<std::wstring> paths;
    // Does not call the single-pattern overload in turn: unparenting for "arm" first would leave
    // "robot|arm|hand" without its match. `paths` is refilled for each pattern while `objects`
    // accumulates.
    for (const std::wstring& pattern : patterns) {
        findMatchingPaths(pattern, paths);
        collectReparentable(*this, paths, objects);
    }
    for (XObject& object : objects)
        object.Unparent();
}

} // namespace KQX
