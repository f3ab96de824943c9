/*
 * Drives a keyframe controller against a real PhysX scene and checks what it does to one box
 * actor. A test attaches and activates a controller, gives it a desired frame or a source, steps
 * it, and reads back the actor's pose, velocities or kinematic flag. Velocity mode 0 moves the
 * actor as a kinematic body, mode 1 by setting its velocities. The fixture also fails a test at
 * the end if the SDK reported an error during it.
 */
#include "numerics/tests/AllocationCounter.h"
#include "simulation/src/KQTaskController/PhysXKeyframeController.h"
#include "simulation/src/KQTaskController/PhysXPose.h"
#include "simulation/tests/TaskControlSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KQXSimulation::test::KeyframeControllerTest {

using KQP::Matrix34;
using KQP::Vector3;
using OPL::PhX::PhysXKeyframeController;
using OPL::PhX::toMatrix34;
using OPL::PhX::toVector3;

// A step of 0.1 makes a wanted velocity ten times the displacement, so a move of 0.3 asks for a
// speed of 3.
constexpr float Step = 0.1f;

// Errors are kept rather than thrown, so that TearDown can fail the test with the first message.
struct Messages : NxUserOutputStream {
    std::vector<std::string> errors;
    void reportError(NxErrorCode, const char* message, const char*, int) override { errors.emplace_back(message); }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

/// A scene without gravity and a character whose part 0 is a unit box whose
/// centre of mass lies 0.5 along its x axis from the actor's origin.
class KeyframeControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &messages);
        // The next statement dereferences sdk, so a failed creation has to end the set-up here.
        ASSERT_NE(sdk, nullptr);
        character.scene = sdk->createScene(NxSceneDesc());
        NxBoxShapeDesc shape;
        // PhysX box dimensions are half extents: 0.5 gives edges of length 1.
        shape.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
        // With the centre of mass away from the actor's origin, a turn alone also displaces the
        // centre. A linear velocity worked out from the origin would therefore fail the velocity
        // test.
        shape.localPose.t = NxVec3(0.5f, 0.0f, 0.0f);
        NxBodyDesc body;
        // Damping would slow the turn during simulate, and the velocity test expects one step to
        // complete it.
        body.angularDamping = 0.0f;
        NxActorDesc actor;
        // The descriptor holds the addresses of shape and body, so both locals must live until
        // createActor has returned.
        actor.shapes.push_back(&shape);
        actor.body = &body;
        actor.globalPose = OPL::PhX::toNxPose(start);
        character.actors[0] = character.scene->createActor(actor);
        ASSERT_NE(character.actors[0], nullptr);
    }
    void TearDown() override
    {
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
        NxReleasePhysicsSDK(sdk);
    }

    NxActor& actor() { return *character.actors[0]; }
    Matrix34 pose() { return toMatrix34(actor().getGlobalPose()); }
    /// The actor's target for a desired frame with the controller's offset.
    Matrix34 target(const Matrix34& frame) const
    {
        // Solves offset * a = frame, giving a = inverse(offset) * frame. The copy is needed
        // because invert works in place and offset is const.
        Matrix34 inverse = offset;
        inverse.invert();
        Matrix34 a;
        a.multiply(inverse, frame);
        return a;
    }
    /// A controller of part 0 with the offset, attached and activated.
    void attachAndActivate(PhysXKeyframeController& controller)
    {
        // The offset survives the attach that follows, but the absolute velocity limit does not:
        // attach sets it to 0. A test that wants that limit has to set it after calling this
        // helper.
        controller.setOffsetFrame(offset);
        controller.attach();
        controller.activate();
    }

    Messages messages;
    NxPhysicsSDK* sdk = nullptr;
    // Two parts, of which SetUp gives an actor to part 0. Part 1 stays without one for the test of
    // a controller that finds no actor.
    TaskCharacter character{2};
    // The start, offset and desired frames turn about different axes, so matrices multiplied in
    // the wrong order do not give the right target by chance.
    const Matrix34 start = turnedFrame(0.3f, Vector3(0, 0, 1), Vector3(1, 2, 3));
    const Matrix34 offset = turnedFrame(0.2f, Vector3(1, 0, 0), Vector3(0, 0.25f, 0));
    const Matrix34 desired = turnedFrame(0.9f, Vector3(0.0f, 0.6f, 0.8f), Vector3(1.3f, 2.2f, 2.9f));
};

