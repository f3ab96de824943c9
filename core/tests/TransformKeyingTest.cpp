// Keying transforms: sampled curves over the scene's range, the shared
// rotation curve, overwriting one key of the translation or rotation, and
// keying a rotation channel through its group.

#include "core/tests/SceneTreeFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformKeyWriter.h"
#include "core/values/XQuaternion.h"

#include <string>
#include <vector>

namespace KQX::test {
namespace transform_keying_test {
// Passed to RotationInterpolation. Under the first value the three rotation channels share one
// curve; under the second each channel has its own, so most tests run both paths.
constexpr int kQuaternion = 0;
constexpr int kEuler = 1;

class TransformKeyingTest : public SceneTreeFixture {
protected:
    // Each call adds a new transform to the fixture's scene. The six values all differ, so a curve
    // wired to the wrong channel shows up as a wrong number.
    XTransform transform(int interpolation = kQuaternion)
    {
        XTransform t(scene().CreateObject(XTransform::TypeID));
        t.RotationInterpolation().SetEnumeration(interpolation);
        t.SetTranslation(1.0f, 2.0f, 3.0f);
        t.SetRotationEulerAngles(XVector3(0.1f, 0.2f, 0.3f));
        return t;
    }
    // Call this before InitializeAnimation, which takes its sample times from the scene's start
    // and end at the moment it runs.
    void setRange(float start, float end)
    {
        scene().SceneSettings().StartTime().SetFloat(start);
        scene().SceneSettings().EndTime().SetFloat(end);
    }
    // Asks the channel for its present curve. Fetch it again after ClearAnimation or another
    // InitializeAnimation, because the curve may have been replaced.
    static XAnimation curve(const XAttribute& channel) { return channel.Animation(); }
};

TEST_F(TransformKeyingTest, InitializeAnimationSamplesThePresentValuesOverTheRange)
{
    setRange(0.0f, 2.0f);
    XTransform t = transform();
    t.InitializeAnimation(30.0f);
    const std::vector<std::pair<XAttribute, float>> channels{
        {t.TranslationX(), 1.0f}, {t.TranslationY(), 2.0f}, {t.TranslationZ(), 3.0f}};
    for (const auto& [channel, value] : channels) {
        SCOPED_TRACE(channel.Name());
        const XAnimation animation = curve(channel);
        // Both ends of the range get a key: 2 seconds at 30 per second is 60 steps, hence 61 keys.
        ASSERT_EQ(animation.KeyframeCount(), 61);
        for (int i : {0, 1, 30, 60}) {
            // Key i sits at start + i / rate, so key 30 is at 1.0 and key 60 at the end time 2.0.
            EXPECT_NEAR(animation.KeyframeInputValues().Float(i), i / 30.0f, 1e-5f);
            EXPECT_EQ(animation.KeyframeOutputValues().Float(i), value);
        }
    }
    const XAnimation rotation = curve(t.RotationX());
    EXPECT_EQ(rotation.KeyframeCount(), 61);
    EXPECT_EQ(curve(t.RotationZ()), rotation) << "one rotation curve";
    // Scale is not part of what InitializeAnimation keys.
    EXPECT_FALSE(t.ScaleX().IsAnimated());

    XTransform euler = transform(kEuler);
    euler.InitializeAnimation(30.0f);
    EXPECT_NE(curve(euler.RotationX()), curve(euler.RotationY()));
    EXPECT_EQ(curve(euler.RotationY()).KeyframeOutputValues().Float(60), 0.2f);

    struct Case {
        const char* what;
        float start, end, rate;
    };
    // A rate that is not positive, or a range whose end equals its start, must create no curve at
    // all. Each case uses a new transform so that IsAnimated reflects that case alone.
    for (const Case& c : std::vector<Case>{{"rate 0", 0, 2, 0}, {"negative rate", 0, 2, -30}, {"empty range", 1, 1, 30}}) {
        SCOPED_TRACE(c.what);
        setRange(c.start, c.end);
        XTransform untouched = transform();
        untouched.InitializeAnimation(c.rate);
        EXPECT_FALSE(untouched.IsAnimated());
    }
}

TEST_F(TransformKeyingTest, TheRotationCurveIsMadeOnceAndDrivesTheThreeChannels)
{
    XTransform t = transform();
    // Gives one channel a curve of its own first, so CreateRotationAnimation has an existing curve
    // to replace.
    t.RotationY().SetKeyframe(0.0f, 0.5f);
    ASSERT_TRUE(t.RotationY().IsAnimated());
    const XAnimation animation = t.CreateRotationAnimation();
    ASSERT_TRUE(animation.IsValid());
    EXPECT_EQ(animation.Name(), L"animation" + std::to_wstring(t.ObjectID()));
    EXPECT_EQ(animation.OutputMode().Enumeration(), 1);
    EXPECT_EQ(animation.InputUnits().Integer(), 12);
    // The three channels read three outputs of the same curve, and the curve's input is connected
    // to the scene time, so moving the time turns all three together.
    EXPECT_EQ(t.RotationX().InputAttribute(), animation.OutputValueEulerX());
    EXPECT_EQ(t.RotationY().InputAttribute(), animation.OutputValueEulerY());
    EXPECT_EQ(t.RotationZ().InputAttribute(), animation.OutputValueEulerZ());
    EXPECT_EQ(animation.InputValue().InputAttribute(), scene().SceneSettings().Time());
    // A second call answers the existing curve instead of making another.
    EXPECT_EQ(t.CreateRotationAnimation(), animation);
    KQutils::Vector<XObject> curves;
    scene().Objects(XAnimation::TypeID, IsObjectType, curves);
    // The query covers the whole scene, so the count holds only while this test creates a single
    // transform.
    EXPECT_EQ(curves.size(), 1u) << "the per-channel curve was cleared first";
}

TEST_F(TransformKeyingTest, KeyingARotationChannelKeysItsGroup)
{
    // SetKeyframe without arguments keys at the scene's current time, so the time set here must
    // reappear as the key's input value.
    scene().SceneSettings().Time().SetFloat(0.25f);
    XTransform t = transform();
    // A channel outside the rotation groups is refused and left without a curve.
    EXPECT_FALSE(t.SetRotationKeyframe(t.TranslationX()));
    EXPECT_FALSE(t.TranslationX().IsAnimated());

    // The invalid result does not mean failure here: the key was made on the shared rotation
    // curve, as the next checks show.
    EXPECT_FALSE(t.RotationX().SetKeyframe().IsValid()) << "keyed through the transform";
    const XAnimation rotation = curve(t.RotationX());
    ASSERT_TRUE(rotation.IsValid());
    EXPECT_EQ(rotation.OutputMode().Enumeration(), 1);
    ASSERT_EQ(rotation.KeyframeCount(), 1);
    EXPECT_EQ(rotation.KeyframeInputValues().Float(0), 0.25f);

    XTransform euler = transform(kEuler);
    EXPECT_TRUE(euler.SetRotationKeyframe(euler.RotationZ()));
    ASSERT_TRUE(euler.RotationZ().IsAnimated());
    EXPECT_FALSE(euler.RotationX().IsAnimated()) << "only the channel itself";
    EXPECT_NEAR(curve(euler.RotationZ()).KeyframeOutputValues().Float(0), 0.3f, 1e-6f);

    // With the interpolation switched back, keying one pre-rotation channel connects its neighbour
    // too, so the pre-rotation is keyed as a group like the rotation.
    euler.RotationInterpolation().SetEnumeration(0);
    EXPECT_TRUE(euler.SetRotationKeyframe(euler.PreRotationX()));
    EXPECT_TRUE(euler.PreRotationY().InputAttribute().IsValid());
}

TEST_F(TransformKeyingTest, OverwritingAKeyNeedsCurvesThatHaveIt)
{
    // One second sampled at 10 per second gives 11 keys, so the valid key indices below are 0 to
    // 10.
    setRange(0.0f, 1.0f);
    XTransform t = transform();
    EXPECT_FALSE(t.SetTranslationKeyframe(XVector3(4, 5, 6), 0)) << "not animated";
    EXPECT_FALSE(t.SetRotationKeyframe(XVector3(0, 0, 0), 0));
    t.InitializeAnimation(10.0f);

    EXPECT_TRUE(t.SetTranslationKeyframe(XVector3(4, 5, 6), 3));
    EXPECT_EQ(curve(t.TranslationY()).KeyframeOutputValues().Float(3), 5.0f);
    EXPECT_TRUE(t.SetRotationKeyframe(XVector3(0, 0, 0.5f), 3));
    // The shared curve stores quaternions, so the Euler angles passed in are compared in converted
    // form. A turn of 0.5 about Z alone gives Z = sin(0.25), about 0.247, and W = cos(0.25), about
    // 0.969.
    const XAttribute key = curve(t.RotationX()).KeyframeOutputValuesQuat().Attribute(3);
    XQuaternion expected;
    expected.SetRotationEulerAngles(0.0f, 0.0f, 0.5f);
    EXPECT_NEAR(key.Attribute(L"Z").Float(), expected.Z(), 1e-6f);
    EXPECT_NEAR(key.Attribute(L"W").Float(), expected.W(), 1e-6f);

    // Regression: a key index the curves lack answered true.
    for (int missing : {-1, 11, 100}) {
        // The indices lie just below the first key, just past the last (10), and far beyond it.
        SCOPED_TRACE(missing);
        EXPECT_FALSE(t.SetTranslationKeyframe(XVector3(7, 7, 7), missing));
        EXPECT_FALSE(t.SetRotationKeyframe(XVector3(7, 7, 7), missing));
    }
    // A refused write must neither append a key nor fall back to the last one, which still holds
    // the sampled 1.0.
    EXPECT_EQ(curve(t.TranslationX()).KeyframeCount(), 11);
    EXPECT_EQ(curve(t.TranslationX()).KeyframeOutputValues().Float(10), 1.0f);

    XTransform euler = transform(kEuler);
    euler.InitializeAnimation(10.0f);
    EXPECT_TRUE(euler.SetRotationKeyframe(XVector3(0.7f, 0.8f, 0.9f), 10));
    EXPECT_EQ(curve(euler.RotationY()).KeyframeOutputValues().Float(10), 0.8f);
    EXPECT_FALSE(euler.SetRotationKeyframe(XVector3(0.7f, 0.8f, 0.9f), 11));
}

TEST_F(TransformKeyingTest, AKeptWriterFollowsReplacedCurvesAndTheInterpolation)
{
    setRange(0.0f, 1.0f);
    XTransform t = transform();
    // The writer is made before any curve exists and kept throughout, so it has to find the
    // current curves at each write.
    XTransformKeyWriter writer(t);
    EXPECT_FALSE(writer.SetTranslationKeyframe(XVector3(4, 5, 6), 2)) << "not animated yet";
    t.InitializeAnimation(10.0f);
    EXPECT_TRUE(writer.SetTranslationKeyframe(XVector3(4, 5, 6), 2));
    EXPECT_EQ(curve(t.TranslationZ()).KeyframeOutputValues().Float(2), 6.0f);
    // KeysAt needs both an existing index and a matching time: key 2 lies at 2 / 10 = 0.2. Index
    // 11 fails although 1.1 would be its time.
    EXPECT_TRUE(writer.KeysAt(2, 0.2f, 1e-6f));
    EXPECT_FALSE(writer.KeysAt(2, 0.25f, 1e-6f)) << "another time";
    EXPECT_FALSE(writer.KeysAt(11, 1.1f, 1e-6f)) << "no such key";

    // New curves of another length: the writer writes into them, not into
    // the removed ones.
    t.ClearAnimation();
    setRange(0.0f, 2.0f);
    t.InitializeAnimation(10.0f);
    // Index 15 exists only in the new curves, which have 21 keys; the removed ones had 11.
    EXPECT_TRUE(writer.SetTranslationKeyframe(XVector3(7, 8, 9), 15));
    EXPECT_EQ(curve(t.TranslationY()).KeyframeOutputValues().Float(15), 8.0f);

    // The interpolation is read at every write: Euler curves after the
    // quaternion curve, the same key written as the handle's setter writes it.
    t.ClearAnimation();
    t.RotationInterpolation().SetEnumeration(kEuler);
    t.InitializeAnimation(10.0f);
    EXPECT_TRUE(writer.SetRotationKeyframe(XVector3(0.1f, 0.2f, 0.3f), 4));
    EXPECT_EQ(curve(t.RotationZ()).KeyframeOutputValues().Float(4), 0.3f);
    XTransform other = transform(kEuler);
    other.InitializeAnimation(10.0f);
    EXPECT_TRUE(other.SetRotationKeyframe(XVector3(0.1f, 0.2f, 0.3f), 4));
    // Compares the writer's Euler keys with those written by the transform's own setter, channel
    // by channel and without a tolerance.
    for (XAttribute (XTransform::*channel)() const :
         {&XTransform::RotationX, &XTransform::RotationY, &XTransform::RotationZ})
        EXPECT_EQ(curve((t.*channel)()).KeyframeOutputValues().Float(4),
                  curve((other.*channel)()).KeyframeOutputValues().Float(4));
}

// A writer writes into the curves' attributes itself, as the handles'
// setters would: a curve that cannot be edited (a read-only scene) keeps
// its keys, and the answers are the handles' answers.
TEST_F(TransformKeyingTest, AWriterLeavesTheKeysOfCurvesThatCannotBeEditedAsTheHandlesDo)
{
    setRange(0.0f, 1.0f);
    for (const int interpolation : {kQuaternion, kEuler})
        for (const bool throughHandles : {false, true}) {
            // Numbers the four combinations 0 to 3; Euler through handles is 1 * 2 + 1 = 3.
            SCOPED_TRACE(interpolation * 2 + int(throughHandles));
            // The switch is static and outlives the transform, so the old setting is restored at
            // the end of the loop body. The checks in between are EXPECTs, which carry on after a
            // failure, so the restore is still reached.
            const bool saved = XTransformKeyWriter::SetWritesThroughHandles(throughHandles);
            XTransform t = transform(interpolation);
            t.InitializeAnimation(10.0f);
            // Records the float output and every quaternion member of key 3 for all six channels,
            // so one snapshot detects a write under either interpolation.
            const auto keysAt3 = [&] {
                std::vector<float> keys;
                for (XAttribute (XTransform::*channel)() const :
                     {&XTransform::TranslationX, &XTransform::TranslationY, &XTransform::TranslationZ,
                      &XTransform::RotationX, &XTransform::RotationY, &XTransform::RotationZ}) {
                    const XAnimation keyed = curve((t.*channel)());
                    keys.push_back(keyed.KeyframeOutputValues().Float(3));
                    for (int member = 0; member < XKeyframe::QuaternionMembers; ++member)
                        keys.push_back(keyed.KeyframeOutputValuesQuat().Attribute(3).Attribute(member).Float());
                }
                return keys;
            };
            const std::vector<float> before = keysAt3();
            XTransformKeyWriter writer(t);
            const XSceneMode mode = scene().SceneMode();
            scene().SetSceneMode(ReadOnlyMode);
            // True here says that the curves have the key, not that the value was stored; callers
            // cannot use it to detect a read-only scene.
            EXPECT_TRUE(writer.SetTranslationKeyframe(XVector3(4, 5, 6), 3)) << "the handles' answer";
            EXPECT_TRUE(writer.SetRotationKeyframe(XVector3(0.4f, 0.5f, 0.6f), 3));
            scene().SetSceneMode(mode);
            EXPECT_EQ(keysAt3(), before) << "nothing written";
            // The same writer succeeds once the mode is restored, so a blocked write leaves it
            // usable.
            EXPECT_TRUE(writer.SetTranslationKeyframe(XVector3(4, 5, 6), 3));
            EXPECT_TRUE(writer.SetRotationKeyframe(XVector3(0.4f, 0.5f, 0.6f), 3));
            EXPECT_NE(keysAt3(), before) << "written once editable";
            XTransformKeyWriter::SetWritesThroughHandles(saved);
        }
}

TEST_F(TransformKeyingTest, ClearAnimationRemovesTranslationAndRotationOnly)
{
    XTransform t = transform();
    t.TranslationZ().SetKeyframe(0.0f, 1.0f);
    t.RotationX().SetKeyframe();
    // Scale is keyed as the control: its curve must survive ClearAnimation, and it alone keeps the
    // transform's IsAnimated true.
    t.ScaleX().SetKeyframe(0.0f, 2.0f);
    t.ClearAnimation();
    EXPECT_FALSE(t.TranslationZ().IsAnimated());
    EXPECT_FALSE(t.RotationX().IsAnimated());
    EXPECT_TRUE(t.ScaleX().IsAnimated());
    EXPECT_TRUE(t.IsAnimated());
}

} // namespace transform_keying_test
} // namespace KQX::test
