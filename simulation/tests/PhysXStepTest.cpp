/*
 * Runs small scenes through the physics engine and compares the outcome with hand-computed
 * mechanics. Each test authors joints and attributes first, then either starts a run and ticks it
 * frame by frame to inspect live actors, or simulates the whole range in one call. Results come
 * back through the keys that the run writes on the joints' channels. Characters are looked up by
 * creation order, so the order of the makeCharacter calls matters.
 */
#include "simulation/tests/PhysXFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/commands/XSimulationCommands.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace KQXSimulation::test::PhysXStepTest {

class PhysXStepTest : public PhysXFixture {
protected:
    /// Keys `from` at time 0 and `to` at time 1.
    void animate(const KQX::XAttribute& attribute, float from, float to)
    {
        KQX::XChangeBlock block(scene(), L"animate");
        KQX::XAnimation curve = KQX::XAttribute(attribute).CreateAnimation();
        curve.SetKeyframe(0.0f, from);
        curve.SetKeyframe(1.0f, to);
    }
    void finish()
    {
        // Ticking until the engine stops leaves no run active when the test body ends.
        while (engine().IsRunning())
            tick();
    }
    /// The values of a channel's keys, in order.
    static std::vector<float> keys(const KQX::XAttribute& channel)
    {
        std::vector<float> values;
        const KQX::XAnimation animation = channel.Animation();
        // A channel without animation gives an empty list, so callers that use back() or an index
        // rely on the run having written keys.
        for (int i = 0; animation.IsValid() && i < animation.KeyframeCount(); ++i)
            values.push_back(animation.KeyframeOutputValues().Float(i));
        return values;
    }
    /// A floor: a kinematic 20 × 1 × 20 box whose top is at y = 0.5.
    KQX::XPhysicsJoint floor(float restitution = 0.0f, float friction = 0.5f)
    {
        // The leading number picks the shape: 0 is a box here, 1 the capsule and 3 the sphere in
        // the tests below. The last one is the radius, which a box does not use.
        BodySpec slab{0, 20.0f, 1.0f, 20.0f, 0.5f};
        slab.restitution = restitution;
        slab.friction = friction;
        return makeCharacter(L"floor", KQX::XVector3(0, 0, 0), slab, false);
    }
    void runAll(float seconds, float rate = 60.0f)
    {
        setRun(0.0f, seconds, rate);
        simulation().SimulateAll();
    }
};

TEST_F(PhysXStepTest, AnimatedDampingIsSetEveryStepAndPlainValuesStay)
{
    const KQX::XPhysicsJoint animated = makeCharacter(L"animated", KQX::XVector3(0, 5, 0), BodySpec());
    const KQX::XPhysicsJoint plain = makeCharacter(L"plain", KQX::XVector3(3, 5, 0), BodySpec());
    animate(KQX::XPhysicsJoint(animated).LinearDamping(), 0.0f, 1.0f);
    setFloat(KQX::XPhysicsJoint(plain).LinearDamping(), 0.3f);
    startRun(1.0f);
    NxActor* animatedActor = character(0).findPhysXActor(animated);
    NxActor* plainActor = character(1).findPhysXActor(plain);
    // Starts below any damping, so the first comparison holds even if the first step still sees 0.
    float previous = -1.0f;
    for (int frame = 1; frame <= 30; ++frame) {
        tick();
        const float now = animatedActor->getLinearDamping();
        // The attribute is read at the scene's current time, so this also requires the scene's
        // time and the step's time to agree after a tick.
        EXPECT_NEAR(now, KQX::XPhysicsJoint(animated).LinearDamping().Float(), 1e-6f) << "at the step's time";
        EXPECT_GT(now, previous);
        previous = now;
        if (frame == 10)
            KQX::XPhysicsJoint(plain).LinearDamping().SetFloat(0.9f); // by hand, during the run
        // The value set when the run started must survive the edit at frame 10, since only
        // animated channels are read again. Exact equality works because 0.3f is passed on without
        // arithmetic.
        EXPECT_EQ(plainActor->getLinearDamping(), 0.3f);
    }
    finish();
}

