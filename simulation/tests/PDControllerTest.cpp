#include "numerics/tests/AllocationCounter.h"
#include "simulation/src/KQTaskController/KQPDController.h"
#include "simulation/tests/TaskControlSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace KQXSimulation::test::PDControllerTest {

using KQP::Matrix34;
using KQP::Vector3;

/// An allocator record that counts its blocks and remembers who asked (its
/// release gets no user datum: the blocks carry a header naming their
/// allocator).
struct CountingAllocator {
    kqc::Allocator record;
    int live = 0;
    std::vector<std::string> functions;

    int count(const std::string& function) const
    {
        return static_cast<int>(std::count(functions.begin(), functions.end(), function));
    }

    // The header holds one pointer. It takes 16 bytes so that the memory after it keeps a 16-byte
    // alignment when malloc provides one.
    static constexpr std::size_t Header = 16;

    CountingAllocator()
    {
        // The lambda captures nothing and reaches its allocator through the user datum, which the
        // constructor sets to this object.
        record.allocate = [](std::size_t size, void* self, const char*, int, const char* function) -> void* {
            auto* a = static_cast<CountingAllocator*>(self);
            ++a->live;
            a->functions.emplace_back(function);
            auto* block = static_cast<CountingAllocator**>(std::malloc(size + Header));
            *block = a;
            return reinterpret_cast<char*>(block) + Header;
        };
        record.release = [](void* memory, int, const char*, int, const char*) {
            // Steps back over the header to the start of the malloc block, which is also the
            // address free needs. The memory must come from the allocate function above, and null
            // is not accepted.
            auto* block = reinterpret_cast<CountingAllocator**>(static_cast<char*>(memory) - Header);
            --(*block)->live;
            std::free(block);
        };
        // The record and the block headers hold this object's address, so it must stay where it is
        // and outlive its blocks.
        record.userData = this;
    }
};

/// A PD controller whose drive hooks write their names into a log.
class RecordingPD : public kqc::KQPDController {
public:
    explicit RecordingPD(kqc::Allocator* allocator = nullptr, int capacity = 0)
        : KQPDController(PD, capacity, allocator, nullptr)
    {
    }
    std::vector<std::string> log;

protected:
    // None of the hooks calls a base version, so the log shows purely when and in what order the
    // controller reaches them.
    void createDrive() override { log.push_back("create"); }
    void attachDrive() override { log.push_back("attach"); }
    void activateDrive() override { log.push_back("activate"); }
    void desiredFrameChanged() override { log.push_back("desired"); }
    void updateDrive(float) override { log.push_back("update"); }
    void postUpdateDrive() override { log.push_back("postUpdate"); }
    void deactivateDrive() override { log.push_back("deactivate"); }
    void detachDrive() override { log.push_back("detach"); }
    void releaseDrive() override { log.push_back("release"); }
};

using Log = std::vector<std::string>;

TEST(PDControllerTest, ModeZeroStaysInactiveAndDoesNothing)
{
    TaskCharacter character(1);
    RecordingPD pd;
    pd.setControlledPart(&character, 0);
    // create reports success although no hook runs, so true does not mean that a drive exists.
    EXPECT_TRUE(pd.create());
    pd.attach();
    pd.activate();
    EXPECT_FALSE(pd.isActive());
    pd.update(0.1f);
    pd.postUpdate();
    pd.detach();
    pd.release();
    EXPECT_EQ(pd.log, Log{});
    EXPECT_TRUE(equals(character.forces[0], Vector3(0, 0, 0), 0.0f));
}

