/*
 * Pins down the set of registered node types: their names, super classes, type ID order and the
 * nodes they make. One table drives two of the tests, which walk it row by row and look each
 * definition up in the global registry by namespace and class ID. The first compares the
 * definition with its row, and the last makes a node from it and compares the node's answers with
 * the definition's. The middle test uses its own short list to tie registered names to the C++
 * classes behind them. Row order matters, since a type's expected ID follows from its position in
 * the table.
 */
#include "database/changes/Database.h"
#include "database/nodes/Registry.h"
#include "scenegraph/nodetypes/CommandOptionNodes.h"
#include "scenegraph/nodetypes/ControllerNodes.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"
#include "scenegraph/nodetypes/GroupNodes.h"
#include "scenegraph/nodetypes/RenderableNodes.h"
#include "scenegraph/nodetypes/ShapeNodes.h"
#include "scenegraph/nodetypes/ToolNodes.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sg {
namespace registration_test {

// The super class is given by namespace and class ID together, because the class ID alone is
// ambiguous: the row "Node" in sg has a super class that is also called "Node", but in db.
struct Row {
    const wchar_t* classID;
    const wchar_t* baseNamespace;
    const wchar_t* baseClassID;
    bool abstract;
};

/// Every node type of the library in the order of registration, with the
/// type its definition names as super class.
const Row kRegistrationTable[] = {
    {L"MoveTool", L"sg", L"Tool", false},
    {L"RotateTool", L"sg", L"Tool", false},
    {L"ScaleTool", L"sg", L"Tool", false},
    {L"SelectTool", L"sg", L"Tool", false},
    {L"TimingTool", L"sg", L"Tool", false},
    {L"Tool", L"sg", L"Node", false},
    {L"AttributeEditor", L"sg", L"Node", false},
    {L"ConnectionsEditor", L"sg", L"Node", false},
    {L"CurveEditor", L"sg", L"Node", false},
    {L"HierarchyEditor", L"sg", L"Node", false},
    {L"TimelineEditor", L"sg", L"Node", false},
    {L"ViewportEditor", L"sg", L"Node", false},
    {L"AlignAxis", L"sg", L"CommandBase", false},
    {L"AlignJointLimit", L"sg", L"CommandBase", false},
    {L"AutoCreatePhysics", L"sg", L"CommandBase", false},
    {L"BakeAnimation", L"sg", L"CommandBase", false},
    {L"BakeSimulation", L"sg", L"CommandBase", false},
    {L"CommandBase", L"sg", L"Node", false},
    {L"Copy", L"sg", L"CommandBase", false},
    {L"CreateJointLimit", L"sg", L"CreateTransform", false},
    {L"CreateJoint", L"sg", L"CreateTransform", false},
    {L"CreateKinematicsConstraint", L"sg", L"CommandBase", false},
    {L"CreateMirrorConstraints", L"sg", L"CommandBase", false},
    {L"CreatePhysicsBody", L"sg", L"CreatePrimitive", false},
    {L"CreatePhysicsConstraint", L"sg", L"CreateTransform", false},
    {L"CreatePhysicsJointLimit", L"sg", L"CreateJointLimit", false},
    {L"CreatePhysicsJoint", L"sg", L"CreateJoint", false},
    {L"CreatePrimitive", L"sg", L"CommandBase", false},
    {L"CreateTransform", L"sg", L"CommandBase", false},
    {L"ExportFile", L"sg", L"CommandBase", false},
    {L"FitTrajectory", L"sg", L"CommandBase", false},
    {L"FreezeTransform", L"sg", L"CommandBase", false},
    {L"GenerateTrajectory", L"sg", L"CommandBase", false},
    {L"ImportFile", L"sg", L"CommandBase", false},
    {L"Mirror", L"sg", L"CommandBase", false},
    {L"Paste", L"sg", L"CommandBase", false},
    {L"SampleTrajectoryAdaptively", L"sg", L"CommandBase", false},
    {L"SampleTrajectoryUniformly", L"sg", L"CommandBase", false},
    {L"AimConstraint", L"sg", L"Node", false},
    {L"AnimationLayers", L"sg", L"Node", false},
    {L"Animation", L"sg", L"Node", false},
    {L"BlendShape", L"sg", L"Node", false},
    {L"BoxMesh", L"sg", L"Node", false},
    {L"Camera", L"sg", L"Transform", false},
    {L"Character", L"sg", L"Transform", false},
    {L"CollisionSet", L"sg", L"Group", false},
    {L"ComputeNormals", L"sg", L"Node", false},
    {L"CopyFloat", L"sg", L"Node", false},
    {L"CopyMatrix", L"sg", L"Node", false},
    {L"CylinderMesh", L"sg", L"Node", false},
    {L"DebugOutput", L"sg", L"Parentable", false},
    {L"DisplayLayer", L"sg", L"Group", false},
    {L"EulerTransform", L"sg", L"Node", false},
    {L"FileOpen", L"sg", L"Node", false},
    {L"FloatProduct", L"sg", L"Node", false},
    {L"FloatSum", L"sg", L"Node", false},
    {L"FloatToFloat", L"sg", L"Node", false},
    {L"FloatToVector", L"sg", L"Node", false},
    {L"Grid", L"sg", L"Parentable", false},
    {L"Group", L"sg", L"Node", false},
    {L"HierarchyNameMapper", L"sg", L"Node", false},
    {L"IKHandle", L"sg", L"Transform", false},
    {L"IKSolver", L"sg", L"Node", false},
    {L"JointIKParams", L"sg", L"Node", false},
    {L"JointLimit", L"sg", L"Transform", false},
    {L"Joint", L"sg", L"Transform", false},
    {L"JointRetargetParams", L"sg", L"Transform", false},
    {L"KinematicsCharacter", L"sg", L"Transform", false},
    {L"KinematicsConstraint", L"sg", L"Node", false},
    {L"Lambert", L"sg", L"Material", false},
    {L"LayeredShader", L"sg", L"Material", false},
    {L"Light", L"sg", L"Transform", false},
    {L"Material", L"sg", L"Renderable", false},
    {L"MatrixConversion", L"sg", L"Node", false},
    {L"MeshInstance", L"sg", L"ShapeBase", false},
    {L"Mesh", L"sg", L"Node", false},
    {L"MirrorConstraint", L"sg", L"Node", false},
    {L"Not", L"sg", L"Node", false},
    {L"Null", L"sg", L"Node", false},
    {L"PhysicsBody", L"sg", L"Primitive", false},
    {L"PhysicsCharacter", L"sg", L"Transform", false},
    {L"PhysicsConstraint", L"sg", L"Transform", false},
    {L"PhysicsJointLimit", L"sg", L"JointLimit", false},
    {L"PhysicsJoint", L"sg", L"Joint", false},
    {L"PhysicsMeshInstance", L"sg", L"MeshInstance", false},
    {L"Pin", L"sg", L"Node", false},
    {L"PointConstraint", L"sg", L"Node", false},
    {L"PoleVector", L"sg", L"Transform", false},
    {L"Primitive", L"sg", L"ShapeBase", false},
    {L"Retarget", L"sg", L"Node", false},
    {L"RuntimeToHierarchy", L"sg", L"Node", false},
    {L"SceneSettings", L"sg", L"Node", false},
    {L"SelectionSet", L"sg", L"Group", false},
    {L"Selection", L"sg", L"Group", false},
    {L"SetMembership", L"sg", L"Node", false},
    {L"ShapeBase", L"sg", L"Parentable", true},
    {L"SineWave", L"sg", L"Node", false},
    {L"SkinCluster", L"sg", L"Node", false},
    {L"SkinnedShape", L"sg", L"Primitive", false},
    {L"Specular", L"sg", L"Lambert", false},
    {L"SquashStretch", L"sg", L"Node", false},
    {L"Taper", L"sg", L"Node", false},
    {L"TexturePlacement2D", L"sg", L"Node", false},
    {L"Trajectory", L"sg", L"Transform", false},
    {L"Transform", L"sg", L"TransformBase", false},
    {L"Twist", L"sg", L"Node", false},
    {L"JointControllerNode", L"sg", L"ObjectControllerNode", false},
    {L"JointLimitControllerNode", L"sg", L"ObjectControllerNode", false},
    {L"MeshInstanceControllerNode", L"sg", L"ObjectControllerNode", false},
    {L"ObjectControllerNode", L"sg", L"Node", false},
    {L"PhysicsBodyControllerNode", L"sg", L"ObjectControllerNode", false},
    {L"TrajectoryControllerNode", L"sg", L"ObjectControllerNode", false},
    {L"Node", L"db", L"Node", false},
    {L"Connection", L"sg", L"Node", false},
    {L"Scene", L"db", L"Database", false},
    {L"Parentable", L"sg", L"Renderable", false},
    {L"Renderable", L"sg", L"Node", false},
    {L"TransformBase", L"sg", L"Parentable", false},
};

// Looks only in the "sg" namespace. A name that is not registered there is expected to give null,
// which the identifier test below uses for its negative cases, so callers that dereference the
// result must know that the name exists.
db::NodeDef* registered(const std::wstring& classID)
{
    return db::Registry::getInstance().getNodeDef(L"sg", classID, false);
}

TEST(NodeTypeRegistration, EveryTypeIsRegisteredInTableOrder)
{
    // A new node type needs a row at its place in the registration order, and then this count and
    // the last offset checked below change with it.
    ASSERT_EQ(std::size(kRegistrationTable), 118u);
    // IDs are compared relative to the first row's type, so the test does not depend on how many
    // IDs were handed out before it.
    const int first = MoveToolNode::TypeID;
    int order = 0;
    for (const Row& row : kRegistrationTable) {
        SCOPED_TRACE(row.classID);
        db::NodeDef* def = registered(row.classID);
        // The checks that follow dereference the definition, so a missing type ends the test here.
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->getClassID(), row.classID);
        EXPECT_EQ(def->getNamespaceID(), L"sg");
        // The counter advances once per row, so the IDs must be consecutive: row 0 has first, row
        // 1 first + 1. A gap or two swapped types fails from that row on.
        EXPECT_EQ(def->getTypeID(), first + order++);
        // The lookup by ID must lead back to the very same definition object, not just to an equal
        // one.
        EXPECT_EQ(db::Registry::getInstance().getNodeDef(def->getTypeID(), false), def);
        EXPECT_EQ(def->isAbstract(), row.abstract);
        db::NodeDef* super = def->getSuperClass();
        ASSERT_NE(super, nullptr);
        EXPECT_EQ(super->getNamespaceID(), row.baseNamespace);
        EXPECT_EQ(super->getClassID(), row.baseClassID);
    }
    // The static members of the classes must agree with the table as well: RotateTool is the
    // second row, hence offset 1, and TransformBase the last of 118, hence offset 117.
    EXPECT_EQ(RotateToolNode::TypeID, first + 1);
    EXPECT_EQ(TransformBaseNode::TypeID, first + 117);
    // The two types whose super class lies in db are checked by address here, where the loop
    // compared only names.
    EXPECT_EQ(Node::SuperDef, &db::Node::Def);
    EXPECT_EQ(Scene::SuperDef, &db::Database::Def);
}

