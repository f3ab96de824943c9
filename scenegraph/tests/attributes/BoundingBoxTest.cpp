/*
 * Checks the bounding box value type and its attribute counterpart. The plain tests cover how
 * empty and valid boxes combine, how points, margins and matrices change a box, and which centre,
 * radius and vertices it reports. The fixture at the end runs one set of scripts on a pair of
 * plain boxes and on a pair of attribute boxes, so a rule changed in one form alone shows up as a
 * mismatch.
 */
#include "scenegraph/attributes/BoundingBox.h"

#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace sg {
namespace bounding_box_test {

// A NaN fails every ordered comparison, so a NaN that reached a stored corner would also fail
// EXPECT_NEAR.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares x, y and z within an absolute 1e-5 and leaves w out; tests that care about w check it
// themselves.
void expectCorner(const KQP::Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// Setting the first point makes the box valid with no extent, and expanding by the second
// stretches it to both corners.
BoundingBox box(KQP::Vector3 minimum, KQP::Vector3 maximum)
{
    BoundingBox b;
    b.set(minimum);
    b.expand(maximum);
    return b;
}

// Starts from the identity, then turns it about z; the angle is in radians.
KQP::Matrix34 rotationZ(float angle)
{
    KQP::Matrix34 m(1);
    m.rotationZ(angle);
    return m;
}

TEST(BoundingBox, EmptyAndValidBoxesCombineByTheirFlags)
{
    const BoundingBox fresh;
    EXPECT_FALSE(fresh.isValid());
    expectCorner(fresh.getMinimum(), 0, 0, 0);
    // expectCorner skips w, so the zero w of a fresh box needs its own checks.
    EXPECT_EQ(fresh.getMinimum().w, 0.0f);
    EXPECT_EQ(fresh.getMaximum().w, 0.0f);

    BoundingBox empty;
    empty.expand(BoundingBox());
    EXPECT_FALSE(empty.isValid()) << "empty expanded by empty stays empty";

    const BoundingBox unit = box({0, 0, 0}, {1, 1, 1});
    empty.expand(unit);
    EXPECT_TRUE(empty.isValid());
    expectCorner(empty.getMinimum(), 0, 0, 0);
    expectCorner(empty.getMaximum(), 1, 1, 1);

    BoundingBox grown = unit;
    grown.expand(BoundingBox());
    expectCorner(grown.getMaximum(), 1, 1, 1);
    EXPECT_TRUE(grown.isValid()) << "an empty box adds nothing";

    // set(other) copies validity: a valid box set from an empty one is empty.
    BoundingBox copied = unit;
    copied.set(BoundingBox());
    EXPECT_FALSE(copied.isValid());
    // The corners must go back to zero along with the flag; a maximum of 1 left over from the unit
    // box would fail here.
    expectCorner(copied.getMaximum(), 0, 0, 0);

    BoundingBox margin;
    // A margin, unlike an empty box, makes an empty box valid: its zero corners move out by 1 to
    // (-1, -1, -1) and (1, 1, 1).
    margin.expand(1.0f);
    EXPECT_TRUE(margin.isValid());
    expectCorner(margin.getMinimum(), -1, -1, -1);
    expectCorner(margin.getMaximum(), 1, 1, 1);

    BoundingBox cleared = unit;
    cleared.clear();
    EXPECT_FALSE(cleared.isValid());
    expectCorner(cleared.getMaximum(), 0, 0, 0);
}

TEST(BoundingBox, PointsWidenPerAxisAndNotANumberChangesNothing)
{
    BoundingBox b;
    KQP::Vector3 first(1, 2, 3);
    // An unusual w makes the copy visible: the first point into an empty box must arrive with its
    // fourth float intact.
    first.w = 7.0f;
    b.expand(first);
    EXPECT_TRUE(b.isValid());
    EXPECT_EQ(b.getMinimum().w, 7.0f) << "set copies all four floats";
    b.expand(KQP::Vector3(-1, 5, 3));
    b.expand(KQP::Vector3(kNaN, kNaN, -4));
    // The minimum y is 2 and not 0, so the zero corners of the empty box never counted as a point.
    // The last point has a number only in z, so it moves the minimum z from 3 to -4 and leaves x
    // and y alone.
    expectCorner(b.getMinimum(), -1, 2, -4);
    expectCorner(b.getMaximum(), 1, 5, 3);
}

TEST(BoundingBox, MultiplyKeepsEveryCornerOfARotatedBox)
{
    struct Case {
        const char* what;
        KQP::Matrix34 matrix;
        BoundingBox before;
        KQP::Vector3 minimum, maximum;
    };
    // Negating the x and y rows is a half turn about z, which swaps minimum and maximum on both
    // axes.
    KQP::Matrix34 flip(1);
    flip.rows[0].set(-1, 0, 0);
    flip.rows[1].set(0, -1, 0);
    KQP::Matrix34 moved(1);
    // Row 3 holds the translation, so the box from (0, 0, 0) to (1, 2, 3) lands at (5, 0, -2) to
    // (6, 2, 1).
    moved.rows[3].set(5, 0, -2);
    // The corner (1, 1) lies sqrt(2) from the z axis, and an eighth turn brings it onto the y
    // axis, so the x and y extents grow from 1 to h.
    const float h = std::sqrt(2.0f);
    const Case cases[] = {
        // Transforming only the two stored corners gave min (0,0,0), max (-1,-1,1).
        {"half turn about z", flip, box({0, 0, 0}, {1, 1, 1}), {-1, -1, 0}, {0, 0, 1}},
        // Two corners alone gave an x extent of zero.
        {"eighth turn about z", rotationZ(float(M_PI) / 4), box({-1, -1, -1}, {1, 1, 1}), {-h, -h, -1}, {h, h, 1}},
        {"translation", moved, box({0, 0, 0}, {1, 2, 3}), {5, 0, -2}, {6, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundingBox b = c.before;
        b.multiply(c.matrix);
        EXPECT_TRUE(b.isValid());
        expectCorner(b.getMinimum(), c.minimum.x, c.minimum.y, c.minimum.z);
        expectCorner(b.getMaximum(), c.maximum.x, c.maximum.y, c.maximum.z);
    }

    // Moving an empty box must not turn its zero corners into a real point at (5, 0, -2).
    BoundingBox empty;
    empty.multiply(moved);
    EXPECT_FALSE(empty.isValid());
    expectCorner(empty.getMinimum(), 0, 0, 0);
}

TEST(BoundingBox, CentreRadiusAndVertices)
{
    // The radius is half the diagonal: a box 2 long and flat in y and z gives 1.
    EXPECT_FLOAT_EQ(box({0, 0, 0}, {2, 0, 0}).getRadius(), 1.0f);
    const BoundingBox b = box({1, 2, 3}, {4, 6, 9});
    expectCorner(b.getCenter(), 2.5f, 4, 6);

    KQP::Vector3 v[8];
    b.getVertices(v);
    // Vertex order is part of the contract. The lower face runs round from the minimum corner
    // through y first, the upper face through x first, so 0, 1, 2 and 3 lie below 4, 7, 6 and 5.
    const float expected[8][3] = {{1, 2, 3}, {1, 6, 3}, {4, 6, 3}, {4, 2, 3},
                                  {1, 2, 9}, {4, 2, 9}, {4, 6, 9}, {1, 6, 9}};
    KQP::Vector3 r[8];
    b.getVertices(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        expectCorner(v[i], expected[i][0], expected[i][1], expected[i][2]);
        expectCorner(r[i], expected[i][0], expected[i][1], expected[i][2]);
        EXPECT_EQ(v[i].w, 0.0f);
        EXPECT_EQ(r[i].w, 0.0f);
    }
}

/// The attribute form of the box, in a holder compound.
class BoxPair : public ::testing::Test {
protected:
    // The children are added to the definition before the holder is built from it, and each index
    // must match the one given to getAttribute. A child of another class leaves its pointer null,
    // which the test asserts on first.
    BoxPair()
    {
        def.addCompound(new BoundingBoxAttributeDef(L"Box", 0), 0);
        def.addCompound(new BoundingBoxAttributeDef(L"Other", 0), 1);
        holder = std::make_unique<test::ProbeCompound>(&def, nullptr, false);
        attribute = dynamic_cast<BoundingBoxAttribute*>(holder->getAttribute(0));
        otherAttribute = dynamic_cast<BoundingBoxAttribute*>(holder->getAttribute(1));
    }

    // Declared before the holder, which is built with its address, so it is destroyed after it.
    test::ProbeCompoundDef def{L"Holder"};
    std::unique_ptr<test::ProbeCompound> holder;
    BoundingBoxAttribute* attribute = nullptr;
    BoundingBoxAttribute* otherAttribute = nullptr;
};

// The value and the attribute follow the same rules: every script, run on
// both, ends with the same flag and corners.
TEST_F(BoxPair, TheValueAndTheAttributeAgree)
{
    ASSERT_TRUE(attribute && otherAttribute);
    // Each script is one generic lambda, run on a value pair and on an
    // attribute pair.
    struct Case {
        const char* what;
        std::function<void(BoundingBox&, BoundingBox&)> value;
        std::function<void(BoundingBoxAttribute&, BoundingBoxAttribute&)> attribute;
    };
    // The same body fills both functions and is instantiated once per box type, so a script may
    // only use calls that both types offer.
    const auto script = [](const char* what, auto body) { return Case{what, body, body}; };
    const Case cases[] = {
        script("empty by empty", [](auto& box, auto& other) { box.expand(other); }),
        script("set from an empty box",
               [](auto& box, auto& other) {
                   // The box is made valid first; otherwise taking over the empty state would
                   // change nothing to compare.
                   box.set(KQP::Vector3(1, 1, 1));
                   box.set(other);
               }),
        script("empty by valid",
               [](auto& box, auto& other) {
                   other.set(KQP::Vector3(1, 2, 3));
                   other.expand(KQP::Vector3(-1, 0, 4));
                   box.expand(other);
               }),
        script("valid by empty",
               [](auto& box, auto& other) {
                   box.set(KQP::Vector3(1, 2, 3));
                   box.expand(other);
               }),
        script("valid by valid",
               [](auto& box, auto& other) {
                   box.set(KQP::Vector3(0, 0, 0));
                   other.set(KQP::Vector3(-2, 5, 1));
                   box.expand(other);
               }),
        script("points with NaN",
               [](auto& box, auto&) {
                   box.expand(KQP::Vector3(1, 1, 1));
                   box.expand(KQP::Vector3(kNaN, 3, -1));
               }),
        script("margin of an empty box", [](auto& box, auto&) { box.expand(0.5f); }),
        script("margin of a valid box",
               [](auto& box, auto&) {
                   box.set(KQP::Vector3(1, 1, 1));
                   box.expand(0.5f);
               }),
        script("rotated",
               [](auto& box, auto&) {
                   box.set(KQP::Vector3(-1, 0, 0));
                   box.expand(KQP::Vector3(2, 1, 1));
                   box.multiply(rotationZ(0.7f));
               }),
        script("rotated empty", [](auto& box, auto&) { box.multiply(rotationZ(0.7f)); }),
        script("cleared",
               [](auto& box, auto&) {
                   box.set(KQP::Vector3(1, 1, 1));
                   box.clear();
               }),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundingBox value;
        BoundingBox other;
        // The attributes live as long as the fixture and keep the previous script's result, while
        // the plain boxes are new in each round.
        attribute->clear();
        otherAttribute->clear();
        c.value(value, other);
        c.attribute(*attribute, *otherAttribute);
        EXPECT_EQ(value.isValid(), attribute->isValid());
        const KQP::Vector3 minimum = attribute->getMinimum();
        const KQP::Vector3 maximum = attribute->getMaximum();
        expectCorner(value.getMinimum(), minimum.x, minimum.y, minimum.z);
        expectCorner(value.getMaximum(), maximum.x, maximum.y, maximum.z);
        EXPECT_NEAR(value.getRadius(), attribute->getRadius(), 1e-5f);
    }
}

} // namespace bounding_box_test
} // namespace sg
