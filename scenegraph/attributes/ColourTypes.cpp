/*
 * Defines the compounds for colours, materials, images and texture placement. Each definition
 * numbers its children, and the matching attribute constructor fetches them by the same numbers
 * into typed pointers, so the two must be changed together. Nested types build on one another: a
 * layer holds colours and materials, and a texture placement holds an image. Values are stored
 * without judging whether they make sense; getTriangles and pixelsMatchSize test them when they
 * are about to be used.
 */
#include "scenegraph/attributes/ColourTypes.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/base/Log.h"

#include <cfloat>
#include <climits>

namespace sg {

ColourAttributeDef::ColourAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundTypeDef(name, flags, units)
{
    // The range lets a channel be negative or above 1. The units argument belongs to the compound
    // alone; the channels get 0.
    addFloat(L"Red", 0, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"Green", 1, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"Blue", 2, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"Opacity", 3, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
}

ColourAttribute::ColourAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_red = getAttribute(0)->asFloat();
    m_green = getAttribute(1)->asFloat();
    m_blue = getAttribute(2)->asFloat();
    m_opacity = getAttribute(3)->asFloat();
}

void ColourAttribute::setColour(float red, float green, float blue, float opacity)
{
    m_red->setValue(red);
    m_green->setValue(green);
    m_blue->setValue(blue);
    m_opacity->setValue(opacity);
}

void ColourAttribute::getColour(float& red, float& green, float& blue, float& opacity) const
{
    red = (*m_red)();
    green = (*m_green)();
    blue = (*m_blue)();
    opacity = (*m_opacity)();
}

MaterialAttributeDef::MaterialAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    addNodePointer<MaterialNode>(L"Shader", 0, flags);
}

MaterialAttribute::MaterialAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    // A pointer child has no scalar accessor like asFloat, so it goes through typedChild, which
    // throws std::logic_error if the definition put something else at this number.
    m_shader = typedChild<db::Pointer<MaterialNode>>(*this, 0);
}

MaterialGroupAttributeDef::MaterialGroupAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    addNested<MaterialAttributeDef>(0, L"Material", flags);
    // The full int range is accepted because the mesh's triangle count is not known here;
    // getTriangles filters against it later.
    addIntArray(L"Triangles", 1, flags, 0, 0, INT_MIN, INT_MAX);
}

MaterialGroupAttribute::MaterialGroupAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_material = typedChild<MaterialAttribute>(*this, 0);
    m_triangles = getAttribute(1)->asIntArray();
}

std::vector<int> MaterialGroupAttribute::getTriangles(int triangleCount)
{
    const std::vector<int>& all = m_triangles->getValue();
    std::vector<int> kept;
    kept.reserve(all.size());
    // Order and duplicates are kept, and the stored array is not changed. With triangleCount 4,
    // the numbers 0, 3, 4, -1, 3 give 0, 3, 3 and a warning that counts two. A count of zero or
    // less keeps nothing.
    for (int triangle : all)
        if (triangle >= 0 && triangle < triangleCount)
            kept.push_back(triangle);
    if (kept.size() != all.size())
        logWarning(L"%d triangle numbers of '%ls' name no triangle of the mesh's %d; they are left out",
                   static_cast<int>(all.size() - kept.size()), getName().c_str(), triangleCount);
    return kept;
}

LayeredShaderLayerAttributeDef::LayeredShaderLayerAttributeDef(const std::wstring& name, int flags)
    : CompoundTypeDef(name, flags)
{
    // Each material sits three places after the colour it may stand in for. All three colours
    // start with every channel at 1, transparency and glow included, because they share the plain
    // colour definition.
    addNested<ColourAttributeDef>(0, L"Colour", flags, 0);
    addNested<ColourAttributeDef>(1, L"Transparency", flags, 0);
    addNested<ColourAttributeDef>(2, L"Glow", flags, 0);
    addNested<MaterialAttributeDef>(3, L"ColourMaterial", flags);
    addNested<MaterialAttributeDef>(4, L"TransparencyMaterial", flags);
    addNested<MaterialAttributeDef>(5, L"GlowMaterial", flags);
}

LayeredShaderLayerAttribute::LayeredShaderLayerAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_colour = typedChild<ColourAttribute>(*this, 0);
    m_transparency = typedChild<ColourAttribute>(*this, 1);
    m_glow = typedChild<ColourAttribute>(*this, 2);
    m_colourMaterial = typedChild<MaterialAttribute>(*this, 3);
    m_transparencyMaterial = typedChild<MaterialAttribute>(*this, 4);
    m_glowMaterial = typedChild<MaterialAttribute>(*this, 5);
}

ImageAttributeDef::ImageAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    // Negative sizes can be stored, so code that reads the pixels by size has to call
    // pixelsMatchSize first.
    addInt(L"Width", 0, flags, 0, 0, INT_MIN, INT_MAX);
    addInt(L"Height", 1, flags, 0, 0, INT_MIN, INT_MAX);
    addInt(L"Depth", 2, flags, 0, 0, INT_MIN, INT_MAX);
    addIntArray(L"Pixels", 3, flags, 0, 0, INT_MIN, INT_MAX);
}

ImageAttribute::ImageAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_width = getAttribute(0)->asInt();
    m_height = getAttribute(1)->asInt();
    m_depth = getAttribute(2)->asInt();
    m_pixels = getAttribute(3)->asIntArray();
}

void ImageAttribute::setWidthHeightDepth(int width, int height, int depth)
{
    // If the new sizes have a different product, Pixels must be replaced as well before
    // pixelsMatchSize can hold again.
    m_width->setValue(width);
    m_height->setValue(height);
    m_depth->setValue(depth);
}

bool ImageAttribute::pixelsMatchSize()
{
    const int width = (*m_width)();
    const int height = (*m_height)();
    const int depth = (*m_depth)();
    const unsigned pixels = m_pixels->size();
    long long expected = 0;
    // Signs are tested first because two negatives would cancel: -2 x -3 x 1 would match 6 pixels.
    // Two non-negative ints always fit in a long long, but the third factor can overflow: 4194304
    // cubed is 2^66, which would wrap to 0 and match an empty array, so an overflow counts as a
    // mismatch. A size with a zero in it matches only when Pixels is empty.
    const bool matches = width >= 0 && height >= 0 && depth >= 0 &&
                         !__builtin_mul_overflow(static_cast<long long>(width), height, &expected) &&
                         !__builtin_mul_overflow(expected, depth, &expected) && expected == pixels;
    if (!matches)
        logWarning(L"Image '%ls' of %d x %d x %d holds %u pixel values; its pixels are not read", getName().c_str(),
                   width, height, depth, pixels);
    return matches;
}

TexturePlacement2DAttributeDef::TexturePlacement2DAttributeDef(const std::wstring& name, int flags)
    : CompoundTypeDef(name, flags)
{
    addNested<ImageAttributeDef>(0, L"Image", flags);
    addNested<VertexSetAttributeDef>(1, L"Uvs", flags);
}

TexturePlacement2DAttribute::TexturePlacement2DAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_image = typedChild<ImageAttribute>(*this, 0);
    // The header only forward-declares VertexSetAttribute, but the dynamic_cast inside typedChild
    // needs the complete class, so its definition has to be included in this source.
    m_uvs = typedChild<VertexSetAttribute>(*this, 1);
}

} // namespace sg