TEST(PDControllerTest, PhysicsDriveLifecycleCallsEachHookInOrder)
{
    TaskCharacter character(2);
    character.transforms[0] = turnedFrame(0.4f, Vector3(0, 0, 1), Vector3(1, 2, 3));
    RecordingPD pd;
    pd.setMode(kqc::KQPDController::PhysicsDrive);
    pd.setControlledPart(&character, 0);
    // With a target part, update sets a new desired frame at each step, which is where the
    // "desired" entry in the later log comes from.
    pd.setTargetPart(&character, 1);

    pd.create();
    pd.attach();
    pd.deactivate();
    EXPECT_EQ(pd.log, (Log{"create", "attach"})) << "deactivating an inactive controller does nothing";
    pd.activate();
    pd.activate();
    EXPECT_TRUE(pd.isActive());
    EXPECT_EQ(pd.log, (Log{"create", "attach", "activate"})) << "a second activate returns at once";
    Matrix34 desired;
    // The log just checked has no "desired" entry, so activation takes over the current frame
    // without calling desiredFrameChanged.
    pd.getDesiredFrame(desired);
    EXPECT_TRUE(desired.compare(character.transforms[0], 0.0f)) << "activation starts at the current frame";

    pd.log.clear();
    pd.update(0.1f);
    pd.postUpdate();
    // The base update follows the target part (through setDesiredFrame) before the drive's step.
    EXPECT_EQ(pd.log, (Log{"desired", "update", "postUpdate"}));

    pd.log.clear();
    pd.detach();
    EXPECT_EQ(pd.log, (Log{"deactivate", "detach"})) << "detach deactivates an active controller first";
    EXPECT_FALSE(pd.isActive());
    // An update after detaching must add nothing: the final log goes straight from detach to
    // release.
    pd.update(0.1f);
    pd.release();
    EXPECT_EQ(pd.log, (Log{"deactivate", "detach", "release"}));
}

/// Everything the explicit mode needs, owned by the test.
struct ExplicitSetup {
    TaskCharacter character{3};
    CountingAllocator allocator;
    kqc::KQLinear6DStiffness_tmp stiffnessScratch{nullptr};
    kqc::KQLinear6DDamping_tmp dampingScratch{nullptr};
    // Declared last and so destroyed first, while the allocator and the workspaces it was given
    // still exist. The capacity of 2 is the largest number of reaction parts it accepts.
    RecordingPD pd{&allocator.record, 2};

    // No gains are set here, so a test has to set both kinds before start, or create refuses.
    ExplicitSetup()
    {
        pd.setMode(kqc::KQPDController::Explicit);
        pd.setControlledPart(&character, 0);
        pd.setWorkspaces(&stiffnessScratch, &dampingScratch);
    }
    /// create, attach, activate at the current frame.
    void start()
    {
        // A failed ASSERT leaves this helper but not the test that called it. Activation takes the
        // part's current transform as the desired frame, so a test must place part 0 before
        // calling start.
        ASSERT_TRUE(pd.create());
        pd.attach();
        pd.activate();
        ASSERT_TRUE(pd.isActive());
    }
};

