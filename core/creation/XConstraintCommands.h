#pragma once
/// \file
/// The commands that wire constraints between selected transforms, each
/// run one undo step on the scene it runs on:
/// - "CreateKinematicsConstraint": the first selected transform follows
///   the later selected transforms (shapes and other objects are skipped)
///   through one new kinematics constraint; `LockTranslation` and
///   `LockRotation` choose which of its channels are driven. Nothing with
///   fewer than two objects, a first object that is no transform or no
///   transform after it.
/// - "CreateAimConstraint": the third selected transform turns its Z axis
///   towards the first, rolled by the second (the up object); objects after
///   the third are ignored. Nothing unless the first three are transforms.
/// - "CreatePoleVector": for two or three selected transforms of one branch,
///   a pole vector under the chain's top transform, kept at the chain's
///   middle (control) transform by a kinematics constraint, named after it
///   with "_controlPole" (three transforms: its Y axis is turned to the
///   normal of the chain's plane) or "_referencePole" (two). A wrong count
///   logs "Select 2 or 3 transforms", transforms off one branch log
///   "Selected transforms must be in same hierarchy branch"; either makes
///   nothing. The pole vector becomes the selection.
/// - "CreateSkeletalConstraint": every transform of the first selected
///   hierarchy follows the same-named transforms (exact case) of the other
///   selected hierarchies, each through one new kinematics constraint whose
///   targets are its matches in selection order; transforms without a match
///   get none. A transform never follows itself or a transform below it
///   (their world matrices depend on it), so overlapping hierarchies, as
///   the joints of one chain, make nothing for those.
/// Each hands back what it made: the constraint, the pole vector, or the
/// skeletal constraints in the order of the first hierarchy (its
/// transforms below, depth first, then itself).

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_OPTIONS_COMMAND(CreateKinematicsConstraint, XCommand, CreateKinematicsConstraintNode,
    XAttribute LockTranslation() const { return Attribute(sg::CreateKinematicsConstraintOptions::LockTranslation); }
    XAttribute LockRotation() const { return Attribute(sg::CreateKinematicsConstraintOptions::LockRotation); }
protected:
    /// The command's defaults, then both locks on.
    void onInitialize() override;
    void onRun() override;
)

KQX_PLAIN_COMMAND(CreateAimConstraint, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(CreatePoleVector, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(CreateSkeletalConstraint, KQX_COMMAND_RUNS)

} // namespace KQX
