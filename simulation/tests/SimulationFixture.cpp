/*
 * Builds and takes down the application state that the simulation tests run in, and gives them
 * helpers to edit the scene, tick the engines and run Lua. SetUp swaps the shared list of engine
 * factories for one that makes a recording engine writing into the fixture's `recording`. TearDown
 * checks the log, shuts the simulation down and puts the saved list back. Helpers that write to
 * the scene hold a change block for their whole body, so the edits of one call close together when
 * it returns.
 */
#include "simulation/tests/SimulationFixture.h"

#include "core/animation/XAnimation.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XModule.h"
#include "core/objects/XShapes.h"
#include "simulation/XSimulate.h"

namespace KQXSimulation::test {

void SimulationFixture::SetUp()
{
    CommandFixture::SetUp();
    registerRigDefinitions();
    app().Settings().CoreModule().Register(new XSimulateDef);
    m_savedFactories = XSimulation::EngineFactories();
    // Has to be in place before Startup, which makes the engines from this list. The factory
    // captures the fixture, so the list must not outlive the test.
    XSimulation::EngineFactories() = {[this] { return std::make_unique<RecordingEngine>(recording); }};
    XSimulation::Instance().Startup();
}

void SimulationFixture::TearDown()
{
    // The core logs two errors of its own here: a character without a
    // kinematics half looks up the kinematics joints of its physics joints
    // when it enters simulation mode, and the command runner looks up the
    // id -1 for the other plain commands it runs ("Stop", "Undo").
    for (const KQX::test::RecordingLogger::Line& line : logger.lines) {
        const bool core =
            line.text.find(L"|kinematics") != std::wstring::npos || line.text.find(L"\"-1\"") != std::wstring::npos;
        // A test that expects errors has to clear logger.lines before it ends, or it fails here.
        EXPECT_TRUE(core || line.level != KQutils::BasicLogger::ERR) << "a run logs no error: " << line.text;
    }
    // Also finishes a run that a test left open, which touches the scene, so it goes before the
    // base class's tear-down.
    XSimulation::Shutdown();
    XSimulation::EngineFactories() = m_savedFactories;
    CommandFixture::TearDown();
}

void SimulationFixture::setRun(float start, float end, float rate)
{
    KQX::XChangeBlock block(scene(), L"run settings");
    settings().StartTime().SetFloat(start);
    settings().EndTime().SetFloat(end);
    settings().SimulationRate().SetFloat(rate);
}

void SimulationFixture::setText(const KQX::XAttribute& attribute, const std::wstring& text)
{
    KQX::XChangeBlock block(scene(), L"script");
    // The copy is there to call SetString through a const reference; it still names the same
    // setting.
    KQX::XAttribute(attribute).SetString(text);
}

void SimulationFixture::setLanguage(int language)
{
    KQX::XChangeBlock block(scene(), L"language");
    settings().ScriptingLanguage().SetEnumeration(language);
}

void SimulationFixture::tick(int count)
{
    for (int i = 0; i < count; ++i)
        for (const std::unique_ptr<XSimulationEngine>& engine : simulation().Engines())
            engine->onAppMainLoopTick(1, 16.0f);
}

int SimulationFixture::blockDepth() { return scene().SceneGraph()->getChangeBlockDepth(); }

SimulationFixture::Chain SimulationFixture::makeChain(int constraintsPerJoint, const std::wstring& name)
{
    KQX::XChangeBlock block(scene(), L"chain");
    Chain chain;
    chain.character = KQX::XCharacter(scene().CreateObject(KQX::XCharacter::TypeID));
    chain.character.SetName(name);
    KQX::XObject physics = scene().CreateObject(KQX::XPhysicsCharacter::TypeID, chain.character);
    physics.SetName(L"physics");
    const auto joint = [&](const std::wstring& jointName, const KQX::XObject& parent, float height) {
        KQX::XPhysicsJoint made(scene().CreateObject(KQX::XPhysicsJoint::TypeID, parent));
        made.SetName(jointName);
        // Relative to the parent: A has 1 under root and B has 1 under A, so B stands 2 above
        // root.
        made.SetTranslation(KQX::XVector3(0.0f, height, 0.0f));
        made.CreatePhysicsBody();
        for (int i = 0; i < constraintsPerJoint; ++i)
            made.CreatePhysicsConstraint();
        return made;
    };
    // Each joint is the parent of the next, which fixes the order of these three calls.
    chain.root = joint(L"root", physics, 0.0f);
    chain.a = joint(L"A", chain.root, 1.0f);
    chain.b = joint(L"B", chain.a, 1.0f);
    return chain;
}

int SimulationFixture::keyCount(const KQX::XAttribute& channel)
{
    const KQX::XAnimation animation = channel.Animation();
    return animation.IsValid() ? animation.KeyframeCount() : -1;
}

int SimulationFixture::runLua(const std::wstring& source) { return app().LuaScript().RunScript(source); }

} // namespace KQXSimulation::test
