// The physics engine's controllers on real bodies: which controllers a
// constraint gets, when they switch on and off, what their axes become, and
// how a force, position or velocity constraint moves a unit box (no gravity)
// onto its target.

#include "simulation/tests/PhysXFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/database/XChangeBlock.h"
#include "numerics/dense/MemoryHooks.h"
#include "simulation/XPhysXControllers.h"

#include <gtest/gtest.h>

#include <cmath>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its interface header comes with
// clang only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace KQXSimulation::test::PhysXControllersTest {

/// Counts the numerics' allocations (through their memory hooks) and, under
/// the sanitizers, every heap allocation, while alive.
class AllocationCounter {
public:
    // Only one counter may be alive at a time: the replacement hooks are the same functions for
    // each instance and forward through the shared `s_saved`. A second counter would save those
    // hooks as the table to forward to, and they would then call themselves without end.
    AllocationCounter() : m_saved(KQP::detail::memoryHooks)
    {
        s_numerics = s_heap = 0;
        // The forwarding table is filled before the hooks are installed, because the first
        // allocation after the switch already goes through `s_saved`.
        s_saved = m_saved;
        // The lambdas capture nothing, so all they touch is static. The comma operator counts the
        // request first and then returns the saved allocator's result, which leaves the numerics
        // with the same memory as before. Deallocation and copying keep their saved functions and
        // are not counted.
        KQP::setMemoryHooks([](uint32_t size) { return ++s_numerics, s_saved.allocate(size); },
                            [](uint32_t size, uint32_t alignment) {
                                return ++s_numerics, s_saved.allocateAligned(size, alignment);
                            },
                            [](uint32_t size) { return ++s_numerics, s_saved.allocateZeroed(size); },
                            m_saved.deallocate, m_saved.copyMemory);
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_install_malloc_and_free_hooks([](const volatile void*, std::size_t) { ++s_heap; }, nullptr);
#endif
    }
    ~AllocationCounter()
    {
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
#endif
        // Puts back the whole table as it was at construction, so memory taken while counting is
        // later freed by the same deallocate function as before.
        KQP::detail::memoryHooks = m_saved;
    }
    int numerics() const { return s_numerics; }
    int heap() const { return s_heap; }

private:
    // Static because the hooks have no object to reach; the constructor sets it back to zero, so a
    // count covers one counter's lifetime only.
    static inline int s_numerics = 0;
    static inline int s_heap = 0;
    static inline KQP::detail::MemoryHookTable s_saved;
    // The instance's own copy serves the destructor, while `s_saved` serves the hooks.
    KQP::detail::MemoryHookTable m_saved;
};

