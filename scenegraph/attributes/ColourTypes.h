#pragma once
/// \file
/// The compound types that describe how things look. Every child takes the
/// compound's flags and units 0.
/// - sg::ColourAttribute: "Red", "Green", "Blue" and "Opacity", unbounded
///   floats, opaque white when new;
/// - sg::MaterialAttribute: "Shader", a pointer to a material node;
/// - sg::MaterialGroupAttribute: "Material" (a Material) and "Triangles",
///   the numbers of the mesh triangles drawn with it;
/// - sg::LayeredShaderLayerAttribute: one layer of a layered material, the
///   colours "Colour", "Transparency" and "Glow" and the materials
///   "ColourMaterial", "TransparencyMaterial" and "GlowMaterial" that may
///   provide them instead;
/// - sg::ImageAttribute: "Width", "Height", "Depth" (ints, 0) and "Pixels",
///   width x height x depth bytes, one per int;
/// - sg::TexturePlacement2DAttribute: "Image" and its UV coordinates "Uvs"
///   (a vertex set).
///
/// Triangle numbers and image sizes come from scene data: the checked
/// readers below refuse the ones that do not fit, with a warning.

#include "scenegraph/attributes/CompoundType.h"

#include <vector>

namespace db {
class FloatAttribute;
class IntArrayAttribute;
class IntAttribute;
} // namespace db

namespace sg {

class ColourAttribute;
class ImageAttribute;
class LayeredShaderLayerAttribute;
class MaterialAttribute;
class MaterialGroupAttribute;
class MaterialNode;
class TexturePlacement2DAttribute;
class VertexSetAttribute;

class ColourAttributeDef : public CompoundTypeDef<ColourAttribute> {
public:
    ColourAttributeDef(const std::wstring& name, int flags, int units);
};

class ColourAttribute : public db::CompoundAttribute {
public:
    using Def = ColourAttributeDef;
    ColourAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// Assigns the four children in that order, each a recorded change.
    void setColour(float red, float green, float blue, float opacity);
    void getColour(float& red, float& green, float& blue, float& opacity) const;

    db::FloatAttribute* m_red = nullptr;
    db::FloatAttribute* m_green = nullptr;
    db::FloatAttribute* m_blue = nullptr;
    db::FloatAttribute* m_opacity = nullptr;

private:
    void destruct() override { this->~ColourAttribute(); }
};

class MaterialAttributeDef : public CompoundTypeDef<MaterialAttribute> {
public:
    MaterialAttributeDef(const std::wstring& name, int flags);
};

class MaterialAttribute : public db::CompoundAttribute {
public:
    using Def = MaterialAttributeDef;
    MaterialAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::Pointer<MaterialNode>* m_shader = nullptr;

private:
    void destruct() override { this->~MaterialAttribute(); }
};

class MaterialGroupAttributeDef : public CompoundTypeDef<MaterialGroupAttribute> {
public:
    MaterialGroupAttributeDef(const std::wstring& name, int flags);
};

class MaterialGroupAttribute : public db::CompoundAttribute {
public:
    using Def = MaterialGroupAttributeDef;
    MaterialGroupAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// The group's triangle numbers that name one of a mesh's
    /// `triangleCount` triangles, in order; the others are left out with
    /// one warning.
    std::vector<int> getTriangles(int triangleCount);

    MaterialAttribute* m_material = nullptr;
    db::IntArrayAttribute* m_triangles = nullptr;

private:
    void destruct() override { this->~MaterialGroupAttribute(); }
};

class LayeredShaderLayerAttributeDef : public CompoundTypeDef<LayeredShaderLayerAttribute> {
public:
    LayeredShaderLayerAttributeDef(const std::wstring& name, int flags);
};

class LayeredShaderLayerAttribute : public db::CompoundAttribute {
public:
    using Def = LayeredShaderLayerAttributeDef;
    LayeredShaderLayerAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    ColourAttribute* m_colour = nullptr;
    ColourAttribute* m_transparency = nullptr;
    ColourAttribute* m_glow = nullptr;
    MaterialAttribute* m_colourMaterial = nullptr;
    MaterialAttribute* m_transparencyMaterial = nullptr;
    MaterialAttribute* m_glowMaterial = nullptr;

private:
    void destruct() override { this->~LayeredShaderLayerAttribute(); }
};

class ImageAttributeDef : public CompoundTypeDef<ImageAttribute> {
public:
    ImageAttributeDef(const std::wstring& name, int flags);
};

class ImageAttribute : public db::CompoundAttribute {
public:
    using Def = ImageAttributeDef;
    ImageAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// Assigns Width, Height and Depth in that order; Pixels is untouched.
    void setWidthHeightDepth(int width, int height, int depth);
    /// True when no size is negative and Pixels holds exactly width x
    /// height x depth values, so the pixels can be read by the size; false
    /// with a warning otherwise.
    bool pixelsMatchSize();

    /// The core relies on these standing in child order.
    db::IntAttribute* m_width = nullptr;
    db::IntAttribute* m_height = nullptr;
    db::IntAttribute* m_depth = nullptr;
    db::IntArrayAttribute* m_pixels = nullptr;

private:
    void destruct() override { this->~ImageAttribute(); }
};

class TexturePlacement2DAttributeDef : public CompoundTypeDef<TexturePlacement2DAttribute> {
public:
    TexturePlacement2DAttributeDef(const std::wstring& name, int flags);
};

class TexturePlacement2DAttribute : public db::CompoundAttribute {
public:
    using Def = TexturePlacement2DAttributeDef;
    TexturePlacement2DAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    ImageAttribute* m_image = nullptr;
    VertexSetAttribute* m_uvs = nullptr;

private:
    void destruct() override { this->~TexturePlacement2DAttribute(); }
};

} // namespace sg
