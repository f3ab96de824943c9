// Display and highlight styles of primitives, and which passes a frame
// draws: checked through the orthographic front camera (40 pixels a unit).
#include "platform/kqrender/tests/RenderFixture.h"

#include <gtest/gtest.h>

#include <optional>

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
        EXPECT_TRUE(near(insideColour, c.inside)) << insideColour[0] << "," << insideColour[1] << "," << insideColour[2];
        EXPECT_TRUE(showsNear(*camera, onDiagonal, c.diagonal));
        if (c.edge) {
            EXPECT_TRUE(showsNear(*camera, onEdge, *c.edge));
        }
    }
}

} // namespace display_style_test
} // namespace sg
