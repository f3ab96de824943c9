// The orientation projector: headings from a joint's z axis or the
// fallback direction, interpolation, blending of heading targets, targets
// relative to the path, and its text.
#include "motionfilter/XFilterConstraintFlags.h"
#include "motionfilter/XOrientationProjector.h"
#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace KQXMotionFilter::OrientationProjectorTest {

using testutil::CapturedStderr;
using testutil::vectorOf;

constexpr double kPi = 3.14159265358979323846;

// Takes an angle in degrees and returns it in radians: degrees(5) is about 0.0873.
double degrees(double d) { return d * kPi / 180.0; }

/// Frame i's z axis set to d (the other columns are not read).
template <class T>
void setZAxis(XOrientationProjector<T>& p, uint32_t i, double x, double y, double z)
{
    p.getOrientRs().element(i, 6) = T(x);
    p.getOrientRs().element(i, 7) = T(y);
    p.getOrientRs().element(i, 8) = T(z);
}

/// A z axis at angle tilt from the vertical, pointing towards heading h.
template <class T>
void setTiltedAxis(XOrientationProjector<T>& p, uint32_t i, double tilt, double h)
{
    // The vertical is y. At a tilt of pi / 2 the axis lies flat as (sin h, 0, cos h), so headings
    // count from +z towards +x. A smaller tilt shortens the horizontal part, at 15 degrees to
    // about 0.26 of the axis.
    setZAxis(p, i, std::sin(tilt) * std::sin(h), std::cos(tilt), std::sin(tilt) * std::cos(h));
}

template <class T>
class OrientationProjectorTest : public ::testing::Test {
};
TYPED_TEST_SUITE(OrientationProjectorTest, testutil::RealTypes);

TYPED_TEST(OrientationProjectorTest, HeadingsFromTheAxis)
{
    using T = TypeParam;
    XOrientationProjector<T> p;
    p.setSize(40);
    // The joint 1 to the +x side of the path, for the fallback.
    for (uint32_t i = 0; i < 40; ++i)
        p.setOrientT(i, vectorOf<T>({T(1), T(0), T(0)}));

    for (uint32_t i = 0; i < 40; ++i)
        setZAxis(p, i, 1, 0, 0);
    // The axis along +x must give a heading of pi / 2 in every frame, the same direction as from
    // the path to the joint. The fallback of mode 0 would give -pi / 2, so a wrong choice would
    // show.
    p.compute();
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_NEAR(p.getRefTheta()[i], T(kPi / 2), T(1e-6));

    // A steady turn keeps growing past pi.
    for (uint32_t i = 0; i < 40; ++i)
        setTiltedAxis(p, i, kPi / 2, 0.2 * i);
    // The last heading is 0.2 * 39 = 7.8, more than a full turn. A bare arctangent would jump by 2
    // pi at frame 16, where the heading passes pi, so compute() has to carry the turn count from
    // frame to frame.
    p.compute();
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_NEAR(p.getRefTheta()[i], T(0.2 * i), T(1e-5)) << i;

    // 80 degrees from the vertical is a heading of its own, 15 degrees is not.
    setTiltedAxis(p, 0, degrees(80), 2.0);
    setTiltedAxis(p, 1, degrees(15), 2.0);
    // The fallback for frame 1 is -pi / 2, which is 3.57 away from the 2.0 of frame 0. One turn up
    // it is 4.71, only 2.71 away, so that value is kept.
    p.compute();
    EXPECT_NEAR(p.getRefTheta()[0], T(2.0), T(1e-5));
    // Pointing up with mode 0: from the joint to the path (-pi/2), a turn up
    // to stay next to the frame before.
    EXPECT_NEAR(p.getRefTheta()[1], T(1.5 * kPi), T(1e-5));
}

TYPED_TEST(OrientationProjectorTest, FallbackDirection)
{
    using T = TypeParam;
    struct Case {
        double axisY; // +1 up, -1 down
        uint32_t mode;
        double heading; // +pi/2 path to joint, -pi/2 joint to path
    };
    // Modes 0 and 1 are opposites, and both reverse when the axis points down instead of up. Mode
    // 2 ignores the sign of the axis and takes path to joint in both cases.
    const std::vector<Case> cases = {
        {1, 0, -kPi / 2}, {1, 1, kPi / 2}, {-1, 0, kPi / 2}, {-1, 1, -kPi / 2}, {1, 2, kPi / 2}, {-1, 2, kPi / 2},
    };
    for (const Case& c : cases) {
        XOrientationProjector<T> p;
        // The mode is set through the text reader. The offset 0 0 0 1 is the identity quaternion,
        // with w last, so it leaves the axis alone. The closing newline matters: read() refuses a
        // text that stops right after the mode.
        std::istringstream text("Hips offsetR 0 0 0 1 orientSourceTol 0.35 orientSourceMode " + std::to_string(c.mode) +
                                "\n");
        ASSERT_TRUE(p.read(text));
        p.setSize(1);
        setZAxis(p, 0, 0, c.axisY, 0);
        // From path to joint is (2, 1, 0). The height difference of 1 plays no part in the
        // heading, which is pi / 2 for this direction and -pi / 2 for the reverse.
        p.setOrientT(0, vectorOf<T>({T(3), T(1), T(2)}));
        p.setPathT(0, vectorOf<T>({T(1), T(0), T(2)}));
        p.compute();
        EXPECT_NEAR(p.getRefTheta()[0], T(c.heading), T(1e-6)) << c.axisY << " mode " << c.mode;
    }
}

