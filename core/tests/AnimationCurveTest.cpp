// The animation curve handle: its accessors against the node's stored
// attributes, key lookups by input and position, evaluation through the
// node, and the cyclic continuity of angle keys.

#include "core/tests/AnimationFixture.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"

#include <cmath>
#include <limits>

namespace KQX::test {
namespace animation_curve_test {
class AnimationCurveTest : public AnimationFixture {};

// Every accessor reads the attribute at its position, under the name that
// files and scripts see (several differ from the accessor's).
TEST_F(AnimationCurveTest, AccessorsReadTheStoredAttributes)
{
    struct Row {
        XAttribute (XAnimation::*accessor)() const;
        int position;
        const wchar_t* storedName;
    };
    // The positions run from 8 to 34 without a gap, so inserting or reordering an attribute in the
    // node makes rows fail here.
    const Row rows[] = {
        {&XAnimation::OutputMode, 8, L"OutputMode"},
        {&XAnimation::InputValue, 9, L"InputValue"},
        {&XAnimation::InputValuesArray, 10, L"InputValuesArray"},
        {&XAnimation::OutputValue, 11, L"OutputValue"},
        {&XAnimation::OutputValuesArray, 12, L"OutputValuesArray"},
        {&XAnimation::OutputValueQuat, 13, L"OutputValueQuat"},
        {&XAnimation::OutputValueEulerX, 14, L"OutputValueEulerX"},
        {&XAnimation::OutputValueEulerY, 15, L"OutputValueEulerY"},
        {&XAnimation::OutputValueEulerZ, 16, L"OutputValueEulerZ"},
        {&XAnimation::InputUnits, 17, L"InputUnits"},
        {&XAnimation::OutputUnits, 18, L"OutputUnits"},
        {&XAnimation::PreExtrapolation, 19, L"PreInfinity"},
        {&XAnimation::PostExtrapolation, 20, L"PostInfinity"},
        {&XAnimation::IsCurveSampled, 21, L"IsCurveSampled"},
        {&XAnimation::KeyframeMinX, 22, L"KeyframeMinX"},
        {&XAnimation::KeyframeMaxX, 23, L"KeyframeMaxX"},
        {&XAnimation::KeyframeMinY, 24, L"KeyframeMinY"},
        {&XAnimation::KeyframeMaxY, 25, L"KeyframeMaxY"},
        {&XAnimation::KeyframeInputValues, 26, L"KeyframeXArray"},
        {&XAnimation::KeyframeOutputValues, 27, L"KeyframeYArray"},
        {&XAnimation::KeyframeOutputValuesQuat, 28, L"KeyframeYArrayQuat"},
        {&XAnimation::KeyframeInTangentsX, 29, L"KeyframeInTangentX"},
        {&XAnimation::KeyframeInTangentsY, 30, L"KeyframeInTangentY"},
        {&XAnimation::KeyframeOutTangentsX, 31, L"KeyframeOutTangentX"},
        {&XAnimation::KeyframeOutTangentsY, 32, L"KeyframeOutTangentY"},
        {&XAnimation::KeyframeInterpolations, 33, L"KeyframeInterpolationArray"},
        {&XAnimation::KeyframeContinuities, 34, L"KeyframeContinuityArray"},
    };
    const XAnimation curve = makeCurve({});
    ASSERT_TRUE(curve.IsValid());
    // One more than the last position in the table, so no attribute follows the ones listed.
    EXPECT_EQ(curve.AttributeCount(), 35);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        const XAttribute attribute = (curve.*row.accessor)();
        EXPECT_EQ(attribute.Index(), row.position);
        EXPECT_EQ(attribute.Name(), row.storedName);
    }
    EXPECT_EQ(&curve.Scene(), &scene());
    // An empty handle answers the shared undefined scene, compared here by address.
    EXPECT_EQ(&XAnimation().Scene(), &XScene::Undefined);
}

TEST_F(AnimationCurveTest, KeysAreFoundByInputAndPositionInArrayOrder)
{
    // The keys are stored out of order on purpose. Positions count by rising input: input 0 is at
    // array index 1, input 1 at index 2 and input 2 at index 0.
    const XAnimation curve = makeCurve({2, 0, 1});
    struct Case {
        int position;
        int attributeIndex;
    };
    // The last two rows lie just outside the positions 0 to 2 and must give an invalid key with
    // index -1.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{-1, -1}, Case{3, -1}}) {
        SCOPED_TRACE(c.position);
        const XKeyframe key = curve.Keyframe(c.position);
        EXPECT_EQ(key.AttributeIndex(), c.attributeIndex);
        EXPECT_EQ(key.IsValid(), c.attributeIndex >= 0);
    }
    // The type of the argument picks the look-up: a float is an input, an int is a position.
    EXPECT_EQ(curve.Keyframe(2.0f).AttributeIndex(), 0);
    // An input must match a key exactly; 1.5 lies between two keys and finds neither.
    EXPECT_FALSE(curve.Keyframe(1.5f).IsValid());

    // Equal inputs: either position finds the first in array order.
    const XAnimation twins = makeCurve({1, 5, 1}, {10, 50, 11});
    EXPECT_EQ(twins.Keyframe(0).AttributeIndex(), 0);
    EXPECT_EQ(twins.Keyframe(1).AttributeIndex(), 0);
    EXPECT_EQ(twins.Keyframe(1.0f).OutputValue(), 10.0f);
    // The second key at input 1 can still be reached by its array index, but it reports the
    // position of the first.
    EXPECT_EQ(twins.KeyframeByAttributeIndex(2).Index(), 0);

