// The node canvas model: the node tree and its order, placements, visitors,
// the transform's limits and conversions, and the state manager's hover,
// capture and misuse rules.
#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/tests/nodecanvas/NodeCanvasTestData.h"

#include "platform/kqutils/BasicLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wxUtils {
namespace gui_node_model_test {

using KQutils::KQPoint2D;
using test::PlacedNodeData;

// Copies the children into a standard vector, which can be compared with a literal list in a
// single expectation.
std::vector<GuiNode*> childrenOf(const GuiNode& node)
{
    KQutils::Vector<GuiNode*> children;
    node.getChildren(children);
    return {children.begin(), children.end()};
}

TEST(GuiNodeModelTest, TreeRefusesSelfAndParentedChildrenAndKeepsOrder)
{
    GuiNode root, other;
    // The children are made with new because removing them from the tree deletes them. The two
    // roots stay on the stack.
    auto* a = new GuiNode;
    auto* b = new GuiNode;
    auto* c = new GuiNode;
    EXPECT_FALSE(root.addChild(&root));
    ASSERT_TRUE(root.addChild(a));
    ASSERT_TRUE(root.addChild(b));
    ASSERT_TRUE(root.addChild(c));
    EXPECT_FALSE(other.addChild(a)) << "a node with a parent";
    EXPECT_EQ(a->getParent(), &root);
    EXPECT_EQ(childrenOf(root), (std::vector<GuiNode*>{a, b, c}));

    c->moveInFrontOf(b);
    EXPECT_EQ(childrenOf(root), (std::vector<GuiNode*>{a, c, b}));
    a->moveInFrontOf(b); // a later sibling: directly before it
    EXPECT_EQ(childrenOf(root), (std::vector<GuiNode*>{c, a, b}));
    // Moving a node in front of itself must do nothing; unlinking it first would lose the place it
    // is to be put back at.
    a->moveInFrontOf(a);
    c->makeLastInList();
    EXPECT_EQ(childrenOf(root), (std::vector<GuiNode*>{a, b, c}));
    b->makeFirstInList();
    EXPECT_EQ(childrenOf(root), (std::vector<GuiNode*>{b, a, c}));
    EXPECT_EQ(a->getNextSibling(), c);
    EXPECT_EQ(a->getPreviousSibling(), b);
    EXPECT_EQ(b->getPreviousSibling(), nullptr);

    // Reparenting takes the node out of its old list as well, leaving b and c under root, so
    // detaching it from root fails afterwards.
    EXPECT_TRUE(a->reParent(&other));
    EXPECT_EQ(root.getNumChildren(), 2);
    EXPECT_FALSE(root.detachChild(a));
    // An index out of range is refused by removeChild and answered with null by getChild.
    EXPECT_FALSE(root.removeChild(5));
    EXPECT_EQ(root.getChild(-1), nullptr);
    // A node of another parent leaves that list as it is deleted.
    EXPECT_FALSE(root.removeChild(a));
    // The false result above only says that the node was not a child of root. It has still been
    // deleted, so a must not be used from here on.
    EXPECT_EQ(other.getNumChildren(), 0);
    EXPECT_TRUE(root.removeChild(0));
    EXPECT_EQ(childrenOf(root), (std::vector<GuiNode*>{c}));
}

TEST(GuiNodeModelTest, AbsolutePlacementComposesAncestors)
{
    GuiNode root(new PlacedNodeData(10, 20, 2, 3));
    auto* child = new GuiNode(new PlacedNodeData(1, 1, 0.5f, 1));
    auto* grandchild = new GuiNode(new PlacedNodeData(4, 2));
    root.addChild(child);
    child->addChild(grandchild);
    // (4, 2) × (0.5, 1) + (1, 1) = (3, 3); × (2, 3) + (10, 20) = (16, 29).
    EXPECT_EQ(grandchild->calcAbsoluteOrigin(), (KQPoint2D{16, 29}));
    // Scales multiply down the tree: (1, 1) × (0.5, 1) × (2, 3) = (1, 3).
    EXPECT_EQ(grandchild->calcAbsoluteScale(), (KQPoint2D{1, 3}));
    GuiNode bare;
    // A node without data acts as an identity placement, so it can group others without moving or
    // scaling them.
    EXPECT_EQ(bare.getOrigin(), (KQPoint2D{0, 0}));
    EXPECT_EQ(bare.getScale(), (KQPoint2D{1, 1}));
}

// Writes the walk down as text: a name with the absolute x on entering and a slash with the name
// on leaving. The answer for one chosen node can be turned into a refusal.
class RecordingVisitor : public GuiNodeTraverseVisitor {
public:
    std::vector<std::string> visits;
    std::string refuseEnter, refuseChild;
    std::map<const GuiNode*, std::string> names;
    bool visitNode(GuiNode* node) override
    {
        // The visitor's origin is already composed with the ancestors when a node is visited: a1
        // is seen at 100 + 10 + 1 = 111.
        visits.push_back(names[node] + "@" + std::to_string(static_cast<int>(getOrigin().x)));
        return names[node] != refuseEnter;
    }
    bool visitNodeExit(GuiNode* node) override
    {
        // An override replaces the inherited exit, so it is called explicitly. Placement must be
        // unwound between siblings: after b at 120, the reverse walk sees a at 110 and not at 130.
        GuiNodeTraverseVisitor::visitNodeExit(node);
        visits.push_back("/" + names[node]);
        return names[node] != refuseChild;
    }
};

TEST(GuiNodeModelTest, VisitorsSeeChildrenAfterARefusedEnterAndStopAfterARefusingChild)
{
    GuiNode root(new PlacedNodeData(100, 0));
    auto* a = new GuiNode(new PlacedNodeData(10, 0));
    auto* a1 = new GuiNode(new PlacedNodeData(1, 0));
    auto* b = new GuiNode(new PlacedNodeData(20, 0));
    root.addChild(a);
    a->addChild(a1);
    root.addChild(b);
    RecordingVisitor visitor;
    visitor.names = {{&root, "root"}, {a, "a"}, {a1, "a1"}, {b, "b"}};
    visitor.refuseEnter = "a";
    // The refusal on entering a does not cut off a1. It takes effect after a is left, where the
    // walk over root's children ends before b. The exit of root still runs, and the result is
    // false.
    EXPECT_FALSE(root.acceptVisitor(visitor));
    EXPECT_EQ(visitor.visits, (std::vector<std::string>{"root@100", "a@110", "a1@111", "/a1", "/a", "/root"}))
        << "a's children are visited, b is not";
    visitor.visits.clear();
    visitor.refuseEnter.clear();
    // Only the order of siblings is reversed; a parent is still entered before its children.
    EXPECT_TRUE(root.acceptVisitorReverse(visitor));
    EXPECT_EQ(visitor.visits,
              (std::vector<std::string>{"root@100", "b@120", "/b", "a@110", "a1@111", "/a1", "/a", "/root"}));
}

TEST(GuiNodeModelTest, TransformClampsAndConverts)
{
    GuiNodeTransform transform;
    transform.setScaleX(5000);
    transform.setScaleY(0.0001f);
    // Both scales end at the limits, 0.001 and 1000. A scale of zero could not be inverted when
    // converting back from the screen.
    EXPECT_FLOAT_EQ(transform.getScaleX(), 1000);
    EXPECT_FLOAT_EQ(transform.getScaleY(), 0.001f);
    transform.setScaleY(4);
    // New limits apply to the current value at once, so 4 drops to 2. They belong to one axis, and
    // X keeps its 1000.
    transform.setScaleExtentsY(0.5f, 2);
    EXPECT_FLOAT_EQ(transform.getScaleY(), 2);
    EXPECT_FLOAT_EQ(transform.getScaleX(), 1000);
    transform.setPanX(-5e6f);
    EXPECT_FLOAT_EQ(transform.getPanX(), -1e6f);

    struct Case {
        float scale, pan;
        wxPoint offset;
        KQPoint2D canvas;
        wxPoint window;
    };
    // The screen point is (canvas + pan) × scale + offset: (10 + 5) × 2 = 30 in the second row,
    // and 10 × 0.5 + 7 = 12 in the third. The first row requires rounding to the nearest pixel,
    // since rounding down would turn -0.4 into -1.
    const Case cases[] = {
        {1, 0, {0, 0}, {0.4f, -0.4f}, {0, 0}},
        {2, 5, {0, 0}, {10, -5}, {30, 0}},
        {0.5f, 0, {7, 3}, {10, 20}, {12, 13}},
    };
    for (const Case& c : cases) {
        GuiNodeTransform t;
        t.setScaleX(c.scale);
        t.setScaleY(c.scale);
        t.setPanX(c.pan);
        t.setPanY(c.pan);
        t.setPixelOffset(c.offset);
        EXPECT_EQ(t.convertGuiToScreen(c.canvas), c.window) << c.canvas.x << ", " << c.canvas.y;
        const KQPoint2D back = t.convertScreenToGui(c.window);
        const KQPoint2D exact = t.convertGuiToScreenFloat(c.canvas);
        // Converting a whole pixel back must agree with the floating-point conversion of the same
        // point. Both sides start from the rounded window point, not from the canvas point.
        EXPECT_NEAR(back.x, t.convertScreenToGuiFloat({static_cast<float>(c.window.x), static_cast<float>(c.window.y)}).x, 1e-4);
        EXPECT_NEAR(exact.x, (c.canvas.x + c.pan) * c.scale + static_cast<float>(c.offset.x), 1e-4);
    }
    GuiNodeTransform unit;
    // The round trip goes through whole pixels, so a fraction is lost and 0.4 does not come back.
    EXPECT_EQ(unit.convertScreenToGui(unit.convertGuiToScreen({0.4f, -0.4f})), (KQPoint2D{0, 0}));
}

class CollectingLogger : public KQutils::BasicLogger {
public:
    std::vector<std::wstring> lines;
    void log(Level, const wchar_t* text) override { lines.emplace_back(text); }
};

// Records hover changes as words. The log pointer has to be set before the node becomes active,
// because both callbacks use it directly.
class CountingHover : public GuiNodeHoverState {
public:
    using GuiNodeHoverState::GuiNodeHoverState;
    std::vector<std::string>* log = nullptr;
    void onHoverEnter(GuiNode*) override { log->push_back("enter"); }
    void onHoverLeave(GuiNode*) override { log->push_back("leave"); }
};

class GuiNodeStateManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logger is static, shared by all managers, and lives in this fixture. TearDown resets
        // it so that no later test logs into a destroyed object.
        GuiNodeManager::setDebugLogger(&logger);
        // The machine is built on the manager's state manager, registered, and then given to the
        // node. A capture is later checked against the machine of the active node.
        machine = new LeftClickDragDropStateMachine(manager.getStateManager());
        manager.registerStateMachine(1, machine);
        manager.setRoot(new GuiNode);
        node = new GuiNode(new PlacedNodeData(5, 5), nullptr, machine);
        manager.getRoot()->addChild(node);
    }
    void TearDown() override { GuiNodeManager::setDebugLogger(nullptr); }
    CollectingLogger logger;
    GuiNodeManager manager{nullptr};
    LeftClickDragDropStateMachine* machine = nullptr;
    GuiNode* node = nullptr;
    GuiNodeStateManager& states() { return *manager.getStateManager(); }
};

