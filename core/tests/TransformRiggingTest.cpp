// Rigging a transform with its hierarchy: aiming an axis at the children
// without moving them, freezing into the pre-channels, recording the world
// path as a trajectory, and building a character around a skeleton.

#include "core/tests/TrajectoryFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSceneSettings.h"

#include <numbers>
#include <vector>

namespace KQX::test {
namespace {

void expectVector(const XVector3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.X(), x, tolerance);
    EXPECT_NEAR(v.Y(), y, tolerance);
    EXPECT_NEAR(v.Z(), z, tolerance);
}

class TransformRiggingTest : public TrajectoryFixture {
protected:
    // The tests create curves and look for both character parts in the scene, so these types are
    // registered before any test body runs.
    void SetUp() override
    {
        TrajectoryFixture::SetUp();
        for (XObjectDef* definition :
             std::initializer_list<XObjectDef*>{new XAnimationDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef})
            scene().CoreModule().Register(definition);
    }
    // Without a parent the transform is made at the top of the scene. The position is relative to
    // the parent, since it is written to the translation channels.
    XTransform transform(const std::wstring& name, const XObject& parent = XObject(), XVector3 at = XVector3())
    {
        XTransform t(scene().CreateObject(XTransform::TypeID, parent));
        t.SetName(name);
        t.SetTranslation(at);
        return t;
    }
};

TEST_F(TransformRiggingTest, AligningAnAxisTurnsTheTransformButNotItsChildren)
{
    XTransform arm = transform(L"arm");
    XTransform hand = transform(L"hand", arm, XVector3(0, 1, 0));
    const XMatrix handBefore = hand.WorldMatrix().Matrix();

    // The hand lies at (0, 1, 0) from the arm, so the arm's X axis has to end up on world Y: a
    // quarter turn about Z.
    arm.AlignAxis(XAxis, AlignToFirstChild);
    const XMatrix world = arm.WorldMatrix().Matrix();
    expectVector(world.XAxis(), 0, 1, 0);
    expectVector(world.Translation(), 0, 0, 0);
    // The arm turned, so the hand's local placement must have been adjusted to keep its world
    // matrix exactly equal.
    EXPECT_TRUE(hand.WorldMatrix().Matrix() == handBefore);
    for (const XAttribute& channel : {arm.RotationX(), arm.RotationY(), arm.RotationZ()})
        EXPECT_FLOAT_EQ(channel.Float(), 0.0f);
    // Only the size of the turn is checked here; its direction is already fixed by the world X
    // axis above.
    EXPECT_NEAR(std::abs(arm.PreRotationZ().Float()), std::numbers::pi_v<float> / 2, 1e-5f) << "the turn is frozen";
}

TEST_F(TransformRiggingTest, AligningToTheChildAverageAimsAtTheirMean)
{
    XTransform hip = transform(L"hip");
    transform(L"left", hip, XVector3(1, 0, 0));
    transform(L"right", hip, XVector3(-1, 2, 0));
    // The mean of (1, 0, 0) and (-1, 2, 0) is (0, 1, 0), a direction in which neither child lies,
    // so aiming at just one of them would fail.
    hip.AlignAxis(L"ZAxis", AlignToChildAverage);
    expectVector(hip.WorldMatrix().Matrix().ZAxis(), 0, 1, 0);
}

TEST_F(TransformRiggingTest, OnlyATurnRemovesTheAnimationOfTheHierarchy)
{
    struct Case {
        const char* what;
        std::wstring axis;
        XVector3 child;
        bool turns;
    };
    // The child lies on X. The X axis already points there, the lower-case name matches no axis,
    // and only Y needs a quarter turn. The curve sits on the root although the arm is aligned,
    // which shows that removal reaches up the hierarchy.
    for (const Case& c : std::vector<Case>{{"already aligned", L"XAxis", XVector3(1, 0, 0), false},
                                           {"axis named in lower case", L"yaxis", XVector3(1, 0, 0), false},
                                           {"turned", L"YAxis", XVector3(1, 0, 0), true}}) {
        SCOPED_TRACE(c.what);
        XTransform root = transform(L"root");
        XTransform arm = transform(L"arm", root);
        transform(L"hand", arm, c.child);
        XAttribute channel = root.TranslationY();
        channel.CreateAnimation();
        arm.AlignAxis(c.axis, AlignToFirstChild);
        EXPECT_EQ(channel.IsAnimated(), !c.turns);
        EXPECT_EQ(arm.PreRotationZ().Float() != 0.0f, c.turns);
        // Clears this case's hierarchy so that the next one does not start among its leftovers.
        root.Delete();
    }
}

TEST_F(TransformRiggingTest, FreezingKeepsTheWorldPlacement)
{
    XTransform t = transform(L"t", XObject(), XVector3(1, 2, 3));
    t.SetRotationEulerAngles(XVector3(0.3f, 0, 0));
    const XMatrix before = t.WorldMatrix().Matrix();
    // The pre-channels start at zero, so they receive exactly the translation that the ordinary
    // channels give up.
    t.FreezeTranslation();
    expectVector(XVector3(t.PreTranslationX().Float(), t.PreTranslationY().Float(), t.PreTranslationZ().Float()), 1,
                 2, 3);
    expectVector(XVector3(t.TranslationX().Float(), t.TranslationY().Float(), t.TranslationZ().Float()), 0, 0, 0);
    expectVector(t.WorldMatrix().Matrix().Translation(), 1, 2, 3);

    t.FreezeRotation();
    EXPECT_FLOAT_EQ(t.RotationX().Float(), 0.0f);
    // With a rotation about X only, the frozen angle can be compared directly; the Y axis then
    // confirms that the world orientation did not change.
    EXPECT_NEAR(t.PreRotationX().Float(), 0.3f, 1e-6f);
    const XMatrix after = t.WorldMatrix().Matrix();
    expectVector(after.YAxis(), before.YAxis().X(), before.YAxis().Y(), before.YAxis().Z());
}

TEST_F(TransformRiggingTest, ATrajectoryTakesOneKeyPerHalfFrameSummedInFloat)
{
    XSceneSettings settings = scene().SceneSettings();
    settings.FrameRate().SetFloat(24.0f);
    settings.StartTime().SetFloat(0.0f);
    settings.Time().SetFloat(0.5f);
    XTransform ball = transform(L"ball", XObject(), XVector3(1, 2, 3));
    XAnimation curve = ball.TranslationX().CreateAnimation();
    curve.SetKeyframe(0.0f, 1.0f);
    // X runs from 1 to 3 over two seconds, one unit per second, so the expected positions can be
    // worked out by hand.
    curve.SetKeyframe(2.0f, 3.0f);
    struct Case {
        float end;
        int keys;
    };
    // Half a frame at rate 24 is 1/48 of a second. Counting both ends exactly would give 97 and 49
    // keys, but rounding in the running float sum costs the longer range its last key. Computing
    // sample times by multiplication could change these counts.
    for (const Case& c : {Case{2.0f, 96}, Case{1.0f, 49}}) {
        SCOPED_TRACE(c.end);
        settings.EndTime().SetFloat(c.end);
        XTrajectory path;
        edit([&] { path = ball.CreateTrajectory(); });
        ASSERT_TRUE(path.IsValid());
        EXPECT_FALSE(path.HasParent());
        EXPECT_EQ(path.TranslationKeyframesArray().ArraySize(), c.keys);
        // The path is placed where the ball is at the start of the range, not at the current time
        // 0.5, where its X would be 1.5.
        expectVector(path.WorldTranslation(), 1, 2, 3);
        expectVector(position(path, 0), 0, 0, 0);
        // Key 24 is at 24 / 48 = 0.5 seconds, where the ball's X is 1.5; keys are relative to the
        // path's origin at X 1, which leaves 0.5.
        expectVector(position(path, 24), 0.5f, 0, 0, 1e-4f);
        EXPECT_FLOAT_EQ(settings.Time().Float(), 0.5f) << "the scene's time comes back";
    }
}

TEST_F(TransformRiggingTest, CharacterizeMovesTheTopTransformUnderTheKinematicsPart)
{
    XTransform top = transform(L"top");
    XTransform middle = transform(L"middle", top);
    // Called on the middle transform, yet it is the topmost ancestor that gets moved, so the whole
    // skeleton comes along.
    const XCharacter character = middle.Characterize();
    ASSERT_TRUE(character.IsValid());
    EXPECT_EQ(top.Parent(), character.FindChildObject(XKinematicsCharacter::TypeID, IsObjectType));
    EXPECT_TRUE(character.FindChildObject(XPhysicsCharacter::TypeID, IsObjectType).IsValid());
    EXPECT_EQ(middle.Characterize(), character) << "a transform of a character makes no other";

    // A hierarchy whose top is a physics joint goes under the physics part instead, so the type of
    // the top object decides the destination.
    XTransform loose(scene().CreateObject(XPhysicsJoint::TypeID));
    XTransform below(scene().CreateObject(XPhysicsJoint::TypeID, loose));
    const XCharacter second = below.Characterize();
    EXPECT_EQ(loose.Parent(), second.FindChildObject(XPhysicsCharacter::TypeID, IsObjectType));
}

} // namespace
} // namespace KQX::test