TYPED_TEST(OrientationProjectorTest, OffsetTurnsTheAxis)
{
    using T = TypeParam;
    XOrientationProjector<T> p;
    p.setSize(1);
    // Without the offset this axis would give heading 0, so the pi / 2 expected below can only
    // come from the offset.
    setZAxis(p, 0, 0, 0, 1);
    // A quarter turn about y takes +z to +x.
    KQP::Matrix<T> offset = testutil::matrixOf<T>({{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}});
    p.setOrientOffsetR(offset);
    p.compute();
    EXPECT_NEAR(p.getRefTheta()[0], T(kPi / 2), T(1e-6));
}

TYPED_TEST(OrientationProjectorTest, Interpolation)
{
    using T = TypeParam;
    XOrientationProjector<T> p;
    p.setSize(5);
    // The headings are set directly and compute() is not called, so only the interpolation is
    // tested. Their uneven steps make neighbouring slopes differ.
    p.setRefTheta(vectorOf<T>({T(0.5), T(1), T(2), T(4), T(8)}));
    struct Case {
        T t, expected;
    };
    // Between samples the value is linear: 2.25 gives 0.75 * 2 + 0.25 * 4 = 2.5. Times before the
    // first or after the last frame take the end value, and a time that is not a number takes the
    // first.
    const std::vector<Case> cases = {{T(2.25), T(0.75 * 2 + 0.25 * 4)},
                                     {T(-1), T(0.5)},
                                     {T(5), T(8)},
                                     {T(0), T(0.5)},
                                     {T(4), T(8)},
                                     {T(1.5), T(1.5)},
                                     {std::numeric_limits<T>::quiet_NaN(), T(0.5)}};
    for (const Case& c : cases)
        EXPECT_NEAR(p.getRefTheta(c.t), c.expected, T(1e-6)) << c.t;

    struct Rate {
        T t, expected;
    };
    // At frame 2 the rate is the central difference (4 - 1) / 2 = 1.5, and at 2.5 it is the mean
    // of 1.5 and 3. In the first and last intervals the rate of the nearest inner frame holds:
    // 0.75 at 0.5 and 3 at 3.5. Outside the track it is the one-sided step, 0.5 or 4.
    const std::vector<Rate> rates = {{T(-1), T(0.5)},   {T(0.5), T(0.75)}, {T(2), T(1.5)},
                                     {T(2.5), T(2.25)}, {T(3.5), T(3)},    {T(9), T(4)}};
    for (const Rate& r : rates)
        EXPECT_NEAR(p.getRefThetaDt(r.t), r.expected, T(1e-6)) << r.t;

    for (uint32_t i = 0; i < 5; ++i)
        p.setPathV(i, vectorOf<T>({T(i), T(0), T(i * i)}));
    KQP::Vector<T> v(3);
    // The z values are squares, so linear interpolation shows: at 2.25 it gives 5.25, where the
    // square itself would be 5.0625.
    p.getPathV(T(2.25), v);
    EXPECT_NEAR(v[0], T(2.25), T(1e-6));
    EXPECT_NEAR(v[2], T(0.75 * 4 + 0.25 * 9), T(1e-5));
    p.getPathDV(T(2), v);
    EXPECT_NEAR(v[2], T((9 - 1) / 2.0), T(1e-6));
    // In the first interval getPathDV() takes the one-sided step 1 - 0 = 1. This differs from
    // getRefThetaDt(), which uses the central difference of frame 1 at the same time.
    p.getPathDV(T(0.5), v);
    EXPECT_NEAR(v[2], T(1), T(1e-6));
}

