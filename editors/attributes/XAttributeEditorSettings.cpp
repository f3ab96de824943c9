/*
 * Compiles the shared template code for the settings type in one place and gives a new settings
 * object its starting mode.
 */
#include "editors/attributes/XAttributeEditorSettings.h"

#include "core/objects/XTypedObjectImpl.h"

namespace KQX {
template class XTypedObject<KQXUI::XAttributeEditorSettingsTable>;
template class XTypedDef<KQXUI::XAttributeEditorSettingsTable>;
} // namespace KQX

namespace KQXUI {

void XAttributeEditorSettings::onInitialize()
{
    XTypedObject::onInitialize();
    DisplayMode().SetEnumeration(int(ActiveSelection));
}

} // namespace KQXUI
