// The PD controller on a drive body: its "DummyActor", the two joints and
// where their drives and frames go, over a bare layer scene whose character
// has two dynamic boxes (parts 0 and 1).

#include "simulation/src/KQTaskController/PhysXKQPDController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace KQXSimulation::test::PhysXDriveBodyTest {

using OPL::PhX::PhysXKQPDController;

/// Two boxes of a layer scene as a task-control character.
class TwoBoxCharacter : public OPL::PhX::PhysXCharacterInterface {
public:
    // Part i stands at x = 2·i, y = 1, so part 0 is at (0, 1, 0) and part 1 at (2, 1, 0). The
    // dimensions are half extents: the boxes are one unit wide and leave a gap of one unit between
    // them. The scene makes the actors; this class just keeps the pointers.
    explicit TwoBoxCharacter(NxScene& scene) : m_scene(scene)
    {
        for (int i = 0; i < 2; ++i) {
            // The actor descriptor stores the addresses of shape and body, so both have to stay in
            // scope until createActor has returned.
            NxBoxShapeDesc shape;
            shape.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
            NxBodyDesc body;
            NxActorDesc actor;
            actor.shapes.push_back(&shape);
            actor.body = &body;
            actor.globalPose.t = NxVec3(2.0f * float(i), 1.0f, 0.0f);
            m_parts[i] = scene.createActor(actor);
        }
        init(2, 0, nullptr);
    }
    // The joint queries leave their output arguments as the caller passed them, since this
    // character has parts but no joints to describe.
    void getJointParts(int&, int&, int) const override {}
    void getPrincipalAxis1(KQP::Vector3&, int) const override {}
    void getPrincipalAxis2(KQP::Vector3&, int) const override {}
    void getOrthogonalAxis1(KQP::Vector3&, int) const override {}
    void getOrthogonalAxis2(KQP::Vector3&, int) const override {}
    void getJointPosition1(KQP::Vector3&, int) const override {}
    void getJointPosition2(KQP::Vector3&, int) const override {}
    void getJointData(kqc::JointData&, int) const override {}
    void getJointLimits(KQP::Vector3&, KQP::Vector3&, int) const override {}
    void getPartTM(KQP::Matrix34& out, int part) const override
    {
        // The two matrix types lay out axes differently: column r of the PhysX rotation becomes
        // row r here, and the translation goes into the fourth row. Copying row to row would hand
        // the controller the inverse rotation. The index is used unchecked, so part must be 0 or
        // 1.
        const NxMat34 pose = m_parts[part]->getGlobalPose();
        for (int r = 0; r < 3; ++r) {
            const NxVec3 axis = pose.M.getColumn(r);
            out.rows[r].set(axis.x, axis.y, axis.z);
        }
        out.rows[3].set(pose.t.x, pose.t.y, pose.t.z);
    }
    float getPartMass(int) const override { return 1.0f; }
    void setPartMass(float, int) override {}
    NxScene* getScene() const override { return &m_scene; }
    // An index outside 0 and 1 gives null here, unlike in getPartTM.
    NxActor* getPartByIndex(int part) const override { return part >= 0 && part < 2 ? m_parts[part] : nullptr; }
    NxActor* getPartByComponentIndex(int) const override { return nullptr; }
    const BodyMotionType* getMotionTypeCache() const override { return nullptr; }
    BodyMotionType getMotionType(int) const override { return BodyMotionDynamic; }

private:
    NxScene& m_scene;
    NxActor* m_parts[2] = {nullptr, nullptr};
};