// A fixture in which a constraint is the only thing meant to move the box. `constrainedBox` stores
// the new box in `box`, which `boxX` and the clean-up at the end of looping tests read, so a
// second call makes both refer to the newer box.
class PhysXControllersTest : public PhysXFixture {
protected:
    void SetUp() override
    {
        PhysXFixture::SetUp();
        // The base set-up comes first, then gravity is taken away: a box without a driven axis has
        // to stay at its place, and the distances checked below contain no fall.
        setFloat(settings().GravityY(), 0.0f);
    }
    void TearDown() override
    {
        // A test may return early, through a failed assertion or because it needs only a few
        // frames, so the run is ticked to its end before the base fixture is torn down.
        while (engine().IsRunning())
            tick();
        PhysXFixture::TearDown();
    }
    /// A unit box (mass 1) at the origin with one constraint in `mode`.
    KQX::XPhysicsConstraint constrainedBox(int mode, bool enabled = true)
    {
        box = makeCharacter(L"box", KQX::XVector3(0, 0, 0), BodySpec());
        KQX::XChangeBlock block(scene(), L"constraint");
        KQX::XPhysicsConstraint constraint = box.CreatePhysicsConstraint();
        constraint.ConstraintMode().SetEnumeration(mode);
        constraint.ConstraintEnabled().SetBoolean(enabled);
        constraint.TranslationStiffness().SetFloat(100.0f);
        constraint.RotationStiffness().SetFloat(100.0f);
        // For the translation these values give critical damping: with stiffness 100 and mass 1 it
        // is 2 * sqrt(100 * 1) = 20, so the box approaches its target without swinging about it.
        constraint.TranslationDamping().SetFloat(20.0f);
        constraint.RotationDamping().SetFloat(20.0f);
        constraint.ForceLimit().SetFloat(0.0f);
        constraint.TorqueLimit().SetFloat(0.0f);
        return constraint;
    }
    /// Moves the constraint's target to (x, 0, 0).
    void moveTarget(const KQX::XPhysicsConstraint& constraint, float x)
    {
        KQX::XChangeBlock block(scene(), L"target");
        KQX::XTransform target = constraint.PhysicsConstraintTarget();
        // Sets all three coordinates, so an earlier offset in y or z would be lost. The new place
        // shows in the box's motion only after a later tick.
        target.SetTranslation(KQX::XVector3(x, 0, 0));
    }
    template <class T>
    T* controllerOf(std::size_t characterIndex = 0)
    {
        // Returns the first controller whose dynamic type fits, in the character's order. With
        // several constraints on one character it can't tell them apart; tests that need a certain
        // joint's controller go through the list themselves.
        for (XSimulationController* controller : character(characterIndex).Controllers())
            if (T* found = dynamic_cast<T*>(controller))
                return found;
        return nullptr;
    }
    // Needs a started run in which the box has an actor, since the result of the lookup is used
    // without a check.
    float boxX() { return character().findPhysXActor(box)->getGlobalPosition().x; }

    KQX::XPhysicsJoint box;
};

// Each constraint gets all three controllers whatever its mode; mode and switch only decide which
// one is active. The table pairs mode 0 with force, 1 with velocity and 2 with position, and a
// constraint that is switched off with none.
TEST_F(PhysXControllersTest, AConstraintsModeAndSwitchPickTheOneActiveControllerAtThePreStep)
{
    struct Case {
        int mode;
        bool enabled;
        bool force, velocity, position;
    };
    const Case cases[] = {{0, true, true, false, false},
                          {1, true, false, true, false},
                          {2, true, false, false, true},
                          {0, false, false, false, false},
                          {1, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " enabled " << c.enabled);
        const KQX::XPhysicsConstraint constraint = constrainedBox(c.mode, c.enabled);
        startRun(1.0f);
        auto* force = controllerOf<XPhysXForceController>();
        auto* velocity = controllerOf<XPhysXVelocityController>();
        auto* position = controllerOf<XPhysXPositionController>();
        ASSERT_TRUE(force && velocity && position);
        EXPECT_EQ(character().Controllers().size(), 3u) << "a root joint has no active-animation controller";
        // Checked between the start and the first tick: starting the run creates the controllers,
        // and the pre-step of the first tick selects one.
        EXPECT_FALSE(force->runtime().isActive() || velocity->runtime().isActive() || position->runtime().isActive())
            << "controllers start inactive";
        tick();
        EXPECT_EQ(force->runtime().isActive(), c.force);
        EXPECT_EQ(velocity->runtime().isActive(), c.velocity);
        EXPECT_EQ(position->runtime().isActive(), c.position);
        // The run has to be over before its character is deleted. The next case then builds a box
        // of the same name, and `character()` with its default index finds that one.
        while (engine().IsRunning())
            tick();
        KQX::XChangeBlock block(scene(), L"clear");
        KQX::XObject(box.Parent().Parent()).Delete();
    }
}

