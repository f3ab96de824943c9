#pragma once
/// \file
/// sg::LightNode: a transform that places a directional or point light,
/// with ambient, diffuse and specular colours, for the renderer. It
/// computes nothing beyond its transform: the light shines from the
/// transform's position along its orientation.
///
/// | index | name             | type   | default |
/// | 51    | "LightType"      | enum   | "DirectionalLight" ("PointLight" 1) |
/// | 52    | "AmbientColour"  | Colour | (0, 0, 0, 1), set by the constructor |
/// | 53    | "DiffuseColour"  | Colour | (1, 1, 1, 1) |
/// | 54    | "SpecularColour" | Colour | (1, 1, 1, 1) |

#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

struct LightAttributes {
    enum : unsigned { LightType = 51, AmbientColour, DiffuseColour, SpecularColour };
    enum LightTypeValue : int { DirectionalLight = 0, PointLight = 1 };
    static constexpr const wchar_t* LightTypeItems[] = {L"DirectionalLight", L"PointLight"};
    static constexpr OptionRow Rows[] = {
        enumOption(LightType, L"LightType", LightTypeItems),
        colourOption(AmbientColour, L"AmbientColour"),
        colourOption(DiffuseColour, L"DiffuseColour"),
        colourOption(SpecularColour, L"SpecularColour"),
    };
};

class LightNode;
class LightNodeDef : public OptionNodeDef<LightNode, TransformNodeDef, LightAttributes> {};

class LightNode : public OptionNode<TransformNode, LightAttributes> {
    SG_NODE_TYPE_IDENTITY(LightNodeDef)

public:
    /// A null `def` means LightNode::Def. Every new light starts with a
    /// black ambient colour (opacity 1), even one about to be loaded.
    explicit LightNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

private:
    void destruct() override { this->~LightNode(); }
};

} // namespace sg
