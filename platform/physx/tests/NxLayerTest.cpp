/*
 * Checks the NxPhysics layer against results worked out by hand: free fall, mass and inertia,
 * kinematic actors, ignored pairs, forces, materials, rejected descriptors and fast spheres. A
 * fixture creates a new SDK and one scene under gravity before each of its tests. The tests add
 * actors, advance the scene in fixed steps and compare poses or velocities with closed forms.
 * Tests that need motion without gravity make a second scene from the same SDK and step that one
 * separately.
 */
#include "platform/physx/NxPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace NxLayerTest {

// Keeps only the message text of each error, in the order reported, so a test can count errors and
// search their wording. An assertion violation is answered with continue and is not recorded.
struct Messages : NxUserOutputStream {
    std::vector<std::string> errors;
    void reportError(NxErrorCode, const char* message, const char*, int) override { errors.emplace_back(message); }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

// Only the translation is written; the rotation stays as the default constructor leaves it. The
// quarter-turn test relies on this for its third column.
NxMat34 at(float x, float y, float z)
{
    NxMat34 pose;
    pose.t = NxVec3(x, y, z);
    return pose;
}

class NxLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &messages);
        ASSERT_NE(sdk, nullptr);
        scene = makeScene(NxVec3(0.0f, -9.81f, 0.0f));
    }
    void TearDown() override { NxReleasePhysicsSDK(sdk); }

    NxScene* makeScene(const NxVec3& gravity)
    {
        NxSceneDesc desc;
        desc.gravity = gravity;
        return sdk->createScene(desc);
    }
    /// A box actor of half extents `half`, dynamic unless `dynamic` is false.
    NxActor* box(NxScene& in, const NxVec3& half, const NxMat34& pose, bool dynamic = true, float density = 1.0f)
    {
        // The descriptors are locals linked by pointer, so they must all live until createActor
        // returns. A null body is what makes the actor static.
        NxBoxShapeDesc shape;
        shape.dimensions = half;
        shape.density = density;
        NxBodyDesc body;
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.body = dynamic ? &body : nullptr;
        actor.density = 1.0f;
        actor.globalPose = pose;
        return in.createActor(actor);
    }
    // Each round starts a step, flushes it and then blocks in fetchResults until the rigid bodies
    // are finished, so poses read after this call belong to the last step. Sixty rounds at the
    // default dt make one second.
    void step(NxScene& in, int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i) {
            in.simulate(dt);
            in.flushStream();
            in.fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    // A member, so it outlives the SDK that holds its address: TearDown releases the SDK before
    // the fixture is destroyed.
    Messages messages;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

TEST_F(NxLayer, AReleasedBoxFallsByTheSemiImplicitEulerLawUnlessNothingPullsIt)
{
    const float dt = 1.0f / 60.0f, g = 9.81f;
    const int n = 60;
    NxActor* falling = box(*scene, NxVec3(0.5f, 0.5f, 0.5f), at(0, 10, 0));
    NxScene* weightless = makeScene(NxVec3(0, 0, 0));
    NxActor* floating = box(*weightless, NxVec3(0.5f, 0.5f, 0.5f), at(0, 10, 0));
    NxActor* kinematic = box(*scene, NxVec3(0.5f, 0.5f, 0.5f), at(5, 10, 0));
    kinematic->raiseBodyFlag(NX_BF_KINEMATIC);
    step(*scene, n);
    step(*weightless, n);
    // Velocity is updated before position, so step k moves the body by g·dt²·k and n steps sum to
    // n(n+1)/2. Here that is 9.81 / 3600 · 1830 = 4.98675 m, where the continuous law would give
    // 4.905 m; the tolerance tells the two apart.
    const float expected = 10.0f - g * dt * dt * float(n * (n + 1)) / 2.0f;
    EXPECT_NEAR(expected, 5.01325f, 1e-4f);
    EXPECT_NEAR(falling->getGlobalPosition().y, expected, 1e-4f);
    EXPECT_NEAR(floating->getGlobalPosition().y, 10.0f, 1e-6f);
    EXPECT_NEAR(kinematic->getGlobalPosition().y, 10.0f, 1e-6f);
}

TEST_F(NxLayer, MassAndInertiaComeFromTheShapes)
{
    NxActor* block = box(*scene, NxVec3(1, 2, 3), at(0, 0, 0));
    // Half extents 1, 2, 3 give a volume of 2 · 4 · 6 = 48, at density 1.
    EXPECT_NEAR(block->getMass(), 48.0f, 1e-4f);
    // m/12 (b² + c²) per axis for the full sides 2, 4, 6.
    EXPECT_NEAR(block->getMassSpaceInertiaTensor().x, 48.0f / 12.0f * (16 + 36), 1e-2f);

    NxCapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&capsule);
    desc.body = &body;
    NxActor* pill = scene->createActor(desc);
    ASSERT_NE(pill, nullptr);
    // Cylinder π · 0.25 · 2 = 1.5708 plus the two caps' sphere 0.5236; height is thus the
    // cylinder's length without the caps.
    EXPECT_NEAR(pill->getMass(), 2.0944f, 1e-4f);
    // A capsule's inertia, not a box's: about its axis (y) cylinder and
    // caps; across it the caps' parallel-axis terms.
    const float pi = 3.14159265f, mc = pi * 0.25f * 2.0f, ms = 4.0f / 3.0f * pi * 0.125f;
    const NxVec3 inertia = pill->getMassSpaceInertiaTensor();
    const float axial = mc * 0.25f / 2.0f + ms * 2.0f * 0.25f / 5.0f;
    const float across = mc * (4.0f / 12.0f + 0.25f / 4.0f) + ms * (2.0f * 0.25f / 5.0f + 4.0f / 4.0f + 3.0f * 2.0f * 0.5f / 8.0f);
    // Compared by smallest and largest, so the test does not depend on which axis of mass space
    // the capsule's own axis ends up on.
    EXPECT_NEAR(std::min({inertia.x, inertia.y, inertia.z}), axial, 1e-4f);
    EXPECT_NEAR(std::max({inertia.x, inertia.y, inertia.z}), across, 1e-4f);
}

