// Editing animation curves: setting, creating and editing single keys with
// their default interpolation and continuity, and deleting, moving,
// scaling and snapping keys over input and position ranges.

#include "core/tests/AnimationFixture.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"

#include <functional>
#include <memory>

namespace KQX::test {
namespace animation_editing_test {
// Keeps one change block open for the whole of each test, so the edits in the test bodies need no
// block of their own.
class AnimationEditingTest : public AnimationFixture {
protected:
    void SetUp() override
    {
        // The fixture must be set up first, because the block is opened on its scene.
        AnimationFixture::SetUp();
        block = std::make_unique<XChangeBlock>(scene(), L"edit");
    }
    void TearDown() override
    {
        // The block is closed while the scene it was opened on still exists, before the fixture is
        // torn down.
        block.reset();
        AnimationFixture::TearDown();
    }
    std::unique_ptr<XChangeBlock> block;
};

TEST_F(AnimationEditingTest, SingleKeysTakeTheirFamilysDefaults)
{
    XAnimation curve = makeCurve({});
    curve.SetKeyframe(1.0f, 5.0f);
    // A second call at the same input overwrites the key, so the count stays at 1 and the output
    // becomes 6.
    const XKeyframe set = curve.SetKeyframe(1.0f, 6.0f);
    EXPECT_EQ(curve.KeyframeCount(), 1);
    EXPECT_EQ(set.OutputValue(), 6.0f);
    EXPECT_EQ(set.Interpolation(), L"linear");
    EXPECT_EQ(set.Continuity(), L"linear");

    // Creating a key gives it other defaults than setting one: constant and broken instead of
    // linear and linear.
    const XKeyframe created = curve.CreateKeyframe(2.0f, 7.0f);
    EXPECT_EQ(created.OutputValue(), 7.0f);
    EXPECT_EQ(created.Interpolation(), L"constant");
    EXPECT_EQ(created.Continuity(), L"broken");
    EXPECT_EQ(curve.CreateKeyframe(2.0f, 8.0f).OutputValue(), 7.0f) << "an existing key is answered unchanged";
    EXPECT_EQ(curve.KeyframeCount(), 2);

    // Editing needs an existing key. There is none at input 3, so the result is invalid and no key
    // is added.
    EXPECT_FALSE(curve.EditKeyframe(3.0f, 1.0f).IsValid());
    // The int 1 is a position, here the key at input 2. It moves to 2.5 and keeps its constant
    // interpolation.
    const XKeyframe edited = curve.EditKeyframe(1, 2.5f, 9.0f);
    EXPECT_EQ(edited.InputValue(), 2.5f) << "by position the input is written too";
    EXPECT_EQ(edited.Interpolation(), L"constant");
    const XKeyframe byIndex = curve.EditKeyframeByAttributeIndex(0, 0.5f, 1.0f);
    EXPECT_EQ(byIndex.Interpolation(), L"linear");
    EXPECT_EQ(inputs(curve), (std::vector<float>{0.5f, 2.5f}));

    XAnimation rotation = makeRotationCurve();
    EXPECT_FALSE(rotation.SetKeyframe(1.0f, 5.0f).IsValid()) << "float keys only on float curves";
    EXPECT_FALSE(curve.SetKeyframe(1.0f, XQuaternion()).IsValid());
    EXPECT_EQ(rotation.KeyframeCount(), 0);
    // The overload without an input takes the scene's current time, so the key lands at 1.5.
    scene().SceneSettings().Time().SetFloat(1.5f);
    EXPECT_EQ(rotation.SetKeyframe(XQuaternion()).InputValue(), 1.5f) << "at the scene's time";
}

TEST_F(AnimationEditingTest, RangesAreInclusiveAndEmptyWhenReversed)
{
    struct Case {
        const char* label;
        std::function<void(XAnimation&)> edit;
        std::vector<float> left;
    };
    // Input, position and array index are the same number for each key here, so all the ways to
    // name a range can share one set of expectations.
    const std::vector<float> all{0, 1, 2, 3, 4};
    // Float arguments choose the overloads by input, int arguments those by position. Both ends
    // belong to the range, so 1 to 3 leaves 0 and 4. A position range that reaches outside, such
    // as 1 to 5 with the last key at 4, is refused as a whole and not cut to fit.
    const Case cases[] = {
        {"by input", [](XAnimation& c) { c.DeleteKeyframes(1.0f, 3.0f); }, {0, 4}},
        {"by input reversed", [](XAnimation& c) { c.DeleteKeyframes(3.0f, 1.0f); }, all},
        {"by position", [](XAnimation& c) { c.DeleteKeyframes(1, 3); }, {0, 4}},
        {"by position reversed", [](XAnimation& c) { c.DeleteKeyframes(3, 1); }, all},
        {"position outside", [](XAnimation& c) { c.DeleteKeyframes(1, 5); }, all},
        {"one input", [](XAnimation& c) { c.DeleteKeyframe(2.0f); }, {0, 1, 3, 4}},
        {"one position", [](XAnimation& c) { c.DeleteKeyframe(4); }, {0, 1, 2, 3}},
        {"by index", [](XAnimation& c) { c.DeleteKeyframesByAttributeIndex(0, 1); }, {2, 3, 4}},
        {"one index outside", [](XAnimation& c) { c.DeleteKeyframeByAttributeIndex(5); }, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row edits a fresh curve, so no deletion carries over to the next row.
        XAnimation curve = makeCurve(all);
        c.edit(curve);
        EXPECT_EQ(inputs(curve), c.left);
    }
}

TEST_F(AnimationEditingTest, MovesScalesAndSnapsReachEachKeyInRangeOnce)
{
    XAnimation moved = makeCurve({1, 2, 3});
    moved.MoveKeyframes(1.0f, 2.0f, 10.0f, 0.0f);
    EXPECT_EQ(inputs(moved), (std::vector<float>{11, 12, 3}));
    // Position 0 is the key with the lowest input. After the move above that is input 3 at array
    // index 2, which goes to input 4 and output 2.
    moved.MoveKeyframe(0, 1.0f, 2.0f);
    EXPECT_EQ(keys(moved)[2], (KeyRow{4, 2, 1, 1, 0, 0, 0, 0}));

    XAnimation scaled = makeCurve({1, 3, 20}, {5, 6, 7});
    // Inputs from 0 to 10 are doubled and outputs keep their value. The key at 1 moves to 2, still
    // inside the range; visiting it again would give 4. The key at 20 lies outside and stays.
    scaled.ScaleKeyframes(0.0f, 10.0f, 2.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(inputs(scaled), (std::vector<float>{2, 6, 20}));
    EXPECT_EQ(scaled.KeyframeByAttributeIndex(1).OutputValue(), 6.0f);

    XAnimation snapped = makeCurve({0.9f, 1.2f, 1.6f});
    // Inputs 0.9 and 1.2 both round to 1, while 1.6 is past the end of the range and waits for the
    // call by array index below.
    snapped.SnapKeyframes(0.0f, 1.5f);
    EXPECT_EQ(inputs(snapped), (std::vector<float>{1, 1, 1.6f})) << "two keys at one input stay two";
    snapped.SnapKeyframesByAttributeIndex(2, 2);
    EXPECT_EQ(inputs(snapped), (std::vector<float>{1, 1, 2}));
}

TEST_F(AnimationEditingTest, WholeCurveOperations)
{
    XAnimation curve = makeCurve({});
    // Three keys start at input 0 with a step of 0.5, all with output 1. The last two arguments
    // are the interpolation and continuity codes, which read back as the names checked below.
    curve.InitializeKeyframes(3, 0.0f, 0.5f, 1.0f, 2, 2);
    EXPECT_EQ(inputs(curve), (std::vector<float>{0, 0.5f, 1}));
    for (int i = 0; i < 3; ++i) {
        const XKeyframe key = curve.KeyframeByAttributeIndex(i);
        EXPECT_EQ(key.OutputValue(), 1.0f);
        EXPECT_EQ(key.Interpolation(), L"spline");
        EXPECT_EQ(key.Continuity(), L"linearCoupled");
    }

    // A count of 0 is ignored and the three keys stay.
    curve.SetKeyframeCount(0);
    EXPECT_EQ(curve.KeyframeCount(), 3);
    curve.SetKeyframeCount(5);
    // Growing the count resizes the tangent arrays along with the inputs.
    EXPECT_EQ(curve.KeyframeOutTangentsY().ArraySize(), 5);

    XAnimation rotation = makeRotationCurve();
    // Two keys from input 1 with a step of 1 lie at 1 and 2, so the look-up at 2 below finds the
    // second.
    rotation.InitializeKeyframes(2, 1.0f, 1.0f, XQuaternion(0, 1, 0, 0));
    EXPECT_EQ(rotation.KeyframeOutputValuesQuat().ArraySize(), 2);
    EXPECT_FLOAT_EQ(rotation.Keyframe(2.0f).OutputQuatValue().Y(), 1.0f);
    rotation.ClearAnimation();
    EXPECT_EQ(rotation.KeyframeOutputValuesQuat().ArraySize(), 0);
    EXPECT_EQ(rotation.KeyframeCount(), 0);
}

// Deleting a range rewrites each key array once instead of closing the gap
// key by key; both must leave the same keys in the same order.
TEST_F(AnimationEditingTest, RangeDeletionAgreesWithDeletingKeyByKey)
{
    // Unsorted inputs with 3 occurring twice. The range from 3 to 7 takes out array indices 0, 3,
    // 4 and 5, so the gaps are both single and adjacent, and 1, 9, 0, 8 remain in their old order.
    const std::vector<float> in{5, 1, 9, 3, 7, 3, 0, 8};
    const auto build = [&] {
        XAnimation curve = makeCurve(in);
        // The properties vary with the index, so an array that was closed up differently from the
        // others shows in the comparison.
        for (int i = 0; i < curve.KeyframeCount(); ++i)
            curve.KeyframeByAttributeIndex(i)
                .SetOutputValue(float(i) * 10)
                .SetInterpolation(i % 4)
                .SetContinuity(i % 3)
                .SetInTangentX(float(i))
                .SetOutTangentY(-float(i));
        return curve;
    };
    XAnimation fast = build();
    XAnimation slow = build();
    fast.DeleteKeyframes(3.0f, 7.0f);
    // Runs from the last key to the first, because a deletion shifts the later keys down. Going
    // upwards, deleting the first 3 would move the 7 into its place and the loop would step over
    // it.
    for (int i = slow.KeyframeCount() - 1; i >= 0; --i)
        if (const float x = slow.KeyframeInputValues().Float(i); x >= 3.0f && x <= 7.0f)
            slow.KeyframeByAttributeIndex(i).Delete();
    EXPECT_EQ(keys(fast), keys(slow));
    EXPECT_EQ(inputs(fast), (std::vector<float>{1, 9, 0, 8}));

    XAnimation rotation = makeRotationCurve();
    for (int i = 0; i < 4; ++i)
        rotation.CreateKeyframe(float(i), XQuaternion(0, 0, float(i), 1));
    rotation.DeleteKeyframes(1.0f, 2.0f);
    EXPECT_EQ(inputs(rotation), (std::vector<float>{0, 3}));
    // The quaternion outputs must shrink together with the inputs, or the remaining keys would
    // read the wrong rotations.
    EXPECT_EQ(rotation.KeyframeOutputValuesQuat().ArraySize(), 2);
    const XQuaternion kept = rotation.KeyframeByAttributeIndex(1).OutputQuatValue();
    // The key from input 3 is now at array index 1. Comparing with a quaternion built the same way
    // holds whether or not the values are normalised on the way.
    EXPECT_FLOAT_EQ(kept.Z(), XQuaternion(0, 0, 3, 1).Z());
}

using AnimationUndoTest = AnimationFixture;

// Uses the plain fixture, which has no change block held open by the test class, so the deletion
// has to form an undo step by itself.
TEST_F(AnimationUndoTest, ARangeDeletionIsOneUndoStep)
{
    XAnimation curve = makeCurve({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
    const std::vector<KeyRow> before = keys(curve);
    XSceneGraph& graph = *scene().SceneGraph();
    // Counted after the curve is built, so the steps for building it do not enter the comparison.
    const int steps = graph.getUndoStackSize();
    curve.DeleteKeyframes(1.0f, 3.0f);
    ASSERT_EQ(curve.KeyframeCount(), 2);
    EXPECT_EQ(graph.getUndoStackSize(), steps + 1);
    EXPECT_TRUE(graph.undo());
    // Whole rows are compared, so one undo must bring back the keys' other values along with their
    // inputs and outputs.
    EXPECT_EQ(keys(curve), before);
}

} // namespace animation_editing_test
} // namespace KQX::test
