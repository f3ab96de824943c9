/*
 * Writes the starting view into a new settings object and holds the one explicit instantiation of
 * its typed object and definition templates.
 */
#include "editors/curves/XCurveEditorSettings.h"

#include "core/objects/XTypedObjectImpl.h"

namespace KQX {
// Matches the extern template declarations in the header, which keep other units from
// instantiating these.
template class XTypedObject<KQXUI::XCurveEditorSettingsTable>;
template class XTypedDef<KQXUI::XCurveEditorSettingsTable>;
} // namespace KQX

namespace KQXUI {

void XCurveEditorSettings::onInitialize()
{
    XTypedObject::onInitialize();
    HorizontalRangeStart().SetFloat(-5.0f);
    HorizontalRangeEnd().SetFloat(77.0f);
    HorizontalSnapping().SetBoolean(false);
    HorizontalSnapTolerance().SetFloat(1.0f);
    VerticalRangeStart().SetFloat(-100.0f);
    VerticalRangeEnd().SetFloat(100.0f);
    VerticalSnapping().SetBoolean(false);
    VerticalSnapTolerance().SetFloat(1.0f);
}

} // namespace KQXUI
