#pragma once
/// \file
/// The curve and timeline editors' settings objects every scene carries:
/// typed handles over the scene graph's editor settings nodes. Those two
/// editors are not built yet; these classes stand in for the editors
/// library's own until they exist, so the program registers the definitions
/// and makes the objects already. Their type names are the names scripts and
/// files use. (The attribute editor's settings are the editors library's:
/// editors/attributes/XAttributeEditorSettings.h.)

#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"

namespace KQXUI {

class XCurveEditorSettings;
class XCurveEditorSettingsDef;
class XTimelineEditorSettings;
class XTimelineEditorSettingsDef;

inline constexpr wchar_t CurveEditorSettingsTypeName[] = L"CurveEditorSettings";
inline constexpr wchar_t TimelineEditorSettingsTypeName[] = L"TimelineEditorSettings";

using XCurveEditorSettingsTable =
    KQX::XTypedTable<XCurveEditorSettings, KQX::XSceneObject, XCurveEditorSettingsDef, CurveEditorSettingsTypeName,
                     KQX::XNodeTypeList<sg::CurveEditorSettingsNode>>;
using XTimelineEditorSettingsTable =
    KQX::XTypedTable<XTimelineEditorSettings, KQX::XSceneObject, XTimelineEditorSettingsDef,
                     TimelineEditorSettingsTypeName, KQX::XNodeTypeList<sg::TimelineEditorSettingsNode>>;

class XCurveEditorSettings : public KQX::XTypedObject<XCurveEditorSettingsTable> {
public:
    using XTypedObject::XTypedObject;
};
class XCurveEditorSettingsDef : public KQX::XTypedDef<XCurveEditorSettingsTable> {};

class XTimelineEditorSettings : public KQX::XTypedObject<XTimelineEditorSettingsTable> {
public:
    using XTypedObject::XTypedObject;
};
class XTimelineEditorSettingsDef : public KQX::XTypedDef<XTimelineEditorSettingsTable> {};

} // namespace KQXUI