// Each test gets its own SDK, scene and character. The controller is left to the test, which
// either calls make() or builds one by hand when it needs another setup.
class PhysXDriveBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
        // An ASSERT rather than an EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(sdk, nullptr);
        scene = sdk->createScene(NxSceneDesc());
        character = std::make_unique<TwoBoxCharacter>(*scene);
    }
    void TearDown() override
    {
        // The controller goes first: it holds a body and perhaps joints of the scene, and some
        // tests end with it still attached. After the SDK is released those pointers would lead
        // nowhere.
        controller.reset();
        NxReleasePhysicsSDK(sdk);
    }
    /// A force-controller-like PD controller on part 0, its offset half a
    /// metre up, with the given free axes; created and attached.
    PhysXKQPDController& make(std::uint8_t rx, std::uint8_t ry, std::uint8_t rz, std::uint8_t tx = 0,
                              std::uint8_t ty = 0, std::uint8_t tz = 0)
    {
        // The new controller is constructed before the assignment destroys the former one, so a
        // reference returned by an earlier call ends here. Tests that loop over cases take a fresh
        // reference each time round.
        controller = std::make_unique<PhysXKQPDController>(0, nullptr);
        controller->setCharacter(character.get());
        controller->setControlledPart(character.get(), 0);
        controller->setMode(1);
        controller->setOffsetFrame(offset());
        // A flag of 1 frees an axis and 0 leaves it driven, rotations first and translations after
        // the first reference frame. Both groups get null, -1 and an identity frame as their
        // reference.
        controller->setFreeAxes(rx, ry, rz, nullptr, -1, KQP::Matrix34(1), tx, ty, tz, nullptr, -1,
                                KQP::Matrix34(1));
        // The first number of a pair belongs to the angular drive, the second to the linear one:
        // the tests below find spring 50 and damping 5 on the former and spring 100 on the latter.
        controller->setSpring(50.0f, 100.0f);
        controller->setDamping(5.0f, 20.0f);
        // The settings come before create and attach. Activation is left to the test, because the
        // joint descriptions can already be read at this point while the scene has no joints yet.
        controller->create();
        controller->attach();
        return *controller;
    }
    static KQP::Matrix34 offset()
    {
        // With part 0 unturned at (0, 1, 0), this puts the offset frame at (0, 1.5, 0) in the
        // world.
        KQP::Matrix34 m(1);
        m.translation().set(0.0f, 0.5f, 0.0f);
        return m;
    }
    void step(int n)
    {
        // The order matters: update sets up the controller for the step, simulate starts it, and
        // fetchResults with true blocks until it is finished, so postUpdate and the test read
        // completed poses.
        for (int i = 0; i < n; ++i) {
            controller->update(1.0f / 60.0f);
            scene->simulate(1.0f / 60.0f);
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
            controller->postUpdate();
        }
    }
    static bool near(const NxVec3& a, const KQP::Vector3& b)
    {
        // Absolute tolerance per component, which suits values around one; it is too strict for
        // positions that come out of a spring.
        return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
    }

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    // The controller is given this raw pointer, so the character has to outlive it. TearDown
    // resets the controller while the character is still there.
    std::unique_ptr<TwoBoxCharacter> character;
    std::unique_ptr<PhysXKQPDController> controller;
};

// Follows the object counts through the life cycle: attach adds the body, activate the joints, and
// deactivate, detach and release undo these steps in reverse.
TEST_F(PhysXDriveBodyTest, TheDummyActorIsASmallKinematicBoxThatTouchesNothingAndLivesFromAttachToDetach)
{
    PhysXKQPDController& pd = make(0, 0, 0);
    NxActor* body = pd.driveBody();
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->getName(), "DummyActor");
    EXPECT_TRUE(body->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_TRUE(body->readActorFlag(NX_AF_DISABLE_COLLISION));
    ASSERT_EQ(body->getNbShapes(), 1u);
    // The shape count is asserted first so that index 0 exists; the downcast relies on that one
    // shape being a box.
    const auto& box = static_cast<const NxBoxShapeDesc&>(body->getShapes()[0]->description());
    EXPECT_EQ(box.dimensions.x, 0.05f);
    EXPECT_EQ(box.dimensions.z, 0.05f);
    EXPECT_TRUE(near(body->getGlobalPosition(), KQP::Vector3(0.0f, 1.5f, 0.0f))) << "at offset × part";
    // The character's two boxes plus the drive body.
    EXPECT_EQ(scene->getNbActors(), 3u);
    EXPECT_EQ(scene->getNbJoints(), 0u) << "the joints come with activation";

    pd.activate();
    // One angular and one linear joint.
    EXPECT_EQ(scene->getNbJoints(), 2u);
    ASSERT_TRUE(pd.angularJoint() && pd.linearJoint());
    pd.deactivate();
    EXPECT_EQ(scene->getNbJoints(), 0u);
    pd.detach();
    // Deactivation took just the joints away; the body leaves the scene with detach, which brings
    // the count back to the two parts.
    EXPECT_EQ(scene->getNbActors(), 2u);
    EXPECT_EQ(pd.driveBody(), nullptr);
    pd.release();
    EXPECT_EQ(pd.angularJointDescription(), nullptr);
}

