// Round primitives and bodies filled with segment counts chosen by their
// size on screen (ShapeBatches.h, chordDetail): the chosen meshes' facets
// lie within half a pixel of the surface, so their pictures are the full
// meshes' but for pixels along outlines, in every display style and mode,
// and picking finds a shape where it shows.
#include "render/tests/RenderFixture.h"

#include "render/PrimitiveLook.h"
#include "render/ShapeBatches.h"
#include "render/UnitMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace sg {
namespace round_detail_test {

using KQP::Vector3;
using test::Colour;
using test::kBackground;

/// The nearest the triangles of `mesh` come to the sphere's centre (or,
/// `cylinder`, to the cylinder's axis, on its side): barycentric samples
/// of every triangle, edges included.
float nearestToCentre(const std::vector<float>& mesh, bool cylinder)
{
    constexpr int kSteps = 8;
    float nearest = 1.0f;
    for (size_t at = 0; at + 8 < mesh.size(); at += 9) {
        const Vector3 a(mesh[at], mesh[at + 1], mesh[at + 2]), b(mesh[at + 3], mesh[at + 4], mesh[at + 5]),
            c(mesh[at + 6], mesh[at + 7], mesh[at + 8]);
        if (cylinder && a.y == b.y && b.y == c.y)
            continue; // a flat end: on the true surface
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; i + j <= kSteps; ++j) {
                const float u = float(i) / kSteps, v = float(j) / kSteps;
                const Vector3 p = a * (1.0f - u - v) + b * u + c * v;
                nearest = std::min(nearest, cylinder ? std::hypot(p.x, p.z) : p.magnitude());
            }
    }
    return nearest;
}

// Across radii on screen, the chosen counts' facets lie less than half a
// pixel inside the surface, or no further inside than the full mesh's
// plus half a pixel where the full counts cap the choice; below the cap
// they take fewer segments than the full mesh.
TEST(RoundDetail, ChosenFacetsLieWithinHalfAPixelOfTheSurface)
{
    const struct {
        int radial, arc;
    } fulls[] = {{48, 12}, {255, 64}, {7, 2}, {31, 5}};
    for (const auto& full : fulls)
        for (bool sphere : {true, false}) {
            const auto meshOf = [&](const RoundMeshKey& key) {
                return sphere ? unitSphereTriangles(key.radial, 2 * key.arc) : unitCylinderTriangles(key.radial);
            };
            const RoundMeshKey fullKey{sphere ? MeshKind::Sphere : MeshKind::Cylinder, full.radial,
                                       sphere ? full.arc : 0};
            const float fullDepth = 1.0f - nearestToCentre(meshOf(fullKey), !sphere);
            for (float radiusPixels : {0.3f, 1.0f, 2.0f, 3.5f, 6.0f, 11.0f, 24.0f, 50.0f, 90.0f, 200.0f, 700.0f}) {
                SCOPED_TRACE(std::to_string(full.radial) + " by " + std::to_string(full.arc) +
                             (sphere ? " sphere at " : " cylinder at ") + std::to_string(radiusPixels));
                const RoundMeshKey chosen = chordDetail(fullKey, radiusPixels);
                EXPECT_LE(chosen.radial, full.radial);
                EXPECT_LE(chosen.arc, fullKey.arc);
                EXPECT_GE(chosen.radial, std::min(4, full.radial));
                const float chosenDepth = (1.0f - nearestToCentre(meshOf(chosen), !sphere)) * radiusPixels;
                EXPECT_LT(chosenDepth, std::max(kChordErrorPixels, fullDepth * radiusPixels + kChordErrorPixels));
                if (chosen != fullKey) {
                    EXPECT_LT(chosenDepth, kChordErrorPixels);
                }
                if (full.radial == 255 && radiusPixels < 200.0f) {
                    EXPECT_LT(chosen.radial, full.radial) << "a finely cut shape takes fewer segments";
                }
            }
        }
}

