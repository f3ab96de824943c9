/*
 * Recreates ZRF materials, layered shaders and texture placements as scene nodes, in two passes.
 * Creating a node copies its plain values and registers it under its ZRF id; connecting then looks
 * up the ids of the input nodes and links the attributes, so it must wait until the nodes of every
 * kind exist. Materials and layered shaders remember pairs of scene object id and ZRF id between
 * the passes and fetch both ends again by id. Texture placements have no inputs to connect and are
 * finished after the first pass.
 */
#include "plugins/zrf/ZRFImportShading.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "platform/zrf/ZRFShading.h"
#include "scenegraph/nodetypes/MaterialNodes.h"

namespace zrfplugin {

namespace {

// Attribute indices of the material node types.
constexpr int ShadingMaterialOutput = 17;
// The numbers are positions within one node type, so the same number can mean different
// attributes: 18 is the diffuse colour on a material node and the layer array on a layered shader.
constexpr int DiffuseColour = 18;
constexpr int AmbientColour = 19;
constexpr int DiffuseTexture = 20;
constexpr int SpecularColour = 23;
constexpr int Shininess = 25;
constexpr int Layers = 18;
// The output is a compound whose first member holds the image, and it is also what a material's
// diffuse texture connects to.
constexpr int TexturePlacementOutput = 8;

/// Red, green, blue and opacity members, without unit conversion.
void setColour(const KQX::XAttribute& colour, const ZR::XColour4& value)
{
    const float channels[4] = {value.r, value.g, value.b, value.a};
    for (int i = 0; i < 4; ++i)
        KQX::XAttribute(colour.Attribute(i)).SetFloat(channels[i]);
}

// The member pointer's signature selects the overload that fills in four floats. Its bool result
// is not used.
ZR::XColour4 colourOf(bool (ZRF::XLambert::*getter)(float&, float&, float&, float&) const,
                      const ZRF::XLambert& material)
{
    ZR::XColour4 colour;
    (material.*getter)(colour.r, colour.g, colour.b, colour.a);
    return colour;
}

ZR::XColour4 diffuseOf(const ZRF::XMaterial& material)
{
    ZR::XColour4 colour;
    // The overload with four arguments gives the colour; the one without arguments, used when
    // connecting, gives the input node.
    material.GetDiffuse(colour.r, colour.g, colour.b, colour.a);
    return colour;
}

/// A layer's material input, in the order the layer's ColourMaterial,
/// TransparencyMaterial and GlowMaterial members follow its three colours.
struct LayerInput {
    // Takes the overload that returns the input node for a layer number, not the one of the same
    // name that fills in a colour.
    ZRF::XBase* (ZRF::XLayeredShader::*node)(int) const;
    // Opening of the warning, which the node's name completes.
    const wchar_t* warning;
};

} // namespace

ZRFImportLambert::ZRFImportLambert(KQX::XScene& scene, ZRFFileImporter& importer)
    : ZRFImportMaterialKind(scene, importer, ZRF::LambertKind)
{
}

ZRFImportSpecular::ZRFImportSpecular(KQX::XScene& scene, ZRFFileImporter& importer)
    : ZRFImportMaterialKind(scene, importer, ZRF::SpecularKind)
{
}

void ZRFImportMaterialKind::createObjects(const ZRF::XModel& model)
{
    std::vector<ZRF::XBase*> nodes;
    // Lamberts are listed by exact kind. Specular materials are Lamberts too, and a listing with
    // derived kinds would import them a second time under the same id.
    model.List(nodes, m_kind, m_kind == ZRF::LambertKind);
    for (const ZRF::XBase* node : nodes) {
        const auto* lambert = dynamic_cast<const ZRF::XLambert*>(node);
        const auto* specular = dynamic_cast<const ZRF::XSpecular*>(node);
        // The specular tests apply only to the specular kind. Past this line the specular pointer
        // is set whenever that kind is being imported, which the block below relies on.
        if (!lambert || (m_kind == ZRF::SpecularKind && (!specular || specular->GetBumpMap())))
            continue;
        // Both kinds use the specular node type; a Lambert simply leaves the specular colour and
        // shininess at the node's own values.
        const KQX::XObject material = m_scene.CreateNode(sg::SpecularNode::ClassID);
        if (!material.IsValid())
            continue;
        m_importer.registerObject(node->GetID(), material.ObjectID(), RegistryCategory::Objects);
        // Ids are stored instead of pointers, and connectObjects resolves them anew.
        m_materials.emplace_back(material.ObjectID(), node->GetID());
        setColour(KQX::XAttribute(material, DiffuseColour), diffuseOf(*lambert));
        setColour(KQX::XAttribute(material, AmbientColour), colourOf(&ZRF::XLambert::GetAmbient, *lambert));
        if (m_kind == ZRF::SpecularKind) {
            ZR::XColour4 highlight;
            specular->GetSpecular(highlight.r, highlight.g, highlight.b, highlight.a);
            setColour(KQX::XAttribute(material, SpecularColour), highlight);
            KQX::XAttribute(material, Shininess).SetFloat(specular->GetShininess());
        }
    }
}

void ZRFImportMaterialKind::connectObjects(const ZRF::XModel& model)
{
    for (const auto& [objectId, nodeId] : m_materials) {
        const auto* material = dynamic_cast<const ZRF::XMaterial*>(model.FindNode(nodeId));
        const KQX::XObject object = m_scene.Object(objectId);
        // Either end may no longer resolve, and such a pair is skipped.
        if (!material || !material->IsKind(m_kind) || !object.IsValid())
            continue;
        const ZRF::XBase* input = material->GetDiffuse();
        // Other kinds of diffuse input are left unconnected, and the material keeps the plain
        // colour set in the first pass.
        if (!input || !input->IsKind(ZRF::TexturePlacement2DKind))
            continue;
        const int texture = m_importer.findObject(input->GetID(), RegistryCategory::Objects);
        // An unregistered texture gives an invalid object, so one test below covers both a missing
        // id and a missing scene object.
        const KQX::XObject placement = texture >= 0 ? m_scene.Object(texture) : KQX::XObject();
        if (placement.IsValid())
            KQX::XAttribute(object, DiffuseTexture)
                .ConnectInputTo(KQX::XAttribute(placement, TexturePlacementOutput));
    }
}

void ZRFImportLayeredShader::createObjects(const ZRF::XModel& model)
{
    std::vector<ZRF::XBase*> nodes;
    model.List(nodes, ZRF::LayeredShaderKind, true);
    for (const ZRF::XBase* node : nodes) {
        const auto* shader = dynamic_cast<const ZRF::XLayeredShader*>(node);
        // A failed cast yields an invalid object, which lets a single check handle it together
        // with a failed creation.
        const KQX::XObject object = shader ? m_scene.CreateNode(sg::LayeredShaderNode::ClassID) : KQX::XObject();
        if (!object.IsValid())
            continue;
        m_importer.registerObject(node->GetID(), object.ObjectID(), RegistryCategory::Objects);
        m_shaders.emplace_back(object.ObjectID(), node->GetID());
        KQX::XAttribute layers(object, Layers);
        // Sized before the loop, so that each layer's compound exists when its colours are
        // written.
        layers.SetArraySize(shader->GetNumLayers());
        for (int i = 0; i < shader->GetNumLayers(); ++i) {
            const KQX::XAttribute layer = layers.Attribute(i);
            ZR::XColour4 value;
            shader->GetLayerColour(i, value);
            // Members 0, 1 and 2 are the plain colour, transparency and glow; the material inputs
            // for the same three follow as members 3, 4 and 5.
            setColour(layer.Attribute(0), value);
            shader->GetLayerTransparency(i, value);
            setColour(layer.Attribute(1), value);
            shader->GetLayerGlow(i, value);
            setColour(layer.Attribute(2), value);
        }
    }
}

void ZRFImportLayeredShader::connectObjects(const ZRF::XModel& model)
{
    // The order of the rows is fixed by the layer's members: row n is connected to member 3 + n,
    // so glow, row 2, goes to member 5.
    static const LayerInput inputs[3] = {
        {&ZRF::XLayeredShader::GetLayerColour, L"Unable to find a node for the layer colour of the node"},
        {&ZRF::XLayeredShader::GetLayerTransparency,
         L"Unable to find a node for the layer transparency of the node"},
        {&ZRF::XLayeredShader::GetLayerGlow, L"Unable to find a node for the layer glow of the node"},
    };
    for (const auto& [objectId, nodeId] : m_shaders) {
        const auto* shader = dynamic_cast<const ZRF::XLayeredShader*>(model.FindNode(nodeId));
        const KQX::XObject object = m_scene.Object(objectId);
        if (!shader || !object.IsValid())
            continue;
        const KQX::XAttribute layers(object, Layers);
        // Counts the layers the scene object has, which createObjects sized from the shader.
        for (int i = 0; i < layers.ArraySize(); ++i) {
            const KQX::XAttribute layer = layers.Attribute(i);
            for (int input = 0; input < 3; ++input) {
                const ZRF::XBase* source = (shader->*inputs[input].node)(i);
                // No node means the layer uses only its plain colour, which is no reason for a
                // warning.
                if (!source)
                    continue;
                const int id = m_importer.findObject(source->GetID(), RegistryCategory::Objects);
                if (id < 0) {
                    KQX::XApplication::Instance().LogWarning(L"ZRF file '%ls': %ls %ls.",
                                                             m_importer.filePath().c_str(), inputs[input].warning,
                                                             object.Name().c_str());
                    // One missing material skips only this input; the remaining inputs and layers
                    // are still connected.
                    continue;
                }
                KQX::XAttribute(layer.Attribute(3 + input))
                    .ConnectInputTo(KQX::XAttribute(m_scene.Object(id), ShadingMaterialOutput));
            }
        }
    }
}

void ZRFImportTexturePlacement2D::createObjects(const ZRF::XModel& model)
{
    std::vector<ZRF::XBase*> nodes;
    model.List(nodes, ZRF::TexturePlacement2DKind, false);
    for (const ZRF::XBase* node : nodes) {
        const auto* placement = dynamic_cast<const ZRF::XTexturePlacement2D*>(node);
        const KQX::XObject object =
            placement ? m_scene.CreateNode(sg::TexturePlacement2DNode::ClassID) : KQX::XObject();
        if (!object.IsValid())
            continue;
        // Registered before the image is examined, so a placement without pixels can still be
        // found and connected by materials and instances.
        m_importer.registerObject(node->GetID(), object.ObjectID(), RegistryCategory::Objects);
        const ZRF::XImage* image = placement->GetImage();
        if (!image || !image->HasPixels())
            continue;
        // The image compound takes width, height, depth and pixels as members 0 to 3.
        const KQX::XAttribute imageAttribute = KQX::XAttribute(object, TexturePlacementOutput).Attribute(0);
        KQX::XAttribute(imageAttribute.Attribute(0)).SetInteger(static_cast<int>(image->Width()));
        KQX::XAttribute(imageAttribute.Attribute(1)).SetInteger(static_cast<int>(image->Height()));
        KQX::XAttribute(imageAttribute.Attribute(2)).SetInteger(static_cast<int>(image->Depth()));
        // The attribute takes integers, so each pixel element is widened to an int of its own in a
        // temporary copy that lives through the write.
        const std::vector<int> pixels(image->Pixels().begin(), image->Pixels().end());
        KQX::XAttribute(imageAttribute.Attribute(3)).SetInteger(pixels.data(), static_cast<unsigned>(pixels.size()));
    }
}

} // namespace zrfplugin