// The number of free axes decides the drive. None free gives the slerp drive and three give no
// drive. With one free axis the twist axis lies along it and the swing drive holds the other two;
// with two free, the twist axis lies along the driven one and the twist drive holds it.
TEST_F(PhysXDriveBodyTest, TheFreeRotationAxesChooseTheAngularDriveAndWhereTheTwistAxisLies)
{
    struct Case {
        std::uint8_t x, y, z;
        bool slerp;
        // A pointer to member, so that the loop below can both compare which drive is meant and
        // read it from the description.
        const NxJointDriveDesc NxD6JointDesc::*drive; // null: no angular drive
        KQP::Vector3 twistAxis;
    };
    const Case cases[] = {
        {0, 0, 0, true, &NxD6JointDesc::slerpDrive, {1, 0, 0}},
        {1, 1, 1, false, nullptr, {1, 0, 0}},
        {1, 0, 0, false, &NxD6JointDesc::swingDrive, {1, 0, 0}},
        {0, 1, 0, false, &NxD6JointDesc::swingDrive, {0, 1, 0}},
        {0, 0, 1, false, &NxD6JointDesc::swingDrive, {0, 0, 1}},
        {0, 1, 1, false, &NxD6JointDesc::twistDrive, {1, 0, 0}},
        {1, 0, 1, false, &NxD6JointDesc::twistDrive, {0, 1, 0}},
        {1, 1, 0, false, &NxD6JointDesc::twistDrive, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "free " << int(c.x) << int(c.y) << int(c.z));
        const PhysXKQPDController& pd = make(c.x, c.y, c.z);
        // Read without activating: the description exists once make() has returned.
        const NxD6JointDesc& angular = *pd.angularJointDescription();
        EXPECT_EQ((angular.flags & NX_D6JOINT_SLERP_DRIVE) != 0, c.slerp);
        // Checking the three drives in each case also catches one that is set in addition to the
        // expected one. With a null drive nothing matches, and all three must have type 0.
        for (auto drive : {&NxD6JointDesc::slerpDrive, &NxD6JointDesc::swingDrive, &NxD6JointDesc::twistDrive}) {
            const bool expected = drive == c.drive;
            EXPECT_EQ((angular.*drive).driveType, expected ? unsigned(NX_D6JOINT_DRIVE_POSITION) : 0u);
            if (expected) {
                EXPECT_EQ((angular.*drive).spring, 50.0f);
                EXPECT_EQ((angular.*drive).damping, 5.0f);
            }
        }
        const KQP::Vector3& x = pd.jointAxisFrame().xAxis();
        EXPECT_NEAR(x.x, c.twistAxis.x, 1e-6f);
        EXPECT_NEAR(x.y, c.twistAxis.y, 1e-6f);
        EXPECT_NEAR(x.z, c.twistAxis.z, 1e-6f);
        const NxD6JointDesc& linear = *pd.linearJointDescription();
        // make() leaves the translations driven by default, so the linear drives stay on even in
        // the case where all rotations are free.
        for (const NxJointDriveDesc* drive : {&linear.xDrive, &linear.yDrive, &linear.zDrive}) {
            EXPECT_EQ(drive->driveType, unsigned(NX_D6JOINT_DRIVE_POSITION)) << "translation driven";
            EXPECT_EQ(drive->spring, 100.0f);
        }
    }
}

TEST_F(PhysXDriveBodyTest, AllRotationsDrivenTheSlerpJointSitsOnTheOffsetAndTheDriveBodysOrigin)
{
    // The rotations are driven and of the translations just y is free.
    PhysXKQPDController& pd = make(0, 0, 0, 0, 1, 0);
    pd.activate();
    step(1);
    const NxD6JointDesc& angular = *pd.angularJointDescription();
    // Index 0 is the frame on the controlled part, index 1 the one on the drive body.
    EXPECT_TRUE(near(angular.localAnchor[0], offset().translation()));
    EXPECT_TRUE(near(angular.localAxis[0], KQP::Vector3(1, 0, 0)));
    EXPECT_TRUE(near(angular.localNormal[0], KQP::Vector3(0, 1, 0)));
    EXPECT_TRUE(near(angular.localAnchor[1], KQP::Vector3(0, 0, 0)));
    EXPECT_TRUE(near(angular.localAxis[1], KQP::Vector3(1, 0, 0)));
    const NxD6JointDesc& linear = *pd.linearJointDescription();
    EXPECT_EQ(linear.yDrive.driveType, 0u) << "a free translation axis has no drive";
    EXPECT_EQ(linear.xDrive.driveType, unsigned(NX_D6JOINT_DRIVE_POSITION));

    // The drive body carries the desired frame: the part follows it on the
    // driven axes.
    KQP::Matrix34 desired = offset();
    // The offset frame starts at (0, 1.5, 0), so this asks for a move of 0.5 along x alone, which
    // is a driven axis.
    desired.translation().set(0.5f, 1.5f, 0.0f);
    pd.setDesiredFrame(desired);
    // Four seconds, time for the spring to settle. The kinematic body is compared to 1e-6, the
    // part that is pulled after it just to 0.01.
    step(240);
    EXPECT_NEAR(pd.driveBody()->getGlobalPosition().x, 0.5f, 1e-6f);
    EXPECT_NEAR(character->getPartByIndex(0)->getGlobalPosition().x, 0.5f, 0.01f);
    pd.deactivate();
    pd.detach();
    pd.release();
}

