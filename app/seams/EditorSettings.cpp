// The one instantiation of the editor settings classes in the program.
#include "app/seams/EditorSettings.h"

#include "core/objects/XTypedObjectImpl.h"

namespace KQX {
template class XTypedObject<KQXUI::XAttributeEditorSettingsTable>;
template class XTypedDef<KQXUI::XAttributeEditorSettingsTable>;
template class XTypedObject<KQXUI::XCurveEditorSettingsTable>;
template class XTypedDef<KQXUI::XCurveEditorSettingsTable>;
template class XTypedObject<KQXUI::XTimelineEditorSettingsTable>;
template class XTypedDef<KQXUI::XTimelineEditorSettingsTable>;
} // namespace KQX
