#pragma once
/// \file
/// The tool settings node types: the options of the interactive select,
/// move, rotate, scale and timing tools, kept as scene nodes so that the
/// attribute editor shows them and scripts read and set them. All derive
/// from sg::ToolNode, which adds nothing to the scene node; each declares
/// its options from index 8 and computes nothing.
///
/// Undo: the values a tool writes while it is dragged (translations, the
/// rotation, the scales and the selection) carry flag 4 and never enter
/// undo items; the orientations and the timing tool's slide and scale do.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

/// The frame a tool works in.
inline constexpr const wchar_t* ToolOrientationItems[] = {L"World", L"Object", L"User"};

struct MoveToolOptions {
    enum : unsigned { Orientation = 8, TranslationX, TranslationY, TranslationZ };
    static constexpr OptionRow Rows[] = {
        enumOption(Orientation, L"Orientation", ToolOrientationItems),
        floatOption(TranslationX, L"TranslationX", 0).units(UnitLinear).flags(db::ATTRDEF_NO_UNDO),
        floatOption(TranslationY, L"TranslationY", 0).units(UnitLinear).flags(db::ATTRDEF_NO_UNDO),
        floatOption(TranslationZ, L"TranslationZ", 0).units(UnitLinear).flags(db::ATTRDEF_NO_UNDO),
    };
};

struct RotateToolOptions {
    enum : unsigned { Orientation = 8, RotationAxis, RotationAngle };
    static constexpr OptionRow Rows[] = {
        enumOption(Orientation, L"Orientation", ToolOrientationItems),
        vector3Option(RotationAxis, L"RotationAxis").units(UnitLinear).flags(db::ATTRDEF_NO_UNDO),
        floatOption(RotationAngle, L"RotationAngle", 0).units(UnitAngular).flags(db::ATTRDEF_NO_UNDO),
    };
};

struct ScaleToolOptions {
    enum : unsigned { ScaleX = 8, ScaleY, ScaleZ };
    static constexpr OptionRow Rows[] = {
        floatOption(ScaleX, L"ScaleX", 1).flags(db::ATTRDEF_NO_UNDO),
        floatOption(ScaleY, L"ScaleY", 1).flags(db::ATTRDEF_NO_UNDO),
        floatOption(ScaleZ, L"ScaleZ", 1).flags(db::ATTRDEF_NO_UNDO),
    };
};

struct SelectToolOptions {
    enum : unsigned { Items = 8, SubItems, SelectionMode };
    static constexpr OptionRow Rows[] = {
        intArrayOption(Items, L"Items", 0).flags(db::ATTRDEF_NO_UNDO),
        intArrayOption(SubItems, L"SubItems", 0).flags(db::ATTRDEF_NO_UNDO),
        intOption(SelectionMode, L"SelectionMode", 0).flags(db::ATTRDEF_NO_UNDO),
    };
};

/// Unlike the scale tool's scales, the timing tool's "Scale" starts at 0.
struct TimingToolOptions {
    enum : unsigned { Orientation = 8, Slide, Scale };
    static constexpr OptionRow Rows[] = {
        enumOption(Orientation, L"Orientation", ToolOrientationItems),
        floatOption(Slide, L"Slide", 0),
        floatOption(Scale, L"Scale", 0),
    };
};

SG_IDENTITY_NODE_TYPE(ToolNode, Node);
SG_OPTION_NODE_TYPE(MoveToolNode, ToolNode, MoveToolOptions);
SG_OPTION_NODE_TYPE(RotateToolNode, ToolNode, RotateToolOptions);
SG_OPTION_NODE_TYPE(ScaleToolNode, ToolNode, ScaleToolOptions);
SG_OPTION_NODE_TYPE(SelectToolNode, ToolNode, SelectToolOptions);
SG_OPTION_NODE_TYPE(TimingToolNode, ToolNode, TimingToolOptions);

} // namespace sg
