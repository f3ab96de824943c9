/*
 * Checks how a scene makes, lists and finds nodes, and what it logs when it cannot. Each test gets
 * a new fixture, so its scene and logger carry nothing over from another test. Nodes are made by
 * class identifier or through the fixture's helper, linked with addChild where depth matters, and
 * then looked up by type or path. Results are compared by node address and order, and failures by
 * the exact text logged, so rewording a message means changing it here too.
 */
#include "database/nodes/TypedNodeContainer.h"
#include "scenegraph/attributes/SceneSettingsAttributes.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/nodetypes/ShapeNodes.h"
#include "scenegraph/nodetypes/ToolNodes.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace scene_test {

using test::SceneFixture;

TEST_F(SceneFixture, AFreshSceneIsEmpty)
{
    EXPECT_EQ(scene.getDef().asNode(), &Scene::Def);
    EXPECT_EQ(scene.getAttribute(Scene::RootNodesIndex)->getName(), L"RootNodes");
    EXPECT_TRUE(scene.getAttribute(Scene::RootNodesIndex)->getDef().hasFlag(DefinitionOutsideGraph));
    EXPECT_EQ(scene.getAttribute(Scene::RenderSettingsIndex), &scene.getRenderSettings());
    EXPECT_EQ(scene.getAttribute(Scene::DebugIndex)->getName(), L"Debug");
    EXPECT_TRUE(scene.getRootNodes().empty());
    EXPECT_TRUE(scene.getChangeList().empty());
    // The null entry is a marker: a size of 1 shows both that it survived and that the scene added
    // no node, where clearing would give 0.
    std::vector<Node*> all{nullptr};
    scene.listAllNodes(all);
    EXPECT_EQ(all.size(), 1u); // appended to, not cleared
}

// Each definition is compared by address, so a node must refer to its class's own static
// definition and not to an equal copy.
TEST_F(SceneFixture, NodesMadeByClassIdentifierLandInRootNodes)
{
    struct Case {
        const wchar_t* classID;
        const NodeDef& def;
    };
    const Case cases[] = {
        {L"Node", Node::Def},
        {L"Transform", TransformNode::Def},
        {L"MoveTool", MoveToolNode::Def},
        {L"ShapeBase", ShapeBaseNode::Def},
    };
    for (const Case& k : cases) {
        const std::wstring name = std::wstring(L"Made") + k.classID;
        Node* node = scene.makeNode(k.classID, name);
        ASSERT_NE(node, nullptr) << k.classID;
        EXPECT_EQ(&node->getNodeDef(), &k.def);
        EXPECT_EQ(node->getName(), name);
        // The newest node must be the last root, so nodes are appended in the order they are made.
        EXPECT_EQ(scene.getRootNodes().back(), node);
        EXPECT_EQ(node->getScene(), &scene);
    }
    EXPECT_EQ(scene.getRootNodes().size(), 4u);
    EXPECT_TRUE(logger.lines.empty());
}

// Covers two refusals: a class not registered under the given namespace, and one that is
// registered but is no scene node type. Both return null and log one error.
TEST_F(SceneFixture, MakingAnUnknownOrForeignClassChangesNothing)
{
    make(L"Existing");
    // Taken after the first node is made, so the final comparison shows only what the refused
    // calls did to the undo stack.
    const int undoItems = scene.getUndoStackSize();
    struct Case {
        const wchar_t* classID;
        const wchar_t* namespaceID;
        const wchar_t* message;
    };
    // A registered class that is no scene node type is made and destroyed
    // again at once (the sanitizer build would report a leak).
    const Case cases[] = {
        {L"NoSuchClass", L"sg", L"SceneGraph : Unable to make a node of the class \"NoSuchClass\" in the "
                                L"namespace \"sg\": no such class is registered."},
        {L"Node", L"elsewhere", L"SceneGraph : Unable to make a node of the class \"Node\" in the namespace "
                                L"\"elsewhere\": no such class is registered."},
        {L"Node", L"db", L"SceneGraph : Unable to make a node of the class \"Node\" in the namespace \"db\": it "
                         L"is not a scene node type."},
        {L"Scene", L"sg", L"SceneGraph : Unable to make a node of the class \"Scene\" in the namespace \"sg\": "
                          L"it is not a scene node type."},
    };
    for (const Case& k : cases) {
        // Cleared in each round so that the count of one line belongs to this case alone.
        logger.lines.clear();
        EXPECT_EQ(scene.makeNode(k.classID, L"Made", k.namespaceID), nullptr) << k.classID;
        ASSERT_EQ(logger.lines.size(), 1u) << k.classID;
        EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
        EXPECT_EQ(logger.lines[0].text, k.message);
    }
    // The one remaining root is "Existing"; no refused node was left behind.
    EXPECT_EQ(scene.getRootNodes().size(), 1u);
    EXPECT_EQ(scene.getUndoStackSize(), undoItems);
}