TEST_F(PhysXControllersTest, SwitchingTheConstraintOffAndOnTakesEffectAtTheNextPreStepAndOnlyOnAChange)
{
    const KQX::XPhysicsConstraint constraint = constrainedBox(0);
    startRun(1.0f);
    auto* force = controllerOf<XPhysXForceController>();
    ASSERT_NE(force, nullptr);
    tick();
    ASSERT_TRUE(force->runtime().isActive());
    // The joint's address serves as the mark of one activation. Switching off releases the joint,
    // so an unchanged pointer after another tick shows that the controller was not switched off
    // and on in between.
    NxD6Joint* joint = force->runtime().angularJoint();
    ASSERT_NE(joint, nullptr);
    tick();
    EXPECT_EQ(force->runtime().angularJoint(), joint) << "the same state activates nothing again";

    KQX::XAttribute(constraint.ConstraintEnabled()).SetBoolean(false);
    EXPECT_TRUE(force->runtime().isActive()) << "until the next pre-step";
    tick();
    EXPECT_FALSE(force->runtime().isActive());
    EXPECT_EQ(force->runtime().angularJoint(), nullptr) << "the drive joints are released";
    KQX::XAttribute(constraint.ConstraintEnabled()).SetBoolean(true);
    tick();
    EXPECT_TRUE(force->runtime().isActive());
    // Only the presence of a joint is checked here, not a different address, as a new joint may be
    // given the memory of the released one.
    EXPECT_NE(force->runtime().angularJoint(), nullptr);
}

// A script may delete a constraint while the run goes on: its controllers
// leave the reads brought up to date at each step and stop driving, and the
// run goes to its end.
TEST_F(PhysXControllersTest, AConstraintDeletedDuringARunStopsItsControllersAndTheRunGoesOn)
{
    // The constraint handle is not used again after the deletion below; the controller pointer is,
    // so this also relies on the controller object outliving its constraint until the run ends.
    const KQX::XPhysicsConstraint constraint = constrainedBox(0);
    startRun(1.0f);
    auto* force = controllerOf<XPhysXForceController>();
    ASSERT_NE(force, nullptr);
    tick(2);
    ASSERT_TRUE(force->runtime().isActive());
    KQX::XObject(constraint).Delete();
    tick(2);
    EXPECT_FALSE(force->runtime().isActive()) << "nothing selects the deleted constraint's controller";
    // Starts at 4 for the two calls of `tick(2)` above. One second has 61 frames, 0 to 60 at steps
    // of 1/60 s, and the tick that finds no frame left ends the run, which gives 62.
    int ticks = 4;
    for (; engine().IsRunning(); ++ticks)
        tick();
    EXPECT_EQ(ticks, 61 + 1) << "a tick for each of the 61 frames, and one that ends the run";
}

