#pragma once
/// \file
/// The shading nodes, made through the scene by scene-graph node type:
/// - ZRFImportLambert and ZRFImportSpecular make a specular material node
///   per Lambert or specular material (diffuse and ambient colours; the
///   specular colour and shininess), and connect a diffuse input that is a
///   2D texture placement to the node's DiffuseTexture. A specular material
///   with a bump map is not imported;
/// - ZRFImportLayeredShader makes a layered shader per ZRF layered shader
///   and connects each layer's colour, transparency and glow materials,
///   warning about each one that was not imported;
/// - ZRFImportTexturePlacement2D makes a texture placement node with its
///   image's pixels.
/// Every node is registered in the objects category of the id registry,
/// where the mesh instances find their materials and textures.

#include "plugins/zrf/ZRFFileImporter.h"

#include <vector>

namespace zrfplugin {

/// A material kind: Lambert (kind 10, exactly) or specular (kind 169).
class ZRFImportMaterialKind : public ZRFBaseImportObject {
public:
    ZRFImportMaterialKind(KQX::XScene& scene, ZRFFileImporter& importer, int kind)
        : ZRFBaseImportObject(scene, importer), m_kind(kind)
    {
    }
    void createObjects(const ZRF::XModel& model) override;
    void connectObjects(const ZRF::XModel& model) override;

private:
    int m_kind;
    /// Created node object ids and the materials they came from.
    std::vector<std::pair<int, std::uint32_t>> m_materials;
};

class ZRFImportLambert : public ZRFImportMaterialKind {
public:
    ZRFImportLambert(KQX::XScene& scene, ZRFFileImporter& importer);
};

class ZRFImportSpecular : public ZRFImportMaterialKind {
public:
    ZRFImportSpecular(KQX::XScene& scene, ZRFFileImporter& importer);
};

class ZRFImportLayeredShader : public ZRFBaseImportObject {
public:
    using ZRFBaseImportObject::ZRFBaseImportObject;
    void createObjects(const ZRF::XModel& model) override;
    void connectObjects(const ZRF::XModel& model) override;

private:
    std::vector<std::pair<int, std::uint32_t>> m_shaders;
};

class ZRFImportTexturePlacement2D : public ZRFBaseImportObject {
public:
    using ZRFBaseImportObject::ZRFBaseImportObject;
    void createObjects(const ZRF::XModel& model) override;
    void connectObjects(const ZRF::XModel&) override {}
};

} // namespace zrfplugin
