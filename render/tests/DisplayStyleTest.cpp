// Display and highlight styles of primitives, and which passes a frame
// draws: checked through the orthographic front camera (40 pixels a unit).
#include "render/tests/RenderFixture.h"

#include "database/attributes/BoolAttribute.h"
#include "scenegraph/nodetypes/GridNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

namespace sg {
namespace display_style_test {

using KQP::Vector3;
using test::Colour;
using test::kBackground;

const Colour kRed{255, 0, 0};
const Colour kDarkRed{127, 0, 0};
const Colour kYellow{255, 230, 0};
const Colour kDarkYellow{127, 115, 0};

class DisplayStyleTest : public test::RenderFixture {};

// A 2-unit cube seen face on: its fill covers the square, its edges run
// round it, and the lines of its triangles add the face's diagonal from
// (-1, -1) to (1, 1). Lines over a fill take half its colour; a selected
// cube adds its highlight style to its display style.
TEST_F(DisplayStyleTest, PrimitivesDrawTheirDisplayAndHighlightStyles)
{
    enum Display { Shaded, ShadedEdges, ShadedWireframe, Edges, Wireframe };
    enum Highlight { HighlightEdges, HighlightWireframe, HighlightShaded };
    CameraNode* camera = orthographicFront();
    PrimitiveNode* cube = box(L"cube", 2, 2, 2);
    scene.colours[cube] = {1, 0, 0};
    const Vector3 inside(0.5f, -0.5f, 0), onDiagonal(0.5f, 0.5f, 0), onEdge(1.0f, 0.3f, 0);
    const struct {
        const char* name;
        int display, highlight;
        bool selected;
        Colour inside, diagonal;
        std::optional<Colour> edge; // checked when given
    } cases[] = {
        {"shaded", Shaded, HighlightEdges, false, kRed, kRed, std::nullopt},
        {"shaded edges", ShadedEdges, HighlightEdges, false, kRed, kRed, kDarkRed},
        {"shaded wireframe", ShadedWireframe, HighlightEdges, false, kRed, kDarkRed, std::nullopt},
        {"edges", Edges, HighlightEdges, false, kBackground, kBackground, kRed},
        {"wireframe", Wireframe, HighlightEdges, false, kBackground, kRed, kRed},
        {"selected, highlight edges", Shaded, HighlightEdges, true, kYellow, kYellow, kDarkYellow},
        {"selected wireframe, highlight shaded", Wireframe, HighlightShaded, true, kYellow, kDarkYellow, std::nullopt},
        {"selected edges, highlight edges", Edges, HighlightEdges, true, kBackground, kBackground, kYellow},
        {"selected edges, highlight wireframe", Edges, HighlightWireframe, true, kBackground, kYellow, kYellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cube->option<PrimitiveShapeAttributes::DisplayStyle>()->setValue(c.display);
        cube->option<PrimitiveShapeAttributes::HighlightStyle>()->setValue(c.highlight);
        scene.selected.clear();
        if (c.selected)
            scene.selected.insert(cube);
        renderInto(viewport);
        const Colour insideColour = colourAt(*camera, inside);
        EXPECT_TRUE(near(insideColour, c.inside))
            << insideColour[0] << "," << insideColour[1] << "," << insideColour[2];
        EXPECT_TRUE(showsNear(*camera, onDiagonal, c.diagonal));
        if (c.edge) {
            EXPECT_TRUE(showsNear(*camera, onEdge, *c.edge));
        }
    }
}

// A perspective eye 2 above the grid looks along -z: the grid's line x = 0
// runs away from it. A finite grid ends at half its size, an infinite one
// reaches the far clip; fog fades a line towards the background by its
// distance from the eye (6.3 to the near probe, 30 to the far one).
TEST_F(DisplayStyleTest, GridsReachTheirExtentAndFadeInFog)
{
    using G = GridAttributes;
    CameraNode* camera = frontCamera(10.0f);
    camera->option<CameraNode::TranslationY>()->setValue(2.0f);
    viewport.setCamera(camera);
    auto* grid = make<GridNode>(L"Grid", L"grid");
    scene.colours[grid] = {1, 1, 1};
    const Vector3 nearPoint(0, 0, 4), farPoint(0, 0, -20);
    const Colour white{255, 255, 255};
    const auto fogged = [](float visible) {
        const int grey = int(std::lround(255.0f * visible + 64.0f * (1.0f - visible)));
        return Colour{grey, grey, grey};
    };
    const struct {
        const char* name;
        int style;
        float size;
        bool fog;
        int falloff;
        std::optional<Colour> nearColour, farColour; // none: the background
    } cases[] = {
        {"finite, no fog", G::Finite, 100, false, G::Linear, white, white},
        {"finite, ends at half its size", G::Finite, 4, false, G::Linear, std::nullopt, std::nullopt},
        {"infinite", G::Infinite, 4, false, G::Linear, white, white},
        {"linear fog from 7 to 15", G::Infinite, 4, true, G::Linear, white, std::nullopt},
        {"exponential squared fog", G::Infinite, 4, true, G::ExponentialSquared, fogged(std::exp(-0.4f)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->option<G::DisplayStyle>()->setValue(c.style);
        grid->option<G::Size>()->setValue(c.size);
        grid->option<G::EnableFog>()->setValue(c.fog);
        grid->option<G::FogFallOff>()->setValue(c.falloff);
        grid->option<G::FogStart>()->setValue(7.0f);
        grid->option<G::FogEnd>()->setValue(15.0f);
        grid->option<G::FogDensity>()->setValue(0.1f);
        renderInto(viewport);
        for (const auto& [point, colour] : {std::pair{nearPoint, c.nearColour}, {farPoint, c.farColour}}) {
            if (colour) {
                EXPECT_TRUE(showsNear(*camera, point, *colour)) << "no line at z = " << point.z;
            } else {
                EXPECT_FALSE(showsNear(*camera, point, white) || showsNear(*camera, point, fogged(0.5f)))
                    << "a line at z = " << point.z;
            }
        }
    }
}

} // namespace display_style_test
} // namespace sg
