// The scene and settings views of a committed change: the typed document of the change.

#include "core/application/XObservers.h"

#include "core/application/XScene.h"
#include "core/application/XSettings.h"

namespace KQX {

XSceneChange::XSceneChange(const XDatabaseChange& change)
    : XDatabaseChange(change), m_scene(dynamic_cast<XScene*>(&change.Database()))
{
}

XSettingsChange::XSettingsChange(const XDatabaseChange& change)
    : XDatabaseChange(change), m_settings(dynamic_cast<XSettings*>(&change.Database()))
{
}

} // namespace KQX
