// A simulated character over its physics joints: bodies and simulated
// joints parent first, the controllers of each kind of joint, and the
// order of a step.

#include "simulation/tests/SimulationFixture.h"

#include "core/database/XChangeBlock.h"

namespace KQXSimulation::test {
namespace simulation_character_test {

class SimulationCharacterTest : public SimulationFixture {
protected:
    /// "type joint index" of every controller made, in order.
    std::vector<std::wstring> controllers() { return recording.callsStartingWith(L"controller "); }
};

TEST_F(SimulationCharacterTest, AChainMakesBodiesJointsAndControllersInOrder)
{
    makeChain();
    setRun(0.0f, 0.0f, 60.0f);
    simulation().SimulateAll();
    const std::vector<std::wstring> structure = recording.callsStartingWith(L"body ");
    EXPECT_EQ(structure, (std::vector<std::wstring>{L"body root", L"body A", L"body B"}));
    EXPECT_EQ(recording.callsStartingWith(L"joint "), (std::vector<std::wstring>{L"joint root A", L"joint A B"}));
    EXPECT_EQ(controllers(), (std::vector<std::wstring>{L"controller force root 0", L"controller velocity root 0",
                                                        L"controller position root 0", L"controller force A 0",
                                                        L"controller velocity A 0", L"controller position A 0",
                                                        L"controller animation A -1", L"controller force B 0"}));
}

TEST_F(SimulationCharacterTest, AnIntermediateJointWithTwoConstraintsGetsSevenControllers)
{
    makeChain(2);
    simulation().SimulateAll();
    std::vector<std::wstring> ofA;
    for (const std::wstring& call : controllers())
        if (call.find(L" A ") != std::wstring::npos)
            ofA.push_back(call);
    EXPECT_EQ(
        ofA, (std::vector<std::wstring>{L"controller force A 0", L"controller velocity A 0", L"controller position A 0",
                                        L"controller force A 1", L"controller velocity A 1", L"controller position A 1",
                                        L"controller animation A -1"}));
}

TEST_F(SimulationCharacterTest, AJointWithoutConstraintsMakesOnlyItsActiveAnimationController)
{
    makeChain(0);
    simulation().SimulateAll();
    EXPECT_EQ(controllers(), std::vector<std::wstring>{L"controller animation A -1"});
}

// The character's own pre-step comes before every controller's, and the
// active-animation controller drives only while the joint's drive is on.
TEST_F(SimulationCharacterTest, PreStepRunsTheCharacterFirstThenItsControllers)
{
    const Chain chain = makeChain();
    setRun(0.0f, 0.1f, 10.0f); // two frames, one step
    {
        KQX::XChangeBlock block(scene(), L"drive");
        KQX::XPhysicsJoint(chain.a).DriveEnabled().SetBoolean(true);
    }
    recording.calls.clear();
    simulation().SimulateAll();
    const auto at = [&](const std::wstring& call) {
        return std::find(recording.calls.begin(), recording.calls.end(), call) - recording.calls.begin();
    };
    EXPECT_LT(at(L"preStep"), at(L"drive A"));
    EXPECT_LT(at(L"drive A"), at(L"step"));
    EXPECT_EQ(recording.count(L"drive A"), 1);
    for (const std::shared_ptr<ControllerRecord>& controller : recording.controllers) {
        EXPECT_EQ(controller->preSteps, 1) << controller->joint;
        EXPECT_EQ(controller->postSteps, 1) << controller->joint;
    }
}

} // namespace simulation_character_test
} // namespace KQXSimulation::test
