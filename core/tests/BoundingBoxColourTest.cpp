// The bounding box value over the scene graph's box, and the plain colour.

#include "core/values/XBoundingBox.h"
#include "core/values/XColour.h"
#include "core/values/XMatrix.h"

#include <gtest/gtest.h>

namespace KQX::test {
namespace bounding_box_colour_test {

void expectVector(const XVector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.X(), x, 1e-5f);
    EXPECT_NEAR(v.Y(), y, 1e-5f);
    EXPECT_NEAR(v.Z(), z, 1e-5f);
}

void expectCorners(const XBoundingBox& box, const XVector3& minimum, const XVector3& maximum)
{
    XVector3 lo, hi;
    box.Minimum(lo);
    box.Maximum(hi);
    expectVector(lo, minimum.X(), minimum.Y(), minimum.Z());
    expectVector(hi, maximum.X(), maximum.Y(), maximum.Z());
}

TEST(BoundingBoxTest, NewAndClearedBoxesAreInvalidAtTheOrigin)
{
    XBoundingBox box;
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(box.Radius(), 0.0f);
    XVector3 v[8];
    for (XVector3& corner : v)
        corner.Set(9, 9, 9);
    box.Vertices(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    for (const XVector3& corner : v)
        expectVector(corner, 0, 0, 0);

    box.Set(XVector3(1, 2, 3));
    EXPECT_TRUE(box.IsValid());
    box.Clear();
    EXPECT_FALSE(box.IsValid());
    expectCorners(box, {0, 0, 0}, {0, 0, 0});
}

TEST(BoundingBoxTest, ExpandByPointsMarginsAndBoxes)
{
    XBoundingBox box;
    box.Expand(XVector3(1, 2, 3));
    EXPECT_TRUE(box.IsValid());
    expectCorners(box, {1, 2, 3}, {1, 2, 3});
    box.Expand(XVector3(-1, 5, 0));
    expectCorners(box, {-1, 2, 0}, {1, 5, 3});

    XBoundingBox grown;
    grown.Expand(1.0f);
    EXPECT_TRUE(grown.IsValid());
    expectCorners(grown, {-1, -1, -1}, {1, 1, 1});

    // A valid box ignores an invalid one; an invalid box takes the other.
    XBoundingBox invalid;
    box.Expand(invalid);
    EXPECT_TRUE(box.IsValid());
    expectCorners(box, {-1, 2, 0}, {1, 5, 3});
    invalid.Expand(box);
    EXPECT_TRUE(invalid.IsValid());
    expectCorners(invalid, {-1, 2, 0}, {1, 5, 3});
    box.Expand(grown);
    expectCorners(box, {-1, -1, -1}, {1, 5, 3});

    XBoundingBox copy;
    copy.Set(box);
    EXPECT_TRUE(copy.IsValid());
    expectCorners(copy, {-1, -1, -1}, {1, 5, 3});
}

TEST(BoundingBoxTest, CentreRadiusAndVerticesInTheirOrder)
{
    XBoundingBox box;
    box.Set(XVector3(1, 2, 3));
    box.Expand(XVector3(3, 6, 7));
    XVector3 centre;
    box.Center(centre);
    expectVector(centre, 2, 4, 5);
    EXPECT_FLOAT_EQ(box.Radius(), 3);

    XVector3 v[8];
    box.Vertices(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    const float expected[8][3] = {{1, 2, 3}, {1, 6, 3}, {3, 6, 3}, {3, 2, 3},
                                  {1, 2, 7}, {3, 2, 7}, {3, 6, 7}, {1, 6, 7}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        expectVector(v[i], expected[i][0], expected[i][1], expected[i][2]);
    }
}

TEST(BoundingBoxTest, MultiplyBoundsAllEightTransformedCorners)
{
    // Transforming only the two stored corners would leave a turned box
    // inside out (minimum above maximum) and not holding its content.
    XBoundingBox box;
    box.Set(XVector3(0, 0, 0));
    box.Expand(XVector3(1, 1, 1));
    XMatrix halfTurnZ;
    halfTurnZ.SetXAxis(-1, 0, 0).SetYAxis(0, -1, 0);
    box.Multiply(halfTurnZ);
    expectCorners(box, {-1, -1, 0}, {0, 0, 1});

    // An eighth turn about Z plus a move: the turned unit square's corners
    // reach out to sqrt(0.5) on either side in x.
    const float h = std::sqrt(0.5f);
    XBoundingBox square;
    square.Set(XVector3(-0.5f, -0.5f, 0));
    square.Expand(XVector3(0.5f, 0.5f, 1));
    XMatrix eighthTurn;
    eighthTurn.SetXAxis(h, h, 0).SetYAxis(-h, h, 0).SetTranslation(10, 0, 0);
    square.Multiply(eighthTurn);
    expectCorners(square, {10 - h, -h, 0}, {10 + h, h, 1});

    // An invalid box is not moved.
    XBoundingBox invalid;
    invalid.Multiply(eighthTurn);
    EXPECT_FALSE(invalid.IsValid());
    expectCorners(invalid, {0, 0, 0}, {0, 0, 0});
}

TEST(ColourTest, DefaultIsTransparentBlackAndComponentsKeepTheirOrder)
{
    const XColour none;
    EXPECT_EQ(none.Red, 0.0f);
    EXPECT_EQ(none.Green, 0.0f);
    EXPECT_EQ(none.Blue, 0.0f);
    EXPECT_EQ(none.Alpha, 0.0f);
    XColour c;
    c = XColour(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(c.Red, 0.1f);
    EXPECT_EQ(c.Green, 0.2f);
    EXPECT_EQ(c.Blue, 0.3f);
    EXPECT_EQ(c.Alpha, 0.4f);
}

} // namespace bounding_box_colour_test
} // namespace KQX::test
