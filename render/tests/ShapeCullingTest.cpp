// Pieces wholly outside the view are dropped before they are drawn: every
// unit mesh lies inside the box the test is made on, and a piece is dropped
// only when that box lies beyond one plane of the clip volume.
#include "render/GLObjects.h"
#include "render/ShapeBatches.h"
#include "render/UnitMeshes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace shape_culling_test {

using KQP::Vector3;

TEST(ShapeCulling, EveryUnitMeshLiesInsideTheBoundsTheCullingTests)
{
    struct Mesh {
        std::string name;
        std::vector<float> positions;
    };
    std::vector<Mesh> meshes;
    for (int kind = 0; kind < kMeshKindCount; ++kind)
        meshes.push_back({"kind " + std::to_string(kind), unitMeshPositions(static_cast<MeshKind>(kind))});
    for (MeshKind round : {MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Circles, MeshKind::CylinderEdges})
        for (int segments : {3, 255})
            meshes.push_back({"round kind " + std::to_string(int(round)) + " of " + std::to_string(segments),
                              roundMeshPositions({round, segments, segments})});
    const float tolerance = 1e-5f;
    for (const auto& mesh : meshes) {
        ASSERT_FALSE(mesh.positions.empty()) << mesh.name;
        for (size_t at = 0; at + 2 < mesh.positions.size(); at += 3) {
            const float point[3] = {mesh.positions[at], mesh.positions[at + 1], mesh.positions[at + 2]};
            const float low[3] = {kUnitMeshBounds.low.x, kUnitMeshBounds.low.y, kUnitMeshBounds.low.z};
            const float high[3] = {kUnitMeshBounds.high.x, kUnitMeshBounds.high.y, kUnitMeshBounds.high.z};
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_TRUE(point[axis] >= low[axis] - tolerance && point[axis] <= high[axis] + tolerance)
                    << mesh.name << " corner " << at / 3 << " axis " << axis;
        }
    }
}

GLMatrix translation(const Vector3& at)
{
    return GLMatrix::fromAxes(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), at);
}

/// How many pieces of `kind` are kept after adding one at `at` (in world
/// space) seen through `viewProjection`.
size_t keptAt(const GLMatrix& viewProjection, MeshKind kind, const Vector3& at)
{
    ShapeBatches batches(viewProjection, PixelScale{});
    const float colour[4] = {1, 1, 1, 1};
    batches.add(kind, translation(at), colour);
    return batches.instances(kind, false).size() / GLInstancedMesh::kFloatsPerInstance;
}

TEST(ShapeCulling, OnlyPiecesBeyondAPlaneOfTheClipVolumeAreDropped)
{
    // The clip volume of the identity is the cube |x|, |y|, |z| <= 1; a
    // piece's test box reaches 1 from its origin, but 2 towards -z.
    const GLMatrix identity = GLMatrix::identity();
    const struct {
        Vector3 at;
        size_t kept;
    } orthographic[] = {
        {{0, 0, 0}, 1},      {{1.9f, 0, 0}, 1},  {{2.1f, 0, 0}, 0},  {{-2.1f, 0, 0}, 0}, {{0, 1.9f, 0}, 1},
        {{0, -2.1f, 0}, 0},  {{0, 0, 2.9f}, 1},  {{0, 0, 3.1f}, 0},  {{0, 0, -1.9f}, 1}, {{0, 0, -2.1f}, 0},
        {{2.1f, 2.1f, 0}, 0}, {{1.5f, 1.5f, 1.5f}, 1},
    };
    for (const auto& c : orthographic)
        EXPECT_EQ(keptAt(identity, MeshKind::Cube, c.at), c.kept) << c.at.x << "," << c.at.y << "," << c.at.z;

    // Looking down -z from the origin: in front, beside the view, behind
    // the eye, and across the eye's plane.
    const GLMatrix perspective = GLMatrix::perspective(1.0f, 1.0f, 0.1f, 100.0f);
    const struct {
        Vector3 at;
        size_t kept;
    } seen[] = {
        {{0, 0, -10}, 1}, {{9, 0, -10}, 0}, {{5.5f, 0, -10}, 1}, {{0, 0, 10}, 0}, {{0, 0, 0.5f}, 1}, {{0, 0, -102}, 0},
    };
    for (const auto& c : seen)
        EXPECT_EQ(keptAt(perspective, MeshKind::Cube, c.at), c.kept) << c.at.x << "," << c.at.y << "," << c.at.z;
}

} // namespace shape_culling_test
} // namespace sg
