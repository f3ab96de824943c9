#pragma once
/// \file
/// The register of every command of the core, in one place: the 25
/// commands with options (each keeps a settings object named by its type
/// name) and the 57 without. The host
/// calls RegisterCommandDefinitions when the settings database is
/// registered (with the commands of other libraries it links, such as the
/// simulation's "Simulate") and CreateCommandSettings when a settings
/// database is created.

#include <vector>

namespace KQX {

class XDatabase;
class XObjectDef;
class XSettings;

/// The class suffixes (X<Class>) of the commands with options.
#define KQX_OPTION_COMMANDS(X)                                                                                     \
    X(AlignAxis) X(AlignJointLimit) X(AutoCreatePhysics) X(BakeAnimation) X(BakeSimulation) X(Copy)              \
    X(CreateJoint) X(CreateJointLimit) X(CreateKinematicsConstraint) X(CreateMirrorConstraints)                  \
    X(CreatePhysicsBody) X(CreatePhysicsConstraint) X(CreatePhysicsJoint) X(CreatePhysicsJointLimit)             \
    X(CreatePrimitive) X(CreateTransform) X(ExportFile) X(FitTrajectory) X(FreezeTransform)                       \
    X(GenerateTrajectory) X(ImportFile) X(Mirror) X(Paste) X(SampleTrajectoryAdaptively)                          \
    X(SampleTrajectoryUniformly)

/// The class suffixes of the commands without options.
#define KQX_PLAIN_COMMANDS(X)                                                                                      \
    X(Undo) X(Redo) X(Play) X(PlayReverse) X(PlayToggle) X(Stop) X(GoToFirstFrame) X(GoToPreviousFrame)          \
    X(GoToNextFrame) X(GoToLastFrame)                                                                             \
    X(SelectAll) X(ClearSelection) X(SelectParent) X(SelectChild) X(SelectPrevious) X(SelectNext)                 \
    X(ActivateSelectTool) X(ActivateMoveTool) X(ActivateRotateTool) X(ActivateScaleTool) X(ActivateTimingTool)    \
    X(ToggleToolAxis) X(ToggleSelectedObjectSubObjectEditMode_1) X(ToggleSelectedObjectSubObjectEditMode_2)       \
    X(ToggleSelectedObjectSubObjectEditMode_3) X(ToggleSelectedObjectSubObjectEditMode_4)                         \
    X(Delete) X(Remove) X(Parent) X(Unparent) X(Group) X(SetKey) X(Characterize) X(SetConstraintTarget)           \
    X(ClearConstraintTarget) X(ZoomToFit)                                                                         \
    X(CreateIKRig) X(SetIKBindPose) X(ClearLastIKBindPose) X(ClearAllIKBindPoses) X(SetIKRootJoints)              \
    X(SetIKEndEffectors) X(SetIKPoleVectorPairs) X(RetargetAttach) X(RetargetDetach)                              \
    X(RetargetSetJointsToOrigin) X(RetargetSetJointOrigins) X(RetargetSetJointReferent)                           \
    X(RetargetSetJointReferentToWorld) X(RetargetResetJointReferents)                                             \
    X(ClearSimulation) X(ToSplineTrajectory) X(CreateAimConstraint) X(CreatePoleVector)                           \
    X(CreateSkeletalConstraint) X(AlignHingeOffset) X(CreateFloor)

/// Registers with the core module of `settings` one definition of every
/// command above (options first, then without), then `libraryCommands` in
/// order, and a plain command definition; the module
/// owns and deletes them all.
void RegisterCommandDefinitions(XDatabase& settings, const std::vector<XObjectDef*>& libraryCommands = {});

/// Makes, for each command with options that has none yet, its settings
/// object: created by type name, initialised (its defaults written) and
/// named after the type name. Existing settings objects are left as they
/// are.
void CreateCommandSettings(XSettings& settings);

} // namespace KQX