/// The length of a - b.
float distanceOf(const NxVec3& a, const NxVec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
float lengthOf(const NxVec3& v) { return distanceOf(v, NxVec3()); }

// While its constraint is switched off a force controller's drive body
// pulls on nothing: it stays where it was, however the target moves, and
// when the constraint is switched on again it starts on the box at rest
// (moved there, it would hit the box through the drive's damping with the
// speed of the whole way back in one step).
TEST_F(PhysXControllersTest, AnIdleForceControllersDriveBodyStaysWhereItWasAndStartsAgainAtRestOnTheBox)
{
    const KQX::XPhysicsConstraint constraint = constrainedBox(0, false);
    startRun(1.0f);
    auto* force = controllerOf<XPhysXForceController>();
    ASSERT_NE(force, nullptr);
    // The drive body exists although the constraint has been off since the start; only its drive
    // joints depend on the controller being active.
    tick(2);
    NxActor* drive = force->runtime().driveBody();
    ASSERT_NE(drive, nullptr);
    ASSERT_FALSE(force->runtime().isActive());
    // Kept by value, so that it still holds the old place after the next ticks.
    const NxVec3 left = drive->getGlobalPosition();
    // The distance makes a wrong start easy to see: covering 2 units in one step of 1/60 s would
    // mean a speed of 120, far above both limits checked after the switch.
    moveTarget(constraint, 2.0f);
    tick(2);
    EXPECT_LT(distanceOf(drive->getGlobalPosition(), left), 1e-6f) << "the target moved, the drive body not";

    KQX::XAttribute(constraint.ConstraintEnabled()).SetBoolean(true);
    tick();
    ASSERT_TRUE(force->runtime().isActive());
    EXPECT_LT(lengthOf(drive->getLinearVelocity()), 1e-3f) << "the drive body starts at rest";
    EXPECT_LT(lengthOf(character().findPhysXActor(box)->getLinearVelocity()), 0.1f)
        << "the box is not struck as the drive starts";
    // Half a second of pulling. The box has to pass a quarter of the way to the target at 2, which
    // shows that the quiet start was not simply a drive without effect.
    tick(30);
    EXPECT_GT(boxX(), 0.5f) << "then it pulls the box towards the target";
}

TEST_F(PhysXControllersTest, WithoutActiveAxesTheForceControllerHasNoDrivesAndThePositionControllerHoldsStill)
{
    // Mode 2 makes the position controller the active one, while the force controller of the same
    // constraint is still there to be looked at. One run thus covers both.
    KQX::XPhysicsConstraint constraint = constrainedBox(2);
    {
        KQX::XChangeBlock block(scene(), L"axes");
        // The loop variable is a copy of the attribute handle, and setting it changes the
        // constraint's own attribute.
        for (KQX::XAttribute flag : {constraint.TranslationXActive(), constraint.TranslationYActive(),
                                     constraint.TranslationZActive(), constraint.RotationXActive(),
                                     constraint.RotationYActive(), constraint.RotationZActive()})
            flag.SetBoolean(false);
    }
    // The target is moved away on purpose: with the target still on the box, staying at 0 would
    // prove nothing about the free axes.
    moveTarget(constraint, 1.0f);
    startRun(1.0f);
    tick(3);
    EXPECT_NEAR(boxX(), 0.0f, 1e-5f) << "no driven axis: the body keeps its place";

    auto* force = controllerOf<XPhysXForceController>();
    ASSERT_NE(force, nullptr);
    // The descriptions can be read while the force controller is inactive, so no drive joint has
    // to exist for this check.
    const NxD6JointDesc& angular = *force->runtime().angularJointDescription();
    const NxD6JointDesc& linear = *force->runtime().linearJointDescription();
    EXPECT_EQ(angular.flags & NX_D6JOINT_SLERP_DRIVE, 0u);
    // Three angular drives and three linear ones; a drive type of 0 means that neither a position
    // nor a velocity drive is set.
    for (const NxJointDriveDesc* drive : {&angular.slerpDrive, &angular.swingDrive, &angular.twistDrive,
                                          &linear.xDrive, &linear.yDrive, &linear.zDrive})
        EXPECT_EQ(drive->driveType, 0u) << "six free axes";
}

TEST_F(PhysXControllersTest, ATerminatingJointsForceControllerDrivesItsParentsBody)
{
    const Chain chain = makeChain();
    startRun(0.5f);
    const XPhysXCharacter& physics = character();
    int terminating = 0;
    for (XSimulationController* controller : physics.Controllers()) {
        const auto* force = dynamic_cast<XPhysXForceController*>(controller);
        // Other controllers of the chain are passed over, such as those of joint `a`, whose part
        // index says nothing about the joint at the end.
        if (!force || !(controller->PhysicsJoint() == chain.b))
            continue;
        ++terminating;
        EXPECT_EQ(force->PartIndex(), physics.PhysicsObjectIndex(chain.a));
        // The equality above would also hold if both indices were the same negative number, so the
        // index is checked to be a real one as well.
        EXPECT_GE(force->PartIndex(), 0);
    }
    EXPECT_EQ(terminating, 1) << "a terminating joint gets a force controller only";

    auto* animation = controllerOf<XPhysXActiveAnimationController>();
    ASSERT_NE(animation, nullptr);
    tick(2);
    // The tolerance is 0, so the matrix has to be exactly the identity and not merely close to it.
    EXPECT_TRUE(animation->WorldFrame().AsMatrix().compare(KQP::Matrix34(1), 0.0f))
        << "the active-animation controller's world frame is the identity";
}

// A joint without a body of its own belongs to no character: its
// constraint's controllers come from the character owning its parent.
TEST_F(PhysXControllersTest, AJointWithoutABodyTakesItsControllersFromItsParentsCharacter)
{
    Chain chain = makeChain();
    {
        // The body is removed before the run starts, since the characters and their parts are set
        // up from the scene at that point.
        KQX::XChangeBlock block(scene(), L"no body");
        chain.b.DeletePhysicsBodies();
    }
    ASSERT_EQ(chain.b.PhysicsBodyCount(), 0);
    startRun(0.5f);
    const XPhysXCharacter& physics = character();
    // Not being owned is what sets this test apart from the one before: there `b` has a body, here
    // the parent's character has to take over the constraint.
    EXPECT_FALSE(physics.IsOwner(chain.b));
    std::vector<XSimulationController*> ofB;
    // Controllers of every type are collected, so the count of one below also rules out a
    // velocity, position or animation controller for this joint.
    for (XSimulationController* controller : physics.Controllers())
        if (controller->PhysicsJoint() == chain.b)
            ofB.push_back(controller);
    ASSERT_EQ(ofB.size(), 1u) << "the force controller of a terminating joint";
    const auto* force = dynamic_cast<XPhysXForceController*>(ofB.front());
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->PartIndex(), physics.PhysicsObjectIndex(chain.a)) << "it drives the parent's body";
}

