// The registration of every node type of the library, run when the library
// loads. One translation unit, so that the order written here is the order
// of static initialisation (the order across files is unspecified): each
// type takes the next TypeID from the object database's registry, gets its
// identifiers and its one definition object, and registers that definition
// under the namespace "sg" and its ClassID. A type may come before its base
// type; registration does not look at the base.
//
// Unloading destroys the definitions and identifiers, last first; the
// registry keeps its entries until the object database terminates.

#include "database/changes/Database.h"
#include "database/nodes/Registry.h"
#include "scenegraph/nodetypes/CommandOptionNodes.h"
#include "scenegraph/nodetypes/ComputingNodes.h"
#include "scenegraph/nodetypes/ControllerNodes.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"
#include "scenegraph/nodetypes/GroupNodes.h"
#include "scenegraph/nodetypes/MaterialNodes.h"
#include "scenegraph/nodetypes/RenderableNodes.h"
#include "scenegraph/nodetypes/ShapeNodes.h"
#include "scenegraph/nodetypes/ToolNodes.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/Scene.h"

/// TypeID, NamespaceID, ClassID, Def and the registration, in this order;
/// SuperDef and Abstract are constants.
#define SG_REGISTER_NODE_TYPE(Class, classID, Base, abstract)                                               \
    int Class::TypeID = db::Registry::getInstance().getNewTypeID();                                         \
    const std::wstring Class::NamespaceID = L"sg";                                                          \
    const std::wstring Class::ClassID = classID;                                                            \
    Class##Def Class::Def;                                                                                  \
    static const db::NodeDefRegistrar s_register##Class(Class::Def, std::wstring(L"sg"), std::wstring(classID)); \
    db::NodeDef* const Class::SuperDef = &Base::Def;                                                        \
    const bool Class::Abstract = abstract;

