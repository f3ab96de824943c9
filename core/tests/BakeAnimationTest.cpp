// Baking one transform's motion into keys of another, and the automatic
// keys of the active tool.

#include "core/tests/SceneTreeFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XTransform.h"

#include <cmath>
#include <vector>

namespace KQX::test {
namespace bake_animation_test {
// Bakes the motion of source transforms into keys on target transforms, in the world or the local
// frame, and checks the keys that the active tool makes automatically. The fixture sets the
// scene's start and end time to 0 and 1, and a bake samples both ends, so a rate of 30 gives 31
// keys. Tests place or key the sources first, bake, and then read the target's curves or move the
// scene time and compare evaluated values. Bakes that cannot run must leave existing curves as
// they were.
class BakeAnimationTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        settings().StartTime().SetFloat(0.0f);
        settings().EndTime().SetFloat(1.0f);
    }
    // Fetched from the scene on each call, so the tests and SetUp work on the same settings
    // without keeping a handle.
    XSceneSettings settings() { return scene().SceneSettings(); }
};

TEST_F(BakeAnimationTest, AStillSourceGivesOneConstantKeyPerSample)
{
    XTransform parent(make(L"parent"));
    parent.SetTranslation(1, 2, 3);
    XTransform source(make(L"source", L"Transform", parent));
    source.SetTranslation(0, 1, 0);
    XTransform target(make(L"target"));
    // A time inside the range that is neither its start nor its end, so a bake that stopped at
    // either one would be noticed below.
    settings().Time().SetFloat(0.5f);
    target.BakeAnimation(source, 30.0f, WorldWorkingFrame);
    EXPECT_EQ(settings().Time().Float(), 0.5f);
    // The source's world position: the parent's (1, 2, 3) plus the child's (0, 1, 0). The target
    // has no such parent, so these sums must appear in its own channels.
    const float expected[] = {1, 3, 3};
    const XAttribute channels[] = {target.TranslationX(), target.TranslationY(), target.TranslationZ()};
    for (int axis = 0; axis < 3; ++axis) {
        XAnimation curve = channels[axis].Animation();
        ASSERT_EQ(curve.KeyframeCount(), 31) << axis;
        for (int i = 0; i <= 30; ++i) {
            // Each sample's key is the one its time finds.
            const float t = static_cast<float>(i) * (1.0f / 30.0f);
            // The lookup is by time, so it only succeeds if the bake placed a key where i times
            // the step falls. Multiplying, in place of adding the step up, keeps rounding from
            // building up over the 31 samples.
            const XKeyframe key = curve.Keyframe(t);
            ASSERT_TRUE(key.IsValid()) << i;
            EXPECT_FLOAT_EQ(key.OutputValue(), expected[axis]) << axis << " at " << i;
        }
    }
    // Called on a target whose rotation is already baked, this hands back the existing curve with
    // its keys.
    EXPECT_EQ(target.CreateRotationAnimation().KeyframeCount(), 31);
}

TEST_F(BakeAnimationTest, OnlyTheChosenChannelGroupsAreReplaced)
{
    XTransform source(make(L"source"));
    XTransform target(make(L"target"));
    XAnimation kept = target.TranslationX().CreateAnimation();
    kept.SetKeyframe(0.0f, 4.0f);
    // A key at 2 lies beyond the baked range, so a bake that replaced or trimmed this curve would
    // change the count of 2.
    kept.SetKeyframe(2.0f, 5.0f);
    // The two flags choose translation and rotation in that order; here only rotation is baked.
    target.BakeAnimation(source, 30.0f, WorldWorkingFrame, false, true);
    EXPECT_EQ(target.TranslationX().Animation(), kept);
    EXPECT_EQ(kept.KeyframeCount(), 2);
    EXPECT_EQ(target.CreateRotationAnimation().KeyframeCount(), 31);
}

