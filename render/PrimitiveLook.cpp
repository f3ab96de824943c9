/*
 * Turns a primitive's attributes into a plain PrimitiveLook, resolving each style number to the
 * parts it draws by way of the style's name, and lists the attributes read so that Renderer knows
 * when its kept looks are out of date.
 */
#include "render/PrimitiveLook.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"

#include <iterator>
#include <string_view>

namespace sg {

namespace {

/// The parts each name of "DisplayStyle" and "HighlightStyle" draws.
struct StyleName {
    const wchar_t* name;
    ShapeParts parts;
};
// The first entry doubles as the fallback in partsOf, so "Shaded" must stay first. The flags
// follow the field order of ShapeParts: fill, edges, wireframe.
constexpr StyleName kStyleNames[] = {{L"Shaded", {true, false, false}},
                                     {L"ShadedEdges", {true, true, false}},
                                     {L"ShadedWireframe", {true, false, true}},
                                     {L"Edges", {false, true, false}},
                                     {L"Wireframe", {false, false, true}}};

/// The parts of the style named by item `value` of `items`; those of
/// "Shaded" for a value outside them.
ShapeParts partsOf(const auto& items, int value)
{
    // Has to come before items is indexed below: with five items, -1 and 5 would both return here.
    if (value < 0 || value >= int(std::size(items)))
        return kStyleNames[0].parts;
    // Matching by name, not position, lets items keep an order of its own: an item called "Edges"
    // gives {false, true, false}, edges alone, whatever its index.
    for (const StyleName& style : kStyleNames)
        if (std::wstring_view(style.name) == items[value])
            return style.parts;
    // Reached when the item's name has no entry in the table.
    return kStyleNames[0].parts;
}

} // namespace

PrimitiveLook primitiveLookOf(PrimitiveNode& primitive)
{
    using Attributes = PrimitiveShapeAttributes;
    PrimitiveLook look;
    look.shape = (*primitive.option<Attributes::Shape>())();
    look.width = primitive.option<Attributes::Width>()->getValue();
    look.height = primitive.option<Attributes::Height>()->getValue();
    look.length = primitive.option<Attributes::Length>()->getValue();
    look.radius = primitive.option<Attributes::Radius>()->getValue();
    look.radialSegments = (*primitive.option<PrimitiveSegmentAttributes::RadialSegments>())();
    look.arcSegments = (*primitive.option<PrimitiveSegmentAttributes::ArcSegments>())();
    look.display = partsOf(Attributes::DisplayStyleItems, (*primitive.option<Attributes::DisplayStyle>())());
    look.highlight = partsOf(Attributes::HighlightStyleItems, (*primitive.option<Attributes::HighlightStyle>())());
    return look;
}

void appendPrimitiveLookAttributes(PrimitiveNode& primitive, std::vector<db::Attribute*>& out)
{
    using Attributes = PrimitiveShapeAttributes;
    // One attribute for each field of PrimitiveLook; if one were left out, changing it alone would
    // not make Renderer read the look again.
    out.insert(out.end(),
               {primitive.option<Attributes::Shape>(), primitive.option<Attributes::Width>(),
                primitive.option<Attributes::Height>(), primitive.option<Attributes::Length>(),
                primitive.option<Attributes::Radius>(), primitive.option<PrimitiveSegmentAttributes::RadialSegments>(),
                primitive.option<PrimitiveSegmentAttributes::ArcSegments>(),
                primitive.option<Attributes::DisplayStyle>(), primitive.option<Attributes::HighlightStyle>()});
}

} // namespace sg
