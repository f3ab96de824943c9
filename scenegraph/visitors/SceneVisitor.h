#pragma once
/// \file
/// sg::SceneVisitor: the visitor of node hierarchies, walked by
/// sg::Node::sgAcceptToParents and sgAcceptToChildren. Each node type calls
/// its own pre- and post-visit operation; a pre-visit answering false prunes
/// the walk. Every operation answers true here.

namespace sg {

/// The node types with a visit pair of their own, in slot order.
#define SG_SCENE_VISITOR_NODE_TYPES(X)                                                                           \
    X(BlendShapeNode) X(BoxMeshNode) X(CameraNode) X(ComputeNormalsNode) X(CylinderMeshNode) X(EulerTransformNode) \
    X(FloatProductNode) X(FloatSumNode) X(FloatToVectorNode) X(AnimationNode) X(GridNode)                          \
    X(HierarchyNameMapperNode) X(JointNode) X(LightNode) X(MaterialNode) X(MeshInstanceNode) X(MeshNode)           \
    X(TrajectoryNode) X(PhysicsConstraintNode) X(PhysicsBodyNode) X(PhysicsJointLimitNode) X(PhysicsJointNode)     \
    X(KinematicsConstraintNode) X(PointConstraintNode) X(AimConstraintNode) X(PrimitiveNode)                       \
    X(RuntimeToHierarchyNode) X(SceneSettingsNode) X(ShapeBaseNode) X(SineWaveNode) X(SkinClusterNode)             \
    X(SkinnedShapeNode) X(SquashStretchNode) X(TaperNode) X(TransformNode) X(TwistNode)

class Node;
class ParentableNode;
class TransformBaseNode;
#define SG_DECLARE_VISITED_TYPE(Type) class Type;
SG_SCENE_VISITOR_NODE_TYPES(SG_DECLARE_VISITED_TYPE)
#undef SG_DECLARE_VISITED_TYPE

class SceneVisitor {
public:
    SceneVisitor() = default;
    SceneVisitor(const SceneVisitor&) = default;
    SceneVisitor& operator=(const SceneVisitor&) = default;
    virtual ~SceneVisitor() = default;

    virtual bool preVisitNode(Node*) { return true; }
    virtual bool preVisitParentableNode(ParentableNode*) { return true; }
    virtual bool preVisitTransformBaseNode(TransformBaseNode*) { return true; }
    virtual bool postVisitNode(Node*) { return true; }
    virtual bool postVisitParentableNode(ParentableNode*) { return true; }
    virtual bool postVisitTransformBaseNode(TransformBaseNode*) { return true; }

#define SG_PRE_VISIT(Type) \
    virtual bool preVisit##Type(Type*) { return true; }
    SG_SCENE_VISITOR_NODE_TYPES(SG_PRE_VISIT)
#undef SG_PRE_VISIT
#define SG_POST_VISIT(Type) \
    virtual bool postVisit##Type(Type*) { return true; }
    SG_SCENE_VISITOR_NODE_TYPES(SG_POST_VISIT)
#undef SG_POST_VISIT
};

} // namespace sg
