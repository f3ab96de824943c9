#include "core/objects/XObject.h"

#include "core/application/XApplication.h"
#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XObjectDef.h"
#include "database/base/Log.h"
#include "database/nodes/NodeDef.h"
#include "scenegraph/scene/Node.h"

#include <set>

namespace KQX {

const XObject XObject::Undefined;

XObject::XObject(sg::Node* node)
{
    XDatabase* database = XSceneGraph::OwnerOf(node);
    if (!database)
        return;
    m_database = database;
    m_node.setAnchor(node->getAnchor());
}

XObject::XObject(db::Node* node) : XObject(dynamic_cast<sg::Node*>(node)) {}

XObject::XObject(const XObject& other) : m_database(other.m_database), m_node(other.m_node) {}

XObject& XObject::operator=(const XObject& other)
{
    m_database = other.m_database;
    m_node = other.m_node;
    return *this;
}

XObject::~XObject() = default;

sg::Node* XObject::getNode() const { return m_node.getRef(); }

bool XObject::IsValid() const
{
    const sg::Node* node = getNode();
    return node && !node->isRemoved();
}

int XObject::ObjectID() const
{
    const sg::Node* node = getNode();
    return node ? node->getRuntimeID() : -1;
}

int XObject::SgNodeTypeID() const
{
    const sg::Node* node = getNode();
    return node ? node->getTypeID() : -1;
}

bool XObject::operator==(const XObject& other) const
{
    return m_database == other.m_database && getNode() == other.getNode();
}

XDatabase& XObject::Database() const { return m_database ? *m_database : XDatabase::Undefined; }

const std::wstring& XObject::Name() const
{
    const sg::Node* node = getNode();
    return node ? node->getName() : db::EmptyString();
}

std::wstring XObject::Path() const
{
    if (!IsValid() || !m_database->SceneGraph())
        return std::wstring();
    std::vector<std::wstring> paths;
    m_database->SceneGraph()->getPathNames(getNode(), paths);
    return paths.empty() ? std::wstring() : paths.front();
}

XObjectDef* XObject::ObjectDefinition() const
{
    const sg::Node* node = getNode();
    return node ? m_database->ObjectDefinition(node->getClassID()) : nullptr;
}

bool XObject::IsType(const std::wstring& typeName) const
{
    if (!IsValid())
        return false;
    if (const XObjectDef* definition = ObjectDefinition())
        return definition->ObjectType() == typeName;
    return getNode()->getClassID() == typeName;
}

bool XObject::SupportsType(const std::wstring& typeName) const
{
    if (!IsValid())
        return false;
    if (const XObjectDef* definition = ObjectDefinition())
        for (const std::wstring& type : definition->ObjectTypes())
            if (type == typeName)
                return true;
    for (const db::NodeDef* def = &getNode()->getNodeDef(); def; def = def->getSuperClass())
        if (def->getClassID() == typeName)
            return true;
    return false;
}

XObject XObject::Parent() const
{
    const sg::Node* node = getNode();
    return node ? XObject(node->getParent(0)) : XObject();
}

int XObject::ChildCount() const
{
    const sg::Node* node = getNode();
    return node ? node->getChildCount() : 0;
}

XObject XObject::Child(int index) const
{
    const sg::Node* node = getNode();
    return node ? XObject(node->getChild(index)) : XObject();
}

void XObject::ChildObjects(KQutils::Vector<XObject>& out) const
{
    const int count = ChildCount();
    for (int i = 0; i < count; ++i)
        out.push_back(Child(i));
}

void XObject::DescendantObjects(KQutils::Vector<XObject>& out) const
{
    out.clear();
    const sg::Node* node = getNode();
    if (!node)
        return;
    std::vector<sg::Node*> nodes;
    node->getDescendents(nodes, sg::Node::Def);
    for (sg::Node* descendant : nodes)
        out.push_back(XObject(descendant));
}

namespace {

/// `name`, or `name` with the lowest number appended that no sibling of
/// `node` uses (a trailing number of `name` is replaced).
std::wstring uniqueAmongSiblings(const sg::Node& node, const std::wstring& name)
{
    std::set<std::wstring> taken;
    for (int p = 0; p < node.getParentCount(); ++p) {
        const sg::Node* parent = node.getParent(p);
        for (int c = 0; parent && c < parent->getChildCount(); ++c)
            if (const sg::Node* sibling = parent->getChild(c); sibling && sibling != &node)
                taken.insert(sibling->getName());
    }
    if (!taken.count(name))
        return name;
    std::size_t stem = name.size();
    while (stem > 0 && name[stem - 1] >= L'0' && name[stem - 1] <= L'9')
        --stem;
    for (unsigned long n = 1;; ++n) {
        std::wstring candidate = name.substr(0, stem) + std::to_wstring(n);
        if (!taken.count(candidate))
            return candidate;
    }
}

} // namespace

void XObject::SetName(const std::wstring& name, bool force)
{
    sg::Node* node = getNode();
    if (!node || (!SupportsRenaming() && !force))
        return;
    node->setName(uniqueAmongSiblings(*node, name));
}

XObject& XObject::SetParent(const XObject& parent, bool flag, bool keepWorld)
{
    if (m_database)
        m_database->reparent(*this, parent, flag, keepWorld);
    return *this;
}

void XObject::Unparent()
{
    if (m_database)
        m_database->unparent(*this);
}

void XObject::DeleteChildObjects()
{
    KQutils::Vector<XObject> children;
    ChildObjects(children);
    for (XObject& child : children)
        if (child.IsValid())
            child.Delete();
}

void XObject::Delete()
{
    if (!IsValid() || !SupportsDeletion()) {
        XApplication::Instance().LogError(L"The object '%ls' does not support deletion", Path().c_str());
        return;
    }
    DeleteChildObjects();
    m_database->deleteNode(*this);
}

void XObject::Remove()
{
    if (!IsValid() || !SupportsDeletion())
        return;
    m_database->ReparentChildObjects(*this);
    m_database->deleteNode(*this);
}

XObject XObject::Copy() const
{
    if (!IsValid())
        return XObject();
    if (!m_database->queryIsCopyable(*this)) {
        XApplication::Instance().LogError(L"You are not permitted to copy \"%ls\"", Path().c_str());
        return XObject();
    }
    sg::Node* node = getNode();
    return XObject(node->makeCopy(node->getName(), node->getScene()));
}

} // namespace KQX