TEST_F(KeyframeControllerTest, KinematicModeMovesTheActorExactlyToTheTarget)
{
    PhysXKeyframeController controller(nullptr, &character, 0, 0);
    attachAndActivate(controller);
    EXPECT_TRUE(actor().readBodyFlag(NX_BF_KINEMATIC)) << "velocity mode 0 makes a simulated part kinematic";
    controller.setDesiredFrame(desired);
    controller.update(Step);
    // The pose is read after the scene has stepped; update by itself is not required to have moved
    // the actor.
    character.scene->simulate(Step);
    EXPECT_LT(frameDistance(pose(), target(desired)), 1e-5f);
    controller.deactivate();
    EXPECT_FALSE(actor().readBodyFlag(NX_BF_KINEMATIC)) << "deactivate gives the part back to the simulation";
}

TEST_F(KeyframeControllerTest, VelocityModeSetsWeightedVelocitiesThatReachTheTargetInOneStep)
{
    for (float weight : {1.0f, 0.5f}) {
        SCOPED_TRACE(weight);
        // Both rounds share one actor, and the first round leaves it moved and in motion, so pose
        // and velocities are put back first.
        actor().setGlobalPose(OPL::PhX::toNxPose(start));
        actor().setLinearVelocity(NxVec3(0, 0, 0));
        actor().setAngularVelocity(NxVec3(0, 0, 0));
        PhysXKeyframeController controller(nullptr, &character, 0, 1);
        attachAndActivate(controller);
        EXPECT_FALSE(actor().readBodyFlag(NX_BF_KINEMATIC));
        controller.setVelocityWeight(weight);
        controller.setDesiredFrame(desired);
        controller.update(Step);

        // The full velocities: the centre of mass's displacement and the
        // turn from the current pose to the target, over the step.
        const Matrix34 a = target(desired);
        Vector3 localCentre(0.5f, 0, 0), from, to;
        start.transformPoint(localCentre, from);
        a.transformPoint(localCentre, to);
        Matrix34 turn;
        // Inverse(start) * target is the turn in world axes, the axes in which PhysX reports
        // angular velocity. Its rotation vector, axis times angle, divided by the step gives
        // radians per second.
        turn.setInverseFast(start);
        turn.multiply(turn, a);
        KQP::Quat q;
        turn.toQuat(q);
        Vector3 rotation;
        q.toRotationVector(rotation, false);
        EXPECT_TRUE(equals(toVector3(actor().getLinearVelocity()), (to - from) * (weight / Step), 1e-4f));
        EXPECT_TRUE(equals(toVector3(actor().getAngularVelocity()), rotation * (weight / Step), 1e-4f));
        // At weight 0.5 the velocities cover about half the way in one step, so arrival is checked
        // for full weight alone.
        if (weight == 1.0f) {
            character.scene->simulate(Step);
            EXPECT_LT(frameDistance(pose(), a), 1e-3f) << "one step reaches the target";
        }
        controller.detach();
    }
}