// The radius a shape's counts are chosen by is no less than it shows on
// screen: spheres and capsules near and far, on the view's axis and
// towards its corner, at slants, in perspective and orthographic views.
// Each shape's counts are at least those its true radius on screen asks
// for (measured here by projecting points of its surface), and a capsule's
// ends and side take the same counts.
TEST(RoundDetail, CountsFollowTheRadiusOnScreen)
{
    constexpr float kPixels = 200.0f; // the view's height and width
    const GLMatrix perspective = GLMatrix::perspective(0.8f, 1.0f, 0.1f, 100.0f);
    const GLMatrix orthographic = GLMatrix::orthographic(2.0f, 2.0f, 0.1f, 100.0f);
    const struct {
        const char* name;
        bool perspective;
        Vector3 centre;
        float radius, length, turn; // a capsule of `length` (0: a sphere) turned about y
    } cases[] = {
        {"sphere far on the axis", true, {0, 0, -20}, 0.3f, 0, 0},
        {"sphere near on the axis", true, {0, 0, -2}, 0.1f, 0, 0},
        {"sphere in the view's corner", true, {1.3f, 1.3f, -3.5f}, 0.2f, 0, 0},
        {"sphere around the eye", true, {0, 0, -0.3f}, 0.5f, 0, 0},
        {"capsule pointing at the eye", true, {0, 0, -3}, 0.08f, 2.0f, 0},
        {"capsule across, off the axis", true, {-0.9f, 0.4f, -3}, 0.1f, 0.6f, 1.2f},
        {"capsule orthographic", false, {0.5f, 0, -5}, 0.05f, 0.3f, 0.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GLMatrix& projection = c.perspective ? perspective : orthographic;
        PixelScale scale{c.perspective, Vector3(0, 0, 0), Vector3(0, 0, -1), 2.0f / (projection.at(1, 1) * kPixels)};
        ShapeBatches batches(projection, scale);
        PrimitiveLook look;
        look.shape = c.length > 0 ? PrimitiveShapeAttributes::Capsule : PrimitiveShapeAttributes::Sphere;
        look.radius = c.radius;
        look.length = c.length;
        look.radialSegments = 48;
        look.arcSegments = 12;
        look.display.fill = true;
        KQP::Matrix34 world(1);
        world.rows[0] = Vector3(std::cos(c.turn), 0, -std::sin(c.turn));
        world.rows[2] = Vector3(std::sin(c.turn), 0, std::cos(c.turn));
        world.rows[3] = c.centre;
        const float colour[4] = {1, 0, 0, 1};
        batches.addPrimitive(look, world, colour);
        // The screen radius of each sphere (end): half its widest extent
        // across the screen, from points of its surface.
        const auto screen = [&](const Vector3& p) {
            const float w =
                projection.at(3, 0) * p.x + projection.at(3, 1) * p.y + projection.at(3, 2) * p.z + projection.at(3, 3);
            const auto clip = [&](int row) {
                return projection.at(row, 0) * p.x + projection.at(row, 1) * p.y + projection.at(row, 2) * p.z +
                       projection.at(row, 3);
            };
            return std::pair<float, float>(clip(0) / w * kPixels / 2, clip(1) / w * kPixels / 2);
        };
        float trueRadius = 0.0f;
        for (float end : {-0.5f, 0.5f}) {
            const Vector3 centre = c.centre + world.rows[2] * (end * c.length);
            for (int way = 0; way < 16; ++way) {
                const float across = 3.14159265f * float(way) / 16;
                float low = 1e9f, high = -1e9f;
                for (int i = 0; i < 24; ++i)
                    for (int j = 0; j <= 12; ++j) {
                        const float around = 6.2831853f * float(i) / 24, polar = 3.14159265f * float(j) / 12;
                        const Vector3 normal(std::sin(polar) * std::cos(around), std::cos(polar),
                                             std::sin(polar) * std::sin(around));
                        const auto [x, y] = screen(centre + normal * c.radius);
                        const float along = x * std::cos(across) + y * std::sin(across);
                        low = std::min(low, along);
                        high = std::max(high, along);
                    }
                trueRadius = std::max(trueRadius, 0.5f * (high - low));
            }
        }
        const RoundMeshKey asked = chordDetail({MeshKind::Sphere, 48, 12}, trueRadius);
        int fills = 0;
        for (const auto& [key, lists] : batches.variants()) {
            if (lists[0].empty() && lists[1].empty())
                continue;
            fills += int(lists[0].size() + lists[1].size()) / 20;
            EXPECT_GE(key.radial, asked.radial) << "at " << trueRadius << " pixels";
            if (key.kind != MeshKind::Cylinder) {
                EXPECT_GE(key.arc, asked.arc) << "at " << trueRadius << " pixels";
            }
            for (const auto& [other, otherLists] : batches.variants()) {
                if (!otherLists[0].empty() || !otherLists[1].empty()) {
                    EXPECT_EQ(other.radial, key.radial) << "one choice for the whole shape";
                }
            }
        }
        EXPECT_EQ(fills, c.length > 0 ? 3 : 1);
    }
}

class RoundDetailPictureTest : public test::RenderFixture {
protected:
    /// How the pictures drawn with and without the level of detail differ:
    /// pixels that differ by more than a level of blending, those of them
    /// away from every outline of the full picture (no neighbour of another
    /// colour there), the pixels the full picture covers, and those of its
    /// outlines (a neighbour across of another colour).
    struct Difference {
        int differing = 0, awayFromOutlines = 0, covered = 0, outline = 0;
    };
    Difference pictureDifference()
    {
        renderer.setLevelOfDetail(false);
        renderInto(viewport);
        const std::vector<unsigned char> full = pixels;
        renderer.setLevelOfDetail(true);
        renderInto(viewport);
        const auto fullAt = [&](int x, int y) {
            const size_t at = (size_t(y) * size_t(pixelsWidth) + size_t(x)) * 4;
            return Colour{full[at], full[at + 1], full[at + 2]};
        };
        Difference difference;
        for (int y = 0; y < pixelsHeight; ++y)
            for (int x = 0; x < pixelsWidth; ++x) {
                const Colour was = fullAt(x, y);
                const size_t at = (size_t(y) * size_t(pixelsWidth) + size_t(x)) * 4;
                difference.covered += !near(was, kBackground, 0) ? 1 : 0;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < pixelsWidth && ny < pixelsHeight && !near(fullAt(nx, ny), was, 0)) {
                        ++difference.outline;
                        break;
                    }
                }
                const Colour now{pixels[at], pixels[at + 1], pixels[at + 2]};
                if (near(was, now, 0))
                    continue;
                // X-ray's blending may round a see-through layer a level
                // apart where other triangles cover a pixel.
                if (near(was, now, 1))
                    continue;
                ++difference.differing;
                bool onOutline = false;
                for (int dy = -1; dy <= 1 && !onOutline; ++dy)
                    for (int dx = -1; dx <= 1 && !onOutline; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        onOutline = nx >= 0 && ny >= 0 && nx < pixelsWidth && ny < pixelsHeight &&
                                    !near(fullAt(nx, ny), was, 0);
                    }
                difference.awayFromOutlines += onOutline ? 0 : 1;
            }
        return difference;
    }

    /// A round primitive of the default counts (48 around, 12 along each
    /// quarter arc) under a turned holder; red.
    PrimitiveNode* roundShape(int shape, float radius, float rotationX, float rotationY, int style)
    {
        auto* holder = make<TransformNode>(L"Transform", L"holder");
        auto* node = make<PrimitiveNode>(L"Primitive", L"round");
        EXPECT_TRUE(holder->addChild(node));
        node->option<PrimitiveShapeAttributes::Shape>()->setValue(shape);
        node->option<PrimitiveShapeAttributes::Radius>()->setValue(radius);
        node->option<PrimitiveShapeAttributes::Length>()->setValue(radius * 1.5f);
        node->option<PrimitiveShapeAttributes::DisplayStyle>()->setValue(style);
        holder->option<TransformNode::TranslationX>()->setValue(0.2f * radius);
        holder->option<TransformNode::RotationX>()->setValue(rotationX);
        holder->option<TransformNode::RotationY>()->setValue(rotationY);
        scene.colours[node] = {1, 0, 0};
        return node;
    }
};