    const XAnimation empty = makeCurve({});
    EXPECT_EQ(empty.KeyframeCount(), 0);
    EXPECT_FALSE(empty.Keyframe(0.0f).IsValid());
    EXPECT_FALSE(empty.Keyframe(0).IsValid());
}

TEST_F(AnimationCurveTest, EvaluationGoesThroughTheNodeForFloatCurvesOnly)
{
    XAnimation curve = makeCurve({0, 2}, {0, 4});
    // Halfway between the keys (0, 0) and (2, 4) the linear value is 2.
    EXPECT_FLOAT_EQ(curve.Interpolate(1.0f), 2.0f);
    float handle = 0.0f;
    EXPECT_FALSE(curve.GetInputTangentControlPoint(0, handle)) << "the first key has no in-control point";
    EXPECT_TRUE(curve.GetOutputTangentControlPoint(0, handle));

    KQutils::Vector<KQutils::KQPoint2D> points;
    curve.CurvePoints(points, 0.01f, 0.01f);
    const std::size_t once = points.size();
    // Without this the size check below would also pass for an empty list, as twice 0 is 0.
    ASSERT_GT(once, 0u);
    curve.CurvePoints(points, 0.01f, 0.01f);
    EXPECT_EQ(points.size(), 2 * once) << "the list is appended to, never cleared";

    XAnimation rotation = makeRotationCurve();
    {
        // The inner scope ends the change block before the curve is evaluated.
        XChangeBlock block(scene(), L"key");
        rotation.SetKeyframe(0.0f, XQuaternion(0, 0, 0.38268343f, 0.9238795f));
    }
    // The key holds a turn of 45 degrees about Z, yet the float evaluation answers 0 because the
    // curve stores quaternions.
    EXPECT_EQ(rotation.Interpolate(0.0f), 0.0f);
    EXPECT_EQ(rotation.PreGradient(), 0.0f);
    EXPECT_EQ(XAnimation().Interpolate(1.0f), 0.0f);
}

class CyclicContinuityTest : public AnimationFixture {
protected:
    /// An angular curve whose key 0 has the output `previous`.
    XAnimation angleCurve(float previous)
    {
        XAnimation curve = makeCurve({0, 1}, {previous, 0});
        XChangeBlock block(scene(), L"units");
        // The wrap applies to angular curves only, so without this unit the values would come back
        // unchanged.
        curve.OutputUnits().SetInteger(sg::UnitAngular);
        return curve;
    }
};

TEST_F(CyclicContinuityTest, AnglesMoveIntoTheHalfOpenTurnAroundThePreviousKey)
{
    struct Case {
        float value, expected;
    };
    XAnimation degrees = angleCurve(170.0f);
    // Around 170 the allowed range is above -10 and up to 350. So -170 gains one turn and becomes
    // 190, and 530 loses one and becomes 170. The upper end 350 stays, while the excluded lower
    // end -10 moves up to 350. The last value is 1000 turns and 5 degrees past 170 and ends at
    // 175.
    for (const Case c : {Case{-170, 190}, Case{530, 170}, Case{100, 100}, Case{350, 350}, Case{-10, 350},
                         Case{170 + 360 * 1000 + 5, 175}}) {
        SCOPED_TRACE(c.value);
        float value = c.value;
        degrees.EnsureCyclicContinuity(1, value, sg::AngleDegrees);
        EXPECT_FLOAT_EQ(value, c.expected);
    }

    float radians = -3.0f;
    // Without a unit argument the angles are radians. Around 3 the range runs from about -0.14 to
    // 6.14, so -3 gains one turn and becomes about 3.28.
    angleCurve(3.0f).EnsureCyclicContinuity(1, radians);
    EXPECT_FLOAT_EQ(radians, -3.0f + 2.0f * 3.1415927f);
}

// Regression: the wrap used to step one turn at a time, which never ends
// for an infinite value and takes ages for a huge one.
TEST_F(CyclicContinuityTest, HugeAndNonFiniteValuesFinishAtOnce)
{
    XAnimation degrees = angleCurve(170.0f);
    // Neighbouring floats at this size lie far more than 360 apart, so subtracting single turns
    // would not change the value. No exact angle can be expected either, and only the range is
    // checked.
    float huge = 1e30f;
    degrees.EnsureCyclicContinuity(1, huge, sg::AngleDegrees);
    EXPECT_GT(huge, -10.0f);
    EXPECT_LE(huge, 350.0f);

    for (const float odd : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
        float value = odd;
        degrees.EnsureCyclicContinuity(1, value, sg::AngleDegrees);
        // NaN is unequal to itself, so it needs a test of its own.
        EXPECT_TRUE(value == odd || (std::isnan(odd) && std::isnan(value))) << "left unchanged";
    }
}

TEST_F(CyclicContinuityTest, OnlyAngularCurvesFromTheSecondKeyAreTouched)
{
    // One variable serves both calls, since neither may change it. A wrap around 170 would turn
    // 530 into 170.
    float value = 530.0f;
    makeCurve({0, 1}, {170, 0}).EnsureCyclicContinuity(1, value, sg::AngleDegrees);
    EXPECT_EQ(value, 530.0f) << "no angular output";
    // This curve is angular, so only the index keeps the value from being wrapped.
    angleCurve(170.0f).EnsureCyclicContinuity(0, value, sg::AngleDegrees);
    EXPECT_EQ(value, 530.0f) << "no key before index 0";
}

} // namespace animation_curve_test
} // namespace KQX::test
