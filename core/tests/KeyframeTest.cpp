// The keyframe handle: reading and writing one key of a curve, moving,
// scaling and snapping it, creating and deleting keys, and the neutral
// answers of a rotation key.

#include "core/tests/AnimationFixture.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"

#include <memory>

namespace KQX::test {
namespace keyframe_test {
class KeyframeTest : public AnimationFixture {};

TEST_F(KeyframeTest, UnboundKeyframesAreNotValid)
{
    const XKeyframe key;
    EXPECT_EQ(key.AttributeIndex(), -1);
    EXPECT_EQ(key.ObjectID(), 0);
    EXPECT_FALSE(key.IsValid());

    const XAnimation curve = makeCurve({1});
    // Even with a real curve's id the definition has no key index to give, so the handle stays
    // unbound. The unique_ptr takes over the raw pointer and deletes it.
    const std::unique_ptr<XObject> made(XKeyframe::Definition.CreateObject(scene(), curve.ObjectID()));
    const auto* keyframe = dynamic_cast<const XKeyframe*>(made.get());
    ASSERT_NE(keyframe, nullptr);
    EXPECT_EQ(keyframe->AttributeIndex(), -1) << "the definition binds nothing";
    EXPECT_FALSE(keyframe->IsValid());
}

TEST_F(KeyframeTest, CreateGrowsEveryArrayWithZeroTangents)
{
    const XAnimation curve = makeCurve({0, 1, 2}, {0, 1, 2});
    // The handle names the curve but no key yet. Create adds one and binds the handle to it, so
    // the index becomes 3, the old key count.
    XKeyframe key(curve);
    {
        XChangeBlock block(scene(), L"create");
        key.Create(3.0f, 9.0f, XAnimation::SplineInterpolation, XAnimation::LinearCoupledContinuity);
    }
    EXPECT_EQ(key.AttributeIndex(), 3);
    EXPECT_TRUE(key.IsValid());
    for (const XAttribute& array :
         {curve.KeyframeInputValues(), curve.KeyframeOutputValues(), curve.KeyframeInTangentsX(),
          curve.KeyframeInTangentsY(), curve.KeyframeOutTangentsX(), curve.KeyframeOutTangentsY(),
          curve.KeyframeInterpolations(), curve.KeyframeContinuities()})
        EXPECT_EQ(array.ArraySize(), 4) << array.Name();
    // The row holds input, output, interpolation and continuity, then the in and out tangents as
    // x, y pairs. Both enum choices are stored here as 2.
    EXPECT_EQ(keys(curve)[3], (KeyRow{3, 9, 2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(key.Interpolation(), L"spline");
    EXPECT_EQ(key.Continuity(), L"linearCoupled");
}

TEST_F(KeyframeTest, MoveScaleAndSnapChangeInputAndOutputOnly)
{
    const XAnimation curve = makeCurve({10}, {5});
    XKeyframe key = curve.Keyframe(0);
    XChangeBlock block(scene(), L"edit");
    // Nonzero tangents are set first, so the full-row checks below would show a move or a snap
    // disturbing them.
    key.SetInTangentX(-1).SetOutTangentX(1);

    key.Move(1, 2);
    EXPECT_EQ(keys(curve)[0], (KeyRow{11, 7, 1, 1, -1, 0, 1, 0}));

    // Scaling works about a pivot: input (12 - 10) * 2 + 10 = 14, output (7 - 0) * 1 + 0 = 7.
    key.SetInputValue(12).Scale(2, 1, 10, 0);
    EXPECT_EQ(key.InputValue(), 14.0f);
    EXPECT_EQ(key.OutputValue(), 7.0f);

    struct Case {
        float input, snapped;
    };
    // Snapping goes to the nearest whole frame, also below zero: -0.6 becomes -1, where cutting
    // off the fraction would give 0.
    for (const Case c : {Case{2.49f, 2}, Case{2.51f, 3}, Case{-0.6f, -1}}) {
        SCOPED_TRACE(c.input);
        key.SetInputValue(c.input).SnapToFrame();
        EXPECT_EQ(keys(curve)[0], (KeyRow{c.snapped, 7, 1, 1, -1, 0, 1, 0}));
    }
}

TEST_F(KeyframeTest, DeletingCloseTheGapAndInvalidatesTheLastIndex)
{
    const XAnimation curve = makeCurve({0, 1, 2}, {10, 11, 12});
    // A handle keeps an index and does not follow its key. Once the middle key is deleted, index 2
    // lies past the end, while the key it named, with output 12, answers at index 1.
    const XKeyframe last = curve.KeyframeByAttributeIndex(2);
    ASSERT_TRUE(last.IsValid());
    {
        XChangeBlock block(scene(), L"delete");
        curve.KeyframeByAttributeIndex(1).Delete();
    }
    EXPECT_FALSE(last.IsValid());
    EXPECT_EQ(inputs(curve), (std::vector<float>{0, 2}));
    EXPECT_EQ(curve.KeyframeByAttributeIndex(1).OutputValue(), 12.0f);
    EXPECT_EQ(curve.KeyframeInTangentsY().ArraySize(), 2);
}

TEST_F(KeyframeTest, RotationKeysAnswerNeutralValuesAndKeepTheirQuaternion)
{
    XAnimation curve = makeRotationCurve();
    const XQuaternion turn(0, 0, 0.38268343f, 0.9238795f);
    XChangeBlock block(scene(), L"rotation");
    XKeyframe key = curve.CreateKeyframe(2.0f, turn);
    ASSERT_TRUE(key.IsValid());
    EXPECT_EQ(curve.KeyframeOutputValuesQuat().ArraySize(), 1);
    EXPECT_EQ(curve.KeyframeOutputValues().ArraySize(), 0) << "the float arrays stay as they were";

    // Only the input part of Move takes effect: 2 + 1 = 3. The output write, the interpolation and
    // the output offset 5 are ignored.
    key.SetOutputValue(3.0f).SetInterpolation(2).Move(1, 5);
    EXPECT_EQ(key.InputValue(), 3.0f) << "a rotation key moves in input only";
    EXPECT_EQ(key.OutputValue(), 0.0f);
    EXPECT_EQ(key.Interpolation(), L"");
    EXPECT_EQ(key.InterpolationIndex(), 0);
    EXPECT_EQ(key.ContinuityIndex(), 1);
    EXPECT_FLOAT_EQ(key.OutputQuatValue().Z(), turn.Z());
    EXPECT_FLOAT_EQ(key.OutputQuatValue().W(), turn.W());

    const XQuaternion half(0, 1, 0, 0);
    key.SetOutputValueQuat(half);
    EXPECT_FLOAT_EQ(key.OutputQuatValue().Y(), 1.0f);

    XKeyframe floatKey = makeCurve({0}, {1}).Keyframe(0);
    floatKey.SetOutputValueQuat(half);
    // The W of half is 0, so reading 1 shows that the write was ignored.
    EXPECT_FLOAT_EQ(floatKey.OutputQuatValue().W(), 1.0f) << "a float key has no rotation to write";
}

} // namespace keyframe_test
} // namespace KQX::test