namespace sg {

// Each line takes the next TypeID as it runs, so inserting, removing or moving one shifts the
// number of every type after it. MoveToolNode can precede ToolNode because SuperDef holds only the
// address of the base's Def, which is valid before that object is constructed. The second argument
// is the registered ClassID and need not follow the class name: CollisionGroupNode registers as
// "CollisionSet", DisplayGroupNode as "DisplayLayer", and the controller types keep the "Node"
// suffix. The third argument must name a class with a static Def. ShapeBaseNode is the only type
// marked abstract.
SG_REGISTER_NODE_TYPE(MoveToolNode, L"MoveTool", ToolNode, false)
SG_REGISTER_NODE_TYPE(RotateToolNode, L"RotateTool", ToolNode, false)
SG_REGISTER_NODE_TYPE(ScaleToolNode, L"ScaleTool", ToolNode, false)
SG_REGISTER_NODE_TYPE(SelectToolNode, L"SelectTool", ToolNode, false)
SG_REGISTER_NODE_TYPE(TimingToolNode, L"TimingTool", ToolNode, false)
SG_REGISTER_NODE_TYPE(ToolNode, L"Tool", Node, false)
SG_REGISTER_NODE_TYPE(AttributeEditorSettingsNode, L"AttributeEditor", Node, false)
SG_REGISTER_NODE_TYPE(ConnectionsEditorSettingsNode, L"ConnectionsEditor", Node, false)
SG_REGISTER_NODE_TYPE(CurveEditorSettingsNode, L"CurveEditor", Node, false)
SG_REGISTER_NODE_TYPE(HierarchyEditorSettingsNode, L"HierarchyEditor", Node, false)
SG_REGISTER_NODE_TYPE(TimelineEditorSettingsNode, L"TimelineEditor", Node, false)
SG_REGISTER_NODE_TYPE(ViewportEditorSettingsNode, L"ViewportEditor", Node, false)
SG_REGISTER_NODE_TYPE(AlignAxisNode, L"AlignAxis", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(AlignJointLimitNode, L"AlignJointLimit", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(AutoCreatePhysicsNode, L"AutoCreatePhysics", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(BakeAnimationNode, L"BakeAnimation", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(BakeSimulationNode, L"BakeSimulation", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(CommandBaseNode, L"CommandBase", Node, false)
SG_REGISTER_NODE_TYPE(CopyNode, L"Copy", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(CreateJointLimitNode, L"CreateJointLimit", CreateTransformNode, false)
SG_REGISTER_NODE_TYPE(CreateJointNode, L"CreateJoint", CreateTransformNode, false)
SG_REGISTER_NODE_TYPE(CreateKinematicsConstraintNode, L"CreateKinematicsConstraint", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(CreateMirrorConstraintsNode, L"CreateMirrorConstraints", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(CreatePhysicsBodyNode, L"CreatePhysicsBody", CreatePrimitiveNode, false)
SG_REGISTER_NODE_TYPE(CreatePhysicsConstraintNode, L"CreatePhysicsConstraint", CreateTransformNode, false)
SG_REGISTER_NODE_TYPE(CreatePhysicsJointLimitNode, L"CreatePhysicsJointLimit", CreateJointLimitNode, false)
SG_REGISTER_NODE_TYPE(CreatePhysicsJointNode, L"CreatePhysicsJoint", CreateJointNode, false)
SG_REGISTER_NODE_TYPE(CreatePrimitiveNode, L"CreatePrimitive", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(CreateTransformNode, L"CreateTransform", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(ExportFileNode, L"ExportFile", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(FitTrajectoryNode, L"FitTrajectory", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(FreezeTransformNode, L"FreezeTransform", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(GenerateTrajectoryNode, L"GenerateTrajectory", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(ImportFileNode, L"ImportFile", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(MirrorNode, L"Mirror", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(PasteNode, L"Paste", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(SampleTrajectoryAdaptivelyNode, L"SampleTrajectoryAdaptively", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(SampleTrajectoryUniformlyNode, L"SampleTrajectoryUniformly", CommandBaseNode, false)
SG_REGISTER_NODE_TYPE(AimConstraintNode, L"AimConstraint", Node, false)
SG_REGISTER_NODE_TYPE(AnimationLayersNode, L"AnimationLayers", Node, false)
SG_REGISTER_NODE_TYPE(AnimationNode, L"Animation", Node, false)
SG_REGISTER_NODE_TYPE(BlendShapeNode, L"BlendShape", Node, false)
SG_REGISTER_NODE_TYPE(BoxMeshNode, L"BoxMesh", Node, false)
SG_REGISTER_NODE_TYPE(CameraNode, L"Camera", TransformNode, false)
SG_REGISTER_NODE_TYPE(CharacterNode, L"Character", TransformNode, false)
SG_REGISTER_NODE_TYPE(CollisionGroupNode, L"CollisionSet", GroupNode, false)
SG_REGISTER_NODE_TYPE(ComputeNormalsNode, L"ComputeNormals", Node, false)
SG_REGISTER_NODE_TYPE(CopyFloatNode, L"CopyFloat", Node, false)
SG_REGISTER_NODE_TYPE(CopyMatrixNode, L"CopyMatrix", Node, false)
SG_REGISTER_NODE_TYPE(CylinderMeshNode, L"CylinderMesh", Node, false)
SG_REGISTER_NODE_TYPE(DebugOutputNode, L"DebugOutput", ParentableNode, false)
SG_REGISTER_NODE_TYPE(DisplayGroupNode, L"DisplayLayer", GroupNode, false)
SG_REGISTER_NODE_TYPE(EulerTransformNode, L"EulerTransform", Node, false)
SG_REGISTER_NODE_TYPE(FileOpenNode, L"FileOpen", Node, false)
SG_REGISTER_NODE_TYPE(FloatProductNode, L"FloatProduct", Node, false)
SG_REGISTER_NODE_TYPE(FloatSumNode, L"FloatSum", Node, false)
SG_REGISTER_NODE_TYPE(FloatToFloatNode, L"FloatToFloat", Node, false)
SG_REGISTER_NODE_TYPE(FloatToVectorNode, L"FloatToVector", Node, false)
SG_REGISTER_NODE_TYPE(GridNode, L"Grid", ParentableNode, false)
SG_REGISTER_NODE_TYPE(GroupNode, L"Group", Node, false)
SG_REGISTER_NODE_TYPE(HierarchyNameMapperNode, L"HierarchyNameMapper", Node, false)
SG_REGISTER_NODE_TYPE(IKHandleNode, L"IKHandle", TransformNode, false)
SG_REGISTER_NODE_TYPE(IKSolverNode, L"IKSolver", Node, false)
SG_REGISTER_NODE_TYPE(JointIKParamsNode, L"JointIKParams", Node, false)
SG_REGISTER_NODE_TYPE(JointLimitNode, L"JointLimit", TransformNode, false)
SG_REGISTER_NODE_TYPE(JointNode, L"Joint", TransformNode, false)
SG_REGISTER_NODE_TYPE(JointRetargetParamsNode, L"JointRetargetParams", TransformNode, false)
SG_REGISTER_NODE_TYPE(KinematicsCharacterNode, L"KinematicsCharacter", TransformNode, false)
SG_REGISTER_NODE_TYPE(KinematicsConstraintNode, L"KinematicsConstraint", Node, false)
SG_REGISTER_NODE_TYPE(LambertNode, L"Lambert", MaterialNode, false)
SG_REGISTER_NODE_TYPE(LayeredShaderNode, L"LayeredShader", MaterialNode, false)
SG_REGISTER_NODE_TYPE(LightNode, L"Light", TransformNode, false)
SG_REGISTER_NODE_TYPE(MaterialNode, L"Material", RenderableNode, false)
SG_REGISTER_NODE_TYPE(MatrixConversionNode, L"MatrixConversion", Node, false)
SG_REGISTER_NODE_TYPE(MeshInstanceNode, L"MeshInstance", ShapeBaseNode, false)
SG_REGISTER_NODE_TYPE(MeshNode, L"Mesh", Node, false)
SG_REGISTER_NODE_TYPE(MirrorConstraintNode, L"MirrorConstraint", Node, false)
SG_REGISTER_NODE_TYPE(NotNode, L"Not", Node, false)
SG_REGISTER_NODE_TYPE(NullNode, L"Null", Node, false)
SG_REGISTER_NODE_TYPE(PhysicsBodyNode, L"PhysicsBody", PrimitiveNode, false)
SG_REGISTER_NODE_TYPE(PhysicsCharacterNode, L"PhysicsCharacter", TransformNode, false)
SG_REGISTER_NODE_TYPE(PhysicsConstraintNode, L"PhysicsConstraint", TransformNode, false)
SG_REGISTER_NODE_TYPE(PhysicsJointLimitNode, L"PhysicsJointLimit", JointLimitNode, false)
SG_REGISTER_NODE_TYPE(PhysicsJointNode, L"PhysicsJoint", JointNode, false)
SG_REGISTER_NODE_TYPE(PhysicsMeshInstanceNode, L"PhysicsMeshInstance", MeshInstanceNode, false)
SG_REGISTER_NODE_TYPE(PinNode, L"Pin", Node, false)
SG_REGISTER_NODE_TYPE(PointConstraintNode, L"PointConstraint", Node, false)
SG_REGISTER_NODE_TYPE(PoleVectorNode, L"PoleVector", TransformNode, false)
SG_REGISTER_NODE_TYPE(PrimitiveNode, L"Primitive", ShapeBaseNode, false)
SG_REGISTER_NODE_TYPE(RetargetNode, L"Retarget", Node, false)
SG_REGISTER_NODE_TYPE(RuntimeToHierarchyNode, L"RuntimeToHierarchy", Node, false)
SG_REGISTER_NODE_TYPE(SceneSettingsNode, L"SceneSettings", Node, false)
SG_REGISTER_NODE_TYPE(SelectionGroupNode, L"SelectionSet", GroupNode, false)
SG_REGISTER_NODE_TYPE(SelectionNode, L"Selection", GroupNode, false)
SG_REGISTER_NODE_TYPE(SetMembershipNode, L"SetMembership", Node, false)
SG_REGISTER_NODE_TYPE(ShapeBaseNode, L"ShapeBase", ParentableNode, true)
SG_REGISTER_NODE_TYPE(SineWaveNode, L"SineWave", Node, false)
SG_REGISTER_NODE_TYPE(SkinClusterNode, L"SkinCluster", Node, false)
SG_REGISTER_NODE_TYPE(SkinnedShapeNode, L"SkinnedShape", PrimitiveNode, false)
SG_REGISTER_NODE_TYPE(SpecularNode, L"Specular", LambertNode, false)
SG_REGISTER_NODE_TYPE(SquashStretchNode, L"SquashStretch", Node, false)
SG_REGISTER_NODE_TYPE(TaperNode, L"Taper", Node, false)
SG_REGISTER_NODE_TYPE(TexturePlacement2DNode, L"TexturePlacement2D", Node, false)
SG_REGISTER_NODE_TYPE(TrajectoryNode, L"Trajectory", TransformNode, false)
SG_REGISTER_NODE_TYPE(TransformNode, L"Transform", TransformBaseNode, false)
SG_REGISTER_NODE_TYPE(TwistNode, L"Twist", Node, false)
SG_REGISTER_NODE_TYPE(JointControllerNode, L"JointControllerNode", ObjectControllerNode, false)
SG_REGISTER_NODE_TYPE(JointLimitControllerNode, L"JointLimitControllerNode", ObjectControllerNode, false)
SG_REGISTER_NODE_TYPE(MeshInstanceControllerNode, L"MeshInstanceControllerNode", ObjectControllerNode, false)
SG_REGISTER_NODE_TYPE(ObjectControllerNode, L"ObjectControllerNode", Node, false)
SG_REGISTER_NODE_TYPE(PhysicsBodyControllerNode, L"PhysicsBodyControllerNode", ObjectControllerNode, false)
SG_REGISTER_NODE_TYPE(TrajectoryControllerNode, L"TrajectoryControllerNode", ObjectControllerNode, false)
SG_REGISTER_NODE_TYPE(Node, L"Node", db::Node, false)
SG_REGISTER_NODE_TYPE(Connection, L"Connection", Node, false)
SG_REGISTER_NODE_TYPE(Scene, L"Scene", db::Database, false)
SG_REGISTER_NODE_TYPE(ParentableNode, L"Parentable", RenderableNode, false)
SG_REGISTER_NODE_TYPE(RenderableNode, L"Renderable", Node, false)
SG_REGISTER_NODE_TYPE(TransformBaseNode, L"TransformBase", ParentableNode, false)

} // namespace sg
