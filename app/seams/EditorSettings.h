#pragma once
/// \file
/// The curve editor's settings object every scene carries: a typed handle
/// over the scene graph's curve editor settings node. That editor is not
/// built yet; this class stands in for the editors library's own until it
/// exists, so the program registers the definition and makes the object
/// already. Its type name is the name scripts and files use. (The attribute
/// and timeline editors' settings are the editors library's:
/// editors/attributes/XAttributeEditorSettings.h,
/// editors/timeline/XTimelineEditorSettings.h.)

#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"

namespace KQXUI {

class XCurveEditorSettings;
class XCurveEditorSettingsDef;

inline constexpr wchar_t CurveEditorSettingsTypeName[] = L"CurveEditorSettings";

using XCurveEditorSettingsTable =
    KQX::XTypedTable<XCurveEditorSettings, KQX::XSceneObject, XCurveEditorSettingsDef, CurveEditorSettingsTypeName,
                     KQX::XNodeTypeList<sg::CurveEditorSettingsNode>>;

class XCurveEditorSettings : public KQX::XTypedObject<XCurveEditorSettingsTable> {
public:
    using XTypedObject::XTypedObject;
};
class XCurveEditorSettingsDef : public KQX::XTypedDef<XCurveEditorSettingsTable> {};

} // namespace KQXUI
