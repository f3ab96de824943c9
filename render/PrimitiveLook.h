#pragma once
/// \file
/// sg::PrimitiveLook: what a frame draws of a primitive or physics body
/// apart from where it stands and the colour it is drawn in
/// (ShapeBatches::addPrimitive): its shape, dimensions, tessellation and
/// the parts its display and highlight styles draw. A renderer keeps the
/// looks of a scene's primitives from frame to frame and reads them again
/// only when one of the attributes they come from changes (Renderer.cpp).

#include <vector>

namespace db {
class Attribute;
}

namespace sg {

class PrimitiveNode;

/// The parts of a shape a style draws: filled, its edges, the lines of its
/// triangles.
struct ShapeParts {
    bool fill = false;
    bool edges = false;
    bool wireframe = false;

    bool operator==(const ShapeParts&) const = default;
};

struct PrimitiveLook {
    int shape = 0;
    float width = 0.0f;
    float height = 0.0f;
    float length = 0.0f;
    float radius = 0.0f;
    int radialSegments = 0;
    int arcSegments = 0;
    /// What "DisplayStyle" draws, and what "HighlightStyle" adds in a
    /// selected pass ("Shaded" for a value outside their items).
    ShapeParts display;
    ShapeParts highlight;

    bool operator==(const PrimitiveLook&) const = default;
};

/// The primitive's look as its attributes hold it now.
PrimitiveLook primitiveLookOf(PrimitiveNode& primitive);
/// Appends the attributes primitiveLookOf reads.
void appendPrimitiveLookAttributes(PrimitiveNode& primitive, std::vector<db::Attribute*>& out);

} // namespace sg