TEST_F(BakeAnimationTest, ABakeThatCannotRunChangesNothing)
{
    // Fault: the target's curves were removed before the range, the rate
    // and the frame were checked, so a rate of 0 destroyed them.
    const struct {
        const char* what;
        float rate;
        float end;
        // Held as an int so that a value outside the named frames can be cast to WorkingFrame.
        int frame;
    } cases[] = {
        {"rate 0", 0.0f, 1.0f, WorldWorkingFrame},
        {"negative rate", -30.0f, 1.0f, WorldWorkingFrame},
        {"empty range", 30.0f, 0.0f, WorldWorkingFrame},
        {"frame without a case", 30.0f, 1.0f, 1},
    };
    XTransform source(make(L"source"));
    for (const auto& c : cases) {
        // A new target for each row, so curves touched in one row cannot affect the next.
        XTransform target(make(L"target"));
        XAnimation translation = target.TranslationY().CreateAnimation();
        translation.SetKeyframe(0.0f, 1.0f);
        XAnimation rotation = target.CreateRotationAnimation();
        // Written in every row, which also undoes the empty range before the frame row runs.
        settings().EndTime().SetFloat(c.end);
        target.BakeAnimation(source, c.rate, static_cast<WorkingFrame>(c.frame));
        EXPECT_EQ(target.TranslationY().Animation(), translation) << c.what;
        EXPECT_EQ(translation.KeyframeCount(), 1) << c.what;
        EXPECT_EQ(target.RotationX().Animation(), rotation) << c.what;
        // TranslationX had no curve to begin with, so this catches a bake that adds curves before
        // it gives up.
        EXPECT_FALSE(target.TranslationX().IsAnimated()) << c.what;
    }
}

TEST_F(BakeAnimationTest, LocalSpaceTakesTheTargetsPostRotationOff)
{
    XTransform parent(make(L"parent"));
    // A turned parent makes the source's local and world rotations differ, so a bake in the wrong
    // frame would not match below.
    parent.SetRotationEulerAngles(XVector3(0.2f, 0.4f, 0.0f));
    XTransform source(make(L"source", L"Transform", parent));
    source.SetRotationEulerAngles(XVector3(0.3f, -0.5f, 1.1f)).SetTranslation(1, 0, 2);
    XTransform target(make(L"target"));
    const float quarterTurn = 3.1415927f / 2.0f;
    // The post-rotation is part of the target's local rotation. The baked keys have to make up for
    // it, or the target would end up a quarter turn away from the source.
    target.SetPostRotationEulerAngles(XVector3(quarterTurn, 0, 0));
    target.BakeAnimation(source, 10.0f, LocalWorkingFrame);
    // At 10 samples a second, 0.5 is the sample with index 5, so no interpolation between keys
    // enters the comparison.
    settings().Time().SetFloat(0.5f);
    const XQuaternion wanted = source.LocalRotation();
    const XQuaternion got = target.LocalRotation();
    const float dot = wanted.X() * got.X() + wanted.Y() * got.Y() + wanted.Z() * got.Z() + wanted.W() * got.W();
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // its absolute value is what counts.
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
    EXPECT_NEAR(target.LocalTranslation().Z(), 2.0f, 1e-5f);
}

