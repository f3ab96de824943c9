// The table of typed classes: for every class, the object types and node
// types its definition lists, in order, and the node type ids they resolve
// to in the registry.

#include "core/animation/XTrajectory.h"
#include "core/objects/XCharacterObjects.h"
#include "core/commands/XCommand.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformObjects.h"
#include "database/nodes/Registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace KQX::test {
namespace typed_class_table_test {

using Names = std::vector<std::wstring>;

// The test holds one row for each typed handle class and compares its definition with the object
// types and node types written out by hand. The row template fills in what can be taken from the
// handle class, and operator+ builds the lists by adding a class's own entries to those of its
// base. The loop then checks a newly made definition and the class's static one against the same
// lists, and resolves the node type names in the registry to check the ids. Order matters
// throughout: base entries come first and the class's own come last.
struct ClassRow {
    const char* label;
    // A plain function pointer, which a lambda without captures converts to. The definition is
    // made when the loop reaches the row, not when the table is built, and is deleted through the
    // XObjectDef pointer.
    std::unique_ptr<XObjectDef> (*make)();
    const std::wstring* typeID; ///< the class's TypeID
    const XObjectDef* definition; ///< the class's static Definition
    // Ends with the class's own type name, which the loop compares with the TypeID. It must not be
    // empty, since back() is called on it.
    Names objectTypes;
    // May be empty for a class that has no node type. It need not be as long as the object types.
    Names nodeTypes;
};

// Handle has to offer DefinitionClass, TypeID and a static Definition. The last two are stored as
// pointers to the statics, so the row sees the real objects and not copies.
template <class Handle>
ClassRow row(const char* label, Names objectTypes, Names nodeTypes)
{
    // The values are matched to the fields of ClassRow by position, so a field moved there has to
    // be moved here too.
    return {label, [] { return std::unique_ptr<XObjectDef>(new typename Handle::DefinitionClass); }, &Handle::TypeID,
            &Handle::Definition, std::move(objectTypes), std::move(nodeTypes)};
}

// The head is taken by value, so the named base lists are copied and stay as they are when a row
// extends them. Names is just a std::vector, so the operator is found because it stands in the
// same namespace as the test.
Names operator+(Names head, const Names& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(TypedClassTableTest, EveryDefinitionListsItsBasesAndItsOwnEntries)
{
    using namespace sg;
    // The lists from here down follow the class hierarchy, each built on the one before it. A
    // change to a base entry therefore reaches every row that is derived from it.
    const Names object{L"Object"};
    const Names objectNodes{Node::ClassID};
    const Names render = object + Names{L"RenderObject"};
    const Names renderNodes = objectNodes + Names{RenderableNode::ClassID};
    const Names transform = render + Names{L"Transform"};
    // Transform adds two node types for its one object type, the base node and then the node
    // itself. A joint thus lists four object types (Object, RenderObject, Transform, Joint) but
    // five node types, so the two lists cannot be paired by index.
    const Names transformNodes = renderNodes + Names{TransformBaseNode::ClassID, TransformNode::ClassID};
    // The names are easy to mix up: XShape has the type "BaseShape", while "Shape" is the type of
    // XPrimitive in the lists below.
    const Names shape = render + Names{L"BaseShape"};
    const Names shapeNodes = renderNodes + Names{ShapeBaseNode::ClassID};
    const Names primitive = shape + Names{L"Shape"};
    const Names primitiveNodes = shapeNodes + Names{PrimitiveNode::ClassID};
    const Names meshInstance = shape + Names{L"MeshInstance"};
    const Names meshInstanceNodes = shapeNodes + Names{MeshInstanceNode::ClassID};
    const Names group = object + Names{L"ObjectGroup"};
    const Names groupNodes = objectNodes + Names{GroupNode::ClassID};
    const Names controller = object + Names{L"ObjectController"};
    const Names controllerNodes = objectNodes + Names{ObjectControllerNode::ClassID};

    // Not every class follows the pattern of base lists plus one entry. The keyframe does not even
    // have "Object" among its types. The keyframe, the tool and the deformer list no node types.
    // The concrete tools and deformers list just their own node type, without the general Node
    // entry, because the base they extend has none to pass on. A new typed class needs a row here,
    // since the test cannot find classes by itself.
    const ClassRow rows[] = {
        row<XRenderObject>("render object", render, renderNodes),
        row<XTransform>("transform", transform, transformNodes),
        row<XJoint>("joint", transform + Names{L"Joint"}, transformNodes + Names{JointNode::ClassID}),
        row<XPhysicsJoint>("physics joint", transform + Names{L"Joint", L"PhysicsJoint"},
                           transformNodes + Names{JointNode::ClassID, PhysicsJointNode::ClassID}),
        row<XJointLimit>("joint limit", transform + Names{L"JointLimit"},
                         transformNodes + Names{JointLimitNode::ClassID}),
        row<XPhysicsJointLimit>("physics joint limit", transform + Names{L"JointLimit", L"PhysicsJointLimit"},
                                transformNodes + Names{JointLimitNode::ClassID, PhysicsJointLimitNode::ClassID}),
        row<XCamera>("camera", transform + Names{L"Camera"}, transformNodes + Names{CameraNode::ClassID}),
        row<XCharacter>("character", transform + Names{L"Character"}, transformNodes + Names{CharacterNode::ClassID}),
        row<XKinematicsCharacter>("kinematics character", transform + Names{L"KinematicsCharacter"},
                                  transformNodes + Names{KinematicsCharacterNode::ClassID}),
        row<XPhysicsCharacter>("physics character", transform + Names{L"PhysicsCharacter"},
                               transformNodes + Names{PhysicsCharacterNode::ClassID}),
        row<XPhysicsConstraint>("physics constraint", transform + Names{L"PhysicsConstraint"},
                                transformNodes + Names{PhysicsConstraintNode::ClassID}),
        row<XIKHandle>("IK handle", transform + Names{L"IKHandle"}, transformNodes + Names{IKHandleNode::ClassID}),
        row<XLight>("light", transform + Names{L"Light"}, transformNodes + Names{LightNode::ClassID}),
        row<XPoleVector>("pole vector", transform + Names{L"PoleVector"},
                         transformNodes + Names{PoleVectorNode::ClassID}),
        row<XJointRetargetParams>("joint retarget params", transform + Names{L"JointRetargetParams"},
                                  transformNodes + Names{JointRetargetParamsNode::ClassID}),
        row<XTrajectory>("trajectory", transform + Names{L"Trajectory"},
                         transformNodes + Names{TrajectoryNode::ClassID}),
        row<XShape>("shape", shape, shapeNodes),
        row<XPrimitive>("primitive", primitive, primitiveNodes),
        row<XPhysicsBody>("physics body", primitive + Names{L"PhysicsBody"},
                          primitiveNodes + Names{PhysicsBodyNode::ClassID}),
        row<XSkinnedShape>("skinned shape", primitive + Names{L"SkinnedShape"},
                           primitiveNodes + Names{SkinnedShapeNode::ClassID}),
        row<XGrid>("grid", shape + Names{L"Grid"}, shapeNodes + Names{GridNode::ClassID}),
        row<XMeshInstance>("mesh instance", meshInstance, meshInstanceNodes),
        row<XPhysicsMeshInstance>("physics mesh instance", meshInstance + Names{L"PhysicsMeshInstance"},
                                  meshInstanceNodes + Names{PhysicsMeshInstanceNode::ClassID}),
        row<XObjectGroup>("object group", group, groupNodes),
        row<XDisplayGroup>("display group", group + Names{L"DisplayGroup"},
                           groupNodes + Names{DisplayGroupNode::ClassID}),
        row<XSelectionGroup>("selection group", group + Names{L"SelectionGroup"},
                             groupNodes + Names{SelectionGroupNode::ClassID}),
        row<XCollisionGroup>("collision group", group + Names{L"CollisionGroup"},
                             groupNodes + Names{CollisionGroupNode::ClassID}),
        row<XSceneSettings>("scene settings", object + Names{L"SceneSettings"},
                            objectNodes + Names{SceneSettingsNode::ClassID}),
        row<XSelection>("selection", object + Names{L"Selection"}, objectNodes + Names{SelectionNode::ClassID}),
        row<XViewportSettings>("viewport settings", object + Names{L"ViewportSettings"},
                               objectNodes + Names{ViewportEditorSettingsNode::ClassID}),
        row<XKeyframe>("keyframe", {L"Keyframe"}, {}),
        row<XTool>("tool", object + Names{L"Tool"}, {}),
        row<XSelectTool>("select tool", object + Names{L"Tool", L"SelectTool"}, {SelectToolNode::ClassID}),
        row<XMoveTool>("move tool", object + Names{L"Tool", L"MoveTool"}, {MoveToolNode::ClassID}),
        row<XRotateTool>("rotate tool", object + Names{L"Tool", L"RotateTool"}, {RotateToolNode::ClassID}),
        row<XScaleTool>("scale tool", object + Names{L"Tool", L"ScaleTool"}, {ScaleToolNode::ClassID}),
        row<XTimingTool>("timing tool", object + Names{L"Tool", L"TimingTool"}, {TimingToolNode::ClassID}),
        row<XAnimation>("animation", object + Names{L"Animation"}, objectNodes + Names{AnimationNode::ClassID}),
        row<XAnimationLayers>("animation layers", object + Names{L"AnimationLayers"},
                              objectNodes + Names{AnimationLayersNode::ClassID}),
        row<XAimConstraint>("aim constraint", object + Names{L"AimConstraint"},
                            objectNodes + Names{AimConstraintNode::ClassID}),
        row<XKinematicsConstraint>("kinematics constraint", object + Names{L"KinematicsConstraint"},
                                   objectNodes + Names{KinematicsConstraintNode::ClassID}),
        row<XIKSolver>("IK solver", object + Names{L"IKSolver"}, objectNodes + Names{IKSolverNode::ClassID}),
        row<XJointIKParams>("joint IK params", object + Names{L"JointIKParams"},
                            objectNodes + Names{JointIKParamsNode::ClassID}),
        row<XRetarget>("retarget", object + Names{L"Retarget"}, objectNodes + Names{RetargetNode::ClassID}),
        row<XMaterial>("material", object + Names{L"Material"}, objectNodes + Names{MaterialNode::ClassID}),
        row<XMatrixConversion>("matrix conversion", object + Names{L"MatrixConversion"},
                               objectNodes + Names{MatrixConversionNode::ClassID}),
        row<XMesh>("mesh", object + Names{L"Mesh"}, objectNodes + Names{MeshNode::ClassID}),
        row<XNull>("null", object + Names{L"Null"}, objectNodes + Names{NullNode::ClassID}),
        row<XDeformer>("deformer", object + Names{L"Deformer"}, {}),
        row<XBlendShape>("blend shape", object + Names{L"Deformer", L"BlendShape"}, {BlendShapeNode::ClassID}),
        row<XSkinCluster>("skin cluster", object + Names{L"Deformer", L"SkinCluster"}, {SkinClusterNode::ClassID}),
        row<XObjectController>("object controller", controller, controllerNodes),
        row<XJointController>("joint controller", controller + Names{L"JointController"},
                              controllerNodes + Names{JointControllerNode::ClassID}),
        row<XJointLimitController>("joint limit controller", controller + Names{L"JointLimitController"},
                                   controllerNodes + Names{JointLimitControllerNode::ClassID}),
        row<XMeshInstanceController>("mesh instance controller", controller + Names{L"MeshInstanceController"},
                                     controllerNodes + Names{MeshInstanceControllerNode::ClassID}),
        row<XPhysicsBodyController>("physics body controller", controller + Names{L"PhysicsBodyController"},
                                    controllerNodes + Names{PhysicsBodyControllerNode::ClassID}),
        row<XTrajectoryController>("trajectory controller", controller + Names{L"TrajectoryController"},
                                   controllerNodes + Names{TrajectoryControllerNode::ClassID}),
        row<XCommand>("command", object + Names{L"Command"}, objectNodes + Names{CommandBaseNode::ClassID}),
    };
    const db::Registry& registry = db::Registry::getInstance();
    for (const ClassRow& c : rows) {
        // Adds the label to each failure inside this pass of the loop; the checks below print
        // lists but not the class they belong to.
        SCOPED_TRACE(c.label);
        // A second definition beside the static one, freed at the end of the pass. Checking both
        // shows that the lists do not depend on which instance is asked.
        const std::unique_ptr<XObjectDef> def = c.make();
        EXPECT_EQ(def->ObjectTypes(), c.objectTypes);
        EXPECT_EQ(def->NodeTypes(), c.nodeTypes);
        // The TypeID has to be the most derived entry: for the physics joint that is
        // "PhysicsJoint", not the "Joint" before it.
        EXPECT_EQ(*c.typeID, c.objectTypes.back());
        EXPECT_EQ(c.definition->ObjectTypes(), c.objectTypes);
        EXPECT_EQ(c.definition->NodeTypes(), c.nodeTypes);

        // Every node type is registered: each name resolves, in order.
        KQutils::Vector<int> registered;
        // The expected ids come from looking up the names written in the row, not from the
        // definition, so a wrong id in the definition cannot confirm itself.
        for (const std::wstring& name : c.nodeTypes) {
            const db::NodeDef* nodeDef = registry.getNodeDef(L"sg", name, false);
            // Must stop here, as the next line uses the pointer. It leaves the whole test, so the
            // rows after an unregistered type are not checked in that run.
            ASSERT_NE(nodeDef, nullptr) << "unregistered node type";
            registered.push_back(nodeDef->getTypeID());
        }
        // The ids must come in the order of the names, base first, and none may be missing.
        EXPECT_EQ(def->NodeTypeIDs(), registered);
        // The single id is the last one in the list, so for the transform it is that of
        // TransformNode and not of its base node. With an empty list, as for the keyframe, tool
        // and deformer rows, it is -1; the test for emptiness also keeps back() from being called
        // on nothing.
        EXPECT_EQ(def->NodeTypeID(), registered.empty() ? -1 : registered.back());
    }
}

} // namespace typed_class_table_test
} // namespace KQX::test
