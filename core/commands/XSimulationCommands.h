#pragma once
/// \file
/// The commands that turn simulated motion into editable form or discard
/// it; both hand their work to XSimulationCommandManager.
///
/// - "BakeSimulation": bakes the motion of physics joints (SourceObjects:
///   every character's, the selected characters', or the selected physics
///   joints, bodies and kinematics joints') onto TargetObjects: trajectory
///   handles (a trajectory driving a new physics constraint), animated
///   handles (the keyed target of a new physics constraint) or the
///   characters' kinematics joints. UpdateMode says what happens to what a
///   joint already has; CopyTranslation and CopyRotation choose the
///   channels of a kinematics bake; SamplingFactor is samples per frame.
/// - "ClearSimulation": deletes the animation of the translation and
///   rotation channels of every physics joint of the scene.

#include "core/commands/XCommandClass.h"

namespace KQX {

#define KQX_BAKE_SIMULATION_OPTION(Name)                                                                          \
    XAttribute Name() const { return Attribute(sg::BakeSimulationOptions::Name); }

KQX_OPTIONS_COMMAND(BakeSimulation, XCommand, BakeSimulationNode,
    /// Values of SourceObjects, TargetObjects and UpdateMode.
    enum Sources : int { AllCharacters = 0, SelectedCharacters = 1, SelectedObjects = 2 };
    enum Targets : int { TrajectoryHandles = 0, AnimatedHandles = 1, KinematicsJoints = 2 };
    enum UpdateModes : int { CreateNew = 0, ResetExisting = 1, PreserveExisting = 2 };

    KQX_BAKE_SIMULATION_OPTION(SourceObjects)
    KQX_BAKE_SIMULATION_OPTION(TargetObjects)
    KQX_BAKE_SIMULATION_OPTION(UpdateMode)
    KQX_BAKE_SIMULATION_OPTION(CopyTranslation)
    KQX_BAKE_SIMULATION_OPTION(CopyRotation)
    KQX_BAKE_SIMULATION_OPTION(SamplingFactor)
protected:
    /// The command defaults, then all characters, trajectory handles,
    /// "ResetExisting", both channel groups and a factor of 1.
    void onInitialize() override;
    void onRun() override;
)

#undef KQX_BAKE_SIMULATION_OPTION

KQX_PLAIN_COMMAND(ClearSimulation, KQX_COMMAND_RUNS)

} // namespace KQX
