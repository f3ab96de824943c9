/*
 * Checks how joints and bodies described in the scene turn into physics actors, and what a
 * character then reports about them. Each test builds its rig first, calls startRun, and only then
 * looks at the characters or at the physics scene. Characters are looked up by index in the order
 * they were made, and the parts inside a character have an order of their own. No test here ticks
 * the run itself, so the shapes, poses and flags are those found right after the start.
 */
#include "simulation/tests/PhysXFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XTransform.h"

#include <gtest/gtest.h>

namespace KQXSimulation::test::PhysXCharacterTest {

class PhysXCharacterTest : public PhysXFixture {};

TEST_F(PhysXCharacterTest, BodiesBecomeShapesOfTheirSizes)
{
    // The first number of a BodySpec picks the shape: 0 is a box, 1 a capsule, 3 a sphere. The
    // next three are sizes and the last is the radius. A box uses all three sizes, halved, so 2,
    // 4, 6 gives half extents 1, 2, 3. A capsule takes its height from the third size, and a
    // sphere uses the radius alone.
    struct Case {
        const char* what;
        BodySpec body;
        NxShapeType type;
        NxVec3 size; // half extents, or (radius, height, 0)
        bool turned;
    };
    const Case cases[] = {
        {"box", {0, 2.0f, 4.0f, 6.0f, 0.5f}, NX_SHAPE_BOX, {1, 2, 3}, false},
        {"capsule", {1, 1, 1, 2.0f, 0.25f}, NX_SHAPE_CAPSULE, {0.25f, 2.0f, 0}, true},
        {"capsule of length 0", {1, 1, 1, 0.0f, 0.5f}, NX_SHAPE_SPHERE, {0.5f, 0, 0}, true},
        {"sphere", {3, 1, 1, 1, 0.75f}, NX_SHAPE_SPHERE, {0.75f, 0, 0}, false},
    };
    // The bodies stand 3 units apart along x, so that no two of them overlap; the widest, the box,
    // reaches only from -1 to 1.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        makeCharacter(L"shape" + std::to_wstring(i), KQX::XVector3(float(i) * 3.0f, 0, 0), cases[i].body);
    startRun(0.1f);
    // Must hold before the loop, which uses the case number as the character's index.
    ASSERT_EQ(physx().Characters().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        NxActor* actor = character(i).getPartByIndex(0);
        ASSERT_NE(actor, nullptr) << c.what;
        ASSERT_EQ(actor->getNbShapes(), 1u) << c.what;
        const NxShapeDesc& shape = actor->getShapes()[0]->description();
        EXPECT_EQ(shape.type, c.type) << c.what;
        if (c.type == NX_SHAPE_BOX) {
            // The descriptor is cast by its type, and the sizes are compared exactly, since
            // halving 2, 4 and 6 loses nothing in floating point.
            const NxVec3 half = static_cast<const NxBoxShapeDesc&>(shape).dimensions;
            EXPECT_EQ(half.x, c.size.x);
            EXPECT_EQ(half.y, c.size.y);
            EXPECT_EQ(half.z, c.size.z);
        } else if (c.type == NX_SHAPE_CAPSULE) {
            EXPECT_EQ(static_cast<const NxCapsuleShapeDesc&>(shape).radius, c.size.x);
            EXPECT_EQ(static_cast<const NxCapsuleShapeDesc&>(shape).height, c.size.y);
        } else {
            EXPECT_EQ(static_cast<const NxSphereShapeDesc&>(shape).radius, c.size.x) << c.what;
        }
        // A capsule, also one that fell back to a sphere, keeps the quarter
        // turn about x that lays its y axis along the body's z.
        const NxVec3 along = shape.localPose.M.getColumn(1);
        // Column 1 is where the shape's own y axis points in the body. Turned, its z component is
        // 1 or -1, unturned 0; the absolute value accepts a quarter turn in either direction.
        EXPECT_NEAR(std::fabs(along.z), c.turned ? 1.0f : 0.0f, 1e-6f) << c.what;
    }
}

TEST_F(PhysXCharacterTest, ACylinderOrAFlatBoxGivesNoActor)
{
    // Shape number 2 stands for the cylinder. The flat box has a y size of 0, so it has no volume.
    const KQX::XPhysicsJoint cylinder = makeCharacter(L"cylinder", KQX::XVector3(0, 0, 0), {2, 1, 1, 1, 0.5f});
    const KQX::XPhysicsJoint flat = makeCharacter(L"flat", KQX::XVector3(0, 0, 0), {0, 1, 0.0f, 1, 0.5f});
    startRun(0.1f);
    ASSERT_EQ(physx().Characters().size(), 2u);
    for (const KQX::XPhysicsJoint& joint : {cylinder, flat}) {
        // The cylinder was made first and is character 0, the flat box character 1. Both
        // characters exist although neither has an actor.
        const XPhysXCharacter& owner = character(joint.Is(cylinder) ? 0 : 1);
        // A joint without an actor has index -1 and counts as not owned, even by the character
        // that was made for it.
        EXPECT_EQ(owner.PhysicsObjectIndex(joint), -1);
        EXPECT_FALSE(owner.IsOwner(joint));
        EXPECT_EQ(owner.getPartByIndex(0), nullptr);
    }
    EXPECT_EQ(physx().PhysXScene()->getNbActors(), 0u);
}

TEST_F(PhysXCharacterTest, PartsFollowCreationOrderAndAnswerTheTaskControlInterface)
{
    const BodySpec box;
    // Root, A, A1, B is both the order of creation and a depth-first walk of the tree, so the
    // indices 0 to 3 below fit either reading.
    const KQX::XPhysicsJoint root = makeCharacter(L"rig", KQX::XVector3(0, 5, 0), box);
    const KQX::XPhysicsJoint a = addJoint(root, L"A", KQX::XVector3(2, 0, 0), box);
    const KQX::XPhysicsJoint a1 = addJoint(a, L"A1", KQX::XVector3(2, 0, 0), box);
    const KQX::XPhysicsJoint b = addJoint(root, L"B", KQX::XVector3(-2, 0, 0), box);
    {
        KQX::XChangeBlock block(scene(), L"kinematic");
        // With motion disabled the joint's body becomes kinematic, which getMotionType(2) reports
        // further down.
        KQX::XPhysicsJoint(a1).MotionEnabled().SetBoolean(false);
    }
    startRun(1.0f);
    XPhysXCharacter& rig = character();
    EXPECT_EQ(rig.PhysicsObjectIndex(root), 0);
    EXPECT_EQ(rig.PhysicsObjectIndex(a), 1);
    EXPECT_EQ(rig.PhysicsObjectIndex(a1), 2);
    EXPECT_EQ(rig.PhysicsObjectIndex(b), 3);
    EXPECT_EQ(rig.getPartByIndex(4), nullptr);
    EXPECT_EQ(rig.getPartByIndex(-1), nullptr);
    // Parts, joints and mass are answered with 0 although the rig has four actors, so callers
    // can't use getNumParts as the bound for getPartByIndex.
    EXPECT_EQ(rig.getNumParts(), 0);
    EXPECT_EQ(rig.getNumJoints(), 0);
    EXPECT_EQ(rig.getPartMass(1), 0.0f);
    EXPECT_EQ(rig.getScene(), physx().PhysXScene());

    KQP::Matrix34 pose(0);
    // Part 2 is A1. Its offsets add up along the chain: x is 0 + 2 + 2 = 4, and y stays at the
    // root's 5.
    rig.getPartTM(pose, 2);
    EXPECT_NEAR(pose.translation().x, 4.0f, 1e-5f);
    EXPECT_NEAR(pose.translation().y, 5.0f, 1e-5f);
    KQP::Matrix34 untouched(0);
    untouched.rows[3].set(7, 7, 7);
    rig.getPartTM(untouched, 4);
    EXPECT_EQ(untouched.translation().x, 7.0f) << "out of range leaves the output";
    EXPECT_EQ(rig.getPartTMs(&untouched), 0);

    using Motion = OPL::PhX::PhysXCharacterInterface;
    EXPECT_EQ(rig.getMotionType(1), Motion::BodyMotionDynamic);
    EXPECT_EQ(rig.getMotionType(2), Motion::BodyMotionKinematic);
    // There is no part 9; an index out of range is answered with dynamic and not with an error.
    EXPECT_EQ(rig.getMotionType(9), Motion::BodyMotionDynamic);
    // Deleting the joint during the run shows that the motion type is looked up in the scene at
    // each call: part 2 changes from kinematic to the dynamic default, and a line is logged.
    KQX::XObject(a1).Delete();
    EXPECT_EQ(rig.getMotionType(2), Motion::BodyMotionDynamic) << "the joint is gone";
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_NE(logger.lines.back().text.find(L"Unable to find a node with the id"), std::wstring::npos);
    // Takes the expected line out of the log, after the check that it is the right one.
    logger.lines.pop_back();

    // Terminating actors: a joint whose children are all terminating (a
    // leaf with a parent too); never a root without parent and children.
    EXPECT_NE(rig.findPhysXTerminatingActor(b), nullptr);
    EXPECT_NE(rig.findPhysXTerminatingActor(a), nullptr);
    EXPECT_EQ(rig.findPhysXTerminatingActor(root), nullptr);
}

TEST_F(PhysXCharacterTest, AOneJointCharacterHasNoTerminatingActor)
{
    const KQX::XPhysicsJoint alone = makeCharacter(L"alone", KQX::XVector3(0, 0, 0), BodySpec());
    startRun(0.1f);
    EXPECT_NE(character().findPhysXActor(alone), nullptr);
    EXPECT_EQ(character().findPhysXTerminatingActor(alone), nullptr);
    EXPECT_TRUE(character().IsOwner(alone));
    // Ownership can be asked with the joint or with its body object.
    EXPECT_TRUE(character().IsOwner(bodyOf(alone)));
}

TEST_F(PhysXCharacterTest, AJointNeverTouchesItsDirectParentUnlessATransformStandsBetween)
{
    const BodySpec box;
    const KQX::XPhysicsJoint root = makeCharacter(L"rig", KQX::XVector3(0, 0, 0), box);
    // Centred half a unit from the root, this unit box overlaps it, so the two would collide if
    // their pair were not excluded.
    const KQX::XPhysicsJoint direct = addJoint(root, L"direct", KQX::XVector3(0, 0.5f, 0), box);
    KQX::XObject between;
    {
        KQX::XChangeBlock block(scene(), L"between");
        between = scene().CreateObject(KQX::XTransform::TypeID, root);
        between.SetName(L"between");
    }
    const KQX::XPhysicsJoint indirect = addJoint(between, L"indirect", KQX::XVector3(0.5f, 0, 0), box);
    startRun(0.1f);
    XPhysXCharacter& rig = character();
    NxScene& world = *physx().PhysXScene();
    EXPECT_EQ(world.getActorPairFlags(*rig.findPhysXActor(root), *rig.findPhysXActor(direct)), unsigned(NX_IGNORE_PAIR));
    // A physics joint under a plain transform is outside the physics
    // hierarchy: it gets no actor and excludes no pair.
    EXPECT_EQ(rig.findPhysXActor(indirect), nullptr);
    // Only root and direct have actors.
    EXPECT_EQ(world.getNbActors(), 2u);
}

} // namespace KQXSimulation::test::PhysXCharacterTest
