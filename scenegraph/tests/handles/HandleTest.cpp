#include "scenegraph/handles/AttributeHandle.h"
#include "scenegraph/handles/NodeHandle.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sg {
namespace handle_test {

using test::SceneFixture;

/// The anchor's array as a list of handle addresses.
std::vector<const NodeHandle*> registered(const NodeAnchor& anchor)
{
    return {anchor.getHandles().begin(), anchor.getHandles().end()};
}

TEST(NodeHandle, BindingKeepsOneEntryPerHandle)
{
    Node node(L"N");
    NodeAnchor& anchor = node.getAnchor();

    NodeHandle empty;
    NodeHandle copyOfEmpty(empty);
    EXPECT_FALSE(copyOfEmpty.hasAnchor());
    EXPECT_EQ(copyOfEmpty.getRef(), nullptr);
    copyOfEmpty.unsetAnchor(); // an empty handle stays empty
    EXPECT_TRUE(anchor.getHandles().empty());

    NodeHandle bound;
    bound.setAnchor(anchor);
    bound.setAnchor(anchor); // the same anchor again: still one entry
    const NodeHandle& alias = bound;
    bound = alias; // self-assignment: removed and appended again
    EXPECT_EQ(registered(anchor), (std::vector<const NodeHandle*>{&bound}));
    EXPECT_EQ(bound.getRef(), &node);

    {
        NodeHandle copy(bound);
        NodeHandle assigned;
        assigned = bound;
        EXPECT_EQ(registered(anchor), (std::vector<const NodeHandle*>{&bound, &copy, &assigned}));
    }
    EXPECT_EQ(registered(anchor), (std::vector<const NodeHandle*>{&bound}));
    bound = empty;
    EXPECT_FALSE(bound.hasAnchor());
    EXPECT_TRUE(anchor.getHandles().empty());
}

TEST(NodeHandle, UnbindingMovesTheLastEntryIntoTheHole)
{
    NodeHandle first, second, third;
    Node node(L"N"); // goes before the handles: entries left behind name live handles
    NodeAnchor& anchor = node.getAnchor();
    first.setAnchor(anchor);
    second.setAnchor(anchor);
    third.setAnchor(anchor);
    first.unsetAnchor();
    EXPECT_EQ(registered(anchor), (std::vector<const NodeHandle*>{&third, &second}));
    EXPECT_FALSE(first.hasAnchor());

    // A handle added directly is listed again, and its own pointer is left
    // alone; one removal takes only the first entry.
    anchor.addHandle(second);
    anchor.addHandle(first);
    EXPECT_FALSE(first.hasAnchor());
    EXPECT_EQ(registered(anchor), (std::vector<const NodeHandle*>{&third, &second, &second, &first}));
    second.unsetAnchor();
    EXPECT_EQ(registered(anchor), (std::vector<const NodeHandle*>{&third, &first, &second}));
}

TEST(NodeHandle, ReservingRoomRegistersNothing)
{
    Node node(L"N");
    NodeAnchor anchor(node, 16);
    EXPECT_TRUE(anchor.getHandles().empty());
    EXPECT_GE(anchor.getHandles().capacity(), 16u);
    EXPECT_EQ(&anchor.getRef(), &node);
}

TEST_F(SceneFixture, DestroyingANodeEmptiesItsHandles)
{
    Node* doomed = make(L"Doomed");
    Node* survivor = make(L"Survivor");
    auto early = std::make_unique<NodeHandle>();
    early->setAnchor(doomed->getAnchor());
    NodeHandle copy(*early);
    NodeHandle other;
    other.setAnchor(survivor->getAnchor());

    // Removal keeps the node for undo until the block commits, then it dies.
    ASSERT_TRUE(doomed->remove());
    EXPECT_FALSE(early->hasAnchor());
    EXPECT_EQ(copy.getRef(), nullptr);
    EXPECT_EQ(other.getRef(), survivor);
    early.reset(); // destroying an emptied handle touches nothing

    // Undo brings back a new node: the emptied handles stay empty.
    ASSERT_TRUE(scene.undo());
    EXPECT_NE(scene.getRootNodes().find(L"Doomed"), nullptr);
    EXPECT_FALSE(copy.hasAnchor());
}

TEST_F(SceneFixture, DeletingAnAttributeEmptiesItsHandlesOnly)
{
    Node* node = make(L"N");
    db::Attribute* gone = node->addDynamicInt(L"Gone", 0, 0, 9);
    db::Attribute* kept = node->addDynamicInt(L"Kept", 0, 0, 9);
    AttributeHandle toGone, toKept;
    toGone.setAnchor(Scene::getAssignedUserdata(gone).getAnchor());
    toKept.setAnchor(Scene::getAssignedUserdata(kept).getAnchor());
    EXPECT_EQ(&toGone.getRef()->getAttribute(), gone);
    EXPECT_EQ(&Scene::getAssignedUserdata(gone), toGone.getRef()); // one record per attribute

    ASSERT_TRUE(gone->remove());
    EXPECT_FALSE(toGone.hasAnchor());
    EXPECT_EQ(&toKept.getRef()->getAttribute(), kept);

    ASSERT_TRUE(node->remove());
    EXPECT_FALSE(toKept.hasAnchor());
    EXPECT_EQ(toKept.getRef(), nullptr);
}

} // namespace handle_test
} // namespace sg
