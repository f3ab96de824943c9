#pragma once
/// \file
/// sg::SceneVisitor: the visitor of node hierarchies, walked by
/// sg::Node::sgAcceptToParents and sgAcceptToChildren. Each node type calls
/// its own pre- and post-visit operation; a pre-visit answering false prunes
/// the walk. Every operation answers true here.

namespace sg {

class Node;

class SceneVisitor {
public:
    SceneVisitor() = default;
    SceneVisitor(const SceneVisitor&) = default;
    SceneVisitor& operator=(const SceneVisitor&) = default;
    virtual ~SceneVisitor() = default;

    virtual bool preVisitNode(Node* node);
    virtual bool postVisitNode(Node* node);
};

inline bool SceneVisitor::preVisitNode(Node*) { return true; }
inline bool SceneVisitor::postVisitNode(Node*) { return true; }

} // namespace sg
