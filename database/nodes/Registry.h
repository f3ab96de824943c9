#pragma once
/// \file
/// db::Registry: the process-wide table of node definitions (by NamespaceID
/// and ClassID, and by TypeID), the counters that hand out TypeIDs, runtime
/// IDs and node identifiers, node creation from identifiers for the loaders,
/// and the list of existing databases with its observers.
///
/// The registry does not own the definitions or the databases. One thread.

#include "database/base/Forward.h"
#include "database/base/RuntimeIDs.h"
#include "database/nodes/RegistryObserver.h"
#include "platform/kqutils/ObserverManager.h"

#include <map>
#include <string>
#include <vector>

namespace db {

class Registry {
public:
    /// Observers of database registration; add and remove directly.
    ObserverManager<RegistryObserver> observers;

    /// The registry, created empty at the first call (and again after shutdown).
    static Registry& getInstance();

    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    /// Enters `def` under namespaceID::classID and under its TypeID. An
    /// ill-formed ClassID is reported but registered; a taken key or TypeID
    /// keeps the first definition and reports the second (independently).
    void registerNodeDef(NodeDef& def, const std::wstring& namespaceID, const std::wstring& classID);
    /// Removes the entries under def's own key and TypeID, and its cache
    /// entry, where they hold `def` (another definition's entries stay).
    void unregisterNodeDef(NodeDef& def);
    /// Changes at every registration, unregistration and shutdown: while it
    /// stays, getNodeDef answers as it did.
    static unsigned definitionsEpoch();
    /// The definition under the key, or null (logged when `logIfMissing`).
    NodeDef* getNodeDef(const std::wstring& namespaceID, const std::wstring& classID, bool logIfMissing) const;
    /// The definition under the TypeID, or null (logged when `logIfMissing`).
    NodeDef* getNodeDef(int typeID, bool logIfMissing) const;
    /// A new node of the type (caller owns it), or null for an unknown type.
    Node* makeNode(int typeID, const std::wstring& name, void* memory, bool loading);
    Node* makeNode(const std::wstring& namespaceID, const std::wstring& classID, const std::wstring& name,
                   void* memory, bool loading);
    /// Appends every definition in key order; `out` is not cleared.
    void getAllNodeDefs(std::vector<NodeDef*>& out) const;
    /// TypeIDs of the type's super classes, outermost first, cached; null
    /// (logged) for an unknown type. Valid while the registry lives.
    const std::vector<int>* getBaseNodeTypeIDs(int typeID);
    /// Answers the next TypeID.
    int getNewTypeID() { return m_nextTypeID++; }
    /// Answers the next runtime ID, or -1 (counter unchanged) while off.
    int getNewRuntimeID() { return runtimeids::next(); }
    /// Answers the next node identifier.
    int getNewNodeID() { return m_nextNodeID++; }
    /// Switches runtime-ID generation.
    void enableRuntimeIDGeneration(bool on) { runtimeids::enable(on); }
    /// Lists the database (once) and tells every observer.
    void registerDatabase(Database* database);
    /// Tells every observer, then removes the database from the list.
    void unregisterDatabase(Database* database);
    /// Replaces `out` with the registered databases in registration order.
    void getRegisteredDatabases(std::vector<Database*>& out) const { out = m_databases; }
    /// Deletes the member definitions of every registered definition,
    /// empties the tables and deletes the registry.
    void shutdown();

private:
    Registry() = default;
    ~Registry() = default;

    std::map<std::wstring, NodeDef*> m_defsByKey;
    std::map<int, NodeDef*> m_defsByTypeID;
    std::map<int, std::vector<int>> m_baseTypeCache;
    std::vector<Database*> m_databases;
    int m_nextTypeID = 0;
    int m_nextNodeID = 0;
};

/// Registry::makeNode by TypeID on the registry instance; null for an unknown
/// TypeID. The node belongs to the caller.
Node* makeNode(int typeID, const std::wstring& name, void* memory, bool loading);
/// Registry::makeNode by NamespaceID and ClassID; null when not registered.
Node* makeNode(const std::wstring& namespaceID, const std::wstring& classID,
               const std::wstring& name, void* memory, bool loading);

} // namespace db