TEST_F(PhysXStepTest, OnlyMovingJointsStartWithTheirVelocity)
{
    setFloat(settings().GravityY(), 0.0f);
    // The moving joint is made first and so becomes character(0). The 5 units between the two keep
    // them from touching.
    for (const bool motion : {true, false}) {
        const KQX::XPhysicsJoint joint =
            makeCharacter(motion ? L"moving" : L"still", KQX::XVector3(motion ? 0.0f : 5.0f, 0, 0), BodySpec(), motion);
        setFloat(KQX::XPhysicsJoint(joint).LinearVelocityX(), 5.0f);
        setFloat(KQX::XPhysicsJoint(joint).AngularVelocityY(), 2.0f);
    }
    startRun(0.1f);
    const NxActor* moving = character(0).getPartByIndex(0);
    const NxActor* still = character(1).getPartByIndex(0);
    // Checked before the first tick, so neither damping nor a step has altered the starting values
    // and they can be compared exactly.
    EXPECT_EQ(moving->getLinearVelocity().x, 5.0f);
    EXPECT_EQ(moving->getAngularVelocity().y, 2.0f);
    EXPECT_TRUE(still->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_EQ(still->getLinearVelocity().x, 0.0f);
    EXPECT_EQ(still->getAngularVelocity().y, 0.0f);
    finish();
}

TEST_F(PhysXStepTest, AnAnimatedRadiusRemakesTheCapsuleAndItsMassWithOneMaterial)
{
    const KQX::XPhysicsJoint joint = makeCharacter(L"pill", KQX::XVector3(0, 5, 0), {1, 1, 1, 1.0f, 0.25f});
    animate(bodyOf(joint).Radius(), 0.25f, 0.5f);
    startRun(1.0f);
    NxActor* actor = character().findPhysXActor(joint);
    NxScene& world = *physx().PhysXScene();
    // Counted after the start, when the body's own material already exists. A material added per
    // rebuild would raise the count within the loop.
    const unsigned materials = world.getNbMaterials();
    for (int frame = 1; frame <= 20; ++frame) {
        tick();
        ASSERT_EQ(actor->getNbShapes(), 1u);
        // Fetched anew each frame, because a rebuilt shape would leave an older pointer dangling.
        // The actor itself is kept for the whole run.
        const auto& capsule = static_cast<const NxCapsuleShapeDesc&>(actor->getShapes()[0]->description());
        const float r = bodyOf(joint).Radius().Float();
        EXPECT_NEAR(capsule.radius, r, 1e-6f);
        const float pi = 3.14159265f;
        // A cylinder of length 1 plus two half spheres: at r = 0.25 that is 0.196 + 0.065 = 0.262,
        // at r = 0.5 it is 0.785 + 0.524 = 1.309.
        EXPECT_NEAR(actor->getMass(), pi * r * r * 1.0f + 4.0f / 3.0f * pi * r * r * r, 1e-5f) << "density 1, length 1";
        EXPECT_EQ(world.getNbMaterials(), materials) << "one material per body, updated in place";
        EXPECT_EQ(character().MaterialCount(), 1u);
    }
    finish();
}

TEST_F(PhysXStepTest, CaptureWritesOneKeyPerChannelAndFrameAtTheActorsPose)
{
    const KQX::XPhysicsJoint box = makeCharacter(L"box", KQX::XVector3(0, 5, 0), BodySpec());
    setFloat(KQX::XPhysicsJoint(box).AngularVelocityZ(), 1.0f);
    startRun(0.5f);
    const NxActor* actor = character().findPhysXActor(box);
    std::vector<float> heights;
    std::vector<float> turns;
    while (engine().IsRunning()) {
        // The pose is sampled before the tick, so entry i is the state at the start of step i,
        // which is what key i must hold. Sampling after the tick would shift the comparison by one
        // frame.
        heights.push_back(actor->getGlobalPosition().y);
        const NxMat33 m = actor->getGlobalOrientation();
        // The first column of a turn θ about z is (cos θ, sin θ, 0). At 1 rad/s for 0.5 s the
        // angle stays below 0.5 rad, far from where atan2 wraps.
        turns.push_back(std::atan2(m.m[1][0], m.m[0][0]));
        tick();
    }
    const std::vector<float> y = keys(KQX::XPhysicsJoint(box).TranslationY());
    // Half a second at 60 Hz is 30 steps, plus the key at time 0.
    ASSERT_EQ(y.size(), 31u);
    EXPECT_EQ(keys(KQX::XPhysicsJoint(box).TranslationX()).size(), 31u);
    // Rotation keys of a simulated joint are quaternions on its first
    // rotation curve: a turn θ about z is (0, 0, sin θ/2, cos θ/2).
    const KQX::XAttribute rotations = KQX::XPhysicsJoint(box).RotationX().Animation().KeyframeOutputValuesQuat();
    ASSERT_EQ(keys(KQX::XPhysicsJoint(box).RotationZ()).size(), 31u);
    for (std::size_t i = 0; i < y.size(); ++i) {
        EXPECT_NEAR(y[i], heights[i], 1e-5f) << "frame " << i;
        const KQX::XAttribute key = rotations.Attribute(int(i));
        EXPECT_NEAR(key.Attribute(L"Z").Float(), std::sin(turns[i] / 2.0f), 1e-5f) << "frame " << i;
        EXPECT_NEAR(key.Attribute(L"W").Float(), std::cos(turns[i] / 2.0f), 1e-5f) << "frame " << i;
    }
    // Makes sure the box really fell, as a frozen actor would match its keys too.
    EXPECT_LT(y.back(), y.front());
}

TEST_F(PhysXStepTest, ABoxDroppedOnAFloorRestsOnIt)
{
    floor();
    const KQX::XPhysicsJoint box = makeCharacter(L"box", KQX::XVector3(0, 3, 0), BodySpec());
    // The box falls 2 m in about 0.64 s, which leaves over two seconds to settle. Its centre then
    // lies at 0.5 for the floor's top plus 0.5 for half its height.
    runAll(3.0f);
    EXPECT_NEAR(keys(KQX::XPhysicsJoint(box).TranslationY()).back(), 1.0f, 0.02f) << "bottom on the floor's top";
}

TEST_F(PhysXStepTest, ASlidingBoxStopsAfterItsFrictionDistance)
{
    floor(0.0f, 0.5f);
    // Starts exactly at its resting height, so no drop or bounce disturbs the slide.
    const KQX::XPhysicsJoint box = makeCharacter(L"box", KQX::XVector3(0, 1.0f, 0), BodySpec());
    setFloat(KQX::XPhysicsJoint(box).LinearVelocityX(), 5.0f);
    runAll(3.0f);
    // v² / (2 μ g) with μ = 0.5 × 0.5 (frictions multiply).
    EXPECT_NEAR(keys(KQX::XPhysicsJoint(box).TranslationX()).back(), 5.10f, 0.51f);
}

TEST_F(PhysXStepTest, ASphereReboundsToTheSquareOfItsRestitution)
{
    // With restitution 1 on the floor, the product of the two is the ball's own 0.5.
    floor(1.0f);
    BodySpec ball{3, 1, 1, 1, 0.5f};
    ball.restitution = 0.5f;
    const KQX::XPhysicsJoint sphere = makeCharacter(L"ball", KQX::XVector3(0, 3.0f, 0), ball);
    runAll(2.0f);
    const std::vector<float> y = keys(KQX::XPhysicsJoint(sphere).TranslationY());
    // The highest key overall is the start at 3, so the rebound is sought only from the lowest key
    // on. Subtracting 1, the centre's height at contact, leaves 0.5² × 2 = 0.5 m.
    const auto lowest = std::min_element(y.begin(), y.end());
    const float rebound = *std::max_element(lowest, y.end()) - 1.0f;
    EXPECT_NEAR(rebound, 2.0f / 4.0f, 0.05f) << "dropped from 2 m above the floor";
}

TEST_F(PhysXStepTest, AFastSmallSphereStopsAtAThinWallOnlyWithContinuousCollisions)
{
    setFloat(settings().GravityY(), 0.0f);
    makeCharacter(L"wall", KQX::XVector3(2, 0, 0), {0, 0.02f, 2.0f, 2.0f, 0.5f}, false);
    BodySpec pellet{3, 1, 1, 1, 0.05f};
    const KQX::XPhysicsJoint bullet = makeCharacter(L"pellet", KQX::XVector3(0, 0, 0), pellet);
    // At 60 Hz the pellet moves 1.67 per step, from 1.67 straight to 3.33, so no step ends with it
    // overlapping the wall between 1.99 and 2.01.
    setFloat(KQX::XPhysicsJoint(bullet).LinearVelocityX(), 100.0f);
    for (const bool continuous : {true, false}) {
        {
            // The inner scope closes the change block before the run starts. Both runs use the
            // same scene from time 0, so only this setting differs.
            KQX::XChangeBlock block(scene(), L"switch");
            settings().ContinuousCollisions().SetBoolean(continuous);
        }
        runAll(0.1f);
        const float x = keys(KQX::XPhysicsJoint(bullet).TranslationX()).back();
        if (continuous)
            EXPECT_LT(x, 2.0f) << "stopped at the wall";
        else
            EXPECT_GT(x, 2.0f) << "passed through";
    }
}

TEST_F(PhysXStepTest, AnUpdateScriptsForceHoldsABoxAgainstGravity)
{
    const KQX::XPhysicsJoint box = makeCharacter(L"box", KQX::XVector3(0, 5, 0), BodySpec()); // mass 1
    setLanguage(1);
    // The force equals mass × gravity, 1 × 9.81. The path is spliced in as text here, so the box
    // must already have its final name and place.
    setText(settings().UpdateScript(), L"app.scene():applyForce('" + box.Path() + L"', 0, 9.81, 0)");
    runAll(1.0f);
    // Checking each key catches even one missed step: 9.81 / 60² is a drop of 0.0027, well above
    // the tolerance.
    for (const float y : keys(KQX::XPhysicsJoint(box).TranslationY()))
        EXPECT_NEAR(y, 5.0f, 1e-4f);
}

TEST_F(PhysXStepTest, BakingTheSimulationOntoKinematicsJointsGivesTheCapturedKeys)
{
    const KQX::XPhysicsJoint box = makeCharacter(L"box", KQX::XVector3(0, 5, 0), BodySpec());
    // Gives x a course of its own, so swapped or missing channels would show.
    setFloat(KQX::XPhysicsJoint(box).LinearVelocityX(), 1.0f);
    KQX::XJoint kinematic;
    {
        // The character's kinematics half: a joint of the same name.
        KQX::XChangeBlock block(scene(), L"kinematics");
        const KQX::XObject character = box.Parent().Parent();
        KQX::XObject half = scene().CreateObject(KQX::XKinematicsCharacter::TypeID, character);
        half.SetName(L"kinematics");
        kinematic = KQX::XJoint(scene().CreateObject(KQX::XJoint::TypeID, half));
        kinematic.SetName(box.Name());
        // Matches the rate of the run, so that baked and captured keys fall on the same frames.
        settings().FrameRate().SetFloat(60.0f);
    }
    runAll(0.5f);
    // Copied before the bake, so the comparison uses what the run captured.
    const std::vector<float> x = keys(KQX::XPhysicsJoint(box).TranslationX());
    const std::vector<float> y = keys(KQX::XPhysicsJoint(box).TranslationY());
    ASSERT_EQ(y.size(), 31u);

    KQX::XBakeSimulation bake(options(L"BakeSimulation"));
    bake.TargetObjects().SetEnumeration(KQX::XBakeSimulation::KinematicsJoints);
    bake.CopyTranslation().SetBoolean(true);
    bake.CopyRotation().SetBoolean(true);
    run(L"BakeSimulation");
    ASSERT_TRUE(kinematic.TranslationY().IsAnimated());
    // Samples frames 0, 5, … 30. Setting the time to frame / 60 makes the kinematic joint evaluate
    // its baked curve there, ending at 0.5 s.
    for (std::size_t frame = 0; frame < y.size(); frame += 5) {
        setFloat(settings().Time(), float(frame) / 60.0f);
        EXPECT_NEAR(kinematic.TranslationX().Float(), x[frame], 1e-5f) << "frame " << frame;
        EXPECT_NEAR(kinematic.TranslationY().Float(), y[frame], 1e-5f) << "frame " << frame;
    }
}

} // namespace KQXSimulation::test::PhysXStepTest
