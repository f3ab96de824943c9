/*
 * Expands the catalogue's command lists into definition registrations and settings objects, so
 * adding a suffix to a list is enough for both.
 */
#include "core/commands/XCommandCatalogue.h"

#include "core/application/XSettings.h"
#include "core/commands/XAllCommands.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"

namespace KQX {

void RegisterCommandDefinitions(XDatabase& settings, const std::vector<XObjectDef*>& libraryCommands)
{
    XModule& module = settings.CoreModule();
// An entry Copy becomes module.Register(new XCopyDef), so each listed suffix needs a definition
// class of that form.
#define KQX_REGISTER_COMMAND(Class) module.Register(new X##Class##Def);
    KQX_OPTION_COMMANDS(KQX_REGISTER_COMMAND)
    KQX_PLAIN_COMMANDS(KQX_REGISTER_COMMAND)
    for (XObjectDef* definition : libraryCommands)
        module.Register(definition);
#undef KQX_REGISTER_COMMAND
    module.Register(new XCommandDef);
}

void CreateCommandSettings(XSettings& settings)
{
    const auto create = [&settings](const std::wstring& name) {
        // The lookup by name lets this run again on a filled database without making duplicates.
        if (settings.SceneGraph() && settings.SceneGraph()->Node(name))
            return;
        XObject object = settings.CreateObject(name);
        object.Initialize();
        object.SetName(name, true);
    };
#define KQX_CREATE_SETTINGS(Class) create(X##Class::TypeID);
    KQX_OPTION_COMMANDS(KQX_CREATE_SETTINGS)
#undef KQX_CREATE_SETTINGS
}

} // namespace KQX
