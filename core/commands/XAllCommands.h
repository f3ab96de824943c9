#pragma once
/// \file
/// The declarations of every command class of the core, for the catalogue
/// that registers them and the one source that instantiates them.

#include "core/commands/XBakeAnimation.h"
#include "core/commands/XFileCommands.h"
#include "core/commands/XGenerateTrajectory.h"
#include "core/commands/XHierarchyCommands.h"
#include "core/commands/XIKCommands.h"
#include "core/commands/XPlaybackCommands.h"
#include "core/commands/XRetargetCommands.h"
#include "core/commands/XSelectionCommands.h"
#include "core/commands/XSimulationCommands.h"
#include "core/commands/XToolCommands.h"
#include "core/commands/XTrajectoryCommands.h"
#include "core/creation/XAutoCreatePhysics.h"
#include "core/creation/XConstraintCommands.h"
#include "core/creation/XCreateFloor.h"
#include "core/creation/XCreateJoint.h"
#include "core/creation/XCreateMirrorConstraints.h"
#include "core/creation/XCreatePhysicsBody.h"
#include "core/creation/XCreatePhysicsConstraint.h"
#include "core/creation/XCreatePhysicsJoint.h"
#include "core/creation/XCreatePhysicsJointLimit.h"
#include "core/creation/XMirror.h"
#include "core/creation/XRiggingCommands.h"
