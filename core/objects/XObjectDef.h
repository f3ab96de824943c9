#pragma once
/// \file
/// KQX::XObjectDef: the type definition and factory of one object class, and
/// the base of KQX::XTranslatorDef (XTranslator.h), the definition of a file
/// translator. A definition is
/// registered with a database facade through a module (XModule), which then
/// owns it.
///
/// A definition carries its object type names and the class identifiers of
/// its scene-graph node types, those of its base definitions first and its
/// own last; the last of each is the type it is registered under. A new
/// definition holds the object type "Object" and the node type of sg::Node;
/// each definition class of the typed pattern (XTypedObject.h) appends its
/// own entries in its constructor.

#include "platform/kqutils/Vector.h"

#include <string>
#include <vector>

namespace KQX {

class XDatabase;
class XModule;
class XObject;

class XObjectDef {
public:
    /// Object types {"Object"}, node types {sg::Node's class id}, no module.
    XObjectDef();
    XObjectDef(const XObjectDef&) = delete;
    XObjectDef& operator=(const XObjectDef&) = delete;
    virtual ~XObjectDef();

    /// The last object type name, "" when none.
    const std::wstring& ObjectType() const;
    /// Every object type name, most general first.
    const std::vector<std::wstring>& ObjectTypes() const { return m_objectTypes; }
    /// The last node type name, "" when none.
    const std::wstring& NodeType() const;
    /// Every node type name, most general first.
    const std::vector<std::wstring>& NodeTypes() const { return m_nodeTypes; }
    /// The runtime type ids of the node types that the node-definition
    /// registry knows (namespace "sg"), in order. While a name is not
    /// registered the list is shorter than NodeTypes and every call asks the
    /// registry again, so a type registered later is found then.
    const KQutils::Vector<int>& NodeTypeIDs() const;
    /// The id of the last node type; -1 while that type is not registered
    /// (also when only base types are) or there is no node type.
    int NodeTypeID() const;
    /// The module that registered the definition, null before.
    XModule* Module() const { return m_module; }

    /// A new heap object of the definition's handle class bound to the
    /// database's object with that id; the caller deletes it.
    virtual XObject* CreateObject(XDatabase& database, int objectID) const = 0;
    /// False while the class has live handles that forbid unloading the
    /// definition; true here.
    virtual bool CanUnregister() const { return true; }
    virtual bool IsTranslator() const { return false; }

protected:
    friend class XModule;

    /// Records the registering module (XModule::Register calls it).
    void setInitialModule(XModule& module) { m_module = &module; }
    void addObjectType(const std::wstring& name) { m_objectTypes.push_back(name); }
    void addNodeType(const std::wstring& name) { m_nodeTypes.push_back(name); }
    void clearObjectTypes() { m_objectTypes.clear(); }
    void clearNodeTypes() { m_nodeTypes.clear(); }

private:
    XModule* m_module = nullptr;
    std::vector<std::wstring> m_nodeTypes;
    mutable KQutils::Vector<int> m_nodeTypeIDs;
    std::vector<std::wstring> m_objectTypes;
};

} // namespace KQX