// Spheres, capsules and cylinders from a few pixels to larger than the
// view, seen end on, from the side and at slants, shaded, with edges or
// the wireframe over the fill, in X-ray, in perspective and orthographic
// views of two aspects: the pictures differ only along outlines (X-ray's
// see-through layers blend along outlines too).
TEST_F(RoundDetailPictureTest, ChosenMeshesDrawTheFullMeshesPicture)
{
    enum { Shaded = 0, ShadedEdges = 1, ShadedWireframe = 2 };
    const struct {
        const char* name;
        int shape;
        float radius; // world units: the perspective camera at 5, orthographic 40 pixels a unit
        float rotationX, rotationY;
        int style;
        bool xray, perspective, tall;
    } cases[] = {
        {"small sphere", PrimitiveShapeAttributes::Sphere, 0.08f, 0.3f, 0.2f, Shaded, false, false, false},
        {"sphere, perspective", PrimitiveShapeAttributes::Sphere, 0.5f, 0.3f, 0.9f, Shaded, false, true, false},
        {"sphere, x-ray", PrimitiveShapeAttributes::Sphere, 0.6f, 1.2f, 0.4f, Shaded, true, true, false},
        {"sphere larger than the view", PrimitiveShapeAttributes::Sphere, 2.5f, 0.1f, 0.0f, Shaded, false, true, false},
        {"capsule end on", PrimitiveShapeAttributes::Capsule, 0.4f, 0.0f, 0.0f, ShadedEdges, false, true, false},
        {"capsule from the side, x-ray", PrimitiveShapeAttributes::Capsule, 0.35f, 1.5707964f, 0.0f, Shaded, true, true,
         false},
        {"capsule at a slant, tall view", PrimitiveShapeAttributes::Capsule, 0.3f, 0.6f, 0.9f, Shaded, false, true,
         true},
        {"capsule at a slant, x-ray, tall", PrimitiveShapeAttributes::Capsule, 0.3f, 2.5f, -0.7f, Shaded, true, true,
         true},
        {"small capsule, orthographic", PrimitiveShapeAttributes::Capsule, 0.1f, 0.8f, 0.4f, ShadedWireframe, false,
         false, false},
        {"cylinder at a slant", PrimitiveShapeAttributes::Cylinder, 0.45f, 0.7f, 0.5f, ShadedEdges, false, true, false},
        {"cylinder, x-ray, orthographic", PrimitiveShapeAttributes::Cylinder, 0.6f, 0.4f, 1.1f, Shaded, true, false,
         true},
    };
    int differingInAll = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        viewport.resize(c.tall ? 96 : kWidth, c.tall ? 150 : kHeight);
        if (c.perspective)
            viewport.setCamera(frontCamera(5.0f));
        else
            orthographicFront();
        viewport.setDisplayMode(c.xray ? 1 : 0);
        PrimitiveNode* shape = roundShape(c.shape, c.radius, c.rotationX, c.rotationY, c.style);
        const Difference difference = pictureDifference();
        EXPECT_GT(difference.covered, 20) << "the shape is on the picture";
        EXPECT_EQ(difference.awayFromOutlines, 0) << difference.differing << " pixels differ";
        // A band under half a pixel wide along the outlines.
        EXPECT_LE(float(difference.differing), kChordErrorPixels * float(difference.outline));
        differingInAll += difference.differing;
        ASSERT_TRUE(shape->getParent(0)->remove());
    }
    EXPECT_GT(differingInAll, 0) << "the chosen meshes are other meshes";
    viewport.setDisplayMode(0);
}