TEST_F(PhysXDriveBodyTest, ADrivenAxisWhoseReferenceIsReversedGivesFiniteJointFrames)
{
    // Only x driven, its reference axis turned half round: the turn onto it
    // has no cross product to give its axis; a perpendicular one is taken.
    controller = std::make_unique<PhysXKQPDController>(0, nullptr);
    PhysXKQPDController& pd = *controller;
    pd.setCharacter(character.get());
    pd.setControlledPart(character.get(), 0);
    pd.setMode(1);
    KQP::Matrix34 reversed(1);
    // Half a turn about y takes the x axis to -x, exactly opposite to where it started.
    reversed.rotationY(3.14159265f);
    pd.setFreeAxes(0, 1, 1, nullptr, -1, reversed, 0, 0, 0, nullptr, -1, KQP::Matrix34(1));
    pd.setSpring(50.0f, 100.0f);
    pd.create();
    pd.attach();
    pd.activate();
    step(2);
    const NxD6JointDesc& angular = *pd.angularJointDescription();
    for (int i = 0; i < 2; ++i) {
        const NxVec3& axis = angular.localAxis[i];
        EXPECT_TRUE(std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z));
        // A zero axis is finite too, so the length is checked as well.
        EXPECT_NEAR(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z, 1.0f, 1e-4f);
    }
    EXPECT_NEAR(angular.localAxis[1].x, -1.0f, 1e-4f) << "frame 1 turns x onto the reversed axis";
}

TEST_F(PhysXDriveBodyTest, AForceLimitOfZeroOrBelowMeansNone)
{
    // Each row holds the limit that is set and the one expected in the descriptions.
    const float cases[][2] = {{0.0f, PhysXKQPDController::NoForceLimit},
                              {-3.0f, PhysXKQPDController::NoForceLimit},
                              {7.0f, 7.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        PhysXKQPDController& pd = make(0, 0, 0);
        pd.setForceLimits(c[0], c[0]);
        // This call before activation must do no harm; the limits are read after the second call,
        // made while the joints exist.
        pd.postUpdate(); // inactive: nothing
        pd.activate();
        pd.postUpdate();
        // The slerp drive is the one in use here because make() was given no free rotation axis.
        EXPECT_EQ(pd.angularJointDescription()->slerpDrive.forceLimit, c[1]);
        EXPECT_EQ(pd.linearJointDescription()->zDrive.forceLimit, c[1]);
        // The constant is the largest finite float.
        EXPECT_EQ(3.4028235e38f, PhysXKQPDController::NoForceLimit);
    }
}

TEST_F(PhysXDriveBodyTest, InReactionModeTheJointsGoToTheTargetPartAndTheDriveBodyStaysPut)
{
    // Built by hand because the reaction mode and its target are set before create and attach,
    // which make() does not do.
    controller = std::make_unique<PhysXKQPDController>(0, nullptr);
    PhysXKQPDController& pd = *controller;
    pd.setCharacter(character.get());
    pd.setControlledPart(character.get(), 0);
    pd.setMode(1);
    pd.setReactionMode(1);
    pd.setReactionTarget(character.get(), 1);
    pd.setSpring(50.0f, 100.0f);
    pd.create();
    pd.attach();
    pd.activate();
    // The second actor of both joints is part 1 and not the drive body.
    EXPECT_EQ(pd.angularJointDescription()->actor[1], character->getPartByIndex(1));
    EXPECT_EQ(pd.linearJointDescription()->actor[1], character->getPartByIndex(1));
    const NxVec3 before = pd.driveBody()->getGlobalPosition();
    KQP::Matrix34 desired(1);
    // In the normal mode a new desired frame moves the drive body, as the slerp test shows; here
    // its height must stay the same.
    desired.translation().set(0.0f, 3.0f, 0.0f);
    pd.setDesiredFrame(desired);
    step(3);
    EXPECT_EQ(pd.driveBody()->getGlobalPosition().y, before.y);
    const NxD6JointDesc& angular = *pd.angularJointDescription();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(std::isfinite(angular.localAnchor[i].y) && std::isfinite(angular.localAxis[i].x));
    // Part 0 is pulled so that its frame sits at the desired frame relative
    // to part 1 (which it pulls back in turn): they draw together.
    EXPECT_GT(character->getPartByIndex(0)->getLinearVelocity().y, 0.0f);
}

} // namespace KQXSimulation::test::PhysXDriveBodyTest
