/*
 * Checks the joint node: its attribute definitions, the look a newly made joint receives, its
 * computed bounding box, its place in the hierarchy and its links to other nodes. Most tests make
 * joints by type name through the fixture's scene, change options or parents, and read the
 * dependent attributes again. Evaluating an attribute clears its dirty flag and changing an input
 * sets it, so the order of reads and writes matters in the redraw tests. The file test sets up the
 * library itself, since it saves a scene to memory and loads it back, and a counting visitor
 * checks how joints are dispatched.
 */
#include "scenegraph/nodetypes/JointNode.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/Library.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/tests/support/TestLogger.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/nodetypes/JointLimitNode.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace sg {
namespace joint_node_test {

using J = JointNode;
using KQP::Vector3;
using test::floatRow;
using test::nearVector;

TEST(JointNodeType, GoldenTable)
{
    constexpr int kLinear = 5;
    // These are the definition's defaults, not what a new joint shows: both radii are 0 here, and
    // style 0 of "LocatorStyle" is "Hidden". Making a joint through the scene replaces them, as
    // the look test below checks.
    const test::GoldenRow rows[] = {
        floatRow(51, L"BoneRadius", 0, kLinear),
        floatRow(52, L"LocatorRadius", 0, kLinear),
        test::enumRow(53, L"BoneStyle", 0, {L"Wireframe", L"Solid"}),
        test::enumRow(54, L"LocatorStyle", 0, {L"Hidden", L"Solid", L"Wireframe", L"WireframeAxes"}),
        test::enumRow(55, L"AxesStyle", 0, {L"ShowSelected", L"Show", L"Hide"}),
        {56, L"Tags", db::AT_STRING_ARRAY, 0, 0, 0, 0, 0, {}, L""},
        {57, L"JointLimit", db::AT_POINTER},
    };
    const test::GoldenType types[] = {{JointNode::Def, L"Joint", &TransformNode::Def, rows, 51}};
    test::expectGoldenTypes(types);
    // The physics joint numbers its own members on from the joint's.
    EXPECT_EQ(PhysicsJointNode::Def.getAttributeDefCount(), 84);
    EXPECT_EQ(PhysicsJointNode::Def.getSuperClass(), &JointNode::Def);
}

class JointNodeTest : public test::OptionNodeFixture {
protected:
    // Goes through the scene's factory by type name and so yields a joint with the new-joint look.
    // ASSERT_NE cannot be used in a function that returns a value, so a failed cast is reported
    // but null is still returned to the caller.
    JointNode* makeJoint(const wchar_t* name = L"Joint")
    {
        auto* joint = dynamic_cast<JointNode*>(scene.makeNode(L"Joint", name));
        EXPECT_NE(joint, nullptr);
        return joint;
    }
    // The translation options named through J are inherited from the transform, so the helper
    // works on plain transforms as well as joints.
    static void setTranslation(TransformNode& node, const Vector3& t)
    {
        node.option<J::TranslationX>()->setValue(t.x);
        node.option<J::TranslationY>()->setValue(t.y);
        node.option<J::TranslationZ>()->setValue(t.z);
    }
};

// A new joint is drawn as a wireframe locator with thin bones in a pale
// colour, whatever the definition's defaults say; the radii take any value.
TEST_F(JointNodeTest, NewJointTakesItsLookAndRadiiAreNotClamped)
{
    JointNode* joint = makeJoint();
    EXPECT_TRUE(joint->getAttribute(RenderableNode::ShowHierarchyIndex)->asBool()->getValueAsBool());
    ColourAttribute& colour = joint->getColour();
    // The expected values repeat the division by 255 in float, which allows an exact comparison:
    // about 0.784 for red and green and 0.706 for blue.
    EXPECT_EQ((*colour.m_red)(), 200.0f / 255.0f);
    EXPECT_EQ((*colour.m_green)(), 200.0f / 255.0f);
    EXPECT_EQ((*colour.m_blue)(), 180.0f / 255.0f);
    EXPECT_EQ((*colour.m_opacity)(), 1.0f) << "opacity stays the colour's default";
    EXPECT_EQ((*joint->option<J::BoneRadius>())(), 0.02f);
    EXPECT_EQ((*joint->option<J::LocatorRadius>())(), 0.03f);
    EXPECT_EQ((*joint->option<J::BoneStyle>())(), 0);
    EXPECT_EQ((*joint->option<J::LocatorStyle>())(), J::LocatorWireframe);
    EXPECT_EQ((*joint->option<J::AxesStyle>())(), 0);
    EXPECT_EQ(joint->getJointLimit()(), nullptr);

    // The largest finite floats of both signs come back unchanged, which a hidden range on the
    // radii would prevent.
    const test::ClampCase cases[] = {
        {"negative bone radius kept", test::setAndRead(joint->option<J::BoneRadius>()), -2.5, -2.5},
        {"huge locator radius kept", test::setAndRead(joint->option<J::LocatorRadius>()), FLT_MAX, FLT_MAX},
        {"negative locator radius kept", test::setAndRead(joint->option<J::LocatorRadius>()), -FLT_MAX, -FLT_MAX},
    };
    test::expectClamped(cases);
}

// The box covers the locator around the origin and the origin of every
// child joint; other children and the bone radius do not count.
TEST_F(JointNodeTest, BoundingBoxCoversTheLocatorAndTheChildJoints)
{
    JointNode* joint = makeJoint(L"Parent");
    // A bone radius far larger than the locator's 0.03 would show up at once in the box if it were
    // counted.
    joint->option<J::BoneRadius>()->setValue(5.0f);
    BoundingBoxAttribute& box = joint->getBoundingBox();
    EXPECT_TRUE(nearVector(box.getMinimum(), {-0.03f, -0.03f, -0.03f}));
    EXPECT_TRUE(nearVector(box.getMaximum(), {0.03f, 0.03f, 0.03f}));

    JointNode* first = makeJoint(L"First");
    JointNode* second = makeJoint(L"Second");
    auto* other = new TransformNode(L"Other");
    // This node is built directly and not by the scene's factory, so it is added to the scene by
    // hand before it becomes a child.
    scene.getRootNodes().add(other);
    ASSERT_TRUE(joint->addChild(first));
    ASSERT_TRUE(joint->addChild(other));
    ASSERT_TRUE(joint->addChild(second));
    setTranslation(*first, {1, 2, 0.01f});
    setTranslation(*second, {-1, 0, 0});
    setTranslation(*other, {10, 10, 10});
    // Writing the opposite of the current value is certain to be a change, and that marks the box
    // for recomputation. Moving a child reaches the child's own "RedrawParent", not this joint's
    // box directly.
    joint->getRedraw().setValue(!joint->getRedraw()()); // the box follows "Redraw"
    // The second joint at x = -1 sets the lower x, and the first at (1, 2, 0.01) sets the upper x
    // and y. Its z of 0.01 lies inside the locator's 0.03, so z stays at 0.03. The plain transform
    // at (10, 10, 10) leaves no trace.
    EXPECT_TRUE(nearVector(box.getMinimum(), {-1, -0.03f, -0.03f}));
    EXPECT_TRUE(nearVector(box.getMaximum(), {1, 2, 0.03f}));

    // A negative radius grows the box inwards.
    JointNode* lone = makeJoint(L"Lone");
    lone->option<J::LocatorRadius>()->setValue(-0.5f);
    // The corners are not sorted: the minimum is -(-0.5) = 0.5 and the maximum is -0.5, so code
    // that reads this box must cope with a minimum above its maximum.
    EXPECT_TRUE(nearVector(lone->getBoundingBox().getMinimum(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(nearVector(lone->getBoundingBox().getMaximum(), {-0.5f, -0.5f, -0.5f}));
}

// A joint is a root when it has no parent at all, and final when it has no children at all.
// Neither answer looks for the nearest joint, so a plain transform between two joints makes the
// lower one no root and the upper one not final.
TEST_F(JointNodeTest, RootAndFinalCountNodesOfAnyType)
{
    JointNode* joint = makeJoint();
    EXPECT_TRUE(joint->isRootJoint());
    EXPECT_TRUE(joint->isFinalJoint());

    auto* transform = new TransformNode(L"Transform");
    scene.getRootNodes().add(transform);
    ASSERT_TRUE(transform->addChild(joint));
    EXPECT_FALSE(joint->isRootJoint()) << "a plain transform parent counts";

    auto* shape = new TransformNode(L"Shape");
    scene.getRootNodes().add(shape);
    ASSERT_TRUE(joint->addChild(shape));
    EXPECT_FALSE(joint->isFinalJoint()) << "a child that is no joint counts";
}

// The joint's own dependencies come after the transform's.
TEST_F(JointNodeTest, DependencyTable)
{
    JointNode* joint = makeJoint();
    db::Attribute* redrawParent = joint->getAttribute(RenderableNode::RedrawParentIndex);
    db::Attribute* box = joint->getAttribute(RenderableNode::BoundingBoxIndex);
    db::Attribute* local = joint->getAttribute(TransformBaseNode::LocalMatrixIndex);
    struct Row {
        unsigned input;
        std::vector<db::Attribute*> affected;
    };
    // Translation reaches "RedrawParent" because the parent draws a bone to this joint's origin.
    // "BoneRadius" marks the box although the box's size does not depend on it. The styles, tags
    // and limit pointer reach neither the box nor the parent.
    const Row rows[] = {
        {RenderableNode::VisibleIndex, {redrawParent}},
        {RenderableNode::ShowHierarchyIndex, {redrawParent}},
        {J::TranslationX, {local, redrawParent}},
        {J::TranslationY, {local, redrawParent}},
        {J::TranslationZ, {local, redrawParent}},
        {RenderableNode::RedrawIndex, {box}},
        {J::BoneRadius, {box}},
        {J::LocatorRadius, {box}},
        {J::BoneStyle, {}},
        {J::LocatorStyle, {}},
        {J::AxesStyle, {}},
        {J::Tags, {}},
        {J::JointLimit, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "input " << row.input);
        std::vector<db::Attribute*> out;
        joint->getAffectedAttributes(joint->getAttribute(row.input), out);
        for (db::Attribute* expected : row.affected)
            EXPECT_EQ(std::count(out.begin(), out.end(), expected), 1);
        // Absence is checked for these two outputs; the local matrix is checked just in the rows
        // that expect it.
        for (db::Attribute* other : {redrawParent, box}) {
            if (std::find(row.affected.begin(), row.affected.end(), other) == row.affected.end()) {
                EXPECT_EQ(std::count(out.begin(), out.end(), other), 0);
            }
        }
    }
}

// Moving a child joint moves the end of the parent's bone: the child asks
// its parent to redraw.
TEST_F(JointNodeTest, ChildTranslationDirtiesItsRedrawParent)
{
    JointNode* parent = makeJoint(L"Parent");
    JointNode* child = makeJoint(L"Child");
    ASSERT_TRUE(parent->addChild(child));
    // Evaluating both attributes clears their dirty flags, so a flag found later must come from
    // the translation change. The assertion below confirms this starting point.
    child->getRedrawParent()();
    child->getRedraw()();
    ASSERT_FALSE(child->getRedrawParent().hasFlag(AttributeDirty));
    child->option<J::TranslationX>()->setValue(2.0f);
    EXPECT_TRUE(child->getRedrawParent().hasFlag(AttributeDirty));
    // The child's own "Redraw" must stay clean: the move is passed on through "RedrawParent"
    // alone.
    EXPECT_FALSE(child->getRedraw().hasFlag(AttributeDirty));
}

TEST_F(JointNodeTest, LimitPointerTakesOnlyJointLimits)
{
    JointNode* joint = makeJoint();
    auto* limit = dynamic_cast<JointLimitNode*>(scene.makeNode(L"JointLimit", L"Limit"));
    ASSERT_NE(limit, nullptr);
    joint->getJointLimit() = limit;
    EXPECT_EQ(joint->getJointLimit()(), limit);

    // The limit's class derives from TransformNode, so this target shares its base class and must
    // still be refused. The pointer then keeps its earlier target, and one message is logged.
    auto* transform = new TransformNode(L"Transform");
    scene.getRootNodes().add(transform);
    db::test::TestLogger databaseLog;
    joint->getJointLimit().setValue(transform);
    EXPECT_EQ(joint->getJointLimit()(), limit) << "a target of another type is refused";
    EXPECT_EQ(databaseLog.count(L"refused a target of the wrong type"), 1);
}

/// A scene written as XML and read back, as saving and opening a document do.
std::unique_ptr<Scene> saveAndOpen(Scene& scene)
{
    db::MemoryBlock block;
    db::MemoryOutputStream out(block, db::UTF8Encoding);
    db::SaverXML saver(out, 0);
    EXPECT_TRUE(saver.save(scene));
    // Reads from the same block the saver has filled, so the block must outlive both streams.
    db::MemoryInputStream in(block);
    db::LoaderXML loader(in, 0, nullptr);
    std::unique_ptr<db::Node> node(loader.load());
    // The loader returns a plain node. If it is null or no scene, null is returned and the
    // unique_ptr frees whatever was loaded; otherwise ownership moves to the typed pointer.
    if (!dynamic_cast<Scene*>(node.get()))
        return nullptr;
    return std::unique_ptr<Scene>(static_cast<Scene*>(node.release()));
}

// A joint read from a file keeps what was stored, also where that is the
// definition's default and differs from a new joint's look (a hidden
// locator), and finds its limit again.
TEST(JointNodeFile, ReadJointKeepsItsStoredValues)
{
    test::SceneLogger dbLog;
    // Kept so that the library can be given its former logger back, since dbLog lives no longer
    // than this test.
    KQutils::BasicLogger* previous = db::getLogger();
    db::initLibrary(&dbLog, L"Kalvora", L"2.1.0");
    std::unique_ptr<Scene> opened;
    {
        Scene scene(L"Rig");
        auto* joint = dynamic_cast<JointNode*>(scene.makeNode(L"Joint", L"Hip"));
        auto* limit = dynamic_cast<JointLimitNode*>(scene.makeNode(L"JointLimit", L"HipLimit"));
        ASSERT_TRUE(joint && limit);
        // Hidden is the definition's default while a new joint gets a wireframe locator. If saving
        // left out default values, or loading let the new-joint look win, the joint would come
        // back visible. The bone radius of 0 tests the same with a number, against 0.02.
        joint->option<J::LocatorStyle>()->setValue(J::LocatorHidden);
        joint->option<J::BoneRadius>()->setValue(0.0f);
        joint->getColour().m_red->setValue(1.0f);
        *joint->option<J::Tags>() = std::vector<std::wstring>{L"left", L"arm"};
        joint->getJointLimit() = limit;
        // The original scene is destroyed at the end of this block, so whatever is found
        // afterwards comes from the loaded copy.
        opened = saveAndOpen(scene);
    }
    // Done before the checks on the reopened scene, so that a failure there cannot leave the
    // library holding the local logger.
    db::initLibrary(previous, L"", L"");
    ASSERT_NE(opened, nullptr);
    auto* joint = dynamic_cast<JointNode*>(opened->findNode(L"|Hip", true));
    auto* limit = dynamic_cast<JointLimitNode*>(opened->findNode(L"|HipLimit", true));
    ASSERT_TRUE(joint && limit);
    EXPECT_EQ((*joint->option<J::LocatorStyle>())(), J::LocatorHidden);
    EXPECT_EQ((*joint->option<J::BoneRadius>())(), 0.0f);
    // The locator radius and the blue channel were not touched above, so they must come back with
    // the new joint's look and not the definition's default.
    EXPECT_EQ((*joint->option<J::LocatorRadius>())(), 0.03f);
    EXPECT_EQ((*joint->getColour().m_red)(), 1.0f);
    EXPECT_EQ((*joint->getColour().m_blue)(), 180.0f / 255.0f);
    EXPECT_EQ((*joint->option<J::Tags>())(), (std::vector<std::wstring>{L"left", L"arm"}));
    // Compares with the limit found in the opened scene, which shows that the pointer was resolved
    // inside the copy.
    EXPECT_EQ(joint->getJointLimit()(), limit);
}

// Counts calls per entry. A joint is also a transform, so the transform counter shows whether a
// joint was sent to its base class's entry instead of its own.
class JointCounter : public SceneVisitor {
public:
    bool preVisitJointNode(JointNode*) override
    {
        ++pre;
        return true;
    }
    bool postVisitJointNode(JointNode*) override
    {
        ++post;
        return true;
    }
    bool preVisitTransformNode(TransformNode*) override
    {
        ++transforms;
        return true;
    }
    int pre = 0, post = 0, transforms = 0;
};

TEST_F(JointNodeTest, VisitorMeetsJointsThroughTheirOwnEntries)
{
    JointNode* joint = makeJoint();
    JointCounter counter;
    // The two accept calls are made directly, without walking a scene, so each entry is expected
    // exactly once and the results come from the visitor's true.
    EXPECT_TRUE(joint->sgPreAccept(counter));
    EXPECT_TRUE(joint->sgPostAccept(counter));
    EXPECT_EQ(counter.pre, 1);
    EXPECT_EQ(counter.post, 1);
    EXPECT_EQ(counter.transforms, 0);
}

} // namespace joint_node_test
} // namespace sg