// Picking draws the shapes by the same choice: across a row and a column
// through a capsule whose ends and side take fewer segments than its own,
// the pick finds it exactly where the picture shows it.
TEST_F(RoundDetailPictureTest, PickingFindsAShapeWhereItsChosenMeshShows)
{
    CameraNode* camera = frontCamera(5.0f);
    viewport.setCamera(camera);
    PrimitiveNode* capsule = roundShape(PrimitiveShapeAttributes::Capsule, 0.35f, 0.9f, 0.6f, 0);
    renderInto(viewport);
    const Vector3 centre = project(*camera, viewport, Vector3(0.07f, 0, 0));
    const int row = int(centre.y), column = int(centre.x);
    int shown = 0;
    const auto check = [&](int x, int y) {
        const bool shows = !near(at(x, y), kBackground, 0);
        shown += shows ? 1 : 0;
        for (bool narrow : {false, true}) {
            renderer.setNarrowPicking(narrow);
            EXPECT_EQ(renderer.pick(viewport, x, y), shows ? capsule : nullptr) << "at " << x << "," << y;
        }
    };
    for (int x = 0; x < kWidth; ++x)
        check(x, row);
    for (int y = 0; y < kHeight; ++y)
        check(column, y);
    EXPECT_GT(shown, 40);
}

} // namespace round_detail_test
} // namespace sg
