#pragma once
/// \file
/// The typed handles of a scene's groups and settings objects, with their
/// definitions: KQX::XObjectGroup (sg::GroupNode) and its kinds
/// KQX::XDisplayGroup, KQX::XSelectionGroup and KQX::XCollisionGroup, and
/// KQX::XViewportSettings (sg::ViewportEditorSettingsNode). Accessors and
/// operations come with the scene objects' own work. The scene settings and
/// the selection have headers of their own, included here.

#include "core/objects/XSceneObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"
#include "scenegraph/nodetypes/GroupNodes.h"

namespace KQX {

class XObjectGroup;
class XObjectGroupDef;
class XDisplayGroup;
class XDisplayGroupDef;
class XSelectionGroup;
class XSelectionGroupDef;
class XCollisionGroup;
class XCollisionGroupDef;
class XViewportSettings;
class XViewportSettingsDef;

inline constexpr wchar_t ObjectGroupTypeName[] = L"ObjectGroup";
inline constexpr wchar_t DisplayGroupTypeName[] = L"DisplayGroup";
inline constexpr wchar_t SelectionGroupTypeName[] = L"SelectionGroup";
inline constexpr wchar_t CollisionGroupTypeName[] = L"CollisionGroup";
inline constexpr wchar_t ViewportSettingsTypeName[] = L"ViewportSettings";

using XObjectGroupTable = XTypedTable<XObjectGroup, XSceneObject, XObjectGroupDef, ObjectGroupTypeName, XNodeTypeList<sg::GroupNode>>;
using XDisplayGroupTable = XTypedTable<XDisplayGroup, XObjectGroup, XDisplayGroupDef, DisplayGroupTypeName, XNodeTypeList<sg::DisplayGroupNode>>;
using XSelectionGroupTable = XTypedTable<XSelectionGroup, XObjectGroup, XSelectionGroupDef, SelectionGroupTypeName, XNodeTypeList<sg::SelectionGroupNode>>;
using XCollisionGroupTable = XTypedTable<XCollisionGroup, XObjectGroup, XCollisionGroupDef, CollisionGroupTypeName, XNodeTypeList<sg::CollisionGroupNode>>;
using XViewportSettingsTable = XTypedTable<XViewportSettings, XSceneObject, XViewportSettingsDef, ViewportSettingsTypeName, XNodeTypeList<sg::ViewportEditorSettingsNode>>;

class XObjectGroup : public XTypedObject<XObjectGroupTable> {
public:
    using XTypedObject::XTypedObject;

protected:
    // The root groups of its own scene stay (XSystemObjects.cpp).
    bool supportsDeletion() const override { return !isSystemGroup(); }
    bool supportsRenaming() const override { return !isSystemGroup(); }
    /// One of the three root groups (display, selection, collision) of the
    /// object's own scene.
    bool isSystemGroup() const;
};
class XObjectGroupDef : public XTypedDef<XObjectGroupTable> {};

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

class XViewportSettings : public XTypedObject<XViewportSettingsTable> {
public:
    using XTypedObject::XTypedObject;
};
class XViewportSettingsDef : public XTypedDef<XViewportSettingsTable> {};

extern template class XTypedObject<XObjectGroupTable>;
extern template class XTypedDef<XObjectGroupTable>;
extern template class XTypedObject<XDisplayGroupTable>;
extern template class XTypedDef<XDisplayGroupTable>;
extern template class XTypedObject<XSelectionGroupTable>;
extern template class XTypedDef<XSelectionGroupTable>;
extern template class XTypedObject<XCollisionGroupTable>;
extern template class XTypedDef<XCollisionGroupTable>;
extern template class XTypedObject<XViewportSettingsTable>;
extern template class XTypedDef<XViewportSettingsTable>;

} // namespace KQX
