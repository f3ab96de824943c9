/*
 * Sets up the removed-items definition and ties each container to its database from construction
 * until its children are deleted.
 */
#include "database/changes/DeletedAttributeContainer.h"

namespace db {

DeletedAttributeContainerDef::DeletedAttributeContainerDef()
    : CompositeAttributeDef(L"DeletedAttributeContainer", AT_DELETED_CONTAINER, ATTRDEF_REMOVED_ITEMS, 0)
{
}

unsigned DeletedAttributeContainerDef::getClassSize() const { return sizeof(DeletedAttributeContainer); }

DeletedAttributeContainer::DeletedAttributeContainer(Database* database)
    : CompositeAttribute(&Def, nullptr, false)
{
    // The base constructor's arguments don't carry the database, so it is set here.
    setDatabaseField(database);
}

// Runs before the base destructor, while this is still a whole container.
DeletedAttributeContainer::~DeletedAttributeContainer() { deleteChildren(); }

} // namespace db
