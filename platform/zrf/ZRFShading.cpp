/*
 * Reads, writes and links the shading nodes. Every readBody takes the fields in the order its
 * writeBody puts them, and a derived class handles its base's part first, so a record grows at its
 * end with each level of derivation. Links to other nodes are stored as plain ids, which
 * resolveReferences checks and the getters look up at the time of the call. A texture placement
 * holds its image itself, and both its reader and its callers go through SetImage for the size
 * check.
 */
#include "platform/zrf/ZRFShading.h"

#include "platform/zrf/ZRFBytes.h"

namespace ZRF {

namespace {

bool colourOut(const ZR::XColour4& c, float& r, float& g, float& b, float& a)
{
    r = c.r, g = c.g, b = c.b, a = c.a;
    return true;
}

} // namespace

bool XMaterial::GetDiffuse(float& r, float& g, float& b, float& a) const
{
    return colourOut(m_diffuse, r, g, b, a);
}

bool XMaterial::readBody(detail::ByteReader& in)
{
    return in.colour(m_diffuse) && in.u32(m_diffuseInput);
}

void XMaterial::writeBody(detail::ByteWriter& out) const
{
    out.colour(m_diffuse);
    out.u32(m_diffuseInput);
}

bool XMaterial::resolveReferences(std::string& error)
{
    // Id 0 means no input and passes; an id that no node has, such as 999 in a model of ten nodes,
    // fails and leaves its reason in `error`.
    return checkReference(m_diffuseInput, AnyKind, true, error);
}

bool XLambert::GetAmbient(float& r, float& g, float& b, float& a) const
{
    return colourOut(m_ambient, r, g, b, a);
}

bool XLambert::readBody(detail::ByteReader& in)
{
    return XMaterial::readBody(in) && in.colour(m_ambient);
}

void XLambert::writeBody(detail::ByteWriter& out) const
{
    XMaterial::writeBody(out);
    out.colour(m_ambient);
}

bool XSpecular::GetSpecular(float& r, float& g, float& b, float& a) const
{
    return colourOut(m_specular, r, g, b, a);
}

bool XSpecular::readBody(detail::ByteReader& in)
{
    // The chain stops at the first read that fails, so later fields keep the values they had. The
    // bump map id is only stored here; XSpecular::resolveReferences checks it.
    return XLambert::readBody(in) && in.colour(m_specular) && in.f32(m_shininess) && in.u32(m_bumpMap);
}

void XSpecular::writeBody(detail::ByteWriter& out) const
{
    XLambert::writeBody(out);
    out.colour(m_specular);
    out.f32(m_shininess);
    out.u32(m_bumpMap);
}

bool XSpecular::resolveReferences(std::string& error)
{
    return XLambert::resolveReferences(error) && checkReference(m_bumpMap, AnyKind, true, error);
}

const XLayeredShader::Layer* XLayeredShader::layer(int index) const
{
    // The lower bound is tested before the cast, because -1 as a size_t would be a huge index. The
    // pointer is into m_layers, so adding or removing layers can leave it dangling.
    return index >= 0 && index < GetNumLayers() ? &m_layers[static_cast<std::size_t>(index)] : nullptr;
}

bool XLayeredShader::GetLayerColour(int index, ZR::XColour4& colour) const
{
    const Layer* found = layer(index);
    // The comma expression assigns only when the layer exists and then yields true, which leaves
    // the caller's colour alone on a bad index.
    return found && (colour = found->colour, true);
}

bool XLayeredShader::GetLayerTransparency(int index, ZR::XColour4& colour) const
{
    const Layer* found = layer(index);
    return found && (colour = found->transparency, true);
}

bool XLayeredShader::GetLayerGlow(int index, ZR::XColour4& colour) const
{
    const Layer* found = layer(index);
    return found && (colour = found->glow, true);
}

XBase* XLayeredShader::GetLayerColour(int index) const
{
    const Layer* found = layer(index);
    return found ? nodeOf<XBase>(found->colourInput) : nullptr;
}

XBase* XLayeredShader::GetLayerTransparency(int index) const
{
    const Layer* found = layer(index);
    return found ? nodeOf<XBase>(found->transparencyInput) : nullptr;
}

XBase* XLayeredShader::GetLayerGlow(int index) const
{
    const Layer* found = layer(index);
    return found ? nodeOf<XBase>(found->glowInput) : nullptr;
}

// One stored layer takes 3 x 16 bytes of colours and 3 x 4 bytes of ids, which makes the 60; a
// field added to Layer's record has to change it too.
bool XLayeredShader::readBody(detail::ByteReader& in)
{
    // Three colours and three input ids.
    return in.array(m_layers, 60, [](detail::ByteReader& r, Layer& layer) {
        return r.colour(layer.colour) && r.colour(layer.transparency) && r.colour(layer.glow) &&
               r.u32(layer.colourInput) && r.u32(layer.transparencyInput) && r.u32(layer.glowInput);
    });
}

void XLayeredShader::writeBody(detail::ByteWriter& out) const
{
    out.array(m_layers, [](detail::ByteWriter& w, const Layer& layer) {
        w.colour(layer.colour), w.colour(layer.transparency), w.colour(layer.glow);
        w.u32(layer.colourInput), w.u32(layer.transparencyInput), w.u32(layer.glowInput);
    });
}

bool XLayeredShader::resolveReferences(std::string& error)
{
    for (const Layer& layer : m_layers)
        if (!checkReference(layer.colourInput, AnyKind, true, error) ||
            !checkReference(layer.transparencyInput, AnyKind, true, error) ||
            !checkReference(layer.glowInput, AnyKind, true, error))
            return false;
    return true;
}

XImage::XImage(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::vector<std::uint8_t> pixels)
    : m_width(width), m_height(height), m_depth(depth), m_pixels(std::move(pixels))
{
}

bool XTexturePlacement2D::SetImage(XImage image)
{
    // width x height x depth == size, without a product that can overflow.
    const std::uint64_t size = image.Pixels().size();
    // Two 32-bit factors always fit in 64 bits, but a third might not, so depth is compared by
    // division instead.
    const std::uint64_t area = std::uint64_t(image.Width()) * image.Height();
    // A zero area or depth is settled first, which also keeps zero out of the divisions, and then
    // only an empty pixel list fits. For 2 x 1 x 3 with 6 bytes, 6 % 2 is 0 and 6 / 2 is 3, the
    // depth.
    const bool whole = area == 0 || image.Depth() == 0 ? size == 0 : size % area == 0 && size / area == image.Depth();
    if (!whole)
        return false;
    // Moved in only after the check, so a refused image leaves the old one in place.
    m_image = std::move(image);
    return true;
}

bool XTexturePlacement2D::readBody(detail::ByteReader& in)
{
    std::uint32_t hasImage = 0, width = 0, height = 0, depth = 0;
    if (!in.u32(hasImage) || hasImage > 1)
        return in.fail("a texture placement's image flag is neither 0 nor 1");
    if (hasImage == 0)
        return true;
    std::string_view pixels;
    if (!in.u32(width) || !in.u32(height) || !in.u32(depth) || !in.block(pixels))
        return false;
    // `pixels` is only a view, so the bytes are copied into storage that the image owns.
    XImage image(width, height, depth, std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
    return SetImage(std::move(image)) || in.fail("an image's pixels are not its width x height x depth bytes");
}

void XTexturePlacement2D::writeBody(detail::ByteWriter& out) const
{
    out.u32(m_image ? 1 : 0);
    if (!m_image)
        return;
    out.u32(m_image->Width()), out.u32(m_image->Height()), out.u32(m_image->Depth());
    // The byte count goes ahead of the bytes, since the reader takes the pixels as one counted
    // block and compares that count with the dimensions.
    out.size(m_image->Pixels().size());
    out.raw(m_image->Pixels().data(), m_image->Pixels().size());
}

} // namespace ZRF
