/*
 * Removes members in a way that respects who owns them afterwards: inside a database a removed
 * member is left alone, outside one it is deleted.
 */
#include "database/containers/AttributeContainer.h"

#include "database/attributes/ChangeGate.h"

namespace db {

AttributeContainer::AttributeContainer(CompositeAttributeDef* def, CompositeAttribute* parent, bool loading)
    : CompositeAttribute(def, parent, loading)
{
}

AttributeContainer::~AttributeContainer() { deleteChildren(); }

bool AttributeContainer::removeAndDispose(Attribute* a)
{
    const bool inDatabase = getDatabase() != nullptr;
    if (!removeAttribute(a))
        return false;
    if (!inDatabase)
        delete a;
    return true;
}

void AttributeContainer::clearArray()
{
    Database* database = getDatabase();
    if (database)
        changegate::beginChangeBlock(*database, 1);
    // Taking the last member each time avoids shifting the others; the break prevents an endless
    // loop when a removal is refused.
    while (!empty())
        if (!removeAndDispose(back()))
            break;
    if (database)
        changegate::endChangeBlock(*database, L"clear");
}

} // namespace db
