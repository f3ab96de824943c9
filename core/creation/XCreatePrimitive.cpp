/*
 * Gives each selected transform a primitive shape, or makes a transform to carry one when no shape
 * came about. A run sends each target through one local function that creates the shape, copies
 * the options onto it and records it twice: in `created` for the final selection and in the
 * command's results.
 */
#include "core/creation/XCreatePrimitive.h"

#include "core/application/XScene.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

namespace KQX {

void XCreatePrimitive::onInitialize()
{
    XCommand::onInitialize();
    Visible().SetBoolean(true);
    const XColour& colour = XPrimitive::DefaultColour;
    const float members[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(members[member]);
    // The default kind is the box, yet the radius is set as well, so changing the kind alone still
    // leaves a round shape with a size.
    Shape().SetEnumeration(0);
    Width().SetFloat(0.2f);
    Height().SetFloat(0.2f);
    Length().SetFloat(0.35f);
    Radius().SetFloat(0.1f);
    DisplayStyle().SetEnumeration(3);
    HighlightStyle().SetEnumeration(1);
}

void XCreatePrimitive::copyPrimitiveOptions(XPrimitive& shape) const
{
    for (int member = 0; member < 4; ++member)
        shape.Colour().Attribute(member).SetFloat(Colour().Attribute(member).Float());
    shape.ShowHierarchy().SetBoolean(ShowHierarchy().Boolean());
    shape.Visible().SetBoolean(Visible().Boolean());
    shape.ArcSegments().SetInteger(ArcSegments().Integer());
    shape.DisplayStyle().SetEnumeration(DisplayStyle().Enumeration());
    shape.Height().SetFloat(Height().Float());
    shape.HighlightStyle().SetEnumeration(HighlightStyle().Enumeration());
    shape.InheritColour().SetBoolean(InheritColour().Boolean());
    shape.InheritScale().SetBoolean(InheritScale().Boolean());
    shape.Length().SetFloat(Length().Float());
    shape.RadialSegments().SetInteger(RadialSegments().Integer());
    shape.Radius().SetFloat(Radius().Float());
    shape.Shape().SetEnumeration(Shape().Enumeration());
    shape.Width().SetFloat(Width().Float());
}

void XCreatePrimitive::onRun()
{
    XScene& scene = Scene();
    KQutils::Vector<XObject> created;
    const auto addShapeTo = [&](const XObject& transform) {
        // When creation fails, the target is left out of both the results and the final selection,
        // and the loop goes on with the next one.
        XPrimitive shape(transform.CreateObject(XPrimitive::TypeID));
        if (!shape.IsValid())
            return;
        copyPrimitiveOptions(shape);
        created.push_back(shape);
        addResult(shape);
        addResult(transform);
    };

    // A copy: the selection is replaced below, and creation may touch it.
    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    for (const XObject& object : selected)
        if (XTransform(object).IsValid())
            addShapeTo(object);

    // Tests the shapes made, not the objects selected, so the fallback also runs when transforms
    // were selected but none of them took a shape.
    if (created.empty()) {
        XTransform transform(scene.CreateObject(XTransform::TypeID));
        transform.SetName(XPrimitive::DefaultTransformName);
        // The new transform takes the shape's colour option too, so carrier and shape match.
        for (int member = 0; member < 4; ++member)
            transform.Colour().Attribute(member).SetFloat(Colour().Attribute(member).Float());
        addShapeTo(transform);
    }
    scene.Selection().Select(created);
}

} // namespace KQX
