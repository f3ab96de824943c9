#pragma once
/// \file
/// The editor settings node types: one parameter-only node type per editor
/// of the user interface, kept in the scene document so that the settings
/// are saved with it and shown and scripted like any other data. None
/// computes anything; each declares its settings after the scene node's
/// members, from index 8. The connections and hierarchy editors have no
/// setting of their own.
///
/// The viewport editor keeps every setting as an array with one element per
/// viewport, indexed by the viewport's index in the renderer. All but
/// "DisplayFilter" stay out of undo items (flag 4), so switching a
/// viewport's camera or modes is never undone.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

/// The attribute editor: whose attributes it shows.
struct AttributeEditorSettings {
    enum : unsigned { DisplayMode = 8 };
    /// The selected objects, the active tool's settings node, or the active
    /// command's options node.
    static constexpr const wchar_t* DisplayModeItems[] = {L"ActiveSelection", L"ActiveTool", L"ActiveCommand"};
    static constexpr OptionRow Rows[] = {
        enumOption(DisplayMode, L"DisplayMode", DisplayModeItems),
    };
};

/// The curve editor: the shown ranges and the snapping of both axes. The
/// ranges are where the user looks, not scene data: they stay out of undo
/// items (flag 4), so panning and zooming are never undone and never clear
/// what Redo would bring back.
struct CurveEditorSettings {
    enum : unsigned {
        HorizontalRangeStart = 8,
        HorizontalRangeEnd,
        HorizontalSnapEnabled,
        HorizontalSnapTolerance,
        VerticalRangeStart,
        VerticalRangeEnd,
        VerticalSnapEnabled,
        VerticalSnapTolerance,
    };
    static constexpr OptionRow Rows[] = {
        floatOption(HorizontalRangeStart, L"HorizontalRangeStart", 0).flags(db::ATTRDEF_NO_UNDO),
        floatOption(HorizontalRangeEnd, L"HorizontalRangeEnd", 0).flags(db::ATTRDEF_NO_UNDO),
        boolOption(HorizontalSnapEnabled, L"HorizontalSnapEnabled", false),
        floatOption(HorizontalSnapTolerance, L"HorizontalSnapTolerance", 0),
        floatOption(VerticalRangeStart, L"VerticalRangeStart", 0).flags(db::ATTRDEF_NO_UNDO),
        floatOption(VerticalRangeEnd, L"VerticalRangeEnd", 0).flags(db::ATTRDEF_NO_UNDO),
        boolOption(VerticalSnapEnabled, L"VerticalSnapEnabled", false),
        floatOption(VerticalSnapTolerance, L"VerticalSnapTolerance", 0),
    };
};

/// The timeline editor.
struct TimelineEditorSettings {
    enum : unsigned { SnapToFrames = 8 };
    static constexpr OptionRow Rows[] = {
        boolOption(SnapToFrames, L"SnapToFrames", false),
    };
};

/// The viewport editor, one array element per viewport. "Camera" names the
/// camera node a viewport looks through; "ColourMode" is the core object
/// model's colour mode; the item indices of "DisplayMode" and "HeadsUpMode"
/// are the render library's modes; each element of "DisplayFilter" lists
/// the object type names that viewport does not show.
struct ViewportEditorSettings {
    enum : unsigned { Camera = 8, ColourMode, DisplayMode, HeadsUpMode, DisplayFilter };
    static constexpr const wchar_t* DisplayModeItems[] = {L"Normal", L"XRay"};
    static constexpr const wchar_t* HeadsUpModeItems[] = {L"None", L"Standard", L"Detailed"};
    static constexpr OptionRow Rows[] = {
        stringArrayOption(Camera, L"Camera", L"").flags(db::ATTRDEF_NO_UNDO),
        intArrayOption(ColourMode, L"ColourMode", 0).flags(db::ATTRDEF_NO_UNDO),
        enumArrayOption(DisplayMode, L"DisplayMode", DisplayModeItems).flags(db::ATTRDEF_NO_UNDO),
        enumArrayOption(HeadsUpMode, L"HeadsUpMode", HeadsUpModeItems).flags(db::ATTRDEF_NO_UNDO),
        stringArrayListOption(DisplayFilter, L"DisplayFilter"),
    };
};

SG_OPTION_NODE_TYPE(AttributeEditorSettingsNode, Node, AttributeEditorSettings);
SG_IDENTITY_NODE_TYPE(ConnectionsEditorSettingsNode, Node);
SG_OPTION_NODE_TYPE(CurveEditorSettingsNode, Node, CurveEditorSettings);
SG_IDENTITY_NODE_TYPE(HierarchyEditorSettingsNode, Node);
SG_OPTION_NODE_TYPE(TimelineEditorSettingsNode, Node, TimelineEditorSettings);
SG_OPTION_NODE_TYPE(ViewportEditorSettingsNode, Node, ViewportEditorSettings);

} // namespace sg
