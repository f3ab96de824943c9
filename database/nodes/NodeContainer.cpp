/*
 * Keeps nodes as an ordered list of attributes and answers questions about their names. Small
 * containers are scanned; from kIndexedSize members on, the first name question builds an index,
 * which the member hooks then keep in step with insertions, removals and renames. When a hook
 * cannot update the index it drops it, and the next question builds a new one from the current
 * members. Assigning from another container fills this one with deep copies of its nodes.
 */
#include "database/nodes/NodeContainer.h"

#include "database/attributes/FormatGate.h"
#include "database/base/Log.h"
#include "database/base/NameUtils.h"
#include "database/nodes/Node.h"

#include <new>

namespace db {

NodeContainerDef::NodeContainerDef(const std::wstring& name, NodeDef& containedDef, int flags, int units)
    : CompositeAttributeDef(name, AT_NODE_CONTAINER, flags, units), m_containedDef(containedDef)
{
}

Attribute* NodeContainerDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    // Given memory must have room for getClassSize() bytes. Without it the container is allocated
    // with nothrow new, so a failed allocation returns null instead of throwing.
    if (memory)
        return new (memory) NodeContainer(this, parent, loading);
    return new (std::nothrow) NodeContainer(this, parent, loading);
}

unsigned NodeContainerDef::getClassSize() const { return sizeof(NodeContainer); }

NodeContainer::NodeContainer(NodeContainerDef* def, CompositeAttribute* parent, bool loading)
    : AttributeContainer(def, parent, loading)
{
}

bool NodeContainer::add(Node* n) { return insertAttribute(n, size()); }

bool NodeContainer::insert(Node* n, int index)
{
    // Only negative indexes are turned into an append here; one beyond the end goes to
    // insertAttribute unchanged.
    return insertAttribute(n, index < 0 ? size() : static_cast<unsigned>(index));
}

bool NodeContainer::remove(Node* n) { return removeAttribute(n); }

Node* NodeContainer::getNode(unsigned i) const
{
    Attribute* a = getAttribute(i);
    return a ? a->asNode() : nullptr;
}

Node* NodeContainer::front() const { return empty() ? nullptr : getNode(0); }
// The empty test comes first because size() is unsigned: 0 - 1 would wrap to a huge index.
Node* NodeContainer::back() const { return empty() ? nullptr : getNode(size() - 1); }

Node* NodeContainer::getNextNode(Node* n) const
{
    Attribute* a = getNextAttribute(n);
    return a ? a->asNode() : nullptr;
}

Node* NodeContainer::getPreviousNode(Node* n) const
{
    Attribute* a = getPreviousAttribute(n);
    return a ? a->asNode() : nullptr;
}

Node* NodeContainer::find(const std::wstring& name) const
{
    Attribute* a = findAttribute(name);
    return a ? a->asNode() : nullptr;
}

// Compares identity, not names, and looks at direct members only.
bool NodeContainer::hasNode(Node* n) const
{
    if (!n)
        return false;
    for (unsigned i = 0; i < size(); ++i)
        if (getNode(i) == n)
            return true;
    return false;
}

// Null while the container is small and no index exists. An index once built stays in use even if
// the size later falls below kIndexedSize, until a hook drops it.
NodeNameIndex* NodeContainer::nameIndex() const
{
    if (!m_names && size() >= kIndexedSize) {
        m_names = std::make_unique<NodeNameIndex>();
        for (Attribute* member : members())
            if (member)
                m_names->add(member);
    }
    return m_names.get();
}

bool NodeContainer::hasOtherMemberNamed(const std::wstring& name, const Attribute* self) const
{
    const NodeNameIndex* index = nameIndex();
    // The index answers only when it has no unfiled members; otherwise the scan decides. `self` is
    // left out either way, so a node's own name is no clash.
    if (index && !index->hasUnfiledMembers())
        return index->hasOther(name, self);
    for (Attribute* member : members())
        if (member && member != self && member->getName() == name)
            return true;
    return false;
}

std::wstring NodeContainer::firstFreeNumberedName(const std::wstring& base, const Attribute* self) const
{
    // The index remembers where earlier searches ended (NodeNameIndex);
    // without it every number is tried from 1.
    if (NodeNameIndex* index = nameIndex(); index && !index->hasUnfiledMembers())
        return index->firstFreeNumbered(base, self);
    // With the names for 1 and 2 taken, the name for 3 is returned. The members are finite in
    // number, so a free one turns up.
    for (unsigned long number = 1;; ++number)
        if (std::wstring name = numberedName(base, number); !hasOtherMemberNamed(name, self))
            return name;
}

Attribute* NodeContainer::findLastMemberNamed(const std::wstring& name) const
{
    const NodeNameIndex* index = nameIndex();
    if (index && !index->hasUnfiledMembers())
        return index->last(name);
    return AttributeContainer::findLastMemberNamed(name);
}

void NodeContainer::memberRenamed(Node* node, const std::wstring& oldName)
{
    // The node is filed under its old name, so both are needed to move the entry. On failure the
    // index is dropped, as a stale entry would give wrong answers about which names are taken.
    if (m_names && !m_names->rename(node, oldName))
        m_names.reset();
}

void NodeContainer::memberInserted(Attribute* a)
{
    if (m_names && a)
        m_names->add(a);
}

void NodeContainer::memberRemoved(Attribute* a)
{
    if (m_names && a && !m_names->remove(a))
        m_names.reset();
}

// No single change describes a wholesale replacement, so the index is rebuilt from the new members
// when next needed.
void NodeContainer::membersReplaced() { m_names.reset(); }

void NodeContainer::resize(int)
{
    logWarning(L"You can't resize a node container because it can't contain nulls andthe node types are not known "
               L"in advance so new elements cannot be filled automatically");
}

void NodeContainer::assign(Attribute& other)
{
    NodeContainer* that = other.asNodeContainer();
    // Assigning a container to itself must stop here, since clearArray() would destroy the nodes
    // about to be copied.
    if (!that || that == this)
        return;
    preValueChanged();
    clearArray();
    for (unsigned i = 0; i < that->size(); ++i) {
        Node* source = that->getNode(i);
        if (!source)
            continue;
        // The empty name lets each copy keep its source's name. Each call remaps only pointers
        // into its own source node.
        Node* copy = source->makeCopy(EmptyString());
        // Null members are skipped, so 3 members with one null give 2 nodes. A copy that is not
        // inserted has no other owner and is deleted.
        if (copy && !insertAttribute(copy, size()))
            delete copy;
    }
    postValueChanged();
}

// The value forms of node containers belong to the formats (exclusion, node
// records): the loaders and savers read and write them.

bool NodeContainer::readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                                 int formatVersion)
{
    return formatgate::readNodeContainer(loader, *this, element, namespaceID, formatVersion);
}

bool NodeContainer::writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    return formatgate::writeNodeContainer(saver, *this, writer, root);
}

bool NodeContainer::readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID, int)
{
    return formatgate::readNodeContainer(loader, *this, stream, namespaceID);
}

bool NodeContainer::writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    return formatgate::writeNodeContainer(saver, *this, stream, root);
}

} // namespace db