// Nests the nodes as transform, joint, plain, so the listing has to find types below the top
// level. The search for Node must return only the plain one, although the other two are nodes as
// well.
TEST_F(SceneFixture, ListingByExactType)
{
    Node* plain = make(L"Plain");
    Node* transform = scene.makeNode(L"Transform", L"T");
    Node* joint = scene.makeNode(L"Joint", L"J");
    ASSERT_TRUE(transform->addChild(joint));
    ASSERT_TRUE(joint->addChild(plain));
    std::vector<Node*> out;
    scene.listNodesByExactType(TransformNode::TypeID, out); // a joint is derived, not exact
    EXPECT_EQ(out, (std::vector<Node*>{transform}));
    out.clear();
    scene.listNodesByExactType(Node::TypeID, out);
    EXPECT_EQ(out, (std::vector<Node*>{plain}));
}

// The paths here are "|LeftArm" and "|LeftArm|Hand". "Arm" ends the first but not the second, so
// only the arm is found; the empty suffix lists the parent before its child.
TEST_F(SceneFixture, FindingNodesBySuffix)
{
    Node* arm = make(L"LeftArm");
    Node* hand = make(L"Hand");
    ASSERT_TRUE(arm->addChild(hand));
    struct Case {
        const wchar_t* suffix;
        std::vector<Node*> found;
    };
    const Case cases[] = {
        {L"Arm", {arm}},                 // the end of a longer name matches
        {L"|LeftArm|Hand", {hand}},
        {L"", {arm, hand}},              // an empty suffix matches every node
        {L"hand", {}},                   // case-sensitive
        {L"|Root|LeftArm|Hand", {}},     // longer than any path
    };
    for (const Case& k : cases) {
        logger.lines.clear();
        std::vector<Node*> out;
        scene.findNodes(k.suffix, out);
        EXPECT_EQ(out, k.found) << k.suffix;
        // The message is expected exactly once when nothing matches and not at all otherwise, so
        // the empty suffix, which finds both nodes, must log nothing.
        EXPECT_EQ(logger.count(L"Unable to find any nodes at \"" + std::wstring(k.suffix) + L"\"."),
                  k.found.empty() ? 1 : 0);
    }
}

TEST_F(SceneFixture, FindingANodeThatIsNotThereLogsWhenAsked)
{
    // With a node present, the lookup fails on the name and not merely because the scene is empty.
    make(L"Arm");
    EXPECT_EQ(scene.findNode(L"|Nowhere", false), nullptr);
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_EQ(scene.findNode(L"|Nowhere", true), nullptr);
    // Stops the test before the two lines are indexed. The attribute message comes first and the
    // node message second.
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::Warn);
    EXPECT_EQ(logger.lines[0].text, L"SceneGraph : Unable to find an attribute at '|Nowhere'.");
    EXPECT_EQ(logger.lines[1].text, L"SceneGraph : Unable to find a node at \"|Nowhere\" are you certain that the "
                                    L"path is correct and that it points to a node and not an attribute?");
}

} // namespace scene_test
} // namespace sg
