#pragma once
/// \file
/// How surfaces look: the material base, whose "Material" reference other
/// renderable nodes connect to; the Lambert material (diffuse and ambient
/// colours, three texture slots); the specular material (specular and
/// Fresnel terms over Lambert); the layered shader (an array of layers);
/// and the 2D texture placement. They hold data for the renderer; the one
/// computation keeps a material's reference fresh when its colours change,
/// so that whatever depends on the reference sees the change.
///
/// | type       | index | name               | type | default |
/// | Material   | 17    | "Material"         | MaterialAttribute, flags 8 | "Shader" points at the node itself |
/// | Lambert    | 18-19 | "DiffuseColour", "AmbientColour" | Colour | (0.7, 0.7, 0.7, 1), (1, 1, 1, 1) |
/// |            | 20-22 | "DiffuseTexture", "AmbientTexture", "NormalTexture" | TexturePlacement2D | |
/// | Specular   | 23-24 | "SpecularColour", "FresnelColour" | Colour | (1, 1, 1, 1), (0.2, 0.2, 0.2, 1) |
/// |            | 25    | "Shininess"        | float | 2, 1 to float max |
/// |            | 26    | "FresnelFallOff"   | float | 3, 0 to float max |
/// | LayeredShader | 18 | "Layers"           | array of LayeredShaderLayer | empty |
/// | TexturePlacement2D | 8 | "TexturePlacement2D" | TexturePlacement2D | |

#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/nodetypes/OptionTable.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

namespace db {
template <typename T>
class TypedAttributeArray;
}

namespace sg {

class MaterialNode;
class MaterialNodeDef : public NodeTypeDef<MaterialNode, RenderableNodeDef> {
public:
    MaterialNodeDef();
};

class MaterialNode : public RenderableNode {
    SG_NODE_TYPE_IDENTITY(MaterialNodeDef)

public:
    static constexpr unsigned MaterialIndex = 17;

    /// A null `def` means MaterialNode::Def. "Shader" of a new node points
    /// at the node; a node being loaded keeps the value read.
    explicit MaterialNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    MaterialAttribute& getMaterial() const { return *m_material; }
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    /// Reads each member of `colour` (bringing it up to date) and assigns
    /// "Shader" its own value again, which counts as its change.
    void refreshShaderAfter(std::initializer_list<ColourAttribute*> colours);
    /// Whether `attribute` is one of `colours` or one of their members (the
    /// scene asks for the compound; a member's change reaches the
    /// compound's dependants).
    static bool isColourOrMember(const db::Attribute* attribute, std::initializer_list<const ColourAttribute*> colours);

private:
    void destruct() override { this->~MaterialNode(); }

    MaterialAttribute* m_material;
};

struct LambertColours {
    enum : unsigned { DiffuseColour = 18, AmbientColour, DiffuseTexture, AmbientTexture, NormalTexture };
    static constexpr OptionRow Rows[] = {colourOption(DiffuseColour, L"DiffuseColour"),
                                         colourOption(AmbientColour, L"AmbientColour")};
};

class LambertNode;
class LambertNodeDef : public OptionNodeDef<LambertNode, MaterialNodeDef, LambertColours> {
public:
    /// The colour rows, then the three texture slots.
    LambertNodeDef();
};

class LambertNode : public OptionNode<MaterialNode, LambertColours> {
    SG_NODE_TYPE_IDENTITY(LambertNodeDef)

public:
    /// A null `def` means LambertNode::Def; the diffuse colour starts grey.
    explicit LambertNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    TexturePlacement2DAttribute& getTexture(unsigned index) const { return *m_textures[index - DiffuseTexture]; }

    /// The colour members and the texture slots affect "Shader".
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

protected:
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~LambertNode(); }

    TexturePlacement2DAttribute* m_textures[3];
};

struct SpecularAttributes {
    enum : unsigned { SpecularColour = 23, FresnelColour, Shininess, FresnelFallOff };
    static constexpr OptionRow Rows[] = {
        colourOption(SpecularColour, L"SpecularColour"),
        colourOption(FresnelColour, L"FresnelColour"),
        floatOption(Shininess, L"Shininess", 2).range(1, FLT_MAX),
        floatOption(FresnelFallOff, L"FresnelFallOff", 3).range(0, FLT_MAX),
    };
};

class SpecularNode;
class SpecularNodeDef : public OptionNodeDef<SpecularNode, LambertNodeDef, SpecularAttributes> {};

class SpecularNode : public OptionNode<LambertNode, SpecularAttributes> {
    SG_NODE_TYPE_IDENTITY(SpecularNodeDef)

public:
    /// A null `def` means SpecularNode::Def; the Fresnel colour starts dark grey.
    explicit SpecularNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    /// Lambert's, and the specular colour's members.
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

protected:
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~SpecularNode(); }
};

class LayeredShaderNode;
class LayeredShaderNodeDef : public NodeTypeDef<LayeredShaderNode, MaterialNodeDef> {
public:
    LayeredShaderNodeDef();
};

class LayeredShaderNode : public MaterialNode {
    SG_NODE_TYPE_IDENTITY(LayeredShaderNodeDef)

public:
    static constexpr unsigned LayersIndex = 18;
    using Layers = db::TypedAttributeArray<LayeredShaderLayerAttribute>;

    /// A null `def` means LayeredShaderNode::Def.
    explicit LayeredShaderNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                               bool loading = false);

    Layers& getLayers() const { return *m_layers; }

private:
    void destruct() override { this->~LayeredShaderNode(); }

    Layers* m_layers;
};

class TexturePlacement2DNode;
class TexturePlacement2DNodeDef : public NodeTypeDef<TexturePlacement2DNode, NodeDef> {
public:
    TexturePlacement2DNodeDef();
};

class TexturePlacement2DNode : public Node {
    SG_NODE_TYPE_IDENTITY(TexturePlacement2DNodeDef)

public:
    static constexpr unsigned TexturePlacementIndex = 8;

    /// A null `def` means TexturePlacement2DNode::Def.
    explicit TexturePlacement2DNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                    bool loading = false);

    TexturePlacement2DAttribute& getTexturePlacement2D() const { return *m_placement; }

private:
    void destruct() override { this->~TexturePlacement2DNode(); }

    TexturePlacement2DAttribute* m_placement;
};

} // namespace sg