TEST(PDControllerTest, ExplicitCreateRefusesWithoutAllocatorWorkspacesOrGains)
{
    kqc::KQLinear6DStiffness_tmp stiffnessScratch(nullptr);
    kqc::KQLinear6DDamping_tmp dampingScratch(nullptr);
    CountingAllocator allocator;
    // The first row has everything and the others each lack one requirement, so a refusal can be
    // traced to that one.
    struct Case {
        const char* name;
        bool allocator, workspaces, stiffness, damping;
    } cases[] = {
        {"everything", true, true, true, true},        {"no allocator", false, true, true, true},
        {"no workspaces", true, false, true, true},    {"no stiffness gains", true, true, false, true},
        {"no damping gains", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskCharacter character(1);
        {
            // The inner scope destroys the controller before the live blocks are counted, which
            // covers blocks taken by its constructor as well as those from create.
            RecordingPD pd(c.allocator ? &allocator.record : nullptr);
            pd.setMode(kqc::KQPDController::Explicit);
            pd.setControlledPart(&character, 0);
            if (c.workspaces)
                pd.setWorkspaces(&stiffnessScratch, &dampingScratch);
            if (c.stiffness)
                pd.setStiffnessGains(1, 1, 1, 1, 1, 1);
            if (c.damping)
                pd.setDampingGains(1, 1, 1, 1, 1, 1);
            const bool complete = c.allocator && c.workspaces && c.stiffness && c.damping;
            EXPECT_EQ(pd.create(), complete);
            // attach is left out: whether create succeeded is enough to decide if activation takes
            // effect.
            pd.activate();
            EXPECT_EQ(pd.isActive(), complete) << "a controller that was not created stays inactive";
            // Called in the refused cases too, where update and release have to cope with a
            // controller that was never created.
            pd.update(0.1f);
            pd.release();
        }
        EXPECT_EQ(allocator.live, 0) << "every block is returned";
    }
    EXPECT_EQ(allocator.count("kqc::KQPDController::init_explicit"), 1) << "made by the complete case only";
}

TEST(PDControllerTest, ExplicitStepAppliesTheSpringAndDamperWrench)
{
    // Gains 0 to 2 act on rotation and 3 to 5 on translation, and the result opposes the error.
    // The spring gives -100 * 0.1 = -10 along x, the linear damper -20 * 1 = -20 along y, and the
    // angular damper -5 * 2 = -10 about z. The first row is displaced and turned but has zero
    // gains, which still count as given, because start requires create to succeed.
    struct Case {
        const char* name;
        double stiffness[6], damping[6];
        Matrix34 part;
        Vector3 linear, angular;
        Vector3 force, torque;
    } cases[] = {
        {"zero gains, at rest",
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0},
         turnedFrame(0.3f, Vector3(1, 0, 0), Vector3(0.5f, 0, 0)),
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0}},
        {"spring, displaced 0.1 along x",
         {0, 0, 0, 100, 100, 100},
         {0, 0, 0, 0, 0, 0},
         turnedFrame(0.0f, Vector3(1, 0, 0), Vector3(1.1f, 2, 3)),
         {0, 0, 0},
         {0, 0, 0},
         {-10, 0, 0},
         {0, 0, 0}},
        {"damper, moving along y",
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 20, 20, 20},
         turnedFrame(0.0f, Vector3(1, 0, 0), Vector3(1, 2, 3)),
         {0, 1, 0},
         {0, 0, 0},
         {0, -20, 0},
         {0, 0, 0}},
        // Spinning about its own origin away from the world's: no force.
        {"damper, spinning about z",
         {0, 0, 0, 0, 0, 0},
         {5, 5, 5, 20, 20, 20},
         turnedFrame(0.0f, Vector3(1, 0, 0), Vector3(1, 2, 3)),
         {0, 0, 0},
         {0, 0, 2},
         {0, 0, 0},
         {0, 0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExplicitSetup s;
        s.pd.setStiffnessGains(c.stiffness[0], c.stiffness[1], c.stiffness[2], c.stiffness[3], c.stiffness[4],
                               c.stiffness[5]);
        s.pd.setDampingGains(c.damping[0], c.damping[1], c.damping[2], c.damping[3], c.damping[4], c.damping[5]);
        // Activated where the part is now, with the desired frame at (1, 2, 3).
        s.character.transforms[0] = turnedFrame(0.0f, Vector3(1, 0, 0), Vector3(1, 2, 3));
        s.start();
        // Moved only after activation has fixed the desired frame; the difference between the two
        // is the error the spring sees.
        s.character.transforms[0] = c.part;
        s.character.linearVelocities[0] = c.linear;
        s.character.angularVelocities[0] = c.angular;
        // A leftover value that update must replace. Without it, the rows expecting zero force
        // would pass even if nothing were written.
        s.character.forces[0].set(9, 9, 9);
        s.pd.update(1.0f / 60.0f);
        EXPECT_TRUE(equals(s.character.forces[0], c.force, 1e-4f));
        EXPECT_TRUE(equals(s.character.torques[0], c.torque, 1e-4f));
        EXPECT_TRUE(equals(s.pd.getForce(), c.force, 1e-4f));
    }
}