TEST_F(NxLayer, AnOffCentreShapeKeepsTheActorsPoseAndMovesTheCentreOfMass)
{
    NxBoxShapeDesc shape;
    shape.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    shape.localPose.t = NxVec3(1, 0, 0);
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    desc.globalPose = at(0, 3, 0);
    // A quarter turn about z: local x becomes world y.
    desc.globalPose.M.setColumn(0, NxVec3(0, 1, 0));
    desc.globalPose.M.setColumn(1, NxVec3(-1, 0, 0));
    NxScene* weightless = makeScene(NxVec3(0, 0, 0));
    NxActor* actor = weightless->createActor(desc);
    ASSERT_NE(actor, nullptr);
    const NxMat34 pose = actor->getGlobalPose();
    EXPECT_NEAR(pose.t.y, 3.0f, 1e-6f);
    EXPECT_NEAR(pose.M.getColumn(0).y, 1.0f, 1e-6f);
    // The shape's offset of 1 along local x points up after the turn, so the centre of mass is at
    // 3 + 1 = 4 while the actor's origin stays at 3.
    EXPECT_NEAR(actor->getCMassGlobalPosition().y, 4.0f, 1e-6f);
    step(*weightless, 10);
    EXPECT_NEAR(actor->getGlobalPose().t.y, 3.0f, 1e-6f);
}

TEST_F(NxLayer, TheKinematicFlagRaisedAndClearedKeepsPoseAndMass)
{
    NxActor* block = box(*scene, NxVec3(1, 2, 3), at(1, 2, 3));
    block->raiseBodyFlag(NX_BF_KINEMATIC);
    EXPECT_TRUE(block->readBodyFlag(NX_BF_KINEMATIC));
    step(*scene, 5);
    block->clearBodyFlag(NX_BF_KINEMATIC);
    EXPECT_FALSE(block->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_NEAR(block->getMass(), 48.0f, 1e-4f);
    EXPECT_NEAR(block->getGlobalPosition().x, 1.0f, 1e-6f);
    EXPECT_NEAR(block->getGlobalPosition().y, 2.0f, 1e-6f);
    step(*scene, 1);
    EXPECT_LT(block->getGlobalPosition().y, 2.0f) << "dynamic again, it falls";
    // A kinematic actor reaches its target at the next step.
    block->raiseBodyFlag(NX_BF_KINEMATIC);
    block->moveGlobalPose(at(0, 7, 0));
    step(*scene, 1);
    EXPECT_NEAR(block->getGlobalPosition().y, 7.0f, 1e-5f);
}

TEST_F(NxLayer, AnIgnoredPairNeverTouches)
{
    NxActor* floor = box(*scene, NxVec3(5, 0.5f, 5), at(0, 0, 0));
    floor->raiseBodyFlag(NX_BF_KINEMATIC);
    NxActor* ghost = box(*scene, NxVec3(0.5f, 0.5f, 0.5f), at(0, 2, 0));
    NxActor* stone = box(*scene, NxVec3(0.5f, 0.5f, 0.5f), at(3, 2, 0));
    scene->setActorPairFlags(*floor, *ghost, NX_IGNORE_PAIR);
    // Asked with the actors swapped: the flag belongs to the pair, whichever order it was set in.
    EXPECT_EQ(scene->getActorPairFlags(*ghost, *floor), unsigned(NX_IGNORE_PAIR));
    step(*scene, 120);
    EXPECT_LT(ghost->getGlobalPosition().y, -1.0f) << "fell through the floor";
    // The floor's top is at 0.5 and the box's half height is 0.5, so its centre rests at 1. It
    // shows that the floor still collides with others.
    EXPECT_NEAR(stone->getGlobalPosition().y, 1.0f, 0.02f) << "rests on the floor";
}

TEST_F(NxLayer, ForcesActForOneStepAndDampingSlowsDown)
{
    NxScene* weightless = makeScene(NxVec3(0, 0, 0));
    NxActor* block = box(*weightless, NxVec3(0.5f, 0.5f, 0.5f), at(0, 0, 0)); // mass 1
    block->addForce(NxVec3(60, 0, 0));
    // Two steps, so a force that was not cleared after the first would give 2 m/s instead of 60 /
    // 60 / 1 = 1.
    step(*weightless, 2);
    EXPECT_NEAR(block->getLinearVelocity().x, 1.0f, 1e-5f) << "F dt / m, once";
    block->setLinearDamping(6.0f);
    step(*weightless, 1);
    // Damping divides the velocity by 1 + damping · dt = 1 + 6 / 60; multiplying by 1 − 0.1 would
    // give 0.9 and fail.
    EXPECT_NEAR(block->getLinearVelocity().x, 1.0f / 1.1f, 1e-5f);
}

TEST_F(NxLayer, MaterialsArePerShapeAndReleasedIndicesAreReused)
{
    NxMaterialDesc desc;
    desc.restitution = 0.5f;
    NxMaterial* first = scene->createMaterial(desc);
    NxMaterial* second = scene->createMaterial(desc);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getMaterialIndex(), 1);
    EXPECT_EQ(second->getMaterialIndex(), 2);
    scene->releaseMaterial(*first);
    EXPECT_EQ(scene->createMaterial(desc)->getMaterialIndex(), 1);
    EXPECT_EQ(scene->getNbMaterials(), 3u) << "the default one and two";
}

