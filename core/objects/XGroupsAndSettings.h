#pragma once
/// \file
/// The typed handles of a scene's groups and settings objects, with their
/// definitions: the kinds of KQX::XObjectGroup (XObjectGroup.h)
/// KQX::XDisplayGroup, KQX::XSelectionGroup and KQX::XCollisionGroup, and
/// KQX::XViewportSettings (sg::ViewportEditorSettingsNode). Accessors and
/// operations come with the scene objects' own work. The scene settings and
/// the selection have headers of their own, included here.

#include "core/objects/XObjectGroup.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"
#include "scenegraph/nodetypes/GroupNodes.h"

namespace KQX {

class XDisplayGroup;
class XDisplayGroupDef;
class XSelectionGroup;
class XSelectionGroupDef;
class XCollisionGroup;
class XCollisionGroupDef;
class XViewportSettings;
class XViewportSettingsDef;

inline constexpr wchar_t DisplayGroupTypeName[] = L"DisplayGroup";
inline constexpr wchar_t SelectionGroupTypeName[] = L"SelectionGroup";
inline constexpr wchar_t CollisionGroupTypeName[] = L"CollisionGroup";
inline constexpr wchar_t ViewportSettingsTypeName[] = L"ViewportSettings";

using XDisplayGroupTable = XTypedTable<XDisplayGroup, XObjectGroup, XDisplayGroupDef, DisplayGroupTypeName, XNodeTypeList<sg::DisplayGroupNode>>;
using XSelectionGroupTable = XTypedTable<XSelectionGroup, XObjectGroup, XSelectionGroupDef, SelectionGroupTypeName, XNodeTypeList<sg::SelectionGroupNode>>;
using XCollisionGroupTable = XTypedTable<XCollisionGroup, XObjectGroup, XCollisionGroupDef, CollisionGroupTypeName, XNodeTypeList<sg::CollisionGroupNode>>;
using XViewportSettingsTable = XTypedTable<XViewportSettings, XSceneObject, XViewportSettingsDef, ViewportSettingsTypeName, XNodeTypeList<sg::ViewportEditorSettingsNode>>;

class XDisplayGroup : public XTypedObject<XDisplayGroupTable> {
public:
    using XTypedObject::XTypedObject;
};
class XDisplayGroupDef : public XTypedDef<XDisplayGroupTable> {};

class XSelectionGroup : public XTypedObject<XSelectionGroupTable> {
public:
    using XTypedObject::XTypedObject;
};
class XSelectionGroupDef : public XTypedDef<XSelectionGroupTable> {};

class XCollisionGroup : public XTypedObject<XCollisionGroupTable> {
public:
    using XTypedObject::XTypedObject;
};
class XCollisionGroupDef : public XTypedDef<XCollisionGroupTable> {};

/// The choices of a scene's four viewports: each attribute is an array
/// with one element per viewport index.
class XViewportSettings : public XTypedObject<XViewportSettingsTable> {
public:
    using XTypedObject::XTypedObject;

    static constexpr int ViewportCount = 4;

    /// The name of the camera object each viewport looks through.
    XAttribute Camera() const { return Attribute(sg::ViewportEditorSettingsNode::Camera); }
    /// A KQX::XColourMode value per viewport.
    XAttribute ColourMode() const { return Attribute(sg::ViewportEditorSettingsNode::ColourMode); }
    /// 0 "Normal", 1 "XRay".
    XAttribute DisplayMode() const { return Attribute(sg::ViewportEditorSettingsNode::DisplayMode); }
    /// 0 "None", 1 "Standard", 2 "Detailed".
    XAttribute HeadsUpMode() const { return Attribute(sg::ViewportEditorSettingsNode::HeadsUpMode); }
    /// Per viewport, the list of object type names it hides.
    XAttribute DisplayFilter() const { return Attribute(sg::ViewportEditorSettingsNode::DisplayFilter); }

protected:
    /// Four elements each: camera i of the scene (perspective, top, front,
    /// side), display mode "XRay", colour mode 0, heads-up mode "Standard",
    /// no hidden type.
    void onInitialize() override;
};
class XViewportSettingsDef : public XTypedDef<XViewportSettingsTable> {};

extern template class XTypedObject<XDisplayGroupTable>;
extern template class XTypedDef<XDisplayGroupTable>;
extern template class XTypedObject<XSelectionGroupTable>;
extern template class XTypedDef<XSelectionGroupTable>;
extern template class XTypedObject<XCollisionGroupTable>;
extern template class XTypedDef<XCollisionGroupTable>;
extern template class XTypedObject<XViewportSettingsTable>;
extern template class XTypedDef<XViewportSettingsTable>;

} // namespace KQX
