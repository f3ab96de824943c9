/*
 * Sets the bake command's default options and hands both commands to the shared manager; the bake
 * passes itself so its options can be read, clearing passes only the scene.
 */
#include "core/commands/XSimulationCommands.h"

#include "core/commands/XSimulationCommandManager.h"

namespace KQX {

void XBakeSimulation::onInitialize()
{
    // Runs first so that the values below have the last word.
    XCommand::onInitialize();
    SourceObjects().SetEnumeration(AllCharacters);
    TargetObjects().SetEnumeration(TrajectoryHandles);
    UpdateMode().SetEnumeration(ResetExisting);
    CopyTranslation().SetBoolean(true);
    CopyRotation().SetBoolean(true);
    SamplingFactor().SetFloat(1.0f);
}

void XBakeSimulation::onRun() { XSimulationCommandManager::Instance().BakeSimulation(*this); }

void XClearSimulation::onRun() { XSimulationCommandManager::Instance().ClearSimulation(Scene()); }

} // namespace KQX