TYPED_TEST(OrientationProjectorTest, BlendingTargets)
{
    using T = TypeParam;
    XOrientationProjector<T> p;
    struct Case {
        const char* name;
        T frame, in, out, value;
        std::vector<std::pair<uint32_t, T>> rows; // rows that change, and their new values
    };
    const T five = T(degrees(5));
    // The track is 0 and the target 1, so each expected value is the blend weight itself. It falls
    // linearly with distance: for a target at 10.5 with an out span of 3, row 11 gets 1 - 0.5 / 3
    // = 5/6. A span of 0 leaves its side untouched, and with both at 0 even the target row stays
    // as it was. A target off the track still reaches the rows within its span.
    const std::vector<Case> cases = {
        {"both 0", T(10), T(0), T(0), T(1), {}},
        {"out 3", T(10), T(0), T(3), T(1), {{10, T(1)}, {11, T(2.0 / 3)}, {12, T(1.0 / 3)}}},
        {"out 3 at 10.5", T(10.5), T(0), T(3), T(1), {{11, T(5.0 / 6)}, {12, T(0.5)}, {13, T(1.0 / 6)}}},
        {"in 2", T(10), T(2), T(0), T(1), {{9, T(0.5)}, {10, T(1)}}},
        {"before the track", T(-2), T(0), T(3), T(1), {{0, T(1.0 / 3)}}},
        {"after the track", T(21), T(3), T(0), T(1), {{19, T(1.0 / 3)}}},
        {"far after", T(1e9), T(3), T(3), T(1), {}},
        {"far before", T(-1e9), T(3), T(3), T(1), {}},
        {"undefined", std::numeric_limits<T>::quiet_NaN(), T(3), T(3), T(1), {}},
    };
    for (const Case& c : cases) {
        KQP::Matrix<T> x(20, 1, T(0));
        p.blend(x, vectorOf<T>({c.in}), vectorOf<T>({c.out}), vectorOf<T>({c.frame}), KQP::Matrix<T>(1, 1, c.value));
        // Every row is compared, with 0 expected unless the case lists it, so a blend that spills
        // beyond its span fails too.
        for (uint32_t r = 0; r < 20; ++r) {
            T expected = T(0);
            for (const auto& row : c.rows)
                if (row.first == r)
                    expected = row.second;
            EXPECT_NEAR(x.element(r), expected, T(1e-6)) << c.name << " row " << r;
        }
    }
    // 350 degrees against a track at 5 degrees takes the short way, to -10.
    KQP::Matrix<T> x(20, 1, five);
    // Row 9 has weight 0.5 and lands halfway between 5 and -10 degrees, at -2.5. Row 8 is the full
    // span of 2 away, so its weight is 0 and it keeps 5 degrees.
    p.blend(x, vectorOf<T>({T(2)}), vectorOf<T>({T(0)}), vectorOf<T>({T(10)}), KQP::Matrix<T>(1, 1, T(degrees(350))));
    EXPECT_NEAR(x.element(10), T(degrees(-10)), T(1e-5));
    EXPECT_NEAR(x.element(9), T(degrees(-2.5)), T(1e-5));
    EXPECT_NEAR(x.element(8), five, T(1e-6));
}

TYPED_TEST(OrientationProjectorTest, TargetsIntoWorldHeadings)
{
    using T = TypeParam;
    XOrientationProjector<T> p;
    p.setSize(10);
    for (uint32_t i = 0; i < 10; ++i)
        p.setPathV(i, vectorOf<T>({T(1), T(0), T(0)}));
    // The joint's headings are 0.3 while the path runs along +x, heading pi / 2. The two differ so
    // that the results show which one a target was measured from.
    p.getRefTheta().set(T(0.3));
    XFilterConstraintFlags local;
    local.setCoordFrameFlag(true);
    // Only the first and last targets are relative to the path. Their values are added to pi / 2.
    // The last one has a frame far past the track and still gets the path heading.
    KQP::Vector<int> flags = vectorOf<int>({int(local.getFlags()), 0, 0, int(local.getFlags())});
    // The third entry constrains a derivative, not a heading, so its 7 must come through unchanged
    // although it exceeds a full turn. The second is a heading in world space and only loses its
    // extra turn, which brings it to 0.1, near the 0.3 of the track.
    KQP::Vector<int> ders = vectorOf<int>({0, 0, 1, 0});
    KQP::Vector<T> frames = vectorOf<T>({T(2), T(4), T(5), T(1e9)});
    KQP::Matrix<T> values(4, 1);
    values.element(0) = T(0);
    values.element(1) = T(2 * kPi + 0.1);
    values.element(2) = T(7);
    values.element(3) = T(-0.2);
    p.constsLocalToWS(flags, ders, frames, values);
    EXPECT_NEAR(values.element(0), T(kPi / 2), T(1e-6));
    EXPECT_NEAR(values.element(1), T(0.1), T(1e-5));
    EXPECT_EQ(values.element(2), T(7));
    EXPECT_NEAR(values.element(3), T(kPi / 2 - 0.2), T(1e-6));
}

