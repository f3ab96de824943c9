/*
 * Implements node definitions, which make nodes, answer the identity of their type and tell which
 * types derive from which. A plain NodeDef takes its identity from Node's statics, while a
 * DynamicNodeDef carries its own and stays in the Registry for as long as it lives. Definitions
 * know their super class but keep no list of subclasses, so a search for subclasses climbs from
 * the registered definitions.
 */
#include "database/nodes/NodeDef.h"

#include "database/nodes/Registry.h"
#include "database/nodes/Node.h"

#include <new>

namespace db {

NodeDef::NodeDef() : CompoundAttributeDef(L"Node", AT_NODE, 0, 0)
{
    addString(L"Name", 0, ATTRDEF_NODE_NAME, 0, L"");
}

Attribute* NodeDef::makeAttribute(CompositeAttribute*, void* memory, bool loading)
{
    return makeNode(std::wstring(), memory, loading);
}

unsigned NodeDef::getClassSize() const { return sizeof(Node); }

Node* NodeDef::makeNode(const std::wstring& name, void* memory, bool loading)
{
    if (memory)
        return new (memory) Node(name, this, loading);
    // A failed allocation gives null here instead of an exception, so callers must test the
    // result.
    return new (std::nothrow) Node(name, this, loading);
}

int NodeDef::getTypeID() const { return Node::TypeID; }
const std::wstring& NodeDef::getNamespaceID() const { return Node::NamespaceID; }
const std::wstring& NodeDef::getClassID() const { return Node::ClassID; }
NodeDef* NodeDef::getSuperClass() const { return nullptr; }
bool NodeDef::isAbstract() const { return Node::Abstract; }

bool NodeDef::isDerivedFrom(const NodeDef& other) const
{
    // Tested before Node::Def below, so that Node::Def is not said to derive from itself.
    if (&other == this)
        return false;
    if (&other == &Node::Def)
        return true;
    for (const NodeDef* super = getSuperClass(); super && super != this; super = super->getSuperClass())
        if (super == &other)
            return true;
    return false;
}

void NodeDef::getSubclassesRecursively(std::vector<NodeDef*>& out, bool skipAbstract) const
{
    std::vector<NodeDef*> all;
    Registry::getInstance().getAllNodeDefs(all);
    for (NodeDef* def : all) {
        if (def == this)
            continue;
        bool qualifies = this == &Node::Def;
        // With C derived from B, a call on B climbs from C, meets B and lists C.
        for (const NodeDef* super = def->getSuperClass(); !qualifies && super && super != def;
             super = super->getSuperClass())
            qualifies = super == this;
        if (qualifies && !(skipAbstract && def->isAbstract()))
            out.push_back(def);
    }
}

void getCreatableTypes(NodeDef& def, std::vector<NodeDef*>& out)
{
    if (!def.isAbstract())
        out.push_back(&def);
    def.getSubclassesRecursively(out, true);
}

NodeDefRegistrar::NodeDefRegistrar(NodeDef& def, const std::wstring& namespaceID, const std::wstring& classID)
{
    Registry::getInstance().registerNodeDef(def, namespaceID, classID);
}

DynamicNodeDef::DynamicNodeDef(const std::wstring& namespaceID, const std::wstring& classID)
    : m_namespaceID(namespaceID), m_classID(classID), m_typeID(Registry::getInstance().getNewTypeID())
{
    // Done in the body because registering asks the virtual getTypeID(), which reaches this
    // class's m_typeID only once the NodeDef part is built.
    Registry::getInstance().registerNodeDef(*this, m_namespaceID, m_classID);
}

DynamicNodeDef::~DynamicNodeDef() { Registry::getInstance().unregisterNodeDef(*this); }

Node* DynamicNodeDef::makeNode(const std::wstring& name, void* memory, bool loading)
{
    return NodeDef::makeNode(name, memory, loading);
}

NodeDef* DynamicNodeDef::getSuperClass() const { return &Node::Def; }

} // namespace db