TEST(NodeTypeRegistration, ClassIdentifiersAreTheRegisteredNames)
{
    struct Case {
        const wchar_t* classID;
        // Null means that no type may be registered under this name.
        const db::NodeDef* def;
    };
    // The registered name can differ from the C++ class name. CollisionGroupNode answers to
    // "CollisionSet", so "CollisionGroup" must find nothing; JointControllerNode keeps its "Node"
    // ending, while ToolNode is plain "Tool".
    const Case cases[] = {
        {L"CollisionSet", &CollisionGroupNode::Def},
        {L"CollisionGroup", nullptr},
        {L"JointControllerNode", &JointControllerNode::Def},
        {L"JointController", nullptr},
        {L"Tool", &ToolNode::Def},
        {L"AttributeEditor", &AttributeEditorSettingsNode::Def},
        {L"AttributeEditorSettings", nullptr},
        {L"ShapeBase", &ShapeBaseNode::Def},
        {L"Node", &Node::Def},
        {L"Scene", &Scene::Def},
    };
    for (const Case& k : cases)
        EXPECT_EQ(registered(k.classID), k.def) << k.classID;
    EXPECT_EQ(MoveToolNode::ClassID, L"MoveTool");
    EXPECT_EQ(MoveToolNode::NamespaceID, L"sg");
    EXPECT_EQ(MoveToolNode::SuperDef, &ToolNode::Def);
}

