#pragma once
/// \file
/// The unit meshes the renderer instances for every shape of a kind, as
/// flat lists of x, y, z positions. Solid meshes are triangle lists whose
/// faces turn counter-clockwise seen from outside; wire meshes are line
/// lists (pairs of points).

#include "numerics/Math3D.h"

#include <vector>

namespace sg {

/// A box holding every unit mesh below (the arrow reaches furthest, to
/// z = -2): what is outside it of a placed mesh is outside the mesh.
struct UnitMeshBox {
    KQP::Vector3 low, high;
};
inline const UnitMeshBox kUnitMeshBounds{KQP::Vector3(-1.0f, -1.0f, -2.0f), KQP::Vector3(1.0f, 1.0f, 1.0f)};

/// The cube |x|, |y|, |z| <= 0.5.
std::vector<float> unitCubeTriangles();
/// Segments around and rings along the round meshes: one tessellation
/// serves every shape of a kind so that all of them draw from one buffer.
/// The detailed one is drawn where a shape is large enough on screen to
/// show its facets; the coarse one for shapes a few pixels across, the tiny
/// one for shapes a pixel or two across (ShapeBatches.h).
inline constexpr int kDetailedSegments = 16;
inline constexpr int kDetailedRings = 8;
inline constexpr int kCoarseSegments = 6;
inline constexpr int kCoarseRings = 4;
inline constexpr int kTinySegments = 4;
inline constexpr int kTinyRings = 2;

/// The sphere of radius 1 around the origin.
std::vector<float> unitSphereTriangles(int segments = kDetailedSegments, int rings = kDetailedRings);
/// The triangles of that sphere reaching z >= 0 (`front`) or z <= 0: the
/// same triangles as the whole sphere's there, so that a half draws the
/// pixels the whole would on its side.
std::vector<float> unitHalfSphereTriangles(int segments = kDetailedSegments, int rings = kDetailedRings,
                                           bool front = true);
/// The closed cylinder of radius 1 standing along y from -0.5 to 0.5.
std::vector<float> unitCylinderTriangles(int segments = kDetailedSegments);
/// The twelve edges of the unit cube.
std::vector<float> unitCubeEdgeLines();
/// The unit cylinder's two rims and four lines along its side.
std::vector<float> unitCylinderEdgeLines(int segments = kDetailedSegments);
/// Three circles of radius 1 around the origin, one in each axis plane.
std::vector<float> unitCircleLines(int segments = kDetailedSegments);
/// The line from the origin to (0, 1, 0).
std::vector<float> unitSegmentLines();
/// Three lines through the origin along the axes, from -1 to 1.
std::vector<float> axisCrossLines();
/// Joint axes: three lines from the origin to (1, 0, 0), (0, 1, 0) and
/// (0, 0, 1).
std::vector<float> axisTripodLines();
/// A camera's glyph: a pyramid from the eye at the origin to the rectangle
/// |x| <= 0.5, |y| <= 0.375 at z = -1, the way the camera looks.
std::vector<float> cameraGlyphLines();
/// A light's direction: an arrow from the origin to (0, 0, -2).
std::vector<float> arrowLines();

} // namespace sg
