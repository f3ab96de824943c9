#pragma once
/// \file
/// The shading nodes of a ZRF model: materials (Lambert, specular, Phong,
/// Blinn, each answering the kinds it derives from), layered shaders and 2D
/// texture placements with their images. A shading input is another node
/// of the model named by id (a texture placement feeding a material's
/// diffuse colour, a material feeding a layer).

#include "platform/zrf/ZRFNodes.h"

#include <optional>

namespace ZRF {

/// What every material has: a diffuse colour and the node feeding it.
class XMaterial : public XBase {
public:
    /// The diffuse colour; always true.
    bool GetDiffuse(float& r, float& g, float& b, float& a) const;
    /// The node feeding the diffuse colour, or null.
    XBase* GetDiffuse() const { return nodeOf<XBase>(m_diffuseInput); }
    void SetDiffuse(const ZR::XColour4& colour) { m_diffuse = colour; }
    void SetDiffuseInput(std::uint32_t nodeId) { m_diffuseInput = nodeId; }

protected:
    XMaterial(std::uint32_t id, int kind) : XBase(id, kind) {}
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    ZR::XColour4 m_diffuse{0.5f, 0.5f, 0.5f, 1.0f};
    std::uint32_t m_diffuseInput = 0;
};

class XLambert : public XMaterial {
public:
    explicit XLambert(std::uint32_t id, int kind = LambertKind) : XMaterial(id, kind) {}
    bool IsKind(int kind) const override { return kind == LambertKind || XMaterial::IsKind(kind); }
    bool GetAmbient(float& r, float& g, float& b, float& a) const;
    void SetAmbient(const ZR::XColour4& colour) { m_ambient = colour; }

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;

private:
    ZR::XColour4 m_ambient{0.0f, 0.0f, 0.0f, 1.0f};
};

/// A Lambert material with a highlight, and an optional bump map node.
class XSpecular : public XLambert {
public:
    explicit XSpecular(std::uint32_t id, int kind = SpecularKind) : XLambert(id, kind) {}
    bool IsKind(int kind) const override { return kind == SpecularKind || XLambert::IsKind(kind); }
    bool GetSpecular(float& r, float& g, float& b, float& a) const;
    float GetShininess() const { return m_shininess; }
    XBase* GetBumpMap() const { return nodeOf<XBase>(m_bumpMap); }
    void SetSpecular(const ZR::XColour4& colour) { m_specular = colour; }
    void SetShininess(float shininess) { m_shininess = shininess; }
    void SetBumpMap(std::uint32_t nodeId) { m_bumpMap = nodeId; }

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    ZR::XColour4 m_specular{0.5f, 0.5f, 0.5f, 1.0f};
    float m_shininess = 20.0f;
    std::uint32_t m_bumpMap = 0;
};

class XPhong : public XSpecular {
public:
    explicit XPhong(std::uint32_t id, int kind = PhongKind) : XSpecular(id, kind) {}
    bool IsKind(int kind) const override { return kind == PhongKind || XSpecular::IsKind(kind); }
};

class XBlinn : public XPhong {
public:
    explicit XBlinn(std::uint32_t id) : XPhong(id, BlinnKind) {}
    bool IsKind(int kind) const override { return kind == BlinnKind || XPhong::IsKind(kind); }
};

/// Layers of colour, transparency and glow, each value optionally fed by
/// a material node.
class XLayeredShader : public XBase {
public:
    struct Layer {
        ZR::XColour4 colour, transparency, glow;
        std::uint32_t colourInput = 0, transparencyInput = 0, glowInput = 0;
    };
    explicit XLayeredShader(std::uint32_t id) : XBase(id, LayeredShaderKind) {}

    int GetNumLayers() const { return static_cast<int>(m_layers.size()); }
    /// Layer `index`'s value into `colour`; false (colour unchanged) for no such layer.
    bool GetLayerColour(int index, ZR::XColour4& colour) const;
    bool GetLayerTransparency(int index, ZR::XColour4& colour) const;
    bool GetLayerGlow(int index, ZR::XColour4& colour) const;
    /// The node feeding layer `index`'s value, or null.
    XBase* GetLayerColour(int index) const;
    XBase* GetLayerTransparency(int index) const;
    XBase* GetLayerGlow(int index) const;
    std::vector<Layer>& Layers() { return m_layers; }

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    const Layer* layer(int index) const;
    std::vector<Layer> m_layers;
};

/// An image's pixels, one byte a channel, rows one after the other.
class XImage {
public:
    XImage(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::vector<std::uint8_t> pixels);
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    /// Channels a pixel.
    std::uint32_t Depth() const { return m_depth; }
    const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }
    bool HasPixels() const { return !m_pixels.empty(); }

private:
    std::uint32_t m_width, m_height, m_depth;
    std::vector<std::uint8_t> m_pixels;
};

class XTexturePlacement2D : public XBase {
public:
    explicit XTexturePlacement2D(std::uint32_t id) : XBase(id, TexturePlacement2DKind) {}
    const XImage* GetImage() const { return m_image ? &*m_image : nullptr; }
    /// False (image unchanged) when the pixels are not width x height x depth bytes.
    bool SetImage(XImage image);
    void ClearImage() { m_image.reset(); }

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;

private:
    std::optional<XImage> m_image;
};

} // namespace ZRF
