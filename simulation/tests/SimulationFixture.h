#pragma once
/// \file
/// The simulation's test set-up: a started application whose settings know
/// every command (the simulation's "Simulate" among them), whose scene knows
/// the rig definitions, and a started simulation whose only engine is the
/// recording engine. Helpers make a physics chain character and set the run
/// settings.

#include "core/objects/XCharacterObjects.h"
#include "core/objects/XSceneSettings.h"
#include "core/tests/CommandFixture.h"
#include "simulation/XSimulation.h"
#include "simulation/tests/RecordingEngine.h"

#include <string>
#include <vector>

namespace KQXSimulation::test {

class SimulationFixture : public KQX::test::CommandFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    XSimulation& simulation() { return XSimulation::Instance(); }
    XSimulationEngine& engine() { return *simulation().ActiveEngine(); }
    KQX::XSceneSettings settings() { return scene().SceneSettings(); }
    /// StartTime, EndTime and SimulationRate, in one block.
    void setRun(float start, float end, float rate);
    /// Sets a text (script) setting, in one block.
    void setText(const KQX::XAttribute& attribute, const std::wstring& text);
    void setLanguage(int language);
    /// `count` main-loop ticks of the engines.
    void tick(int count = 1);
    /// The change-block depth of the active scene's database.
    int blockDepth();

    /// |<name>|physics|root|A|B: each joint with one body and
    /// `constraintsPerJoint` constraints, B terminating, A 1 m above root,
    /// B 1 m above A.
    struct Chain {
        KQX::XCharacter character;
        KQX::XPhysicsJoint root, a, b;
    };
    Chain makeChain(int constraintsPerJoint = 1, const std::wstring& name = L"character");
    /// The number of keys of a channel's animation (-1 without one).
    static int keyCount(const KQX::XAttribute& channel);
    /// Runs Lua text on the application's host; answers its status.
    int runLua(const std::wstring& source);

    Recording recording;

private:
    std::vector<XSimulation::EngineFactory> m_savedFactories;
};

} // namespace KQXSimulation::test
