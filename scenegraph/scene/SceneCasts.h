#pragma once
/// \file
/// Casts from database types to the scene graph's on the evaluation paths,
/// which run them for every attribute a walk passes. A node whose type
/// (its definition's chain of super-definitions) is a scene node type was
/// made by that type's definition and so is of its class, whose constructor
/// marks it (db::ATTR_INTERNAL_LIBRARY_MARK): the test is one load where a
/// dynamic cast across libraries compares type names. Debug builds check
/// the invariant with the type test and the dynamic cast.

#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/Scene.h"

#include <cassert>

namespace sg {

/// `node` as a scene node, or null (also for null).
inline Node* sceneNodeCast(db::Node* node)
{
    if (!node || !node->hasInternalFlag(db::ATTR_INTERNAL_LIBRARY_MARK))
        return nullptr;
    assert(node->isOfType(Node::Def) && dynamic_cast<Node*>(node) && "a marked node is no sg::Node");
    return static_cast<Node*>(node);
}

inline const Node* sceneNodeCast(const db::Node* node) { return sceneNodeCast(const_cast<db::Node*>(node)); }

/// `database` as a scene, or null (also for null).
inline Scene* sceneCast(db::Database* database)
{
    // A plain scene answers without the registry's walk up the type chain.
    if (database && &database->getNodeDef() == &Scene::Def)
        return static_cast<Scene*>(database);
    if (!database || !database->isOfType(Scene::Def))
        return nullptr;
    assert(dynamic_cast<Scene*>(database) && "a database of the scene type is no sg::Scene");
    return static_cast<Scene*>(database);
}

} // namespace sg