TEST_F(NxLayer, BadDescriptorsAreReportedAndMakeNothing)
{
    // A single zero half extent is enough for the box to be refused.
    EXPECT_EQ(box(*scene, NxVec3(1, 0, 1), at(0, 0, 0)), nullptr);
    NxActorDesc empty;
    EXPECT_EQ(scene->createActor(empty), nullptr);
    // One error for each refused actor; the size error comes first because the flat box was tried
    // first.
    ASSERT_EQ(messages.errors.size(), 2u);
    EXPECT_NE(messages.errors[0].find("no size"), std::string::npos);
    EXPECT_EQ(scene->getNbActors(), 0u);
}

TEST(NxLayerSDK, CreationFailsForAnotherVersionOrWhenMadeTo)
{
    Messages messages;
    EXPECT_EQ(NxCreatePhysicsSDK(0x3000000, nullptr, &messages), nullptr);
    NxPhysicsSDK::failNextCreation(true);
    EXPECT_EQ(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &messages), nullptr);
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &messages);
    EXPECT_NE(sdk, nullptr) << "only the next creation fails";
    NxReleasePhysicsSDK(sdk);
}

} // namespace NxLayerTest

namespace NxLayerTest {

TEST_F(NxLayer, ContinuousCollisionStopsAFastSmallSphereAtAThinWall)
{
    for (const float continuous : {1.0f, 0.0f}) {
        // Set before the scene and its actors are created, so both are made under the setting
        // being tested.
        sdk->setParameter(NX_CONTINUOUS_CD, continuous);
        NxScene* weightless = makeScene(NxVec3(0, 0, 0));
        NxActor* wall = box(*weightless, NxVec3(0.01f, 1.0f, 1.0f), at(2, 0, 0));
        wall->raiseBodyFlag(NX_BF_KINEMATIC);
        NxSphereShapeDesc sphere;
        sphere.radius = 0.05f;
        NxBodyDesc body;
        body.linearVelocity = NxVec3(100, 0, 0);
        NxActorDesc desc;
        desc.shapes.push_back(&sphere);
        desc.body = &body;
        NxActor* pellet = weightless->createActor(desc);
        ASSERT_NE(pellet, nullptr);
        EXPECT_EQ(pellet->hasContinuousCollision(), continuous == 1.0f);
        // At 100 m/s the pellet covers 1.67 m a step: its centre goes from 1.67 to 3.33 and never
        // overlaps the 2 cm wall at a step's end, so only a continuous test can stop it.
        step(*weightless, 6);
        if (continuous == 1.0f)
            EXPECT_LT(pellet->getGlobalPosition().x, 2.0f) << "stopped at the wall";
        else
            EXPECT_GT(pellet->getGlobalPosition().x, 2.0f) << "passed through";
    }
}

} // namespace NxLayerTest
