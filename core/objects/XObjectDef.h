#pragma once
/// \file
/// KQX::XObjectDef: the type definition and factory of one object class, and
/// KQX::XTranslatorDef, the definition of a file translator. A definition is
/// registered with a database facade through a module (XModule), which then
/// owns it.
///
/// A definition carries its object type names and node type names, those of
/// its base definitions first and its own last; the last of each is the
/// type it is registered under.

#include "platform/kqutils/Vector.h"

#include <string>
#include <vector>

namespace KQX {

class XDatabase;
class XModule;
class XObject;

class XObjectDef {
public:
    XObjectDef() = default;
    XObjectDef(const XObjectDef&) = delete;
    XObjectDef& operator=(const XObjectDef&) = delete;
    virtual ~XObjectDef() = default;

    /// The last object type name, "" when none.
    const std::wstring& ObjectType() const;
    /// The last node type name, "" when none.
    const std::wstring& NodeType() const;
    /// Every object type name, base types first.
    const std::vector<std::wstring>& ObjectTypes() const { return m_objectTypes; }
    /// The module that registered the definition, null before.
    XModule* Module() const { return m_module; }
    /// The runtime ids of all node type names, looked up in the node-type
    /// registry on first use (-1 for a name the registry does not know).
    const KQutils::Vector<int>& NodeTypeIDs() const;
    /// The last of NodeTypeIDs, or -1.
    int NodeTypeID() const;

    /// False while objects of the definition's class still exist.
    virtual bool CanUnregister() const { return true; }
    /// A new heap object of the definition's handle class bound to the
    /// object with that id; the caller deletes it.
    virtual XObject* CreateObject(XDatabase& database, int objectID) const;
    virtual bool IsTranslator() const { return false; }

protected:
    void addObjectType(std::wstring name) { m_objectTypes.push_back(std::move(name)); }
    void addNodeType(std::wstring name)
    {
        m_nodeTypes.push_back(std::move(name));
        m_nodeTypeIDs.clear();
        m_idsResolved = false;
    }

private:
    friend class XModule;

    std::vector<std::wstring> m_objectTypes;
    std::vector<std::wstring> m_nodeTypes;
    mutable KQutils::Vector<int> m_nodeTypeIDs;
    mutable bool m_idsResolved = false;
    XModule* m_module = nullptr;
};

/// The definition of a file translator: kept by the database under its
/// file extension.
class XTranslatorDef : public XObjectDef {
public:
    explicit XTranslatorDef(std::wstring extension) : m_extension(std::move(extension)) {}

    bool IsTranslator() const override { return true; }
    const std::wstring& Extension() const { return m_extension; }

private:
    std::wstring m_extension;
};

} // namespace KQX
