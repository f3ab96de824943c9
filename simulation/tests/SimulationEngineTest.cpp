// The step loop on the recording engine: frames, captures and steps of a
// run, the scene's mode, time and blocks over a run, the order of the
// start-up and shut-down phases, interactive runs stopped and restarted,
// collision groups, one undo step per run, and a start that takes the
// scripts as an editor shows them.

#include "simulation/tests/SimulationFixture.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "database/changes/PendingEdits.h"

#include <cmath>

namespace KQXSimulation::test {
namespace simulation_engine_test {

using KQX::XPhysicsJoint;

class SimulationEngineTest : public SimulationFixture {};

/// An editor's typing of the start script, not yet written into the scene.
class HeldStartScript final : public db::PendingEdits {
public:
    HeldStartScript(KQX::XScene& scene, std::wstring text) : m_scene(scene), m_text(std::move(text))
    {
        holdPendingEditsOf(scene.SceneGraph());
    }
    void applyPendingEdits() override
    {
        if (m_text.empty())
            return;
        m_scene.BeginChangeBlock(true);
        m_scene.SceneSettings().StartScript().SetString(m_text);
        m_scene.EndChangeBlock();
        m_text.clear();
    }

private:
    KQX::XScene& m_scene;
    std::wstring m_text;
};

TEST_F(SimulationEngineTest, FramesOfARun)
{
    struct Case {
        float start, end, rate;
        int frames;
    };
    // (0.1, 2.1, 60): the product read in float is 119.99999, which a plain
    // truncation turned into 120 frames while 121 keys were prepared.
    const Case cases[] = {{0.0f, 3.0f, 60.0f, 181}, {1.0f, 2.0f, 30.0f, 31},  {0.0f, 1.0f, 0.0f, 1},
                          {0.0f, 0.53f, 20.0f, 11}, {0.1f, 2.1f, 60.0f, 121}, {2.0f, 1.0f, 60.0f, 0}};
    const Chain chain = makeChain();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.end) + " at " + std::to_string(c.rate));
        EXPECT_EQ(std::max(XSimulationEngine::CountFrames(c.start, c.end, c.rate), 0), c.frames);
        setRun(c.start, c.end, c.rate);
        recording.calls.clear();
        recording.captureTimes.clear();
        const std::wstring rateLine = L"Simulation: " + std::to_wstring(c.frames) + L" frames in ";
        const int ratesBefore = logger.countContaining(rateLine);
        simulation().SimulateAll();

        ASSERT_EQ(static_cast<int>(recording.captureTimes.size()), c.frames);
        // The run's end logs the frames it stepped, their rate and its ratio to real time.
        EXPECT_EQ(logger.countContaining(rateLine) - ratesBefore, c.frames > 0 ? 1 : 0);
        EXPECT_EQ(recording.count(L"step"), std::max(c.frames - 1, 0));
        EXPECT_EQ(recording.count(L"preStep"), recording.count(L"step"));
        const float timeStep = c.rate > 0.0f ? 1.0f / c.rate : 1.0f / 60.0f;
        for (int k = 0; k < c.frames; ++k)
            EXPECT_EQ(recording.captureTimes[k], c.start + static_cast<float>(k) * timeStep) << "frame " << k;
        // Without a rate or a range, no character prepares curves to write.
        const int keys = c.rate > 0.0f && c.frames > 0 ? c.frames : -1;
        for (const KQX::XAttribute& channel : {chain.root.TranslationX(), chain.a.RotationZ(), chain.b.TranslationY()})
            EXPECT_EQ(keyCount(channel), keys) << "every written curve holds one key per frame";
        EXPECT_FALSE(scene().IsSimulating());
        EXPECT_EQ(blockDepth(), 0);
    }
    // The defaults: the last frame's time (180 × 1/60 in float) is not below
    // EndTime, so the time goes back to the start.
    setRun(0.0f, 3.0f, 60.0f);
    simulation().SimulateAll();
    EXPECT_EQ(settings().Time().Float(), 0.0f);
}

TEST_F(SimulationEngineTest, PreparedKeysAreTrimmedToTheFramesCaptured)
{
    const Chain chain = makeChain();
    setRun(0.0f, 0.53f, 20.0f);
    simulation().SimulateInteractive();
    EXPECT_EQ(keyCount(chain.a.TranslationX()), 12) << "SetSimulationMode rounds 10.6 up";
    tick(20);
    EXPECT_FALSE(engine().IsRunning());
    EXPECT_EQ(keyCount(chain.a.TranslationX()), 11);
}

