// The one instantiation of the stand-in editor settings class.
#include "app/seams/EditorSettings.h"

#include "core/objects/XTypedObjectImpl.h"

namespace KQX {
template class XTypedObject<KQXUI::XTimelineEditorSettingsTable>;
template class XTypedDef<KQXUI::XTimelineEditorSettingsTable>;
} // namespace KQX
