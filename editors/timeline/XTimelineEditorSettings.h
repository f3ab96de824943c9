#pragma once
/// \file
/// KQXUI::XTimelineEditorSettings: whether the timeline snaps to whole
/// frames, a typed handle over the scene graph's timeline editor settings
/// node, and its definition. The program registers the definition and makes
/// one such object in every new scene, named by the type name
/// "TimelineEditorSettings" (so that its path is that name too); the
/// timeline editor reads it from the active scene.
///
/// `SnapToFrames` is the one setting; a new object starts without snapping.
/// Only the timeline's context menu changes it.
///
/// The class counts its live handles (copies included); the definition
/// refuses to unregister while more than one is alive.

#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"

namespace KQXUI {

class XTimelineEditorSettings;
class XTimelineEditorSettingsDef;

inline constexpr wchar_t TimelineEditorSettingsTypeName[] = L"TimelineEditorSettings";

using XTimelineEditorSettingsTable =
    KQX::XTypedTable<XTimelineEditorSettings, KQX::XObject, XTimelineEditorSettingsDef,
                     TimelineEditorSettingsTypeName, KQX::XNodeTypeList<sg::TimelineEditorSettingsNode>>;

class XTimelineEditorSettings : public KQX::XTypedObject<XTimelineEditorSettingsTable> {
public:
    using XTypedObject::XTypedObject;
    /// The number of live handles of the class.
    using XTypedObject::ObjectRefCount;

    /// The bool: frames dragged on the timeline are whole; an invalid
    /// attribute for an empty handle.
    KQX::XAttribute SnapToFrames() const { return Attribute(int(sg::TimelineEditorSettingsNode::SnapToFrames)); }

protected:
    /// A new settings object does not snap.
    void onInitialize() override;
};

class XTimelineEditorSettingsDef : public KQX::XTypedDef<XTimelineEditorSettingsTable> {};

} // namespace KQXUI

namespace KQX {
extern template class XTypedObject<KQXUI::XTimelineEditorSettingsTable>;
extern template class XTypedDef<KQXUI::XTimelineEditorSettingsTable>;
} // namespace KQX