// Start-up steps 1 to 10 and shut-down steps 1 to 7, as the engine and the
// scene see them. The start and end scripts announce themselves by a force
// and a torque.
TEST_F(SimulationEngineTest, StartUpAndShutDownRunInOrder)
{
    const Chain chain = makeChain();
    {
        KQX::XChangeBlock block(scene(), L"group");
        KQX::XCollisionGroup group = scene().CollisionGroups().AddCollisionGroup();
        group.AddObject(chain.root);
        group.AddObject(chain.a);
    }
    setRun(0.0f, 1.0f, 2.0f);
    setLanguage(1);
    setText(settings().StartScript(), L"app.scene():applyForce('" + chain.root.Path() + L"', 1, 0, 0)");
    setText(settings().EndScript(), L"app.scene():applyTorque('" + chain.b.Path() + L"', 0, 0, 2)");
    const int undoBefore = undoSteps();
    recording.calls.clear();
    simulation().SimulateInteractive();

    EXPECT_TRUE(scene().IsSimulating());
    EXPECT_EQ(blockDepth(), 2) << "block A, then block B after entering simulation mode";
    EXPECT_EQ(settings().Time().Float(), 0.0f);
    EXPECT_TRUE(engine().IsRunning());
    const std::vector<std::wstring> startUp = {L"initialize",
                                               L"character root",
                                               L"body root",
                                               L"body A",
                                               L"joint root A",
                                               L"body B",
                                               L"joint A B",
                                               L"controller force root 0",
                                               L"controller velocity root 0",
                                               L"controller position root 0",
                                               L"controller force A 0",
                                               L"controller velocity A 0",
                                               L"controller position A 0",
                                               L"controller animation A -1",
                                               L"controller force B 0",
                                               L"disable root A",
                                               L"disable A root",
                                               L"force root 1 0 0"};
    EXPECT_EQ(recording.calls, startUp);

    recording.calls.clear();
    tick(3); // frames 0, 1, 2
    EXPECT_EQ(recording.calls,
              (std::vector<std::wstring>{L"preStep", L"step", L"postStep", L"preStep", L"step", L"postStep"}))
        << "the last frame is captured without a step after it";
    EXPECT_TRUE(engine().IsRunning());
    tick();
    EXPECT_EQ(recording.calls.back(), L"finalize");
    EXPECT_EQ(recording.callsStartingWith(L"torque"), std::vector<std::wstring>{L"torque B 0 0 2"});
    const std::vector<std::wstring> tail(recording.calls.end() - 3, recording.calls.end());
    EXPECT_EQ(tail, (std::vector<std::wstring>{L"torque B 0 0 2", L"destroy", L"finalize"}));
    EXPECT_FALSE(engine().IsRunning());
    EXPECT_FALSE(scene().IsSimulating());
    EXPECT_EQ(blockDepth(), 0);
    EXPECT_EQ(undoSteps(), undoBefore + 1) << "a run is one undo step";
    for (const std::shared_ptr<ControllerRecord>& controller : recording.controllers) {
        EXPECT_EQ(controller->finalized, 1) << controller->joint;
    }
}

// Simulate right after typing into the start page: the command and a start
// from a script both take the typing in first, as a step of its own.
TEST_F(SimulationEngineTest, AStartRunsTheStartScriptAsTypedThoughTypingHasNotPaused)
{
    const Chain chain = makeChain();
    setRun(0.0f, 1.0f, 2.0f);
    setLanguage(1);
    const std::wstring typed = L"app.scene():applyForce('" + chain.root.Path() + L"', 1, 0, 0)";
    for (const bool byCommand : {true, false}) {
        SCOPED_TRACE(byCommand ? "the Simulate command" : "SimulateAll");
        setText(settings().StartScript(), L"");
        HeldStartScript held(scene(), typed);
        const int undoBefore = undoSteps();
        recording.calls.clear();
        if (byCommand) {
            run(L"Simulate");
            tick(20);
        } else {
            simulation().SimulateAll();
        }
        EXPECT_FALSE(engine().IsRunning());
        EXPECT_EQ(recording.callsStartingWith(L"force"), std::vector<std::wstring>{L"force root 1 0 0"});
        EXPECT_EQ(settings().StartScript().String(), typed);
        EXPECT_EQ(undoSteps(), undoBefore + 2) << "the typing, then the run";
    }
}

