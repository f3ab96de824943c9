// The change view of XDatabaseChange: questions about one committed change
// set, answered by scanning its lists. See XDatabaseChange.h.

#include "core/database/XDatabaseChange.h"

#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XObjectDef.h"
#include "database/attributes/ArrayAttribute.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/changes/ChangeSet.h"
#include "database/nodes/Node.h"
#include "scenegraph/scene/Connection.h"

#include <algorithm>
#include <unordered_set>

namespace KQX {

namespace {

bool isConnection(const db::Node* node) { return dynamic_cast<const sg::Connection*>(node) != nullptr; }
// Needs its own null test: isConnection answers false for null, which would otherwise make a null
// entry count as an object.
bool isObject(const db::Node* node) { return node && !isConnection(node); }

bool anyObject(const db::ChangeSet::NodeList& nodes) { return std::any_of(nodes.begin(), nodes.end(), isObject); }
bool anyConnection(const db::ChangeSet::NodeList& nodes)
{
    return std::any_of(nodes.begin(), nodes.end(), isConnection);
}

/// The member at `index` of a composite, or null when there is none.
db::Attribute* member(db::Attribute* composite, int index)
{
    // The index must be tested before the cast to unsigned below, where -1 would turn into a huge
    // index. A null composite comes back as null, so lookups can be chained without tests in
    // between.
    if (!composite || index < 0)
        return nullptr;
    db::CompositeAttribute* asComposite = composite->asComposite();
    return asComposite ? asComposite->getAttribute(static_cast<unsigned>(index)) : nullptr;
}

/// The composite member at `index` of a node, or null when it is missing or
/// no composite.
db::Attribute* compositeMember(db::Node* node, int index)
{
    // The node itself is passed as the composite, so its attributes are found by the same lookup
    // as an attribute's members.
    db::Attribute* found = member(node, index);
    return found && found->isComposite() ? found : nullptr;
}

/// Empties `out` and appends one handle per node.
void listObjects(const db::ChangeSet::NodeList& nodes, KQutils::Vector<XObject>& out)
{
    out.clear();
    out.reserve(nodes.size());
    // Nothing filters by kind here, so connections are listed along with objects.
    for (db::Node* node : nodes)
        out.emplace_back(node);
}

} // namespace

// Added and removed nodes mix objects with connections, so these queries test the kind of node: a
// set that adds just one connection gives false here and true from IsConnectionCreated.
bool XDatabaseChange::IsObjectCreated() const { return anyObject(m_changes->AddedNodes()); }
bool XDatabaseChange::IsObjectDeleted() const { return anyObject(m_changes->RemovedNodes()); }
bool XDatabaseChange::IsObjectReparented() const { return anyObject(m_changes->ReparentedNodes()); }
bool XDatabaseChange::IsConnectionCreated() const { return anyConnection(m_changes->AddedNodes()); }
bool XDatabaseChange::IsConnectionDeleted() const { return anyConnection(m_changes->RemovedNodes()); }
bool XDatabaseChange::IsAttributeDeleted() const { return !m_changes->RemovedAttributes().empty(); }

bool XDatabaseChange::IsAttributeReferenceChanged() const
{
    const auto& changed = m_changes->ChangedAttributes();
    return std::any_of(changed.begin(), changed.end(), [](db::Attribute* attribute) {
        // Single pointers and pointer arrays both count as references; null entries are skipped.
        return attribute && (attribute->asPointer() || attribute->asPointerArray());
    });
}

bool XDatabaseChange::IsAttributeTypeChanged(unsigned type) const
{
    const auto& changed = m_changes->ChangedAttributes();
    return std::any_of(changed.begin(), changed.end(), [type](db::Attribute* attribute) {
        return attribute && static_cast<unsigned>(attribute->getAttributeType()) == type;
    });
}

bool XDatabaseChange::IsObjectChanged(const XObject& object) const
{
    // A handle without a node counts as unchanged.
    sg::Node* node = object.getNode();
    return node && m_changes->hasChanged(node, false, false);
}

bool XDatabaseChange::IsObjectChanged(const KQutils::Vector<XObject>& objects) const
{
    // Stops at the first changed object; an empty list gives false.
    return std::any_of(objects.begin(), objects.end(),
                       [this](const XObject& object) { return IsObjectChanged(object); });
}

bool XDatabaseChange::IsNameChanged(const XObject& object) const
{
    sg::Node* node = object.getNode();
    // Asks about the node's name attribute, not about the node as a whole.
    return node && m_changes->hasChanged(node->getNameAttribute(), false, false);
}

bool XDatabaseChange::IsNameChanged(const KQutils::Vector<XObject>& objects) const
{
    return std::any_of(objects.begin(), objects.end(),
                       [this](const XObject& object) { return IsNameChanged(object); });
}

bool XDatabaseChange::IsTypeChanged(const XObjectDef* definition) const
{
    return definition && m_changes->hasTypeChanged(definition->NodeTypeID());
}

bool XDatabaseChange::IsAttributeChanged(const XAttribute& attribute) const
{
    db::Attribute* found = attribute.getAttribute();
    return found && m_changes->hasChanged(found, false, false);
}

bool XDatabaseChange::IsAttributeChanged(int nodeTypeID, int index) const
{
    // The index is resolved afresh on each node tested, and a node with no member there counts as
    // no match.
    return m_changes->anyChangedNode(nodeTypeID, [this, index](db::Node* node) {
        db::Attribute* found = member(node, index);
        return found && m_changes->hasChanged(found, false, false);
    });
}

bool XDatabaseChange::IsAttributeChanged(const XObjectDef* definition, int index) const
{
    if (!definition)
        return false;
    // One definition can cover several node types, so the same index is tried in each until one
    // reports a change.
    const KQutils::Vector<int>& types = definition->NodeTypeIDs();
    return std::any_of(types.begin(), types.end(), [&](int type) { return IsAttributeChanged(type, index); });
}

bool XDatabaseChange::IsAttributeChanged(int nodeTypeID, int index, int subIndex) const
{
    return m_changes->anyChangedNode(nodeTypeID, [this, index, subIndex](db::Node* node) {
        // Goes two steps down: index 4 and subIndex 1 test the second member of the node's fifth.
        // When the first step finds nothing or no composite, null passes through the second and
        // gives no match.
        db::Attribute* sub = member(compositeMember(node, index), subIndex);
        return sub && m_changes->hasChanged(sub, false, false);
    });
}

// Looks for a change at the same sub-index in the elements of an array attribute. With three
// elements and subIndex 2 it tests the third member of elements 0, 1 and 2, in that order, and
// stops at the first change. An element that is no composite gives null and is passed over.
bool XDatabaseChange::IsSubAttributeInArrayChanged(int nodeTypeID, int arrayIndex, int subIndex) const
{
    return m_changes->anyChangedNode(nodeTypeID, [this, arrayIndex, subIndex](db::Node* node) {
        db::Attribute* array = compositeMember(node, arrayIndex);
        db::ArrayAttribute* elements = array ? array->asArray() : nullptr;
        if (!elements)
            return false;
        const unsigned count = elements->size();
        for (unsigned i = 0; i < count; ++i)
            if (db::Attribute* sub = member(member(array, static_cast<int>(i)), subIndex);
                sub && m_changes->hasChanged(sub, false, false))
                return true;
        return false;
    });
}

void XDatabaseChange::CreatedObjects(KQutils::Vector<XObject>& out) const { listObjects(m_changes->AddedNodes(), out); }
void XDatabaseChange::DeletedObjects(KQutils::Vector<XObject>& out) const
{
    listObjects(m_changes->RemovedNodes(), out);
}
void XDatabaseChange::RenamedObjects(KQutils::Vector<XObject>& out) const
{
    listObjects(m_changes->RenamedNodes(), out);
}
void XDatabaseChange::ReparentedObjects(KQutils::Vector<XObject>& out) const
{
    listObjects(m_changes->ReparentedNodes(), out);
}

// Appends to `out` the changed nodes of the definition's types, each object once. Entries already
// in `out` stay and count as listed: with id 7 in `out` and ids 7 and 9 changed, only 9 is added.
// A null definition leaves `out` as it was.
void XDatabaseChange::ModifiedObjects(const XObjectDef* definition, KQutils::Vector<XObject>& out) const
{
    if (!definition)
        return;
    // Object equality is equality of object ids, so a set of ids answers
    // "already listed" without a scan of `out` per node.
    std::unordered_set<int> listed;
    for (const XObject& object : out)
        listed.insert(object.ObjectID());
    for (int type : definition->NodeTypeIDs())
        for (db::Node* node : m_changes->ChangedNodes(type)) {
            XObject object(node);
            // `second` is true only when the id was new, so one call both tests and records it.
            if (listed.insert(object.ObjectID()).second)
                out.push_back(object);
        }
}

} // namespace KQX
