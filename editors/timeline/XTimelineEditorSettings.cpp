/*
 * Holds the instantiations of the typed templates that the header's extern declarations leave to
 * one place, and starts new settings objects with snapping off.
 */
#include "editors/timeline/XTimelineEditorSettings.h"

#include "core/objects/XTypedObjectImpl.h"

namespace KQX {
template class XTypedObject<KQXUI::XTimelineEditorSettingsTable>;
template class XTypedDef<KQXUI::XTimelineEditorSettingsTable>;
} // namespace KQX

namespace KQXUI {

void XTimelineEditorSettings::onInitialize()
{
    XTypedObject::onInitialize();
    SnapToFrames().SetBoolean(false);
}

} // namespace KQXUI