TEST_F(SimulationEngineTest, StoppingAfterKTicksKeepsKKeysAndTheTime)
{
    const Chain chain = makeChain();
    setRun(0.0f, 3.0f, 60.0f);
    run(L"Simulate");
    ASSERT_TRUE(scene().IsSimulating());
    tick(5);
    run(L"Undo");
    EXPECT_TRUE(scene().IsSimulating()) << "Undo is refused while simulating";
    run(L"Stop");
    EXPECT_FALSE(scene().IsSimulating());
    EXPECT_TRUE(engine().IsRunning()) << "the run ends at the next tick";
    tick();
    EXPECT_FALSE(engine().IsRunning());
    EXPECT_EQ(recording.captureTimes.size(), 5u);
    EXPECT_EQ(keyCount(chain.b.TranslationX()), 5);
    EXPECT_FLOAT_EQ(settings().Time().Float(), 4.0f / 60.0f) << "a run stopped early keeps its time";
    EXPECT_EQ(blockDepth(), 0);

    // One undo takes the whole run back.
    run(L"Undo");
    EXPECT_EQ(keyCount(chain.b.TranslationX()), -1);
    EXPECT_EQ(settings().Time().Float(), 0.0f);
}

// "Stop" and a new start before the next tick (one script): the old run
// is finished first instead of being left marked running over a new one.
TEST_F(SimulationEngineTest, AStartBeforeTheNextTickFinishesTheStoppedRun)
{
    makeChain();
    setRun(0.0f, 1.0f, 10.0f);
    simulation().SimulateInteractive();
    tick(2);
    scene().Stop();
    simulation().SimulateInteractive();
    EXPECT_EQ(recording.count(L"destroy"), 1);
    EXPECT_EQ(recording.count(L"finalize"), 1);
    EXPECT_EQ(engine().Characters().size(), 1u);
    EXPECT_EQ(blockDepth(), 2);
    tick(20);
    EXPECT_EQ(blockDepth(), 0);
    EXPECT_EQ(recording.count(L"destroy"), 2);
    EXPECT_TRUE(engine().Characters().empty());
}

TEST_F(SimulationEngineTest, CollisionGroupsDisableEveryOrderedPair)
{
    const Chain chain = makeChain();
    enum Kind { Three, Inactive, Folder, Separator, One };
    struct Case {
        const char* what;
        Kind kind;
        int calls;
    };
    const Case cases[] = {{"three joints", Three, 6},
                          {"inactive", Inactive, 0},
                          {"folder", Folder, 0},
                          {"separator", Separator, 0},
                          {"one joint", One, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KQX::XCollisionGroup group;
        {
            KQX::XChangeBlock block(scene(), L"group");
            group = scene().CollisionGroups().AddCollisionGroup();
            group.AddObject(chain.root);
            if (c.kind != One) {
                group.AddObject(chain.a);
                group.AddObject(chain.b);
            }
            if (c.kind == Inactive)
                group.IsActive().SetBoolean(false);
            if (c.kind == Folder)
                group.SetIsFolder(true);
            if (c.kind == Separator)
                group.SetIsSeparator(true);
        }
        recording.calls.clear();
        simulation().SimulateAll();
        EXPECT_EQ(static_cast<int>(recording.callsStartingWith(L"disable").size()), c.calls);
        KQX::XChangeBlock block(scene(), L"ungroup");
        scene().CollisionGroups().DeleteChildGroups();
    }
}

TEST_F(SimulationEngineTest, ARunWithoutPhysicsCharactersStillRunsItsFrames)
{
    setRun(0.0f, 0.5f, 10.0f);
    setLanguage(1);
    setText(settings().UpdateScript(), L"updates = (updates or 0) + 1");
    simulation().SimulateAll();
    EXPECT_EQ(recording.count(L"step"), 5);
    EXPECT_TRUE(recording.callsStartingWith(L"character").empty());
    EXPECT_EQ(blockDepth(), 0);
}

} // namespace simulation_engine_test
} // namespace KQXSimulation::test
