#pragma once
/// \file
/// sg::GridNode: the reference grid drawn in the viewports: its extent,
/// line spacing and subdivisions, finite or infinite, its orientation, and
/// a distance fog that fades it. The drawing code reads the attributes; the
/// grid computes nothing and has no bounding box.
///
/// | index | name           | type       | units  | default | range |
/// | 18    | "Size"         | float      | linear | 20      | 0 to float max |
/// | 19    | "Spacing"      | float      | linear | 1       | 0 to float max |
/// | 20    | "Divisions"    | int        |        | 1       | 1 to int max |
/// | 21    | "DisplayStyle" | enum       |        | "Finite" | "Finite", "Infinite" |
/// | 22    | "Orientation"  | quaternion |        | (0, 0, 0, 1) | |
/// | 23    | "EnableFog"    | bool       |        | true    | |
/// | 24    | "FogFallOff"   | enum       |        | "ExponentialSquared" | "Linear", "Exponential", "ExponentialSquared" |
/// | 25-27 | "FogDensity", "FogStart", "FogEnd" | float | | 0.1, 8, 10 | |

#include "scenegraph/nodetypes/OptionTable.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

#include <climits>

namespace sg {

struct GridAttributes {
    enum : unsigned {
        Size = 18,
        Spacing,
        Divisions,
        DisplayStyle,
        Orientation,
        EnableFog,
        FogFallOff,
        FogDensity,
        FogStart,
        FogEnd,
    };
    enum DisplayStyleValue : int { Finite = 0, Infinite = 1 };
    enum FogFallOffValue : int { Linear = 0, Exponential = 1, ExponentialSquared = 2 };

    /// The value names of "DisplayStyle" and "FogFallOff", in value order.
    static constexpr const wchar_t* GridDisplayStyleTokens[] = {L"Finite", L"Infinite"};
    static constexpr const wchar_t* FogFalloffTokens[] = {L"Linear", L"Exponential", L"ExponentialSquared"};

    static constexpr OptionRow Rows[] = {
        floatOption(Size, L"Size", 20).range(0, FLT_MAX).units(UnitLinear),
        floatOption(Spacing, L"Spacing", 1).range(0, FLT_MAX).units(UnitLinear),
        intOption(Divisions, L"Divisions", 1).range(1, INT_MAX),
        enumOption(DisplayStyle, L"DisplayStyle", GridDisplayStyleTokens),
        quaternionOption(Orientation, L"Orientation"),
        boolOption(EnableFog, L"EnableFog", true),
        enumOption(FogFallOff, L"FogFallOff", FogFalloffTokens, ExponentialSquared),
        floatOption(FogDensity, L"FogDensity", 0.1f),
        floatOption(FogStart, L"FogStart", 8),
        floatOption(FogEnd, L"FogEnd", 10),
    };
};

class GridNode;
class GridNodeDef : public OptionNodeDef<GridNode, ParentableNodeDef, GridAttributes> {};

class GridNode : public OptionNode<ParentableNode, GridAttributes> {
    SG_NODE_TYPE_IDENTITY(GridNodeDef)

public:
    /// A null `def` means GridNode::Def. Every new grid starts "Finite".
    explicit GridNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    /// Nothing: the grid spans the view, so it adds no box.
    void computeBoundingBox() override {}

private:
    void destruct() override { this->~GridNode(); }
};

} // namespace sg
