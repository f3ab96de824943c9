/*
 * Declares the material attributes, gives new nodes their starting values and carries a colour
 * change through to the material's "Shader". The Lambert and specular nodes do the last with a
 * pair of overrides: getAffectedAttributes names "Shader" as dependent on a colour, and compute,
 * asked for "Shader", reads the colours and reassigns the reference. Both overrides call the base
 * class first, so a specular node also covers Lambert's colours. Constructors hand the definition
 * and the loading flag down to their base.
 */
#include "scenegraph/nodetypes/MaterialNodes.h"

#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <algorithm>

namespace sg {

namespace {

// The same bit that MeshInstanceNode.cpp describes for its compound members: a connection into the
// compound is read through its source instead of copying the value.
constexpr int kMaterialVisibleFlag = 8;

// The list arrives with the base class's entries already in it, so the search is what keeps an
// attribute from being listed twice.
void appendOnce(std::vector<db::Attribute*>& out, db::Attribute* attribute)
{
    if (std::find(out.begin(), out.end(), attribute) == out.end())
        out.push_back(attribute);
}

} // namespace

// The index must equal MaterialNode::MaterialIndex, by which the constructor finds the compound
// again.
MaterialNodeDef::MaterialNodeDef() { addCompound(new MaterialAttributeDef(L"Material", kMaterialVisibleFlag), 17); }

MaterialNode::MaterialNode(const std::wstring& name, NodeDef* def, bool loading)
    : RenderableNode(name, def ? def : &Def, loading), m_material(typedChild<MaterialAttribute>(*this, MaterialIndex))
{
    // A new material is its own shader; one being read keeps the shader the
    // file names, or none when the file names none.
    if (!loading)
        m_material->m_shader->setValue(this);
}

bool MaterialNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitMaterialNode(this); }
bool MaterialNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitMaterialNode(this); }

void MaterialNode::refreshShaderAfter(std::initializer_list<ColourAttribute*> colours)
{
    // The values are dropped; the reads come first so that the colours are up to date by the time
    // the reference counts as changed.
    for (ColourAttribute* colour : colours)
        for (db::FloatAttribute* member : {colour->m_red, colour->m_green, colour->m_blue, colour->m_opacity})
            member->getValue();
    db::Pointer<MaterialNode>& shader = *m_material->m_shader;
    shader.setValue(shader.getValue());
}

bool MaterialNode::isColourOrMember(const db::Attribute* attribute, std::initializer_list<const ColourAttribute*> colours)
{
    // The parent is read from the attribute below, so null has to be turned away first.
    if (!attribute)
        return false;
    // Only the direct parent is compared: m_red of the diffuse colour matches through its
    // compound, anything nested deeper does not.
    const db::Attribute* parent = attribute->getParentAttribute();
    return std::any_of(colours.begin(), colours.end(),
                       [&](const ColourAttribute* colour) { return attribute == colour || parent == colour; });
}

LambertNodeDef::LambertNodeDef()
{
    addCompound(new TexturePlacement2DAttributeDef(L"DiffuseTexture", 0), LambertColours::DiffuseTexture);
    addCompound(new TexturePlacement2DAttributeDef(L"AmbientTexture", 0), LambertColours::AmbientTexture);
    addCompound(new TexturePlacement2DAttributeDef(L"NormalTexture", 0), LambertColours::NormalTexture);
}

// The order of m_textures must follow the enum, because getTexture subtracts DiffuseTexture from
// the index: AmbientTexture is 21, and 21 - 20 picks slot 1.
LambertNode::LambertNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading),
      m_textures{typedChild<TexturePlacement2DAttribute>(*this, DiffuseTexture),
                 typedChild<TexturePlacement2DAttribute>(*this, AmbientTexture),
                 typedChild<TexturePlacement2DAttribute>(*this, NormalTexture)}
{
    // A node being read keeps the definition's defaults under the values
    // read: the file leaves out values equal to them.
    if (!loading)
        option<DiffuseColour>()->setColour(0.7f, 0.7f, 0.7f, 1.0f);
}

void LambertNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    OptionNode::getAffectedAttributes(attribute, out);
    // A texture slot matches only as the whole compound, while the colours also match through
    // their members.
    const bool texture = std::find(std::begin(m_textures), std::end(m_textures), attribute) != std::end(m_textures);
    if (texture || isColourOrMember(attribute, {option<DiffuseColour>(), option<AmbientColour>()}))
        appendOnce(out, getMaterial().m_shader);
}

void LambertNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    if (attribute == getMaterial().m_shader)
        refreshShaderAfter({option<DiffuseColour>(), option<AmbientColour>()});
}

SpecularNode::SpecularNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
    // The specular colour needs no line here, since colour members default to 1.
    if (!loading)
        option<FresnelColour>()->setColour(0.2f, 0.2f, 0.2f, 1.0f);
}

void SpecularNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    OptionNode::getAffectedAttributes(attribute, out);
    if (isColourOrMember(attribute, {option<SpecularColour>()}))
        appendOnce(out, getMaterial().m_shader);
}

void SpecularNode::compute(db::Attribute* attribute)
{
    // For "Shader" this call has already read Lambert's two colours and reassigned the reference;
    // the step below does so again after reading the specular colour.
    OptionNode::compute(attribute);
    if (attribute == getMaterial().m_shader)
        refreshShaderAfter({option<SpecularColour>()});
}

LayeredShaderNodeDef::LayeredShaderNodeDef()
{
    // The array definition takes ownership of the element definition, whose name is empty.
    addAttributeDef(new db::TypedAttributeArrayDef<LayeredShaderLayerAttribute>(
                        L"Layers", new LayeredShaderLayerAttributeDef(std::wstring(), 0), 0, 0, false),
                    LayeredShaderNode::LayersIndex);
}

LayeredShaderNode::LayeredShaderNode(const std::wstring& name, NodeDef* def, bool loading)
    : MaterialNode(name, def ? def : &Def, loading), m_layers(typedChild<Layers>(*this, LayersIndex))
{
}

TexturePlacement2DNodeDef::TexturePlacement2DNodeDef()
{
    addCompound(new TexturePlacement2DAttributeDef(L"TexturePlacement2D", 0),
                TexturePlacement2DNode::TexturePlacementIndex);
}

TexturePlacement2DNode::TexturePlacement2DNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading),
      m_placement(typedChild<TexturePlacement2DAttribute>(*this, TexturePlacementIndex))
{
}

} // namespace sg