TEST_F(PhysXControllersTest, AForceConstraintPullsTheBoxOntoItsTargetAsASpringAndDamper)
{
    const KQX::XPhysicsConstraint constraint = constrainedBox(0);
    moveTarget(constraint, 1.0f);
    startRun(4.0f);
    // About three seconds. With stiffness 100 and mass 1 the spring's rate is sqrt(100 / 1) = 10
    // per second, so some 30 time constants have passed and hardly anything of the first offset is
    // left. The run lasts four seconds, so it is still going when the position is read.
    tick(181);
    // Reads the target back from the constraint's output first, so that a target that never
    // arrived is told apart from a drive that is too weak.
    const KQP::Vector3 target = constraint.TargetOutputMatrix().Matrix().AsMatrix().translation();
    EXPECT_NEAR(target.x, 1.0f, 1e-6f);
    EXPECT_LT(std::fabs(boxX() - 1.0f), 0.01f) << "within 0.01 of the target after 181 frames";
}

TEST_F(PhysXControllersTest, PositionAndVelocityConstraintsReachTheTargetInOneStep)
{
    struct Case {
        int mode;
        float speed;
        float expected;
        float tolerance;
    };
    // The first pre-step switches the controller on; the second step moves.
    const Case cases[] = {{2, 1.0f, 1.0f, 1e-5f}, {1, 1.0f, 1.0f, 1e-4f}, {1, 0.5f, 0.5f, 1e-4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed);
        KQX::XPhysicsConstraint constraint = constrainedBox(c.mode);
        setFloat(constraint.SpeedMultiplier(), c.speed);
        // A limit of 0 does not hold the box back: at full speed it has to go from rest to 60
        // units per second within a single step.
        setFloat(constraint.SpeedLimit(), 0.0f);
        startRun(1.0f);
        tick();
        // Measured after the switching tick, and the target is set relative to it, so any small
        // movement during that tick does not enter the result.
        const float before = boxX();
        moveTarget(constraint, before + 1.0f);
        tick();
        EXPECT_NEAR(boxX() - before, c.expected, c.tolerance);
        while (engine().IsRunning())
            tick();
        KQX::XChangeBlock block(scene(), L"clear");
        KQX::XObject(box.Parent().Parent()).Delete();
    }
}

TEST_F(PhysXControllersTest, SwitchingTheModeMidRunHandsTheBoxOverAtTheNextFrame)
{
    KQX::XPhysicsConstraint constraint = constrainedBox(0);
    startRun(2.0f);
    tick(2);
    auto* force = controllerOf<XPhysXForceController>();
    auto* position = controllerOf<XPhysXPositionController>();
    ASSERT_TRUE(force && position);
    ASSERT_TRUE(force->runtime().isActive());
    KQX::XAttribute(constraint.ConstraintMode()).SetEnumeration(2);
    moveTarget(constraint, 2.0f);
    // The hand-over takes this tick: the pre-step switches the force controller off and the
    // position controller on. The box is expected at the target only after the following one.
    tick();
    EXPECT_FALSE(force->runtime().isActive());
    EXPECT_TRUE(position->runtime().isActive());
    tick();
    EXPECT_NEAR(boxX(), 2.0f, 1e-5f) << "the position controller holds it now";
}

