// The typed class pattern: the definitions' type lists and node type ids,
// the live-instance counters behind CanUnregister, and the accessors'
// fixed indices against the node types.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/database/XChangeBlock.h"
#include "core/commands/XCommand.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "database/attributes/Attribute.h"
#include "database/nodes/Registry.h"
#include "scenegraph/scene/Node.h"

#include <functional>
#include <optional>

namespace sg::coretest {

/// A node type that the tests register in the registry only when they
/// need it.
SG_IDENTITY_NODE_TYPE(LateNode, Node);

// The id is drawn from the registry during static initialisation, independently of
// registerNodeDef. LateNode therefore has a valid TypeID in its own class while the registry still
// cannot resolve its ClassID, which is the state the late-registration test starts from.
int LateNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring LateNode::NamespaceID = L"sg";
const std::wstring LateNode::ClassID = L"CoreLateNode";
LateNodeDef LateNode::Def;
// Takes just the address of the base definition, so it does not matter whether Node::Def has been
// constructed yet when this line is initialised.
db::NodeDef* const LateNode::SuperDef = &Node::Def;
const bool LateNode::Abstract = false;

} // namespace sg::coretest

namespace KQX::test {
namespace typed_class_test {

using Names = std::vector<std::wstring>;

/// A definition built on the late node type.
class LateDef : public XObjectDef {
public:
    // Appends to the list the base constructor has already started. The test below sees sg::Node's
    // id ahead of LateNode's, so this definition has one type that is registered and, last in the
    // list, one that is not until the test says so.
    LateDef() { addNodeType(sg::coretest::LateNode::ClassID); }
    using XObjectDef::clearNodeTypes;
    // The tests ask this definition for its type lists and ids alone, so it has no object to
    // create and answers null.
    XObject* CreateObject(XDatabase&, int) const override { return nullptr; }
};

using TypedClassTest = CoreFixture;

// Builds each definition afresh and compares both lists in full, order included. The order matters
// because the singular answers, ObjectType and NodeType, are the last entry of the corresponding
// list.
TEST(TypedDefinitionTest, ListsRunFromTheMostGeneralEntryToTheClass)
{
    // One row per definition class. The factory returns the base pointer, so a single loop can
    // check unrelated definition classes through the XObjectDef interface.
    struct Case {
        const char* label;
        std::function<std::unique_ptr<XObjectDef>()> make;
        Names objectTypes;
        Names nodeTypes;
    };
    // The two lists need not have the same length. A joint has four object types but five node
    // types, because TransformBaseNode has no object type of its own. The tool has two object
    // types and no node type, and the move tool lists MoveToolNode without sg::Node in front.
    const Case cases[] = {
        {"joint", [] { return std::make_unique<XJointDef>(); },
         {L"Object", L"RenderObject", L"Transform", L"Joint"},
         {sg::Node::ClassID, sg::RenderableNode::ClassID, sg::TransformBaseNode::ClassID, sg::TransformNode::ClassID,
          sg::JointNode::ClassID}},
        {"joint limit", [] { return std::make_unique<XJointLimitDef>(); },
         {L"Object", L"RenderObject", L"Transform", L"JointLimit"},
         {sg::Node::ClassID, sg::RenderableNode::ClassID, sg::TransformBaseNode::ClassID, sg::TransformNode::ClassID,
          sg::JointLimitNode::ClassID}},
        {"kinematics character", [] { return std::make_unique<XKinematicsCharacterDef>(); },
         {L"Object", L"RenderObject", L"Transform", L"KinematicsCharacter"},
         {sg::Node::ClassID, sg::RenderableNode::ClassID, sg::TransformBaseNode::ClassID, sg::TransformNode::ClassID,
          sg::KinematicsCharacterNode::ClassID}},
        {"tool", [] { return std::make_unique<XToolDef>(); }, {L"Object", L"Tool"}, {}},
        {"move tool", [] { return std::make_unique<XMoveToolDef>(); },
         {L"Object", L"Tool", L"MoveTool"},
         {sg::MoveToolNode::ClassID}},
        {"command", [] { return std::make_unique<XCommandDef>(); },
         {L"Object", L"Command"},
         {sg::Node::ClassID, sg::CommandBaseNode::ClassID}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::unique_ptr<XObjectDef> def = c.make();
        EXPECT_EQ(def->ObjectTypes(), c.objectTypes);
        EXPECT_EQ(def->NodeTypes(), c.nodeTypes);
        EXPECT_EQ(def->ObjectType(), c.objectTypes.back());
        // An empty node type list gives an empty name. The tool row is the one that takes this
        // branch; for the joint row the expected name is JointNode::ClassID.
        EXPECT_EQ(def->NodeType(), c.nodeTypes.empty() ? L"" : c.nodeTypes.back());
        // Every node type here is registered, so each has an id.
        EXPECT_EQ(def->NodeTypeIDs().size(), c.nodeTypes.size());
        // The expected id is looked up through the registry by the last class name, not copied
        // from the node class, so the definition and the registry have to agree. With no node
        // types at all, as for the tool, the id is -1. The lookup result is dereferenced directly,
        // so a row added here must name a type registered under "sg".
        EXPECT_EQ(def->NodeTypeID(), c.nodeTypes.empty() ? -1 : db::Registry::getInstance()
                                                                      .getNodeDef(L"sg", c.nodeTypes.back(), false)
                                                                      ->getTypeID());
        EXPECT_FALSE(def->IsTranslator());
        EXPECT_EQ(def->Module(), nullptr);
    }
    // The class's own static definition must give the same answer as the instances made in the
    // loop, and match the type id used to create objects.
    EXPECT_EQ(XJoint::TypeID, L"Joint");
    EXPECT_EQ(XJoint::Definition.ObjectType(), L"Joint");
}

// The id is the definition's own node type's: while that type is not
// registered the answer is -1, not the id of a base type that is.
TEST(TypedDefinitionTest, NodeTypeIdStaysUnknownUntilTheTypeIsRegistered)
{
    // The same definition object is used before and after the registration, so the test also shows
    // that an earlier -1 is not kept as the final answer.
    LateDef def;
    EXPECT_EQ(def.NodeTypeID(), -1);
    // The plural form skips a type the registry does not know and keeps the others. With LateNode
    // unregistered the list has one id, while NodeTypeID gives -1 instead of falling back to that
    // remaining id.
    EXPECT_EQ(def.NodeTypeIDs(), KQutils::Vector<int>{sg::Node::TypeID});

    // From here the ClassID resolves, so the list grows from one id to two, in the order of the
    // definition's node types, and the last of them becomes the definition's own id.
    db::Registry::getInstance().registerNodeDef(sg::coretest::LateNode::Def, L"sg", sg::coretest::LateNode::ClassID);
    EXPECT_EQ(def.NodeTypeID(), sg::coretest::LateNode::TypeID);
    EXPECT_EQ(def.NodeTypeIDs(), (KQutils::Vector<int>{sg::Node::TypeID, sg::coretest::LateNode::TypeID}));
    // The registry is shared by the whole process, so the type has to be taken out again.
    // Otherwise a repeated run of this test would find it registered from the start and the first
    // expectations would fail. The checks above are EXPECT, not ASSERT, so a failed one still
    // reaches this line.
    db::Registry::getInstance().unregisterNodeDef(sg::coretest::LateNode::Def);

    LateDef unbuilt;
    // With the inherited entry removed as well there is no last node type to look up, and the
    // answer is the same -1 as for an unregistered one.
    unbuilt.clearNodeTypes();
    EXPECT_EQ(unbuilt.NodeTypeID(), -1);
}

// CanUnregister accepts one live handle and refuses from the second on. The counters are shared by
// all handles of a class, so the expectations hold only if no other joint or transform handle is
// alive when the test starts.
TEST(TypedDefinitionTest, CountersFollowLiveHandlesNotCopiesOrAssignments)
{
    XTransformDef transforms;
    XJointDef joints;
    // The optional lets the test destroy this handle in the middle of the scope with reset(),
    // which a plain local variable would not allow.
    std::optional<XJoint> first(std::in_place);
    EXPECT_TRUE(transforms.CanUnregister()) << "one live joint is allowed";
    {
        // Copy construction adds to the joint counter and, through the base class, to the
        // transform counter. Both go from 1 to 2, so both definitions refuse until the inner scope
        // ends.
        const XJoint copy(*first);
        EXPECT_FALSE(joints.CanUnregister());
        EXPECT_FALSE(transforms.CanUnregister()) << "a joint counts as a transform";
    }
    EXPECT_TRUE(joints.CanUnregister()) << "destroying the copy undid its count";

    XJoint second;
    // The joint count is 2 here, from first and second. If assignment counted too it would be 3,
    // and the reset below would leave 2, so joints would still refuse. That it then accepts shows
    // that the assignment left the count alone.
    second = *first;
    EXPECT_FALSE(joints.CanUnregister());
    first.reset();
    EXPECT_TRUE(joints.CanUnregister()) << "assignment added no count";
    EXPECT_TRUE(transforms.CanUnregister());

    // A plain transform handle counts for transforms only, but the joint
    // definition asks the transform definition after its own counter.
    const XTransform transform;
    // The transform count is now 2, from second and the plain transform, while the joint count is
    // still 1. The joint definition's own counter would let it go, so its refusal on the next line
    // comes from the transform definition.
    EXPECT_FALSE(transforms.CanUnregister());
    EXPECT_FALSE(joints.CanUnregister());
}

TEST(TypedDefinitionTest, ToolDefinitionIgnoresItsBaseWhenUnregistering)
{
    // The tool definition answers from its own counter alone; a second live
    // tool handle of a derived class still counts.
    XToolDef tools;
    // A move tool handle also counts as a tool. This first one brings the tool counter to 1, which
    // is still allowed, and the scale tool below brings it to 2, although each of the two classes
    // has a single live handle.
    const XMoveTool move;
    EXPECT_TRUE(tools.CanUnregister());
    const XScaleTool scale;
    EXPECT_FALSE(tools.CanUnregister());
}

// Follows the counters up to the module. Unregister must refuse as a whole and leave its
// definitions in force while one of them still has too many live handles, then succeed once the
// handles are gone.
TEST_F(TypedClassTest, ModuleStaysWhileItsClassesHaveLiveHandles)
{
    XModule module(scene());
    module.Register(new XJointDef);
    sg::Node* node = makeNode(scene(), L"hip", nullptr, L"Joint");
    {
        // The braces around node matter. With parentheses the line would declare a function named
        // a that takes an XObject, and no handle would be created or counted. The copy on the next
        // line brings the joint count to 2, one more than is allowed.
        const XJoint a(XObject{node});
        const XJoint b(a);
        EXPECT_FALSE(module.Unregister());
        // The type name is resolved through the registered definitions, so it shows whether the
        // refused call removed anything. After the successful call further down the same node,
        // unchanged, answers with an empty name.
        EXPECT_EQ(XObject(node).ObjectType(), L"Joint");
    }
    EXPECT_TRUE(module.Unregister());
    EXPECT_EQ(XObject(node).ObjectType(), L"");
}

// Tries four nodes of different types against each handle class. Wrapping a node in a handle of
// the wrong class is allowed; it is IsValid that tells whether the node fits.
TEST_F(TypedClassTest, ValidityFollowsTheNodeTypeAndItsDerivedTypes)
{
    const XObject joint(makeNode(scene(), L"knee", nullptr, L"Joint"));
    const XObject limit(makeNode(scene(), L"kneeLimit", nullptr, L"JointLimit"));
    const XObject plain(makeNode(scene(), L"group"));
    const XObject tool(makeNode(scene(), L"move", nullptr, L"MoveTool"));

    struct Case {
        const char* label;
        // The expected answer for each of the four nodes above, in the same order and under the
        // same names.
        bool joint, limit, plain, tool;
        std::function<bool(const XObject&)> valid;
    };
    // The tool row accepts every node, because the tool definition lists no node type to compare
    // with. The move tool row has one, and so accepts the tool node alone. The joint and joint
    // limit both pass as transforms and render objects but not as each other.
    const Case cases[] = {
        {"render object", true, true, false, false, [](const XObject& o) { return XRenderObject(o).IsValid(); }},
        {"transform", true, true, false, false, [](const XObject& o) { return XTransform(o).IsValid(); }},
        {"joint", true, false, false, false, [](const XObject& o) { return XJoint(o).IsValid(); }},
        {"joint limit", false, true, false, false, [](const XObject& o) { return XJointLimit(o).IsValid(); }},
        {"character", false, false, false, false, [](const XObject& o) { return XCharacter(o).IsValid(); }},
        {"tool", true, true, true, true, [](const XObject& o) { return XTool(o).IsValid(); }},
        {"move tool", false, false, false, true, [](const XObject& o) { return XMoveTool(o).IsValid(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.valid(joint), c.joint);
        EXPECT_EQ(c.valid(limit), c.limit);
        EXPECT_EQ(c.valid(plain), c.plain);
        EXPECT_EQ(c.valid(tool), c.tool);
        // An empty handle is refused by every class, including the tool class that accepts any
        // live node.
        EXPECT_FALSE(c.valid(XObject()));
    }
    const XObject copyCommand(makeNode(scene(), L"copy", nullptr, L"Copy"));
    EXPECT_TRUE(XCommand(copyCommand).IsValid()) << "a command option node type derives from the command base";
    EXPECT_FALSE(XCommand(joint).IsValid());
}

// A kind accepts nodes of its own type and of types derived from it, not
// those of a sibling kind or of its base type; a class without a node type
// of its own accepts any live node.
TEST_F(TypedClassTest, KindsAcceptTheirNodeTypeAndTypesDerivedFromIt)
{
    struct Case {
        const char* label;
        // Refers to the static ClassID of the node class, which outlives the table.
        const std::wstring& nodeType;
        bool valid;
        std::function<bool(const XObject&)> check;
    };
    using namespace sg;
    // Several rows try one relation in both directions. A joint handle accepts a physics joint
    // node, but a physics joint handle refuses a plain joint node. The deformer row has true for a
    // joint node because that class has no node type of its own to test against.
    const Case cases[] = {
        {"joint on physics joint", PhysicsJointNode::ClassID, true, [](const XObject& o) { return XJoint(o).IsValid(); }},
        {"physics joint on joint", JointNode::ClassID, false,
         [](const XObject& o) { return XPhysicsJoint(o).IsValid(); }},
        {"physics joint", PhysicsJointNode::ClassID, true,
         [](const XObject& o) { return XPhysicsJoint(o).IsValid(); }},
        {"joint limit on physics joint limit", PhysicsJointLimitNode::ClassID, true,
         [](const XObject& o) { return XJointLimit(o).IsValid(); }},
        {"physics joint limit on joint limit", JointLimitNode::ClassID, false,
         [](const XObject& o) { return XPhysicsJointLimit(o).IsValid(); }},
        {"grid", GridNode::ClassID, true, [](const XObject& o) { return XGrid(o).IsValid(); }},
        {"primitive on grid", GridNode::ClassID, false, [](const XObject& o) { return XPrimitive(o).IsValid(); }},
        {"primitive on physics body", PhysicsBodyNode::ClassID, true,
         [](const XObject& o) { return XPrimitive(o).IsValid(); }},
        {"transform on physics body", PhysicsBodyNode::ClassID, false,
         [](const XObject& o) { return XTransform(o).IsValid(); }},
        {"object group on display group", DisplayGroupNode::ClassID, true,
         [](const XObject& o) { return XObjectGroup(o).IsValid(); }},
        {"display group on selection group", SelectionGroupNode::ClassID, false,
         [](const XObject& o) { return XDisplayGroup(o).IsValid(); }},
        {"deformer on joint", JointNode::ClassID, true, [](const XObject& o) { return XDeformer(o).IsValid(); }},
        {"skin cluster", SkinClusterNode::ClassID, true, [](const XObject& o) { return XSkinCluster(o).IsValid(); }},
        {"blend shape on skin cluster", SkinClusterNode::ClassID, false,
         [](const XObject& o) { return XBlendShape(o).IsValid(); }},
        {"object controller on joint controller", JointControllerNode::ClassID, true,
         [](const XObject& o) { return XObjectController(o).IsValid(); }},
        {"joint controller on trajectory controller", TrajectoryControllerNode::ClassID, false,
         [](const XObject& o) { return XJointController(o).IsValid(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sg::Node* node = makeNode(scene(), L"probe", nullptr, c.nodeType);
        // Must stop the test here. A null node would give an invalid handle, and every row that
        // expects false would then pass without having tested anything.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(c.check(XObject(node)), c.valid);
        EXPECT_FALSE(c.check(XObject()));
    }
}

// A keyframe handle counts no instances, answers only to "Keyframe" and,
// seen as an object, keeps the scene object's rule: unlike the typed rule,
// a removed node does not fit.
TEST_F(TypedClassTest, KeyframeCountsNothingAndKeepsTheObjectRule)
{
    // Two keyframe handles are alive when this is asked, a number at which the joint and tool
    // definitions refuse.
    const XKeyframeDef keyframes;
    const XKeyframe first;
    const XKeyframe second(first);
    EXPECT_TRUE(keyframes.CanUnregister());
    EXPECT_TRUE(first.SupportsType(L"Keyframe"));
    EXPECT_FALSE(first.SupportsType(L"Object"));
    // The contrast to the line above: an empty joint handle still answers to the general type, so
    // SupportsType depends on the handle's class and not on a node.
    EXPECT_TRUE(XJoint().SupportsType(L"Object"));

    const XObject object(makeNode(scene(), L"key", nullptr, L"Transform"));
    const XKeyframe keyframe(object);
    // Reads the same keyframe through its base class without making another handle. The deformer
    // below wraps the same node, so the two rules can be compared on a single deletion.
    const XObject& asObject = keyframe;
    const XDeformer deformer(object);
    EXPECT_TRUE(asObject.IsValid());
    // The block lives until the end of the test, so the deletion and both checks after it happen
    // while it is still open.
    XChangeBlock block(scene(), L"delete");
    XObject(object).Delete();
    // Both handles were made before the deletion and still refer to the same node. The object rule
    // notices that it has been removed, while the deformer goes on accepting it because the node
    // itself still exists.
    EXPECT_FALSE(asObject.IsValid());
    EXPECT_TRUE(deformer.IsValid()) << "the typed rule only asks for a live node";
}

/// An animation kind of another library, reading the counter the
/// animation class hands on.
class CountedAnimation : public XAnimation {
public:
    // Compiles only while ObjectRefCount can be reached from a class derived from XAnimation, so
    // narrowing its access breaks the build here. Being public and static, it lets the test read
    // the count without a handle, which would itself change it.
    static unsigned live() { return ObjectRefCount(); }
};

TEST(TypedDefinitionTest, AnimationCounterIsOpenToDerivedClasses)
{
    // Compares with a starting value instead of zero, so animation handles that are alive
    // elsewhere do not disturb the test.
    const unsigned before = CountedAnimation::live();
    {
        const XAnimation animation;
        const CountedAnimation derived;
        // Both handles count: the derived one runs the XAnimation constructor and adds to the same
        // counter. From a starting value of 0 the count would be 2 here, and 0 again after the
        // scope.
        EXPECT_EQ(CountedAnimation::live(), before + 2);
    }
    EXPECT_EQ(CountedAnimation::live(), before);
}

// Every typed accessor reads the attribute that the node type declares
// under the accessor's name at that index; an attribute added to or moved
// in a node type shows up here as a wrong name.
TEST_F(TypedClassTest, AccessorsReadTheAttributesTheNodeTypesDeclare)
{
    // The accessor's name serves as a label in failure messages. The attribute's name is the
    // expected result, and the key by which the node is searched.
    struct Row {
        const wchar_t* nodeType;
        const wchar_t* accessor;
        std::function<XAttribute(const XObject&)> read;
        const wchar_t* attribute;
    };
// Turns the accessor's name into text and puts an L in front, so Visible becomes the wide literal
// L"Visible". The lambda captures nothing and wraps the object in the given class before it calls
// the accessor.
#define KQX_ROW(NodeType, Class, Accessor, Attribute)                                                             \
    Row { NodeType, L## #Accessor, [](const XObject& o) { return Class(o).Accessor(); }, Attribute }
// For the usual case, where accessor and attribute share a name. The two reference accessors need
// the longer form, since JointLimitReference reads "JointLimit" and JointReference reads "Joint".
#define KQX_SAME(NodeType, Class, Accessor) KQX_ROW(NodeType, Class, Accessor, L## #Accessor)
    // The render object accessors are read from a Joint node, a derived type, so those rows also
    // check that an inherited attribute keeps its index further down the hierarchy. A new typed
    // accessor needs a row here to be covered.
    const Row rows[] = {
        KQX_SAME(L"Joint", XRenderObject, Visible),
        KQX_SAME(L"Joint", XRenderObject, Colour),
        KQX_SAME(L"Joint", XRenderObject, ShowHierarchy),
        KQX_SAME(L"Joint", XRenderObject, ShowLocalBoundingBox),
        KQX_SAME(L"Joint", XRenderObject, ShowWorldBoundingBox),
        KQX_SAME(L"Joint", XRenderObject, ParentWorldMatrix),
        KQX_SAME(L"Transform", XTransform, LocalMatrix),
        KQX_SAME(L"Transform", XTransform, WorldMatrix),
        KQX_SAME(L"Transform", XTransform, TransformDataSource),
        KQX_SAME(L"Transform", XTransform, TranslationX),
        KQX_SAME(L"Transform", XTransform, TranslationY),
        KQX_SAME(L"Transform", XTransform, TranslationZ),
        KQX_SAME(L"Transform", XTransform, RotationX),
        KQX_SAME(L"Transform", XTransform, RotationY),
        KQX_SAME(L"Transform", XTransform, RotationZ),
        KQX_SAME(L"Transform", XTransform, ScaleX),
        KQX_SAME(L"Transform", XTransform, ScaleY),
        KQX_SAME(L"Transform", XTransform, ScaleZ),
        KQX_SAME(L"Transform", XTransform, ScalePivotX),
        KQX_SAME(L"Transform", XTransform, ScalePivotY),
        KQX_SAME(L"Transform", XTransform, ScalePivotZ),
        KQX_SAME(L"Transform", XTransform, ScalePivotTranslationX),
        KQX_SAME(L"Transform", XTransform, ScalePivotTranslationY),
        KQX_SAME(L"Transform", XTransform, ScalePivotTranslationZ),
        KQX_SAME(L"Transform", XTransform, PreTranslationX),
        KQX_SAME(L"Transform", XTransform, PreTranslationY),
        KQX_SAME(L"Transform", XTransform, PreTranslationZ),
        KQX_SAME(L"Transform", XTransform, PreRotationX),
        KQX_SAME(L"Transform", XTransform, PreRotationY),
        KQX_SAME(L"Transform", XTransform, PreRotationZ),
        KQX_SAME(L"Transform", XTransform, PostRotationX),
        KQX_SAME(L"Transform", XTransform, PostRotationY),
        KQX_SAME(L"Transform", XTransform, PostRotationZ),
        KQX_SAME(L"Transform", XTransform, RotationQuaternion),
        KQX_SAME(L"Transform", XTransform, RotationInterpolation),
        KQX_SAME(L"Transform", XTransform, RotationEulerOrder),
        KQX_SAME(L"Transform", XTransform, LocalMatrixInput),
        KQX_SAME(L"Transform", XTransform, ShowTrajectory),
        KQX_SAME(L"Transform", XTransform, ShowAxis),
        KQX_SAME(L"Joint", XJoint, BoneRadius),
        KQX_SAME(L"Joint", XJoint, LocatorRadius),
        KQX_SAME(L"Joint", XJoint, BoneStyle),
        KQX_SAME(L"Joint", XJoint, LocatorStyle),
        KQX_SAME(L"Joint", XJoint, AxesStyle),
        KQX_SAME(L"Joint", XJoint, Tags),
        KQX_ROW(L"Joint", XJoint, JointLimitReference, L"JointLimit"),
        KQX_ROW(L"JointLimit", XJointLimit, JointReference, L"Joint"),
        KQX_SAME(L"JointLimit", XJointLimit, JointWorldMatrix),
        KQX_SAME(L"JointLimit", XJointLimit, JointLocalMatrix),
        KQX_SAME(L"JointLimit", XJointLimit, MovingOffsetX),
        KQX_SAME(L"JointLimit", XJointLimit, MovingOffsetY),
        KQX_SAME(L"JointLimit", XJointLimit, MovingOffsetZ),
        KQX_SAME(L"JointLimit", XJointLimit, MovingOffsetMatrix),
        KQX_SAME(L"JointLimit", XJointLimit, LimitType),
        KQX_SAME(L"JointLimit", XJointLimit, Swing1Active),
        KQX_SAME(L"JointLimit", XJointLimit, Swing1Angle),
        KQX_SAME(L"JointLimit", XJointLimit, Swing2Active),
        KQX_SAME(L"JointLimit", XJointLimit, Swing2Angle),
        KQX_SAME(L"JointLimit", XJointLimit, TwistActive),
        KQX_SAME(L"JointLimit", XJointLimit, TwistAngle),
        KQX_SAME(L"JointLimit", XJointLimit, TwistOffset),
        KQX_SAME(L"JointLimit", XJointLimit, SoftSwingActive),
        KQX_SAME(L"JointLimit", XJointLimit, SoftSwing1Ratio),
        KQX_SAME(L"JointLimit", XJointLimit, SoftSwing2Ratio),
        KQX_SAME(L"JointLimit", XJointLimit, SoftTwistActive),
        KQX_SAME(L"JointLimit", XJointLimit, SoftTwistRatio),
        KQX_SAME(L"JointLimit", XJointLimit, DisplayScale),
        KQX_SAME(L"JointLimit", XJointLimit, ShowFixedAxes),
        KQX_SAME(L"JointLimit", XJointLimit, ShowMovingAxes),
    };
#undef KQX_SAME
#undef KQX_ROW
    for (const Row& row : rows) {
        // testing::Message accepts wide strings and converts them to UTF-8, which a std::string
        // built by hand would not do.
        SCOPED_TRACE(testing::Message() << row.accessor << " on " << row.nodeType);
        sg::Node* node = makeNode(scene(), L"probe", nullptr, row.nodeType);
        ASSERT_NE(node, nullptr);
        // Searches by name, a route that does not depend on the accessor's fixed index, so the two
        // can be compared below.
        const db::Attribute* declared = node->findAttribute(row.attribute);
        // Has to end the test on a null result, because the attribute is dereferenced for its
        // index at the end of the loop.
        ASSERT_NE(declared, nullptr) << "the node type declares no such attribute";
        const XAttribute attribute = row.read(XObject(node));
        // The name shows which attribute the fixed index actually reached. If an attribute were
        // inserted ahead of TranslationX, for example, the accessor would land on a neighbour and
        // the failure would print that neighbour's name.
        EXPECT_EQ(attribute.Name(), row.attribute);
        EXPECT_EQ(attribute.Index(), declared->getIndex());
    }
}

} // namespace typed_class_test
} // namespace KQX::test
