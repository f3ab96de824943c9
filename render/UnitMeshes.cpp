/*
 * Builds each mesh from scratch into a new vector of x, y, z floats, with no indices and no state
 * shared between calls, so corners used by several triangles or lines are repeated. The round
 * solids take their corners from two angle-based point helpers and pass through one function that
 * settles each triangle's winding, so their loops may list corners in either order. The cube gets
 * its winding from a hand-ordered table instead. The wire meshes have no winding, but their points
 * must be appended in pairs, one pair a line.
 */
#include "render/UnitMeshes.h"

#include "numerics/Math3D.h"

#include <cmath>

namespace sg {

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kPi = 3.14159265f;

/// Appends the triangle, turned so that it faces away from the origin: the
/// round meshes are convex around it, so that is their outside.
void addOutwardTriangle(std::vector<float>& out, KQP::Vector3 a, KQP::Vector3 b, KQP::Vector3 c)
{
    // Only the sign matters, so neither the normal nor the corner sum (three times the centroid)
    // is scaled. Swapping two corners reverses the winding without moving the triangle.
    KQP::Vector3 normal;
    normal.cross(b - a, c - a);
    if (normal.dot(a + b + c) < 0.0f)
        std::swap(b, c);
    for (const KQP::Vector3& p : {a, b, c})
        out.insert(out.end(), {p.x, p.y, p.z});
}

// Ring 0 is the pole at y = 1 and ring `rings` the one at y = -1; with 8 rings, ring 4 is the
// equator. Segment `segments` comes back to segment 0, up to rounding.
KQP::Vector3 spherePoint(int ring, int segment, int rings, int segments)
{
    const float polar = kPi * float(ring) / float(rings);
    const float around = kTwoPi * float(segment) / float(segments);
    return KQP::Vector3(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
}

KQP::Vector3 rimPoint(int segment, float y, int segments)
{
    const float around = kTwoPi * float(segment) / float(segments);
    return KQP::Vector3(std::cos(around), y, std::sin(around));
}

} // namespace

std::vector<float> unitCubeTriangles()
{
    static const float corners[8][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                        {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                        {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    // Each face lists its corners counter-clockwise seen from outside; nothing corrects them
    // later, so reordering one can turn the face inward. For example 0, 3, 2 gives a normal along
    // -z.
    static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<float> out;
    for (const auto& face : faces)
        for (int corner : {face[0], face[1], face[2], face[0], face[2], face[3]})
            out.insert(out.end(), corners[corner], corners[corner] + 3);
    return out;
}

namespace {

/// The sphere's triangles of the segments from `first` up to `end`.
std::vector<float> sphereSegmentTriangles(int segments, int rings, int first, int end)
{
    std::vector<float> out;
    const auto point = [&](int ring, int segment) { return spherePoint(ring, segment, rings, segments); };
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = first; segment < end; ++segment) {
            // a and b are the patch's upper edge, c and d its lower one, split along the diagonal
            // from a to d.
            const KQP::Vector3 a = point(ring, segment), b = point(ring, segment + 1);
            const KQP::Vector3 c = point(ring + 1, segment), d = point(ring + 1, segment + 1);
            if (ring > 0) // the top ring is a fan: its upper edge is one point
                addOutwardTriangle(out, a, b, d);
            // The bottom ring's lower edge is one point too, so a, d, c would have no area. That
            // leaves 2 * segments * (rings - 1) triangles: 224 for 16 segments and 8 rings.
            if (ring < rings - 1)
                addOutwardTriangle(out, a, d, c);
        }
    return out;
}

} // namespace

std::vector<float> unitSphereTriangles(int segments, int rings)
{
    return sphereSegmentTriangles(segments, rings, 0, segments);
}

std::vector<float> unitHalfSphereTriangles(int segments, int rings, bool front)
{
    // Segment s spans the angles 2 pi s / n to 2 pi (s + 1) / n around y,
    // from +x towards +z: those up to half a turn reach z >= 0, those after
    // it z <= 0; with an odd count both halves keep the segment across x.
    const int half = segments / 2;
    // With 5 segments half is 2: the front takes segments 0 to 2, the back 2 to 4. With 16 they
    // split 0 to 7 and 8 to 15.
    return front ? sphereSegmentTriangles(segments, rings, 0, segments - half)
                 : sphereSegmentTriangles(segments, rings, half, segments);
}

std::vector<float> unitCylinderTriangles(int segments)
{
    std::vector<float> out;
    const KQP::Vector3 top(0.0f, 0.5f, 0.0f), bottom(0.0f, -0.5f, 0.0f);
    for (int segment = 0; segment < segments; ++segment) {
        const KQP::Vector3 a = rimPoint(segment, -0.5f, segments), b = rimPoint(segment + 1, -0.5f, segments);
        const KQP::Vector3 c = rimPoint(segment, 0.5f, segments), d = rimPoint(segment + 1, 0.5f, segments);
        addOutwardTriangle(out, a, b, d);
        addOutwardTriangle(out, a, d, c);
        // The caps are fans around their centres. The origin lies inside the cylinder, so the
        // outward test suits them as well as the side.
        addOutwardTriangle(out, top, c, d);
        addOutwardTriangle(out, bottom, a, b);
    }
    return out;
}

std::vector<float> unitCubeEdgeLines()
{
    std::vector<float> out;
    for (int axis = 0; axis < 3; ++axis)
        for (float a : {-0.5f, 0.5f})
            for (float b : {-0.5f, 0.5f})
                for (float along : {-0.5f, 0.5f}) {
                    float point[3];
                    point[axis] = along;
                    point[(axis + 1) % 3] = a;
                    point[(axis + 2) % 3] = b;
                    out.insert(out.end(), point, point + 3);
                }
    return out;
}

std::vector<float> unitCylinderEdgeLines(int segments)
{
    std::vector<float> out;
    for (float y : {-0.5f, 0.5f})
        for (int segment = 0; segment < segments; ++segment)
            for (int end : {segment, segment + 1}) {
                const KQP::Vector3 p = rimPoint(end, y, segments);
                out.insert(out.end(), {p.x, p.y, p.z});
            }
    for (int side = 0; side < 4; ++side)
        for (float y : {-0.5f, 0.5f}) {
            // Whole-number division lands on an existing rim point, so the side lines meet the
            // rims: 0, 4, 8, 12 of 16 segments, but 0, 1, 3, 4 of 6.
            const KQP::Vector3 p = rimPoint(side * segments / 4, y, segments);
            out.insert(out.end(), {p.x, p.y, p.z});
        }
    return out;
}

std::vector<float> unitCircleLines(int segments)
{
    std::vector<float> out;
    for (int plane = 0; plane < 3; ++plane)
        for (int segment = 0; segment < segments; ++segment)
            for (int end : {segment, segment + 1}) {
                const float around = kTwoPi * float(end) / float(segments);
                // The third coordinate stays zero, which puts the circles in the xy, yz and zx
                // planes in turn.
                float point[3] = {};
                point[plane] = std::cos(around);
                point[(plane + 1) % 3] = std::sin(around);
                out.insert(out.end(), point, point + 3);
            }
    return out;
}

std::vector<float> unitSegmentLines() { return {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}; }

std::vector<float> axisCrossLines() { return {-1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1}; }

std::vector<float> axisTripodLines() { return {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}; }

std::vector<float> cameraGlyphLines()
{
    const float corners[4][3] = {{-0.5f, -0.375f, -1}, {0.5f, -0.375f, -1}, {0.5f, 0.375f, -1}, {-0.5f, 0.375f, -1}};
    std::vector<float> out;
    // Each turn adds two lines: eye to corner, then corner to the next, wrapping from 3 to 0.
    for (int i = 0; i < 4; ++i) {
        out.insert(out.end(), {0.0f, 0.0f, 0.0f});
        out.insert(out.end(), corners[i], corners[i] + 3);
        out.insert(out.end(), corners[i], corners[i] + 3);
        out.insert(out.end(), corners[(i + 1) % 4], corners[(i + 1) % 4] + 3);
    }
    return out;
}

std::vector<float> arrowLines()
{
    // The shaft comes first, then four barbs from the tip back to z = -1.6.
    return {0,      0, 0,     0, 0, -2, 0, 0,     -2,    0.25f, 0, -1.6f, 0, 0,      -2,
            -0.25f, 0, -1.6f, 0, 0, -2, 0, 0.25f, -1.6f, 0,     0, -2,    0, -0.25f, -1.6f};
}

} // namespace sg
