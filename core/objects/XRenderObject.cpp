/*
 * Reads and writes a drawable node's visibility and colour, and adds its bounding box to a
 * caller's box. Attribute access runs from the handle's accessor to the attribute and then to a
 * typed view of it; a null on the way gives false or 0 when reading and skips the write. Both
 * setters ask IsEditable first and return the handle so that calls can be chained.
 */
#include "core/objects/XRenderObject.h"

#include "core/values/XBoundingBox.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/SingleValueAttribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"

namespace KQX {

namespace {

/// The value of a single-value attribute as a float; 0 when there is none.
float floatOf(db::Attribute* attribute)
{
    db::SingleValueAttribute* value = attribute ? attribute->asSingleValue() : nullptr;
    return value ? value->getValueAsFloat() : 0.0f;
}

void setFloat(db::Attribute* attribute, float value)
{
    if (db::FloatAttribute* typed = attribute ? attribute->asFloat() : nullptr)
        typed->setValue(value);
}

/// Member `index` of the compound behind `compound`, or null.
db::Attribute* memberOf(const XAttribute& compound, unsigned index)
{
    db::Attribute* attribute = compound.getAttribute();
    db::CompositeAttribute* composite = attribute ? attribute->asComposite() : nullptr;
    return composite ? composite->getAttribute(index) : nullptr;
}

} // namespace

void XRenderObject::onInitialize()
{
    XSceneObject::onInitialize();
    SetVisible(true);
}

bool XRenderObject::IsVisible() const
{
    db::Attribute* visible = Visible().getAttribute();
    db::SingleValueAttribute* value = visible ? visible->asSingleValue() : nullptr;
    // The qualified call asks the scene; without the qualifier this function would call itself
    // without end. An object whose own flag is off never gets that far.
    return value && value->getValueAsBool() && XSceneObject::IsVisible();
}

XRenderObject& XRenderObject::SetVisible(bool visible)
{
    if (!IsEditable())
        return *this;
    if (db::Attribute* attribute = Visible().getAttribute(); attribute && attribute->asBool())
        attribute->asBool()->setValue(visible);
    return *this;
}

XColour XRenderObject::GetColour() const
{
    const XAttribute colour = Colour();
    return XColour(floatOf(memberOf(colour, 0)), floatOf(memberOf(colour, 1)), floatOf(memberOf(colour, 2)),
                   floatOf(memberOf(colour, 3)));
}

XRenderObject& XRenderObject::SetColour(const XColour& colour)
{
    if (!IsEditable())
        return *this;
    const XAttribute attribute = Colour();
    // A member that is missing or not a float is skipped, and the others are still written.
    setFloat(memberOf(attribute, 0), colour.Red);
    setFloat(memberOf(attribute, 1), colour.Green);
    setFloat(memberOf(attribute, 2), colour.Blue);
    setFloat(memberOf(attribute, 3), colour.Alpha);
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
    // All eight corners count because the matrix may rotate the box. Turned 45 degrees about z, a
    // box from -1 to 1 reaches x = 1.41, yet its lowest and highest corners both land on x = 0.
    for (const KQP::Vector3& corner : corners)
        box.Expand(XVector3(corner));
}

} // namespace KQX
