#pragma once
/// \file
/// KQX::XTextureAttribute and KQX::XMaterialAttribute: attribute handles
/// that view an image attribute (Width, Height, Depth, Pixels) and a
/// material's material attribute for the library interface that plug-ins
/// use. Both add no data to KQX::XAttribute; no constructor checks the
/// attribute's type, the operations do.

#include "core/objects/XAttribute.h"

namespace KQX {

class XTextureAttribute : public XAttribute {
public:
    using XAttribute::XAttribute;
    XTextureAttribute() = default;
    XTextureAttribute(const XTextureAttribute& other) = default;
    XTextureAttribute& operator=(const XTextureAttribute& other) = default;
    ~XTextureAttribute() override;

    /// Sets the image's Width, Height and Depth; nothing when the handle is
    /// invalid, its attribute is no image or its object is not editable.
    XTextureAttribute& SetWidthHeightDepth(int width, int height, int depth);
    /// Element i of the image's Pixels becomes byte i, for i below `count`
    /// (values clamp to the member's range). Pixels is not resized: nothing
    /// changes when it holds fewer than `count` elements, for a count below
    /// 1, null bytes, an invalid handle, an attribute that is no image or an
    /// object that is not editable.
    XTextureAttribute& SetPixels(const unsigned char* pixels, int count);
};

class XMaterialAttribute : public XAttribute {
public:
    using XAttribute::XAttribute;
    XMaterialAttribute() = default;
    XMaterialAttribute(const XMaterialAttribute& other) = default;
    /// Views any attribute handle as a material attribute.
    explicit XMaterialAttribute(const XAttribute& other) : XAttribute(other) {}
    XMaterialAttribute& operator=(const XMaterialAttribute& other) = default;
    ~XMaterialAttribute() override;

    /// The material's textures and colours are reached through the material
    /// object's own attributes; these views give an empty texture handle
    /// and change nothing.
    XTextureAttribute GetDiffuseTexture() const { return XTextureAttribute(); }
    XTextureAttribute GetSpecularTexture() const { return XTextureAttribute(); }
    XTextureAttribute GetAmbientTexture() const { return XTextureAttribute(); }
    XMaterialAttribute& SetDiffuse(float, float, float, float) { return *this; }
    XMaterialAttribute& SetSpecular(float, float, float, float) { return *this; }
    XMaterialAttribute& SetAmbient(float, float, float, float) { return *this; }
};

} // namespace KQX
