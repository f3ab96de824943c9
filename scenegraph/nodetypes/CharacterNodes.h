#pragma once
/// \file
/// The three node types that mark the transforms of a character: the
/// character itself, its kinematics part and its physics part. Each is a
/// plain transform (TransformNode.h) told apart only by its type: the
/// application finds a character's kinematics and physics characters among
/// its children by type, and a kinematics character's owner among its
/// parents. The three are independent of one another: a kinematics or
/// physics character is no kind of character node.

#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

/// ClassID "Character".
SG_IDENTITY_NODE_TYPE(CharacterNode, TransformNode);
/// ClassID "KinematicsCharacter".
SG_IDENTITY_NODE_TYPE(KinematicsCharacterNode, TransformNode);
/// ClassID "PhysicsCharacter".
SG_IDENTITY_NODE_TYPE(PhysicsCharacterNode, TransformNode);

} // namespace sg