TYPED_TEST(OrientationProjectorTest, TextRoundTrip)
{
    using T = TypeParam;
    XOrientationProjector<T> p;
    std::istringstream text("Hips\noffsetR 0 0.70710678 0 0.70710678\norientSourceTol 0.2\norientSourceMode 2\n");
    ASSERT_TRUE(p.read(text));
    // The quaternion has equal y and w, a quarter turn about y. Its matrix carries +z to +x, as
    // the offset in OffsetTurnsTheAxis does.
    EXPECT_NEAR(p.getOrientOffsetR().element(0, 2), T(1), T(1e-6));
    EXPECT_NEAR(p.getOrientOffsetR().element(2, 0), T(-1), T(1e-6));

    std::ostringstream out;
    ASSERT_TRUE(p.write(out, "  "));
    XOrientationProjector<T> back;
    std::istringstream in(out.str());
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.getOrientName(), "Hips");
    EXPECT_EQ(back.getSourceOrientTol(), T(0.2));
    EXPECT_EQ(back.getSourceOrientMode(), 2u);
    for (uint32_t k = 0; k < 9; ++k)
        EXPECT_NEAR(back.getOrientOffsetR().element(k), p.getOrientOffsetR().element(k), T(1e-6));
    // With a name present twice the first index is returned, and -1 stands for a name that is not
    // in the list.
    EXPECT_EQ(back.findOrientNameIn({"Spine", "Hips", "Hips"}), 1);
    EXPECT_EQ(back.findOrientNameIn({"Spine"}), -1);

    // A quaternion of another length gives its rotation (a longer one once
    // scaled the matrix, and each write and read changed it again).
    XOrientationProjector<T> longer;
    // This quaternion has length 4, and dividing by it gives the 0.7071 of the first text, so both
    // must yield the same matrix.
    std::istringstream longerText("Hips offsetR 0 2.8284271 0 2.8284271 orientSourceTol 0.2 orientSourceMode 2\n");
    ASSERT_TRUE(longer.read(longerText));
    for (uint32_t k = 0; k < 9; ++k)
        EXPECT_NEAR(longer.getOrientOffsetR().element(k), p.getOrientOffsetR().element(k), T(1e-6)) << k;

    // An empty name is written quoted and reads back empty (it once left an
    // empty line, and the reader took "offsetR" for the name).
    XOrientationProjector<T> unnamed;
    std::ostringstream empty;
    ASSERT_TRUE(unnamed.write(empty, ""));
    XOrientationProjector<T> fromEmpty;
    // The name starts as "x", so an empty name afterwards proves that read() replaced it.
    fromEmpty.setOrientName("x");
    std::istringstream emptyIn(empty.str());
    CapturedStderr err;
    EXPECT_TRUE(fromEmpty.read(emptyIn)) << empty.str();
    EXPECT_EQ(fromEmpty.getOrientName(), "");
    EXPECT_EQ(err.text(), "");

    struct Bad {
        const char* text;
        const char* error;
    };
    // Only the misspelt keyword prints a message; the other texts are refused silently. Four zeros
    // have no length to divide by, and nan or inf gives no usable length either. The last text is
    // complete except for its newline.
    const std::vector<Bad> bad = {
        {"Hips offsetR 0 0 0 1 orientSourceTal 0.2 orientSourceMode 1\n",
         "XOrientationProjector.read(): Bad token - expecting orientSourceTol found orientSourceTal\n"},
        {"Hips offsetR 0 0 x 1 orientSourceTol 0.2 orientSourceMode 1\n", ""},
        // An offset that is no rotation.
        {"Hips offsetR 0 0 0 0 orientSourceTol 0.2 orientSourceMode 1\n", ""},
        {"Hips offsetR 0 nan 0 1 orientSourceTol 0.2 orientSourceMode 1\n", ""},
        {"Hips offsetR 0 inf 0 1 orientSourceTol 0.2 orientSourceMode 1\n", ""},
        {"Hips offsetR 0 0 0 1 orientSourceTol 0.2 orientSourceMode 1", ""},
    };
    for (const Bad& b : bad) {
        XOrientationProjector<T> q;
        std::istringstream badIn(b.text);
        CapturedStderr badErr;
        EXPECT_FALSE(q.read(badIn)) << b.text;
        EXPECT_EQ(badErr.text(), b.error) << b.text;
    }
}

} // namespace KQXMotionFilter::OrientationProjectorTest
