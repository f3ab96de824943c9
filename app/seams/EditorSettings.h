#pragma once
/// \file
/// The timeline editor's settings object every scene carries: a typed
/// handle over the scene graph's editor settings node. That editor is not
/// built yet; this class stands in for the editors library's own until it
/// exists, so the program registers the definition and makes the object
/// already. Its type name is the name scripts and files use. (The attribute
/// and curve editors' settings are the editors library's:
/// editors/attributes/XAttributeEditorSettings.h,
/// editors/curves/XCurveEditorSettings.h.)

#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"

namespace KQXUI {

class XTimelineEditorSettings;
class XTimelineEditorSettingsDef;

inline constexpr wchar_t TimelineEditorSettingsTypeName[] = L"TimelineEditorSettings";

using XTimelineEditorSettingsTable =
    KQX::XTypedTable<XTimelineEditorSettings, KQX::XSceneObject, XTimelineEditorSettingsDef,
                     TimelineEditorSettingsTypeName, KQX::XNodeTypeList<sg::TimelineEditorSettingsNode>>;

class XTimelineEditorSettings : public KQX::XTypedObject<XTimelineEditorSettingsTable> {
public:
    using XTypedObject::XTypedObject;
};
class XTimelineEditorSettingsDef : public KQX::XTypedDef<XTimelineEditorSettingsTable> {};

} // namespace KQXUI
