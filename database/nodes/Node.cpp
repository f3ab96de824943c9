#include "database/nodes/Node.h"

#include "database/attributes/FormatGate.h"
#include "database/attributes/ChangeGate.h"
#include "database/nodes/CopiedReferencesRemapper.h"
#include "database/base/Log.h"
#include "database/attributes/Memento.h"
#include "database/nodes/Registry.h"
#include "database/attributes/Visitor.h"
#include "database/attributes/DatabasePath.h"
#include "database/attributes/DynamicAttributeMaker.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/nodes/NodeContainer.h"
#include "database/nodes/NodeDef.h"

namespace db {

namespace {

// One buffer serves all nodes: the text behind a reference from getEscapedName lasts only until
// the next call, even one on another node. Copy it to keep it.
std::wstring& escapedNodeNameBuffer()
{
    static std::wstring buffer;
    return buffer;
}

} // namespace

// An attribute keeps its node as a Node only; here, where a node is known to
// be an attribute, the same pointer is seen as one.
Attribute* Attribute::getParentNodeAttribute() const { return getParentNode(); }

Node::Node(const std::wstring& name, NodeDef* def, bool loading)
    : CompoundAttribute(def ? def : &Node::Def, nullptr, loading), m_nodeID(Registry::getInstance().getNewNodeID())
{
    // Member 0 must be a string. Otherwise m_nameAttribute stays null, getName answers the empty
    // string and setName does nothing.
    Attribute* first = getAttribute(0);
    m_nameAttribute = first ? first->asString() : nullptr;
    if (!m_nameAttribute) {
        logError(L"Node definition '%s' has no name member", getNodeDef().getClassID().c_str());
        return;
    }
    // Asks getNodeDef() because `def` may be null here, in which case Node::Def was used.
    m_nameAttribute->setValue(name.empty() ? getNodeDef().getClassID() : name);
}

Node::Node() : Node(std::wstring(), nullptr, false) {}

Node::~Node() = default;

const std::wstring& Node::getName() const
{
    return m_nameAttribute ? m_nameAttribute->getValue() : EmptyString();
}

void Node::setName(const std::wstring& name)
{
    if (isEmbedded() || !m_nameAttribute)
        return;
    m_nameAttribute->setValue(name);
}

std::wstring Node::getOldName() const
{
    // The memento is looked up by the name attribute. With no database, name attribute or memento,
    // the current name counts as the old one.
    if (Database* database = getDatabase())
        if (m_nameAttribute)
            if (const Memento* memento = changegate::getMemento(*database, m_nameAttribute))
                return memento->stringValue;
    return getName();
}

const std::wstring& Node::getEscapedName() const
{
    // Escaped into the buffer's room, so that the buffer keeps one
    // allocation that only grows instead of taking each name's own.
    std::wstring& buffer = escapedNodeNameBuffer();
    buffer.clear();
    appendEscapedName(getName(), buffer);
    return buffer;
}

bool Node::isNameUnique(const std::wstring& name) const
{
    CompositeAttribute* parent = getParentAttribute();
    if (!parent)
        return true;
    // A container can answer from its name index; under another kind of parent the siblings are
    // compared one by one.
    if (const NodeContainer* container = parent->asNodeContainer())
        return !container->hasOtherMemberNamed(name, this);
    for (unsigned i = 0; i < parent->size(); ++i) {
        Attribute* sibling = parent->getAttribute(i);
        if (sibling && sibling != this && sibling->getName() == name)
            return false;
    }
    return true;
}

void Node::makeNameValid(std::wstring& name) const
{
    // While a restore runs, names are put back exactly as they were, even empty or clashing ones.
    CompositeAttribute* parent = getParentAttribute();
    if (parent && parent->getDatabase() && changegate::isRestoring(*parent->getDatabase()))
        return;
    if (name.empty())
        name = getNodeDef().getClassID();
    // The node's number is formatted only for a name that clashes: most
    // names (every one of a node built outside a container) are unique.
    if (isNameUnique(name))
        return;
    // The number is added to the already lengthened name on each round. With node number 7 and
    // "Box" taken, "Box7" is tried, then "Box77". Each try is longer than the last, so the loop
    // ends once it passes the siblings' names.
    const std::wstring id = std::to_wstring(m_nodeID);
    do
        name += id;
    while (!isNameUnique(name));
}

NodeDef& Node::getNodeDef() const { return *getDef().asNode(); }
int Node::getTypeID() const { return getNodeDef().getTypeID(); }
const std::wstring& Node::getNamespaceID() const { return getNodeDef().getNamespaceID(); }
const std::wstring& Node::getClassID() const { return getNodeDef().getClassID(); }
NodeDef* Node::getSuperClass() const { return getNodeDef().getSuperClass(); }
bool Node::isAbstract() const { return getNodeDef().isAbstract(); }

bool Node::isOfType(const NodeDef& def) const
{
    const NodeDef& own = getNodeDef();
    return &own == &def || own.isDerivedFrom(def);
}

bool Node::isDerivedFrom(const NodeDef& def) const { return getNodeDef().isDerivedFrom(def); }

bool Node::canReparent(NodeContainer* container) const
{
    if (!container || isEmbedded() || isRemoved() || container->isRemoved())
        return false;
    if (getParentAttribute() == container)
        return false;
    // Both sides are compared as Attribute pointers. Together with the descendant test this keeps
    // a node from being placed below itself, which would cut the pair off from the tree in a
    // cycle.
    const Attribute* target = container;
    return target != this && !container->isDescendantOf(const_cast<Node*>(this));
}

bool Node::reparent(NodeContainer* container, int index)
{
    if (!canReparent(container))
        return false;
    // Fetched before the node leaves its old parent, so that the block opened here is closed on
    // the same database at the end.
    Database* database = getDatabase();
    if (database)
        changegate::beginChangeBlock(*database, 1);
    if (CompositeAttribute* oldParent = getParentAttribute()) {
        oldParent->preValueChanged();
        oldParent->removeAttributeUnmanaged(this);
        oldParent->postValueChanged();
    }
    container->preValueChanged();
    const unsigned count = container->size();
    // A negative or too large index appends: with 3 members, -1 and 5 both give 3, while 1 stays
    // 1.
    const unsigned at = (index < 0 || static_cast<unsigned>(index) > count) ? count : static_cast<unsigned>(index);
    container->insertAttributeUnmanaged(this, at);
    // Asked again because the node now belongs to the container's tree, which may be in a database
    // when the old place was not, or the reverse.
    if (Database* now = getDatabase())
        changegate::noteReparented(*now, this);
    container->postValueChanged();
    // Uniqueness depends on the siblings, so it can be tested only after the insertion. Setting
    // the same name again sends it through the name rules. The text is copied first because
    // setName overwrites the string that getName refers to.
    const std::wstring name = getName();
    if (!isNameUnique(name))
        setName(name);
    if (database)
        changegate::endChangeBlock(*database, L"reparent");
    return true;
}

Node* Node::makeCopy(const std::wstring& name)
{
    // The copy starts with its ClassID as name; the loop then overwrites that with this node's
    // name when it assigns member 0.
    Node* copy = getNodeDef().makeNode(std::wstring(), nullptr, false);
    if (!copy)
        return nullptr;
    for (unsigned i = 0; i < size(); ++i) {
        Attribute* source = getAttribute(i);
        // Both nodes come from the same definition, so members that are not dynamic correspond by
        // index.
        if (!source->isDynamic()) {
            if (Attribute* target = copy->getAttribute(i))
                target->assign(*source);
            continue;
        }
        // A dynamic attribute's definition is its own: the copy needs a
        // dynamic attribute with a definition of its own too.
        Attribute* added = makeDynamicCopy(*source);
        if (!added) {
            logError(L"Node::makeCopy() could not copy dynamic attribute '%s'", source->getName().c_str());
            continue;
        }
        // A refused attribute still belongs to this method and is deleted here; an accepted one
        // belongs to the copy.
        if (!copy->addAttribute(added)) {
            delete added;
            continue;
        }
        added->assign(*source);
    }
    // Pointers into this node now point into the copy.
    CopiedReferencesRemapper remapper(this, copy);
    // Runs after the loop because targets are found by path in the copy: a pointer in an early
    // member may lead to a dynamic attribute added last.
    copy->accept(remapper);
    // Must follow the loop, which would otherwise replace the new name with the source's. An empty
    // `name` leaves the copied one.
    if (!name.empty())
        copy->setName(name);
    return copy;
}

void Node::setToDefaultValue()
{
    CompoundAttribute::setToDefaultValue();
    clearDynamicAttributes();
}

void Node::clearDynamicAttributes()
{
    // Collected into a separate list first, since removing members while walking them by index
    // would shift the rest and skip some.
    std::vector<Attribute*> dynamics;
    getDynamicAttributes(dynamics);
    Database* database = getDatabase();
    if (database)
        changegate::beginChangeBlock(*database, 1);
    // In member order, so that hooks, change sets and undo items see the
    // removals in the order the attributes were added.
    for (Attribute* member : dynamics) {
        member->remove();
        // The parent is tested after remove(): an attribute that is still a member must not be
        // deleted. With a database, nothing is deleted here.
        if (!database && !member->getParentAttribute())
            delete member; // detached: nothing else owns it
    }
    if (database)
        changegate::endChangeBlock(*database, L"clear dynamic attributes");
}

bool Node::accept(Visitor& visitor)
{
    if (visitor.nodeEnter(this)) {
        if (!visitor.shouldSkipChildren()) {
            const unsigned count = size();
            // Both limits matter when a visitor changes the node during the walk. Members appended
            // meanwhile are not visited, and if 5 members shrink to 4 the walk stops at 4 instead
            // of reading past the end.
            for (unsigned i = 0; i < count && i < size(); ++i)
                if (!getAttribute(i)->accept(visitor))
                    return false;
        }
        // Resets the request so that it covers this node's members only and not those of the next
        // node visited. A false from nodeEnter also passes over the members but still reaches
        // nodeExit, whereas a false from a member ends the walk without it.
        visitor.skipChildren(false);
    }
    return visitor.nodeExit(this);
}

const std::wstring& Node::getDefaultName() const { return getNodeDef().getClassID(); }
void Node::updateValue(Attribute*) {}
void Node::postAttributeValueChanged(Attribute*) {}
void Node::onAttributeValueChanged(Attribute*) {}

bool Node::coversMemberWrite(Attribute&, Attribute&) { return false; }
Attribute* Node::getReferenceAttribute(Attribute* attribute) { return attribute; }

// The file forms of nodes belong to the formats: the loaders and savers
// read and write node elements, node records and member lists.

bool Node::readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID, int formatVersion)
{
    return formatgate::readNodeMembers(loader, *this, element, namespaceID, formatVersion);
}

