#pragma once
/// \file
/// The commands whose work comes with the editing engines not built into
/// the core yet (selection walking, IK and retargeting, baking, trajectory
/// fitting and sampling, constraint, physics and mirror creation). They
/// exist by name, class, definition and options, so they are registered and
/// their settings objects made; a run opens and closes an empty change block
/// and returns nothing. "Simulate" and "GenerateMotionPath" belong to the
/// physics simulation and the motion filter; until those register their
/// own, these stand-ins hold their names and run in a transient block.

#include "core/creation/XCreateJoint.h"
#include "core/creation/XCreateMirrorConstraints.h"
#include "core/creation/XCreatePhysicsBody.h"
#include "core/creation/XCreatePhysicsConstraint.h"
#include "core/creation/XCreatePhysicsJointLimit.h"
#include "core/creation/XMirror.h"

namespace KQX {

KQX_PLAIN_COMMAND(SelectAll)
KQX_PLAIN_COMMAND(ClearSelection)
KQX_PLAIN_COMMAND(SelectParent)
KQX_PLAIN_COMMAND(SelectChild)
KQX_PLAIN_COMMAND(SelectPrevious)
KQX_PLAIN_COMMAND(SelectNext)

KQX_PLAIN_COMMAND(CreateIKRig)
KQX_PLAIN_COMMAND(SetIKBindPose)
KQX_PLAIN_COMMAND(ClearLastIKBindPose)
KQX_PLAIN_COMMAND(ClearAllIKBindPoses)
KQX_PLAIN_COMMAND(SetIKRootJoints)
KQX_PLAIN_COMMAND(SetIKEndEffectors)
KQX_PLAIN_COMMAND(SetIKPoleVectorPairs)
KQX_PLAIN_COMMAND(RetargetAttach)
KQX_PLAIN_COMMAND(RetargetDetach)
KQX_PLAIN_COMMAND(RetargetSetJointsToOrigin)
KQX_PLAIN_COMMAND(RetargetSetJointOrigins)
KQX_PLAIN_COMMAND(RetargetSetJointReferent)
KQX_PLAIN_COMMAND(RetargetSetJointReferentToWorld)
KQX_PLAIN_COMMAND(RetargetResetJointReferents)

KQX_OPTIONS_COMMAND(BakeAnimation, XCommand, BakeAnimationNode)
KQX_OPTIONS_COMMAND(BakeSimulation, XCommand, BakeSimulationNode)
KQX_PLAIN_COMMAND(ClearSimulation)
KQX_OPTIONS_COMMAND(FitTrajectory, XCommand, FitTrajectoryNode)
KQX_OPTIONS_COMMAND(GenerateTrajectory, XCommand, GenerateTrajectoryNode)
KQX_OPTIONS_COMMAND(SampleTrajectoryAdaptively, XCommand, SampleTrajectoryAdaptivelyNode)
KQX_OPTIONS_COMMAND(SampleTrajectoryUniformly, XCommand, SampleTrajectoryUniformlyNode)
KQX_PLAIN_COMMAND(ToSplineTrajectory)

KQX_OPTIONS_COMMAND(CreatePhysicsJoint, XCreateJoint, CreatePhysicsJointNode)
KQX_OPTIONS_COMMAND(CreateKinematicsConstraint, XCommand, CreateKinematicsConstraintNode)
KQX_PLAIN_COMMAND(CreateAimConstraint)
KQX_PLAIN_COMMAND(CreatePoleVector)
KQX_PLAIN_COMMAND(CreateSkeletalConstraint)
KQX_OPTIONS_COMMAND(AutoCreatePhysics, XCommand, AutoCreatePhysicsNode)

/// The body of the stand-ins that run in one transient block.
#define KQX_COMMAND_RUNS_TRANSIENT                                                                                 \
protected:                                                                                                         \
    using XCommand::onPreRun;                                                                                      \
    void onPreRun() override { onPreRun(true); }

KQX_PLAIN_COMMAND(Simulate, KQX_COMMAND_RUNS_TRANSIENT)
KQX_PLAIN_COMMAND(GenerateMotionPath, KQX_COMMAND_RUNS_TRANSIENT)

#undef KQX_COMMAND_RUNS_TRANSIENT

} // namespace KQX
