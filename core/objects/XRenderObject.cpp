#include "core/objects/XRenderObject.h"

#include "core/values/XBoundingBox.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"

namespace KQX {

void XRenderObject::onInitialize()
{
    XSceneObject::onInitialize();
    SetVisible(true);
}

bool XRenderObject::IsVisible() const { return Visible().Boolean() && XSceneObject::IsVisible(); }

XRenderObject& XRenderObject::SetVisible(bool visible)
{
    Visible().SetBoolean(visible);
    return *this;
}

XColour XRenderObject::GetColour() const
{
    const XAttribute colour = Colour();
    return XColour(colour.Attribute(0).Float(), colour.Attribute(1).Float(), colour.Attribute(2).Float(),
                   colour.Attribute(3).Float());
}

XRenderObject& XRenderObject::SetColour(const XColour& colour)
{
    const XAttribute attribute = Colour();
    attribute.Attribute(0).SetFloat(colour.Red);
    attribute.Attribute(1).SetFloat(colour.Green);
    attribute.Attribute(2).SetFloat(colour.Blue);
    attribute.Attribute(3).SetFloat(colour.Alpha);
    return *this;
}

void XRenderObject::ExpandWithAABoundingBox(XBoundingBox& box, const XMatrix& matrix) const
{
    sg::Node* node = getNode();
    sg::RenderableNode* renderable = node ? node->asRenderable() : nullptr;
    if (!renderable)
        return;
    KQP::Vector3 corners[8];
    renderable->getBoundingBox().getTransformedVertices(matrix.AsMatrix(), corners[0], corners[1], corners[2],
                                                        corners[3], corners[4], corners[5], corners[6], corners[7]);
    for (const KQP::Vector3& corner : corners)
        box.Expand(XVector3(corner));
}

} // namespace KQX
