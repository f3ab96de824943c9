/*
 * Ties definitions to their module and passes registration and withdrawal on to the database
 * facade.
 */
#include "core/objects/XModule.h"

#include "core/database/XDatabase.h"
#include "core/objects/XObjectDef.h"

namespace KQX {

void XModule::Register(XObjectDef* definition)
{
    if (!definition)
        return;
    // Set first, so the definition already names its module on registration.
    definition->setInitialModule(*this);
    m_database->registerDefinition(this, definition);
}

bool XModule::Unregister(XObjectDef* definition) { return m_database->unregisterDefinition(definition); }

bool XModule::Unregister() { return m_database->unregisterModule(*this); }

} // namespace KQX