TEST(PDControllerTest, ReactionBalancesTheAppliedForceAndMoment)
{
    ExplicitSetup s;
    s.pd.setReactionMode(1);
    s.pd.setStiffnessGains(30, 30, 30, 100, 100, 100);
    s.pd.setDampingGains(1, 1, 1, 10, 10, 10);
    const int parts[2] = {1, 2};
    // Both sets of weights add up to 1, so the reactions together carry the whole force and
    // torque.
    const double forceWeights[2] = {0.25, 0.75};
    const double torqueWeights[2] = {0.5, 0.5};
    // The arrays have two elements, so a count of 3 must be refused before they are read.
    EXPECT_FALSE(s.pd.setReactionParts(3, parts, forceWeights, 0, parts, torqueWeights)) << "beyond the capacity";
    ASSERT_TRUE(s.pd.setReactionParts(2, parts, forceWeights, 2, parts, torqueWeights));
    s.character.transforms[1] = turnedFrame(0.0f, Vector3(1, 0, 0), Vector3(0, 1, 0));
    s.character.transforms[2] = turnedFrame(0.0f, Vector3(1, 0, 0), Vector3(2, -1, 0.5f));
    s.character.transforms[0] = turnedFrame(0.2f, Vector3(0, 1, 0), Vector3(1, 2, 3));
    s.start();
    // Turned and moved away from the frame held since activation, so the springs produce both a
    // force and a torque.
    s.character.transforms[0] = turnedFrame(0.5f, Vector3(0.6f, 0.8f, 0.0f), Vector3(1.2f, 1.7f, 3.1f));
    s.character.linearVelocities[0].set(0.3f, 0.0f, -0.2f);
    s.pd.update(1.0f / 60.0f);

    const Vector3 worldForce = s.pd.getWorldForce();
    // A zero force would balance trivially, so the test first makes sure there is something to
    // balance.
    ASSERT_GT(worldForce.magnitude(), 1.0f);
    const Vector3 reaction = s.character.forces[1] + s.character.forces[2];
    EXPECT_TRUE(equals(reaction, -worldForce, 1e-4f));
    // The moments about the origin of every force and torque cancel.
    Vector3 moment = s.pd.getWorldTorque() + s.character.torques[1] + s.character.torques[2];
    for (int part = 0; part < 3; ++part) {
        const Vector3 force = part == 0 ? worldForce : s.character.forces[part];
        Vector3 arm;
        // A force acting at a part's origin has the moment position × force about the world
        // origin. The reactions act at other points than the drive's force, so opposite forces
        // alone do not cancel the moments; the reaction torques must make up the difference.
        arm.cross(s.character.transforms[part].translation(), force);
        moment += arm;
    }
    EXPECT_TRUE(equals(moment, Vector3(0, 0, 0), 1e-3f));
}

TEST(PDControllerTest, ExplicitStateIsAllocatedOnceThroughTheAllocatorAndStepsAllocateNothing)
{
    ExplicitSetup s;
    s.pd.setStiffnessGains(1, 2, 3, 4, 5, 6);
    s.pd.setDampingGains(1, 2, 3, 4, 5, 6);
    // Read before start, so it covers just what the constructor allocated.
    const int arraysAtConstruction = s.allocator.live;
    EXPECT_EQ(arraysAtConstruction, 9) << "four work blocks, the reduction's and the four reaction arrays";
    s.start();
    EXPECT_EQ(s.allocator.count("kqc::KQPDController::init_explicit"), 1);
    const int afterCreate = s.allocator.live;
    s.pd.setDriveFrame(Matrix34(1), 1, 0, 1, 1, 1, 0);
    {
        KQP::test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) {
            // The part and its desired frame both move at every step, so the loop keeps working on
            // a changing error.
            s.character.transforms[0].translation().x += 0.01f;
            s.pd.setDesiredFrame(turnedFrame(0.01f * i, Vector3(0, 1, 0), Vector3(0, 0, 1)));
            s.pd.update(1.0f / 60.0f);
        }
        EXPECT_EQ(counter.count(), 0);
    }
    // An equal number of live blocks shows that none was kept, but would miss one taken and
    // returned within a step; the counter around the loop is there for those.
    EXPECT_EQ(s.allocator.live, afterCreate);
    // After the step the explicit mode deactivates (the next update waits
    // for the next activate).
    s.pd.postUpdate();
    EXPECT_FALSE(s.pd.isActive());
}

} // namespace KQXSimulation::test::PDControllerTest
