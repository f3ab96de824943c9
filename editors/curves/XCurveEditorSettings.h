#pragma once
/// \file
/// KQXUI::XCurveEditorSettings: the curve editor's per-scene view, a typed
/// handle over the scene graph's curve editor settings node, and its
/// definition. The program registers the definition and makes one such
/// object in every new scene, named by the type name "CurveEditorSettings"
/// (so that its path is that name too); the curve editor finds it there and
/// keeps its horizontal (time, in frames) and vertical (value) ranges in it,
/// so the view is saved and opened with the scene.
///
/// A new object spans -5 .. 77 horizontally and -100 .. 100 vertically, with
/// snapping off and both snap tolerances 1. The editor itself never snaps.
///
/// The class counts its live handles (copies included); the definition
/// refuses to unregister while more than one is alive.

#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"

namespace KQXUI {

class XCurveEditorSettings;
class XCurveEditorSettingsDef;

inline constexpr wchar_t CurveEditorSettingsTypeName[] = L"CurveEditorSettings";

using XCurveEditorSettingsTable =
    KQX::XTypedTable<XCurveEditorSettings, KQX::XObject, XCurveEditorSettingsDef, CurveEditorSettingsTypeName,
                     KQX::XNodeTypeList<sg::CurveEditorSettingsNode>>;

class XCurveEditorSettings : public KQX::XTypedObject<XCurveEditorSettingsTable> {
    using Node = sg::CurveEditorSettingsNode;

public:
    using XTypedObject::XTypedObject;

    // Each answers an invalid attribute for an empty handle.
    KQX::XAttribute HorizontalRangeStart() const { return Attribute(int(Node::HorizontalRangeStart)); }
    KQX::XAttribute HorizontalRangeEnd() const { return Attribute(int(Node::HorizontalRangeEnd)); }
    KQX::XAttribute HorizontalSnapping() const { return Attribute(int(Node::HorizontalSnapEnabled)); }
    KQX::XAttribute HorizontalSnapTolerance() const { return Attribute(int(Node::HorizontalSnapTolerance)); }
    KQX::XAttribute VerticalRangeStart() const { return Attribute(int(Node::VerticalRangeStart)); }
    KQX::XAttribute VerticalRangeEnd() const { return Attribute(int(Node::VerticalRangeEnd)); }
    KQX::XAttribute VerticalSnapping() const { return Attribute(int(Node::VerticalSnapEnabled)); }
    KQX::XAttribute VerticalSnapTolerance() const { return Attribute(int(Node::VerticalSnapTolerance)); }

protected:
    /// Writes the starting view above.
    void onInitialize() override;
};

class XCurveEditorSettingsDef : public KQX::XTypedDef<XCurveEditorSettingsTable> {};

} // namespace KQXUI

namespace KQX {
extern template class XTypedObject<KQXUI::XCurveEditorSettingsTable>;
extern template class XTypedDef<KQXUI::XCurveEditorSettingsTable>;
} // namespace KQX