// Baking many targets in one pass of the time keys each exactly as baking
// it alone does, in both frames, with a source moving under a moving parent
// and targets whose post-rotation the local frame takes off.
TEST_F(BakeAnimationTest, BakingManyTargetsInOnePassKeysEachAsBakingItAloneDoes)
{
    XTransform parent(make(L"parent"));
    parent.TranslationX().SetKeyframe(0.0f, 0.0f);
    parent.TranslationX().SetKeyframe(1.0f, 3.0f);
    parent.RotationY().SetKeyframe(0.0f, 0.0f);
    parent.RotationY().SetKeyframe(1.0f, 1.2f);
    XTransform child(make(L"child", L"Transform", parent));
    child.TranslationZ().SetKeyframe(0.0f, 1.0f);
    child.TranslationZ().SetKeyframe(1.0f, -2.0f);
    child.RotationX().SetKeyframe(0.0f, 0.3f);
    child.RotationX().SetKeyframe(1.0f, -0.7f);
    // The second source hangs under the first, so its world motion mixes its own keys with those
    // of the parent at each sample time.
    const XTransform sources[] = {parent, child};
    for (const WorkingFrame frame : {WorldWorkingFrame, LocalWorkingFrame}) {
        SCOPED_TRACE(frame);
        KQutils::Vector<XBakePair> together;
        std::vector<XTransform> alone;
        for (const XTransform& source : sources) {
            XTransform target(make(L"together"));
            // Both targets of a pair get the same post-rotation before baking, because the local
            // frame works it into the keys.
            target.SetPostRotationEulerAngles(XVector3(0.4f, 0, 0));
            together.push_back({target, source});
            alone.push_back(XTransform(make(L"alone")));
            alone.back().SetPostRotationEulerAngles(XVector3(0.4f, 0, 0));
            // The reference bake runs once for each source, while the pairs are only collected
            // here and baked together after the loop.
            alone.back().BakeAnimation(source, 12.0f, frame);
        }
        XTransform::BakeAnimations(together, 12.0f, frame, true, true);
        for (std::size_t p = 0; p < together.size(); ++p) {
            XTransform target = together[p].target;
            // One second at 12 samples a second, with both ends, gives 13 keys.
            EXPECT_EQ(target.CreateRotationAnimation().KeyframeCount(), 13) << p;
            // Between the samples too: the curves are the same.
            for (float t = 0.0f; t <= 1.0f; t += 1.0f / 36.0f) {
                // Steps of 1/36 put two extra times between neighbouring samples, which are 1/12
                // apart, so interpolation is compared as well as keys.
                settings().Time().SetFloat(t);
                const XAttribute channels[][2] = {
                    {target.TranslationX(), alone[p].TranslationX()}, {target.TranslationY(), alone[p].TranslationY()},
                    {target.TranslationZ(), alone[p].TranslationZ()}, {target.RotationX(), alone[p].RotationX()},
                    {target.RotationY(), alone[p].RotationY()},       {target.RotationZ(), alone[p].RotationZ()}};
                // The comparison is exact, without a tolerance: both ways of baking must do the
                // same arithmetic in the same order.
                for (const auto& channel : channels)
                    ASSERT_EQ(XAttribute(channel[0]).Float(), XAttribute(channel[1]).Float())
                        << p << " " << XAttribute(channel[0]).Name() << " at " << t;
            }
        }
    }
    // A bake that cannot run changes none of the targets.
    KQutils::Vector<XBakePair> pairs{{XTransform(make(L"kept")), parent}};
    XAnimation kept = pairs[0].target.TranslationY().CreateAnimation();
    kept.SetKeyframe(0.0f, 1.0f);
    XTransform::BakeAnimations(pairs, 0.0f, WorldWorkingFrame, true, true);
    EXPECT_EQ(pairs[0].target.TranslationY().Animation(), kept);
    EXPECT_EQ(kept.KeyframeCount(), 1);
}

TEST_F(BakeAnimationTest, AutoSetKeyframeKeysTheChannelsOfTheActiveTool)
{
    const struct {
        const char* what;
        int tool;
        std::vector<std::wstring> keyed;
    } cases[] = {
        {"select tool", 1, {}},
        {"move tool", 3, {L"TranslationX", L"TranslationY", L"TranslationZ"}},
        {"rotate tool", 4, {L"RotationX", L"RotationY", L"RotationZ"}},
        {"scale tool", 5, {L"ScaleX", L"ScaleY", L"ScaleZ"}},
        {"timing tool", 6, {}},
    };
    for (const auto& c : cases) {
        // A new transform for each tool, since keys made under one tool would otherwise be counted
        // under the next.
        XTransform t(make(L"t"));
        settings().ActiveTool().SetEnumeration(c.tool);
        t.AutoSetKeyframe();
        std::vector<std::wstring> keyed;
        // The names are collected in this order, so the expected lists must follow it. The pre-
        // and post-rotation channels are included because no tool may key them.
        for (const XAttribute& channel :
             {t.TranslationX(), t.TranslationY(), t.TranslationZ(), t.RotationX(), t.RotationY(), t.RotationZ(),
              t.ScaleX(), t.ScaleY(), t.ScaleZ(), t.PreRotationX(), t.PostRotationX()})
            if (channel.IsAnimated())
                keyed.push_back(channel.Name());
        EXPECT_EQ(keyed, c.keyed) << c.what;
    }
}

} // namespace bake_animation_test
} // namespace KQX::test