// Each definition makes nodes of its own class: the node's definition is
// the registered one and its type queries agree with the definition's.
TEST(NodeTypeRegistration, EveryDefinitionMakesItsOwnNodes)
{
    // No row is skipped, so a node is made even for ShapeBase, the one type marked abstract.
    for (const Row& row : kRegistrationTable) {
        SCOPED_TRACE(row.classID);
        // The pointer owns the node, which is destroyed at the end of each pass, before the next
        // type is made.
        std::unique_ptr<db::Node> made(db::makeNode(L"sg", row.classID, L"Made", nullptr, false));
        ASSERT_NE(made, nullptr);
        db::NodeDef& def = *registered(row.classID);
        EXPECT_EQ(&made->getNodeDef(), &def);
        EXPECT_EQ(made->getName(), L"Made");
        auto* node = dynamic_cast<Node*>(made.get());
        auto* sceneDef = dynamic_cast<NodeDef*>(&def);
        // Both sides are bools: the cast to Node must fail for Scene, which derives from the
        // database class, and succeed for every other row.
        EXPECT_EQ(node == nullptr, std::wstring(row.classID) == L"Scene");
        // Scene leaves the loop body here, as the checks below need both the sg node and its sg
        // definition.
        if (!node || !sceneDef)
            continue;
        // The casting queries must agree with the chain of super classes. Camera runs through
        // Transform, TransformBase and Parentable to Renderable, so the node answers all three;
        // Grid stops at Parentable and gives null for asTransform(); BoxMesh sits directly under
        // Node and gives null for all of them.
        EXPECT_EQ(node->asRenderable() != nullptr, made->isOfType(RenderableNode::Def));
        EXPECT_EQ(sceneDef->asRenderable() != nullptr, made->isOfType(RenderableNode::Def));
        EXPECT_EQ(node->asParentable() != nullptr, made->isOfType(ParentableNode::Def));
        EXPECT_EQ(node->asTransform() != nullptr, made->isOfType(TransformBaseNode::Def));
        // No row names Connection as its super class, so only the Connection row itself expects
        // true here.
        EXPECT_EQ(node->isSgConnection(), made->isOfType(Connection::Def));
        EXPECT_EQ(sceneDef->isSgConnection(), made->isOfType(Connection::Def));
        // An attribute declared by Node must keep its index in every derived type, whatever
        // attributes that type adds.
        EXPECT_EQ(made->getAttribute(Node::BaseBIndex)->getName(), L"BaseB");
    }
}

} // namespace registration_test
} // namespace sg
