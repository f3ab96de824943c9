#pragma once
/// \file
/// The command option node types: the command base and the options of the
/// editing commands (the creation commands' are in CreationOptionNodes.h).
/// Known by their identity; their options are not declared yet.

#include "scenegraph/scene/Node.h"

namespace sg {

SG_IDENTITY_NODE_TYPE(CommandBaseNode, Node);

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

} // namespace sg
