// The library's load-time set-up, in one translation unit so that the order
// is the order written here (the order of static initialisation across
// files is unspecified):
// 1. the database type: TypeID 0 (the first call creates the registry),
//    identifiers, definition, registration;
// 2. the definition of the removed-items container;
// 3. the plain node type: TypeID 1, identifiers, definition, registration.

#include "database/changes/Database.h"
#include "database/changes/DeletedAttributeContainer.h"
#include "database/nodes/Registry.h"

namespace db {

int Database::TypeID = Registry::getInstance().getNewTypeID();
const std::wstring Database::NamespaceID = L"db";
const std::wstring Database::ClassID = L"Database";
NodeDef* const Database::SuperDef = &Node::Def;
const bool Database::Abstract = true;
DatabaseDef Database::Def;
static NodeDefRegistrar s_databaseRegistrar(Database::Def, Database::NamespaceID, Database::ClassID);

DeletedAttributeContainerDef DeletedAttributeContainer::Def;

int Node::TypeID = Registry::getInstance().getNewTypeID();
const std::wstring Node::NamespaceID = L"db";
const std::wstring Node::ClassID = L"Node";
const bool Node::Abstract = false;
NodeDef Node::Def;
static NodeDefRegistrar s_nodeRegistrar(Node::Def, Node::NamespaceID, Node::ClassID);

} // namespace db