TEST_F(GuiNodeStateManagerTest, DeletingTheActiveNodeReleasesItsCapturedState)
{
    // A capture applies to the active node, so one must be set first; otherwise it is refused, as
    // the misuse test shows.
    states().setActiveNode(node);
    KQPoint2D grabbed{6, 6};
    ASSERT_TRUE(machine->captureState(LeftClickDragDropStateMachine::DragStateId, &grabbed));
    ASSERT_NE(states().getCapturedState(), nullptr);
    // The node is deleted directly, not through its parent. Its destruction alone must release the
    // capture, clear the active node and unlink it from the root.
    delete node;
    EXPECT_EQ(states().getCapturedState(), nullptr);
    EXPECT_EQ(states().getActiveNode(), nullptr);
    EXPECT_EQ(manager.getRoot()->getNumChildren(), 0);
}

TEST_F(GuiNodeStateManagerTest, MisuseIsLoggedAndChangesNothing)
{
    auto* plain = new GuiNode;
    manager.getRoot()->addChild(plain);
    GuiNodeState* drag = machine->getState(LeftClickDragDropStateMachine::DragStateId);
    // No node is active yet, which gives the first message. The same call with plain active gives
    // the second, because that node has no machine.
    states().captureState(drag, nullptr);
    states().setActiveNode(plain);
    states().captureState(drag, nullptr);
    // This machine uses the same state manager but is not the one the node holds, so its states
    // are refused even though the node could capture its own.
    LeftClickDragDropStateMachine stranger(&states());
    states().setActiveNode(node);
    states().captureState(stranger.getState(0), nullptr);
    EXPECT_EQ(states().getCapturedState(), nullptr);
    // This capture is valid and logs nothing. It is needed so that the following change of node is
    // refused, which gives the fourth message.
    machine->captureState(0, nullptr);
    states().setActiveNode(plain);
    EXPECT_EQ(states().getActiveNode(), node) << "the active node stays while a state is captured";
    EXPECT_EQ(logger.lines, (std::vector<std::wstring>{
                                L"GuiNodeStateManager unable to capture, invalid node.",
                                L"GuiNodeStateManager can't capture state, node has no state machine.",
                                L"GuiNodeStateManager can't capture state, not owned by state machine.",
                                L"GuiNodeStateManager can't change node while state captured.",
                            }));
    // An unknown state id is reported through the return value.
    EXPECT_FALSE(machine->captureState(7, nullptr));
}

