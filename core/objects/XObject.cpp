/*
 * Binds a handle to a scene node and answers from the node, its definition or the facade. Plain
 * reads go through getNode and turn a lost node into a default value, while questions about
 * editing pass isValid before they reach the facade. Questions that depend on the node's class
 * take a longer way: CreateObject makes a typed object over the same node, one hook is called on
 * it, and it is destroyed when the call ends. The facade pointer and the weak node reference are
 * the only state, so no answer is cached between calls.
 */
#include "core/objects/XObject.h"

#include "core/application/XApplication.h"
#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XObjectDef.h"
#include "core/objects/XTypeNames.h"
#include "database/base/Log.h"
#include "database/nodes/NodeDef.h"
#include "scenegraph/scene/Node.h"

#include <memory>

namespace KQX {

const std::wstring XObject::TypeID = L"Object";
const XObject XObject::Undefined;

XObject::XObject() { onConstruct(); }

XObject::XObject(sg::Node* node)
{
    if (node) {
        m_node.setAnchor(node->getAnchor());
        // The owner is looked up only here; copies and assignments carry the result along. A
        // handle made while the node had no owner therefore stays invalid, even if the node joins
        // a scene graph later.
        m_database = XSceneGraph::OwnerOf(node);
    }
    onConstruct();
}

XObject::XObject(db::Node* node) : XObject(dynamic_cast<sg::Node*>(node)) {}

XObject::XObject(const XObject& other) : m_database(other.m_database), m_node(other.m_node) { onConstruct(); }

XObject& XObject::operator=(const XObject& other)
{
    m_database = other.m_database;
    m_node = other.m_node;
    onConstruct();
    return *this;
}

XObject::~XObject() { XObject::onDestruct(); }

// Identity and access.

sg::Node* XObject::getNode() const { return m_node.getRef(); }

int XObject::ObjectID() const
{
    const sg::Node* node = getNode();
    return node ? node->getRuntimeID() : InvalidID;
}

int XObject::SgNodeTypeID() const
{
    const sg::Node* node = getNode();
    return node ? node->getTypeID() : -1;
}

bool XObject::operator<(const XObject& other) const
{
    const sg::Node* mine = getNode();
    const sg::Node* theirs = other.getNode();
    // Two handles without a node are equivalent: neither sorts before the other, which keeps this
    // a strict weak ordering as sorted containers and std::sort require.
    if (!mine || !theirs)
        return !mine && theirs;
    return mine->getRuntimeID() < theirs->getRuntimeID();
}

XDatabase& XObject::Database() const { return m_database ? *m_database : XDatabase::Undefined; }

bool XObject::isValid() const
{
    const sg::Node* node = getNode();
    if (!m_database || !node || !node->isSgNode() || node->isSgConnection())
        return false;
    // Removal detaches a node from its database; only a node outside every
    // database needs the walk up its parents.
    return node->getDatabase() != nullptr || !node->isRemoved();
}

// Definition and typed object.

XObjectDef* XObject::ObjectDefinition() const
{
    if (const sg::Node* node = getNode(); m_database && node)
        return m_database->ObjectDefinition(node->getClassID());
    // Without a node the virtual definition() speaks for the handle class, so a default-built
    // typed handle can still name its type.
    return const_cast<XObjectDef*>(definition());
}

XObject* XObject::CreateObject() const { return CreateObject(m_database); }

XObject* XObject::CreateObject(XDatabase* database) const
{
    if (!database)
        return nullptr;
    // The definition is looked up through this handle, not through `database`, even when the two
    // facades differ; `database` only receives the new object.
    if (const XObjectDef* def = ObjectDefinition())
        return def->CreateObject(*database, ObjectID());
    return database->CreateObject(*this);
}

XObject& XObject::Initialize()
{
    dynamicInitialize();
    return *this;
}

// Has no validity test of its own: without a facade CreateObject answers null and nothing happens.
void XObject::dynamicInitialize()
{
    if (const std::unique_ptr<XObject> typed(CreateObject()); typed)
        typed->onInitialize();
}

// Has to run while the node is still in its database: after removal isValid is false and the
// class's onDelete would be skipped.
void XObject::dynamicOnDelete()
{
    if (!isValid())
        return;
    if (const std::unique_ptr<XObject> typed(CreateObject()); typed)
        typed->onDelete();
}

// `question` points to a virtual function, so calling it on the typed object reaches the override
// of the node's class, even when this handle is a plain XObject.
bool XObject::askTypedObject(bool (XObject::*question)() const) const
{
    // True here means only that no class objected; it does not show that the object can be
    // changed.
    if (!isValid() || !IsEditable())
        return true;
    const std::unique_ptr<XObject> typed(CreateObject());
    return typed ? ((*typed).*question)() : true;
}

bool XObject::dynamicSupportsChildObjects() const { return askTypedObject(&XObject::supportsChildObjects); }
bool XObject::dynamicSupportsDeletion() const { return askTypedObject(&XObject::supportsDeletion); }
bool XObject::dynamicSupportsRenaming() const { return askTypedObject(&XObject::supportsRenaming); }
bool XObject::dynamicSupportsReparenting() const { return askTypedObject(&XObject::supportsReparenting); }

// Asks the node directly and bypasses the typed object, so an override of supportsChildObjects has
// no say here.
bool XObject::SupportsChildObjects() const { return isValid() && getNode()->asTransform() != nullptr; }

// The validity test must come first: it rules out a null facade before the pointer is used.
bool XObject::IsEditable() const { return isValid() && m_database->queryIsEditable(*this); }

bool XObject::SupportsEditMode(int mode) const { return isValid() && m_database->querySupportsEditMode(*this, mode); }

bool XObject::IsCopyable() const { return isValid() && m_database->queryIsCopyable(*this); }

// Names and types.

const std::wstring& XObject::Name() const
{
    const sg::Node* node = getNode();
    return node ? node->getName() : db::EmptyString();
}

std::wstring XObject::DisplayName() const { return convertToDisplayName(Name()); }

std::wstring XObject::Path() const
{
    if (!isValid() || !m_database->SceneGraph())
        return std::wstring();
    std::vector<std::wstring> paths;
    m_database->SceneGraph()->getPathNames(getNode(), paths);
    return paths.empty() ? std::wstring() : paths.front();
}

std::wstring XObject::ObjectType() const
{
    const XObjectDef* def = ObjectDefinition();
    // The definition is tried before validity, so an empty typed handle whose class has a
    // definition with types returns its type and logs nothing.
    if (def && !def->ObjectTypes().empty())
        return def->ObjectType();
    if (!isValid())
        XApplication::Instance().LogError(L"ObjectType() called on an invalid object.");
    return std::wstring();
}

const XObject& XObject::ObjectTypes(std::vector<std::wstring>& out) const
{
    out.clear();
    if (const XObjectDef* def = ObjectDefinition())
        out = def->ObjectTypes();
    return *this;
}

std::wstring XObject::ObjectDisplayType() const { return convertToDisplayName(ObjectType()); }

bool XObject::IsType(const std::wstring& typeName) const { return ObjectType() == typeName; }

bool XObject::SupportsType(const std::wstring& typeName) const
{
    const XObjectDef* def = ObjectDefinition();
    if (!def)
        return false;
    for (const std::wstring& type : def->ObjectTypes())
        if (type == typeName)
            return true;
    return false;
}

std::wstring XObject::convertToDisplayName(const std::wstring& name) { return objectDisplayName(name); }

// Attributes.

XAttribute XObject::Attribute(const std::wstring& name) const
{
    // Any live node gets this far, so a name it does not have is not logged here.
    if (getNode())
        return XAttribute(*this, name);
    // A handle without a facade stays silent, so empty handles can be asked without filling the
    // log.
    if (m_database)
        XApplication::Instance().LogError(L"Unable to find an attribute named \"%ls\" in an invalid XObject",
                                          name.c_str());
    return XAttribute::Undefined;
}

XAttribute XObject::Attribute(int index) const
{
    const sg::Node* node = getNode();
    // The count is cast to int so that both sides compare as signed. With 74 attributes, index 73
    // passes while 74 and -1 fall through to the log.
    if (node && index >= 0 && index < static_cast<int>(node->getAttributeCount()))
        return XAttribute(*this, index);
    if (m_database && node)
        XApplication::Instance().LogError(L"Unable to find an attribute with the index \"%d\" in the node \"%ls\".",
                                          index, Path().c_str());
    else if (m_database)
        XApplication::Instance().LogError(L"Unable to find an attribute with the index \"%d\" in an invalid XObject",
                                          index);
    return XAttribute::Undefined;
}

int XObject::AttributeCount() const
{
    const sg::Node* node = getNode();
    return node ? static_cast<int>(node->getAttributeCount()) : 0;
}

} // namespace KQX