TEST_F(KeyframeControllerTest, VelocityChangesAreLimited)
{
    // A move of (0.3, 0.4, 0) in a step of 0.1: a wanted velocity (3, 4, 0).
    Matrix34 moved = start;
    // No offset is set in this test, so the desired frame is the actor's own target. The rotation
    // stays the same, which makes the centre of mass move exactly as far as the origin.
    moved.translation() += Vector3(0.3f, 0.4f, 0.0f);
    // The limit is the larger of the absolute limit and the relative limit times the current
    // speed, and it cuts the change of velocity, not the velocity. From rest, (3, 4, 0) has length
    // 5 and is scaled by 2 / 5 to (1.2, 1.6, 0). In the last row 0.1 * 3 = 0.3 is below 2, so the
    // change (3, 1, 0) of length 3.162 is cut to length 2 and added to (0, 3, 0). Two zeros leave
    // the change uncut.
    struct Case {
        const char* name;
        float absolute, relative;
        Vector3 current, expected;
    } cases[] = {
        {"no limit", 0, 0, {0, 0, 0}, {3, 4, 0}},
        {"a change of 5 cut to 2", 2, 0, {0, 0, 0}, {1.2f, 1.6f, 0}},
        {"a change within the limit", 6, 0, {0, 0, 0}, {3, 4, 0}},
        // Relative limit 1 at speed 3: the limit is 3, the change (3, 1, 0)
        // is cut to length 3.
        {"raised by the current speed", 2, 1, {0, 3, 0}, {2.84605f, 3.948683f, 0}},
        {"relative limit below the absolute one", 2, 0.1f, {0, 3, 0}, {1.897367f, 3.632456f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor().setGlobalPose(OPL::PhX::toNxPose(start));
        actor().setAngularVelocity(NxVec3(0, 0, 0));
        PhysXKeyframeController controller(nullptr, &character, 0, 1);
        controller.attach();
        controller.activate();
        // Set after attach, which would otherwise reset the absolute limit to 0.
        controller.setAbsoluteVelocityLimit(c.absolute);
        controller.setRelativeVelocityLimit(c.relative);
        // Given last before the step, because update measures the change from this velocity and
        // scales the relative limit by its length.
        actor().setLinearVelocity(OPL::PhX::toNxVec3(c.current));
        controller.setDesiredFrame(moved);
        controller.update(Step);
        EXPECT_TRUE(equals(toVector3(actor().getLinearVelocity()), c.expected, 1e-4f));
        controller.detach();
    }
}

TEST_F(KeyframeControllerTest, AttachResetsTheAbsoluteLimitAndFindsTheActor)
{
    PhysXKeyframeController controller(nullptr, &character, 0, 1);
    // A value other than 0, so that the reset by attach shows.
    controller.setAbsoluteVelocityLimit(2.0f);
    controller.attach();
    EXPECT_EQ(controller.getAbsoluteVelocityLimit(), 0.0f);
    EXPECT_EQ(controller.getActor(), &actor());
    controller.detach();
    EXPECT_EQ(controller.getActor(), nullptr);

    // A part without an actor: the controller does nothing to the scene.
    PhysXKeyframeController loose(nullptr, &character, 1, 0);
    // The whole life cycle is run, so that every stage meets the null actor.
    loose.attach();
    loose.activate();
    loose.setDesiredFrame(desired);
    loose.update(Step);
    loose.deactivate();
    loose.detach();
    EXPECT_EQ(loose.getActor(), nullptr);
}

TEST_F(KeyframeControllerTest, ACharacterGivenAfterConstructionIsTheOneAttachUses)
{
    // Made without a character: attaching finds nothing and stays inert.
    PhysXKeyframeController controller(nullptr, nullptr, -1, 0);
    controller.attach();
    EXPECT_EQ(controller.getActor(), nullptr);
    controller.detach();

    // Given the character afterwards, attach finds the part's actor, and the
    // controller moves it.
    controller.setCharacter(&character);
    // The constructor was given part index -1, so the index has to be supplied as well as the
    // character.
    controller.setControlledPart(&character, 0);
    attachAndActivate(controller);
    ASSERT_EQ(controller.getActor(), &actor());
    controller.setDesiredFrame(desired);
    controller.update(Step);
    character.scene->simulate(Step);
    EXPECT_LT(frameDistance(pose(), target(desired)), 1e-5f);
    controller.deactivate();
    controller.detach();
}

TEST_F(KeyframeControllerTest, ActivationTouchesTheKinematicFlagOnlyOfSimulatedParts)
{
    // For a dynamic part, activation makes the flag match the mode, raised for 0 and cleared for
    // 1, and it is clear after detaching even if it was raised before: row two goes true, false,
    // false. For a program-moved part the flag keeps its earlier value throughout, whatever the
    // mode.
    struct Case {
        const char* name;
        OPL::PhX::PhysXCharacterInterface::BodyMotionType motion;
        std::uint8_t velocityMode;
        bool kinematicBefore, kinematicActive, kinematicAfter;
    } cases[] = {
        {"simulated, kinematic mode", OPL::PhX::PhysXCharacterInterface::BodyMotionDynamic, 0, false, true, false},
        {"simulated, velocity mode", OPL::PhX::PhysXCharacterInterface::BodyMotionDynamic, 1, true, false, false},
        {"program-moved part", OPL::PhX::PhysXCharacterInterface::BodyMotionKinematic, 0, false, false, false},
        {"program-moved kinematic part", OPL::PhX::PhysXCharacterInterface::BodyMotionKinematic, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        character.motionTypes[0] = c.motion;
        // The flag is set explicitly because the actor carries it over from the row before.
        if (c.kinematicBefore)
            actor().raiseBodyFlag(NX_BF_KINEMATIC);
        else
            actor().clearBodyFlag(NX_BF_KINEMATIC);
        PhysXKeyframeController controller(nullptr, &character, 0, c.velocityMode);
        controller.attach();
        controller.activate();
        EXPECT_TRUE(controller.isActive());
        EXPECT_EQ(actor().readBodyFlag(NX_BF_KINEMATIC), c.kinematicActive);
        // There is no deactivate call here: detach has to deactivate the controller and settle the
        // flag itself.
        controller.detach();
        EXPECT_FALSE(controller.isActive());
        EXPECT_EQ(actor().readBodyFlag(NX_BF_KINEMATIC), c.kinematicAfter);
    }
}

TEST_F(KeyframeControllerTest, SourcesPlaceTheActorAndOneShotKindsDisableTheTarget)
{
    PhysXKeyframeController controller(nullptr, &character, 0, 1);
    attachAndActivate(controller);
    const Matrix34 frames[1] = {desired};
    const Matrix34 poses[1] = {turnedFrame(-0.4f, Vector3(0, 1, 0), Vector3(5, 0, 0))};
    // Placement uses the source's pose as it stands when hasPoses is 1, and otherwise the desired
    // frame taken through the offset. The rows that place nothing still offer a pose, to show that
    // the kind decides. placedAt is read only where placed is true.
    struct Case {
        const char* name;
        int kind;
        std::uint8_t hasPoses;
        bool placed;
        Matrix34 placedAt;
        bool enabledAfter, activeAfter;
    } cases[] = {
        {"nothing", kqc::TransformSource::Nothing, 1, false, {}, true, true},
        {"every step, at the pose", kqc::TransformSource::EveryStep, 1, true, poses[0], true, true},
        {"once, at the target", kqc::TransformSource::Once, 0, true, target(desired), false, true},
        {"release", kqc::TransformSource::Release, 1, false, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor().setGlobalPose(OPL::PhX::toNxPose(start));
        // A velocity other than zero, because placing the actor is expected to stop it and leaving
        // it alone is expected to keep the motion.
        actor().setLinearVelocity(NxVec3(1, 1, 1));
        // Activation and the enabled flag are renewed for each row, since a one-shot kind switches
        // the target off: the release row follows one that disabled it.
        controller.activate();
        // The target base class stores the pointer, not a copy, so the source must live through
        // the three apply calls.
        kqc::TransformSource source;
        source.kind = c.kind;
        source.frames = frames;
        source.poses = poses;
        source.hasPoses = c.hasPoses;
        controller.setSource(&source, 0);
        controller.setEnabled(1);
        controller.beforeApply();
        controller.applySource();
        controller.afterApply();
        EXPECT_LT(frameDistance(pose(), c.placed ? c.placedAt : start), 1e-5f);
        // Compares two truth values: the speed must be exactly 0 when the actor was placed and
        // must not be 0 when it was not.
        EXPECT_EQ(toVector3(actor().getLinearVelocity()).magnitude() == 0.0f, c.placed);
        EXPECT_EQ(controller.isEnabled(), c.enabledAfter);
        EXPECT_EQ(controller.isActive(), c.activeAfter);
    }
}

TEST_F(KeyframeControllerTest, UpdatesAllocateNothing)
{
    PhysXKeyframeController byVelocity(nullptr, &character, 0, 1);
    attachAndActivate(byVelocity);
    byVelocity.setAbsoluteVelocityLimit(1.0f);
    byVelocity.setRelativeVelocityLimit(0.5f);
    // Counting starts after attaching and activating, so any allocation made there is not held
    // against the updates.
    KQP::test::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
        // The target changes from step to step in both position and angle, and both limits are
        // set, so the loop is not just repeating an idle update.
        byVelocity.setDesiredFrame(turnedFrame(0.01f * i, Vector3(0, 1, 0), Vector3(0.01f * i, 0, 0)));
        byVelocity.update(Step);
    }
    EXPECT_EQ(counter.count(), 0);
}

} // namespace KQXSimulation::test::KeyframeControllerTest