TEST_F(GuiNodeStateManagerTest, HoverEnterAndLeaveFollowTheActiveNodeAndDragsMoveIt)
{
    std::vector<std::string> hovers;
    auto* hover = new CountingHover(machine);
    hover->log = &hovers;
    machine->setHoverState(hover);
    states().setActiveNode(node);
    // Setting the same node again is no change and must not send a second enter.
    states().setActiveNode(node);
    states().setActiveNode(nullptr);
    EXPECT_EQ(hovers, (std::vector<std::string>{"enter", "leave"}));

    // The drag: the node keeps its grab offset and comes on top.
    auto* top = new GuiNode;
    // top is added after node and so starts at index 1. Capturing the drag state moves node to the
    // end of the list, where it is found below.
    manager.getRoot()->addChild(top);
    states().setActiveNode(node);
    KQPoint2D grabbed{6, 7};
    machine->captureState(LeftClickDragDropStateMachine::DragStateId, &grabbed);
    EXPECT_EQ(manager.getRoot()->getChild(1), node);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(20, 30));
    GuiNodeEvent event(&manager, move);
    states().onMouseMove(event);
    // The grab at (6, 7) lies (1, 2) from the origin (5, 5). Keeping that distance, the pointer at
    // (20, 30) puts the origin at (19, 28).
    EXPECT_EQ(node->getOrigin(), (KQPoint2D{19, 28}));
    wxMouseEvent up(wxEVT_LEFT_UP);
    GuiNodeEvent release(&manager, up);
    states().onLeftButtonUp(release);
    // Releasing the left button ends the capture, after which the active node may change again.
    EXPECT_EQ(states().getCapturedState(), nullptr);
}

} // namespace gui_node_model_test
} // namespace wxUtils
