// The simulation singleton: its engines over start-up and shut-down, the
// "Simulate" command among the commands a simulating scene allows, and the
// scene methods applyForce and applyTorque.

#include "simulation/tests/SimulationFixture.h"

#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XShapes.h"
#include "simulation/XKarmaEngine.h"
#include "simulation/XSimulate.h"

namespace KQXSimulation::test {
namespace simulation_test {

class SimulationTest : public SimulationFixture {
protected:
    /// Runs `source` and answers the global `result` it left, as text.
    std::wstring luaResult(const std::wstring& source)
    {
        EXPECT_EQ(runLua(L"result = nil\n" + source), 0) << source;
        EXPECT_EQ(runLua(L"result = tostring(result)"), 0);
        return std::wstring(app().LuaScript().State()->GetGlobals().GetByName(L"result").GetString());
    }
};

TEST_F(SimulationTest, StartupMakesEveryListedEngineAndShutdownDeletesThem)
{
    EXPECT_EQ(recording.calls, std::vector<std::wstring>{L"Startup"});
    ASSERT_EQ(simulation().Engines().size(), 1u);
    EXPECT_EQ(simulation().ActiveEngine(), simulation().Engines().front().get());

    XSimulation::Shutdown();
    EXPECT_EQ(recording.calls.back(), L"Shutdown");
    // A fresh singleton has no engine until it is started.
    EXPECT_EQ(simulation().ActiveEngine(), nullptr);
    simulation().SimulateInteractive();
    EXPECT_FALSE(scene().IsSimulating());

    // The default list: the engine that does nothing, active, runs frames
    // without characters.
    XSimulation::Shutdown();
    XSimulation::EngineFactories() = {[] { return std::make_unique<XKarmaEngine>(); }};
    makeChain();
    setRun(0.0f, 0.2f, 10.0f);
    simulation().Startup();
    ASSERT_NE(dynamic_cast<XKarmaEngine*>(simulation().ActiveEngine()), nullptr);
    simulation().SimulateAll();
    EXPECT_EQ(engine().FrameCount(), 3);
    EXPECT_TRUE(engine().Characters().empty());
    EXPECT_EQ(blockDepth(), 0);
}

TEST_F(SimulationTest, ShutdownFinishesARunTheMainLoopNeverEnded)
{
    makeChain();
    simulation().SimulateInteractive();
    tick(2);
    XSimulation::Shutdown();
    EXPECT_FALSE(scene().IsSimulating());
    EXPECT_EQ(blockDepth(), 0);
    EXPECT_EQ(recording.count(L"destroy"), 1);
}

TEST_F(SimulationTest, SimulateIsAPlainCommandRefusedWhileSimulating)
{
    makeChain();
    EXPECT_EQ(XSimulate::TypeID, L"Simulate");
    const KQX::XObjectDef* definition = app().Settings().ObjectDefinition(L"Simulate");
    ASSERT_NE(definition, nullptr);
    const std::vector<std::wstring>& types = definition->ObjectTypes();
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(std::vector<std::wstring>(types.end() - 2, types.end()),
              (std::vector<std::wstring>{L"Command", L"Simulate"}));
    EXPECT_TRUE(definition->NodeTypes().empty());

    run(L"Simulate");
    EXPECT_TRUE(scene().IsSimulating());
    EXPECT_EQ(recording.count(L"initialize"), 1);
    EXPECT_EQ(logger.countContaining(L"Unable to find a node with the id"), 0)
        << "the runner's unbound command is made without looking an id up";
    run(L"Simulate");
    EXPECT_EQ(recording.count(L"initialize"), 1) << "a second Simulate is refused";
    run(L"PlayToggle");
    EXPECT_FALSE(scene().IsSimulating()) << "PlayToggle runs and leaves simulation mode";
    tick();
    EXPECT_FALSE(engine().IsRunning());
    run(L"Simulate");
    EXPECT_TRUE(scene().IsSimulating());
    run(L"Stop");
    EXPECT_FALSE(scene().IsSimulating());
    tick();
    EXPECT_EQ(blockDepth(), 0);
}

TEST_F(SimulationTest, CanUnregisterWhileAtMostOneCommandLives)
{
    const XSimulateDef& definition = XSimulate::Definition;
    const unsigned before = XSimulate::LiveCount();
    ASSERT_EQ(before, 0u);
    XSimulate first;
    EXPECT_TRUE(definition.CanUnregister());
    {
        XSimulate second(first);
        EXPECT_EQ(XSimulate::LiveCount(), 2u);
        EXPECT_FALSE(definition.CanUnregister());
    }
    EXPECT_TRUE(definition.CanUnregister());
}

TEST_F(SimulationTest, ApplyForceAndTorqueReachTheEngineAndAnswerTheScene)
{
    const Chain chain = makeChain();
    const std::wstring body = KQX::XPhysicsJoint(chain.a).PhysicsBody().Path();
    EXPECT_EQ(luaResult(L"local s = app.scene():applyForce('" + body +
                        L"', 0, 10, 0)\n"
                        L"result = s ~= nil and s.__sceneID == app.scene().__sceneID"),
              L"true");
    EXPECT_EQ(recording.callsStartingWith(L"force"), std::vector<std::wstring>{L"force A 0 10 0"})
        << "a body's force goes to its physics joint";

    // An object table as the body, and a torque.
    luaResult(L"local scene = app.scene()\nscene:applyTorque(scene:object('" + chain.b.Path() + L"'), 1, 2, 3)");
    EXPECT_EQ(recording.callsStartingWith(L"torque"), std::vector<std::wstring>{L"torque B 1 2 3"});

    // A path naming no physics joint or body applies nothing.
    recording.calls.clear();
    EXPECT_EQ(luaResult(L"result = app.scene():applyForce('|nothing|here', 1, 1, 1) ~= nil"), L"true");
    EXPECT_EQ(luaResult(L"result = app.scene():applyForce('" + chain.character.Path() + L"', 1, 1, 1) ~= nil"),
              L"true");
    EXPECT_TRUE(recording.callsStartingWith(L"force").empty());
    EXPECT_EQ(logger.count(L"Unable to find a node with the path \"|nothing|here\""), 1)
        << "the look-up names the unknown path";
    logger.lines.clear();
}

// The functions once dispatched on the raw "__object" of their first
// argument, which on a scene table is the Lua host: the member function ran
// on the wrong object. A first argument that is no scene table now raises.
TEST_F(SimulationTest, AFirstArgumentThatIsNoSceneTableRaisesALuaError)
{
    const Chain chain = makeChain();
    const std::wstring path = chain.a.Path();
    for (const std::wstring& call : std::vector<std::wstring>{
             L"app.scene().applyForce(5, 0, 10, 0)", L"app.scene().applyTorque('" + path + L"', 0, 10, 0)",
             L"local s = app.scene()\ns.applyForce({__object = s.__object}, '" + path + L"', 0, 1, 0)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(luaResult(L"local ok, message = pcall(function()\n" + call +
                            L"\nend)\n"
                            L"result = (not ok) and string.find(message, 'scene table') ~= nil"),
                  L"true");
    }
    EXPECT_TRUE(recording.callsStartingWith(L"force").empty());
    EXPECT_TRUE(recording.callsStartingWith(L"torque").empty());
}

TEST_F(SimulationTest, WithoutAnActiveEngineApplyForceAnswersNothing)
{
    const Chain chain = makeChain();
    XSimulation::Shutdown();
    XSimulation::EngineFactories().clear();
    simulation().Startup();
    ASSERT_EQ(simulation().ActiveEngine(), nullptr);
    EXPECT_EQ(luaResult(L"result = select('#', app.scene():applyForce('" + chain.a.Path() + L"', 0, 1, 0))"), L"0");
    // A closure kept from a singleton that was shut down answers nothing too.
    XSimulation::Shutdown();
    EXPECT_EQ(luaResult(L"result = select('#', app.scene():applyForce('" + chain.a.Path() + L"', 0, 1, 0))"), L"0");
}

} // namespace simulation_test
} // namespace KQXSimulation::test
