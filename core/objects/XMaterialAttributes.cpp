#include "core/objects/XMaterialAttributes.h"

#include "core/objects/XObject.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"

#include <algorithm>
#include <vector>

namespace KQX {

namespace {

/// The image attribute behind `handle` when its object may be edited.
sg::ImageAttribute* editableImage(const XAttribute& handle)
{
    auto* image = dynamic_cast<sg::ImageAttribute*>(handle.getAttribute());
    return image && handle.Object().IsEditable() ? image : nullptr;
}

} // namespace

XTextureAttribute::~XTextureAttribute() = default;

XTextureAttribute& XTextureAttribute::SetWidthHeightDepth(int width, int height, int depth)
{
    if (sg::ImageAttribute* image = editableImage(*this))
        image->setWidthHeightDepth(width, height, depth);
    return *this;
}

XTextureAttribute& XTextureAttribute::SetPixels(const unsigned char* pixels, int count)
{
    sg::ImageAttribute* image = editableImage(*this);
    if (!image || !pixels || count < 1)
        return *this;
    std::vector<int> values = image->m_pixels->getValue();
    if (values.size() < static_cast<std::size_t>(count))
        return *this;
    // One write of the whole list: one change of the attribute, each value
    // clamped as the element setter would.
    std::copy(pixels, pixels + count, values.begin());
    image->m_pixels->setValue(values);
    return *this;
}

XMaterialAttribute::~XMaterialAttribute() = default;

} // namespace KQX
