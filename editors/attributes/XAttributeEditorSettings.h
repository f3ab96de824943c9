#pragma once
/// \file
/// KQXUI::XAttributeEditorSettings: the attribute editor's per-scene choice
/// of what it shows, a typed handle over the scene graph's attribute editor
/// settings node, and its definition. The program registers the definition
/// and makes one such object in every new scene, named by the type name
/// "AttributeEditorSettings" (so that its path is that name too); the
/// attribute control finds it there.
///
/// `DisplayMode` picks the content: 0 the selected objects and their related
/// objects, 1 the active tool and the object controllers of the selection,
/// 2 the settings of the active command. A new object starts at 0.
///
/// The class counts its live handles (copies included); the definition
/// refuses to unregister while more than one is alive.

#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"

namespace KQXUI {

class XAttributeEditorSettings;
class XAttributeEditorSettingsDef;

inline constexpr wchar_t AttributeEditorSettingsTypeName[] = L"AttributeEditorSettings";

using XAttributeEditorSettingsTable =
    KQX::XTypedTable<XAttributeEditorSettings, KQX::XObject, XAttributeEditorSettingsDef,
                     AttributeEditorSettingsTypeName, KQX::XNodeTypeList<sg::AttributeEditorSettingsNode>>;

class XAttributeEditorSettings : public KQX::XTypedObject<XAttributeEditorSettingsTable> {
public:
    using XTypedObject::XTypedObject;
    /// The values of `DisplayMode`.
    enum DisplayModes { ActiveSelection = 0, ActiveTool = 1, ActiveCommand = 2 };

    /// The enumeration choosing what the editor shows; an invalid attribute
    /// for an empty handle.
    KQX::XAttribute DisplayMode() const { return Attribute(int(sg::AttributeEditorSettingsNode::DisplayMode)); }

protected:
    /// A new settings object shows the selection.
    void onInitialize() override;
};

class XAttributeEditorSettingsDef : public KQX::XTypedDef<XAttributeEditorSettingsTable> {};

} // namespace KQXUI

namespace KQX {
extern template class XTypedObject<KQXUI::XAttributeEditorSettingsTable>;
extern template class XTypedDef<KQXUI::XAttributeEditorSettingsTable>;
} // namespace KQX