bool Node::writeStartElementXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    return formatgate::writeNodeStartElement(saver, *this, writer, root);
}

bool Node::writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    return formatgate::writeMembers(saver, *this, writer, root);
}

bool Node::readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID, int)
{
    return formatgate::readMemberList(loader, *this, stream, namespaceID);
}

bool Node::writeBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    return formatgate::writeNodeRecord(saver, *this, stream, root);
}

bool Node::writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    return formatgate::writeMemberList(saver, *this, stream, root);
}

void Node::nodeNameChanged(const std::wstring& oldName)
{
    if (Database* database = getDatabase())
        changegate::nodeNameStored(*database);
    // The container needs the old name to find the entry under which its index has filed this
    // node.
    if (CompositeAttribute* parent = getParentAttribute())
        if (NodeContainer* container = parent->asNodeContainer())
            container->memberRenamed(this, oldName);
}

void Node::nodeKeepNameUnique()
{
    // Asked of every node placed; the copy setName needs (it replaces the
    // text it is given) is made only for a name that is taken.
    if (isNameUnique(getName()))
        return;
    const std::wstring name = getName();
    setName(name);
}

// The visitor's node dispatch lives with the node: it needs the node as an
// attribute, which the attribute layer below cannot see.
bool Visitor::nodeEnter(Node* node)
{
    return (m_flags & VisitNodesAsAttributes) ? visitAttributeEnter(node) : visitNodeEnter(node);
}

// Tests the same flag as nodeEnter, so that a node entered as an attribute is also left as one.
bool Visitor::nodeExit(Node* node)
{
    return (m_flags & VisitNodesAsAttributes) ? visitAttributeExit(node) : visitNodeExit(node);
}

} // namespace db
