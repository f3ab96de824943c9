/*
 * Keeps the node definitions, found by namespace and class ID or by TypeID, and makes nodes by
 * passing the request to the definition it finds. getInstance() makes the shared registry when
 * first needed and shutdown() destroys it. Changes to the definitions raise an epoch that outlives
 * the registry, so a reader can tell that they changed. The registry also lists databases and
 * tells its observers when one comes or goes.
 */
#include "database/nodes/Registry.h"

#include "database/base/Log.h"
#include "database/base/NameUtils.h"
#include "database/nodes/NodeDef.h"

#include <algorithm>

namespace db {

namespace {

Registry*& instancePointer()
{
    // A static inside the function is ready at the first call, even for a NodeDefRegistrar
    // constructed before this file's own statics.
    static Registry* instance = nullptr;
    return instance;
}

/// Counts every change of the definitions (any registry's, so that one
/// made after a shutdown goes on counting).
unsigned& definitionsEpochCounter()
{
    static unsigned epoch = 0;
    return epoch;
}

std::wstring makeKey(const std::wstring& namespaceID, const std::wstring& classID)
{
    return namespaceID + L"::" + classID;
}

} // namespace

Registry& Registry::getInstance()
{
    Registry*& instance = instancePointer();
    if (!instance)
        instance = new Registry();
    return *instance;
}

unsigned Registry::definitionsEpoch() { return definitionsEpochCounter(); }

void Registry::registerNodeDef(NodeDef& def, const std::wstring& namespaceID, const std::wstring& classID)
{
    ++definitionsEpochCounter();
    // An illegal class ID is only logged; the definition is registered all the same.
    if (!isAlphaNumericWithLeadingCaps(classID))
        logError(L"Illegal NodeDef classID '%s' registered. Class IDs must be alphanumeric and begin with "
                 L"leading caps",
                 classID.c_str());
    // On a duplicate, emplace keeps the first entry. The two tables are filled independently, so a
    // definition refused by one may still be found through the other.
    if (!m_defsByKey.emplace(makeKey(namespaceID, classID), &def).second)
        logError(L"Registry::registerNodeDef() failed with duplicate ClassID");
    if (!m_defsByTypeID.emplace(def.getTypeID(), &def).second)
        logError(L"Registry::registerNodeDef() failed with duplicate TypeID");
}

void Registry::unregisterNodeDef(NodeDef& def)
{
    ++definitionsEpochCounter();
    // Only entries that hold this definition go: a definition whose
    // registration was refused as a duplicate must not take the first
    // definition's entries with it.
    const auto byKey = m_defsByKey.find(makeKey(def.getNamespaceID(), def.getClassID()));
    if (byKey != m_defsByKey.end() && byKey->second == &def)
        m_defsByKey.erase(byKey);
    const auto byTypeID = m_defsByTypeID.find(def.getTypeID());
    if (byTypeID != m_defsByTypeID.end() && byTypeID->second == &def) {
        m_defsByTypeID.erase(byTypeID);
        // Otherwise a later definition with this TypeID would be answered with the base types of
        // this one.
        m_baseTypeCache.erase(def.getTypeID());
    }
}

NodeDef* Registry::getNodeDef(const std::wstring& namespaceID, const std::wstring& classID,
                              bool logIfMissing) const
{
    const auto it = m_defsByKey.find(makeKey(namespaceID, classID));
    if (it != m_defsByKey.end())
        return it->second;
    if (logIfMissing)
        logError(L"Node def %s expected but not found. It needs to be registered", classID.c_str());
    return nullptr;
}

NodeDef* Registry::getNodeDef(int typeID, bool logIfMissing) const
{
    const auto it = m_defsByTypeID.find(typeID);
    if (it != m_defsByTypeID.end())
        return it->second;
    if (logIfMissing)
        logError(L"Node def [TypeID=%d] expected but not found. It needs to be registered", typeID);
    return nullptr;
}

Node* Registry::makeNode(int typeID, const std::wstring& name, void* memory, bool loading)
{
    // Looked up without logging: an unknown type gives just null, which the caller must test for.
    NodeDef* def = getNodeDef(typeID, false);
    return def ? def->makeNode(name, memory, loading) : nullptr;
}

Node* Registry::makeNode(const std::wstring& namespaceID, const std::wstring& classID, const std::wstring& name,
                         void* memory, bool loading)
{
    NodeDef* def = getNodeDef(namespaceID, classID, false);
    return def ? def->makeNode(name, memory, loading) : nullptr;
}

void Registry::getAllNodeDefs(std::vector<NodeDef*>& out) const
{
    for (const auto& entry : m_defsByKey)
        out.push_back(entry.second);
}

// Lists the base types from the root down, without the type itself: for C derived from B derived
// from Node, the IDs of Node and then B. A type without a super class gives an empty list. The
// pointer leads into the cache, so it must not be used once the type is unregistered or the
// registry shut down. An unknown type gives null and is not cached, so it is found once
// registered.
const std::vector<int>* Registry::getBaseNodeTypeIDs(int typeID)
{
    const auto cached = m_baseTypeCache.find(typeID);
    if (cached != m_baseTypeCache.end())
        return &cached->second;
    NodeDef* def = getNodeDef(typeID, true);
    if (!def)
        return nullptr;
    std::vector<int> bases;
    // A super-class chain that loops back would never end: stop at a repeat.
    for (const NodeDef* super = def->getSuperClass(); super && super != def; super = super->getSuperClass()) {
        if (std::find(bases.begin(), bases.end(), super->getTypeID()) != bases.end())
            break;
        bases.push_back(super->getTypeID());
    }
    std::reverse(bases.begin(), bases.end());
    return &(m_baseTypeCache[typeID] = std::move(bases));
}

void Registry::registerDatabase(Database* database)
{
    if (std::find(m_databases.begin(), m_databases.end(), database) == m_databases.end())
        m_databases.push_back(database);
    observers.notify(&RegistryObserver::onDatabaseRegistered, database);
}

void Registry::unregisterDatabase(Database* database)
{
    // Observers are told before the removal, while the database is still listed; registerDatabase
    // tells them after adding it.
    observers.notify(&RegistryObserver::onDatabaseUnregistered, database);
    m_databases.erase(std::remove(m_databases.begin(), m_databases.end(), database), m_databases.end());
}

void Registry::shutdown()
{
    ++definitionsEpochCounter();
    for (auto& entry : m_defsByKey)
        entry.second->shutdown();
    // Cleared before the delete, so that the next getInstance() makes a new registry instead of
    // returning a deleted one.
    Registry*& instance = instancePointer();
    if (instance == this)
        instance = nullptr;
    runtimeids::reset();
    // Must stay the last step, as no member may be touched after it; references from getInstance()
    // end here too.
    delete this;
}

Node* makeNode(int typeID, const std::wstring& name, void* memory, bool loading)
{
    return Registry::getInstance().makeNode(typeID, name, memory, loading);
}

Node* makeNode(const std::wstring& namespaceID, const std::wstring& classID, const std::wstring& name,
               void* memory, bool loading)
{
    return Registry::getInstance().makeNode(namespaceID, classID, name, memory, loading);
}

} // namespace db
