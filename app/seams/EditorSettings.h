#pragma once
/// \file
/// The three editor settings objects every scene carries: typed handles over
/// the scene graph's editor settings nodes, one per editor that keeps its
/// choices in the scene document. The editors themselves are not built yet;
/// these classes stand in for the editors library's own until it exists, so
/// the program registers the definitions and makes the objects already.
/// Their type names are the names scripts and files use.

#include "core/objects/XAttribute.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"

namespace KQXUI {

class XAttributeEditorSettings;
class XAttributeEditorSettingsDef;
class XCurveEditorSettings;
class XCurveEditorSettingsDef;
class XTimelineEditorSettings;
class XTimelineEditorSettingsDef;

inline constexpr wchar_t AttributeEditorSettingsTypeName[] = L"AttributeEditorSettings";
inline constexpr wchar_t CurveEditorSettingsTypeName[] = L"CurveEditorSettings";
inline constexpr wchar_t TimelineEditorSettingsTypeName[] = L"TimelineEditorSettings";

using XAttributeEditorSettingsTable =
    KQX::XTypedTable<XAttributeEditorSettings, KQX::XSceneObject, XAttributeEditorSettingsDef,
                     AttributeEditorSettingsTypeName, KQX::XNodeTypeList<sg::AttributeEditorSettingsNode>>;
using XCurveEditorSettingsTable =
    KQX::XTypedTable<XCurveEditorSettings, KQX::XSceneObject, XCurveEditorSettingsDef, CurveEditorSettingsTypeName,
                     KQX::XNodeTypeList<sg::CurveEditorSettingsNode>>;
using XTimelineEditorSettingsTable =
    KQX::XTypedTable<XTimelineEditorSettings, KQX::XSceneObject, XTimelineEditorSettingsDef,
                     TimelineEditorSettingsTypeName, KQX::XNodeTypeList<sg::TimelineEditorSettingsNode>>;

/// The attribute editor's choice of what it shows.
class XAttributeEditorSettings : public KQX::XTypedObject<XAttributeEditorSettingsTable> {
public:
    using XTypedObject::XTypedObject;
    /// 0 ActiveSelection, 1 ActiveTool, 2 ActiveCommand.
    enum DisplayModes { ActiveSelection = 0, ActiveTool = 1, ActiveCommand = 2 };
    KQX::XAttribute DisplayMode() const { return Attribute(sg::AttributeEditorSettingsNode::DisplayMode); }
};
class XAttributeEditorSettingsDef : public KQX::XTypedDef<XAttributeEditorSettingsTable> {};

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
