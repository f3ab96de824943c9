#pragma once
/// \file
/// The command option node types: the command base, the options of the
/// editing commands, and those of the creation, physics and rigging
/// commands. Known by their identity; their options are not declared yet.

#include "scenegraph/scene/Node.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(CommandBaseNode, Node);

// Editing commands.
SG_IDENTITY_NODE_TYPE(AlignAxisNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(AlignJointLimitNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(BakeAnimationNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(BakeSimulationNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CopyNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(ExportFileNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(FitTrajectoryNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(FreezeTransformNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(GenerateTrajectoryNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(ImportFileNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(MirrorNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(PasteNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(SampleTrajectoryAdaptivelyNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(SampleTrajectoryUniformlyNode, CommandBaseNode);

// Creation commands.
SG_IDENTITY_NODE_TYPE(CreateTransformNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CreateJointNode, CreateTransformNode);
SG_IDENTITY_NODE_TYPE(CreateJointLimitNode, CreateTransformNode);
SG_IDENTITY_NODE_TYPE(CreatePhysicsConstraintNode, CreateTransformNode);
SG_IDENTITY_NODE_TYPE(CreatePhysicsJointNode, CreateJointNode);
SG_IDENTITY_NODE_TYPE(CreatePhysicsJointLimitNode, CreateJointLimitNode);
SG_IDENTITY_NODE_TYPE(CreatePrimitiveNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CreatePhysicsBodyNode, CreatePrimitiveNode);
SG_IDENTITY_NODE_TYPE(AutoCreatePhysicsNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CreateKinematicsConstraintNode, CommandBaseNode);
SG_IDENTITY_NODE_TYPE(CreateMirrorConstraintsNode, CommandBaseNode);

} // namespace sg