TEST_F(PhysXControllersTest, APositionConstraintHoldsAJointWhosePhysicsAttributesAreAnimated)
{
    // The box's damping is animated: every pre-step gives the actor its
    // parameters again, and the position controller's actor stays
    // kinematic through it (no error line, the box on its target).
    KQX::XPhysicsConstraint constraint = constrainedBox(2);
    {
        KQX::XChangeBlock block(scene(), L"animate");
        KQX::XAnimation curve = KQX::XAttribute(box.LinearDamping()).CreateAnimation();
        // Two keys with different values make the damping change from frame to frame throughout
        // the run.
        curve.SetKeyframe(0.0f, 0.0f);
        curve.SetKeyframe(1.0f, 0.5f);
    }
    // Without this the test could pass for the wrong reason, as the actor's parameters would then
    // not be given again at each pre-step.
    ASSERT_TRUE(box.IsPhysicsAnimated());
    startRun(1.0f);
    tick(2);
    for (int frame = 1; frame <= 10; ++frame) {
        // The target advances by 0.1 per frame and the box has to be there after the same tick,
        // with no frame of delay: 0.1 after the first, 1.0 after the tenth.
        moveTarget(constraint, 0.1f * float(frame));
        tick();
        EXPECT_TRUE(character().findPhysXActor(box)->readBodyFlag(NX_BF_KINEMATIC)) << frame;
        EXPECT_NEAR(boxX(), 0.1f * float(frame), 1e-4f) << frame;
    }
    // Goes through all lines logged so far, since an error raised by the physics layer would show
    // up there even when the box still ends at the right place.
    for (const auto& line : logger.lines)
        EXPECT_EQ(line.text.find(L"PhysX Error"), std::wstring::npos) << std::string(line.text.begin(), line.text.end());
}

TEST_F(PhysXControllersTest, StepsOfEachKindAllocateNothing)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        KQX::XPhysicsConstraint constraint = constrainedBox(mode);
        moveTarget(constraint, 1.0f);
        startRun(3.0f);
        // The controller is switched on in these ticks, so what its activation allocates falls
        // outside the counted part.
        tick(2);
        auto* force = controllerOf<XPhysXForceController>();
        ASSERT_NE(force, nullptr);
        int numerics = 0, heap = 0;
        {
            // The inner scope ends the counting before the expectation is evaluated, and the
            // original hooks are back by then.
            AllocationCounter counter;
            for (int i = 0; i < 100; ++i)
                for (XSimulationController* controller : character().Controllers()) {
                    // The controllers are stepped directly, without a tick, so neither the
                    // engine's frame nor the simulation advances and only their own work is
                    // counted. Inactive controllers are stepped too, which over the three modes
                    // covers each controller both switched on and off.
                    controller->PreStep(1.0f / 60.0f);
                    controller->PostStep();
                }
            numerics = counter.numerics();
        }
        EXPECT_EQ(numerics, 0) << "the controllers' steps";
        {
            // The runtime's own steps, without the scene's attribute reads.
            AllocationCounter counter;
            for (int i = 0; i < 100; ++i) {
                force->runtime().update(1.0f / 60.0f);
                force->runtime().postUpdate();
                // Used without a null check: each constraint of a root joint gets all three
                // controllers, as the first test asserts.
                controllerOf<XPhysXPositionController>()->runtime().update(1.0f / 60.0f);
                controllerOf<XPhysXVelocityController>()->runtime().update(1.0f / 60.0f);
            }
            heap = counter.heap();
        }
        EXPECT_EQ(heap, 0) << "the runtime's steps";
        while (engine().IsRunning())
            tick();
        KQX::XChangeBlock block(scene(), L"clear");
        KQX::XObject(box.Parent().Parent()).Delete();
    }
}

} // namespace KQXSimulation::test::PhysXControllersTest
