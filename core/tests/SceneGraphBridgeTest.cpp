// The scene-graph bridge: its renderer and controller, the forwarding of
// client requests and commits to the owning facade, node deletion, look-ups
// and change blocks.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "database/attributes/Attribute.h"
#include "render/GLViewport.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/scene/Node.h"

#include <functional>

namespace KQX::test {
namespace scene_graph_bridge_test {

// Checks that the scene graph passes on what clients and commits ask of it to the facade that owns
// it, and that it answers look-ups by itself. The probe stands in as that facade: it writes down
// the requests that reach it and returns a preset answer, so a test clears the record, calls the
// graph and compares what arrived. Edits go either through the graph's own batch calls, which must
// be paired, or through change blocks around them.
class SceneGraphBridgeTest : public ProbeFixture {
protected:
    XSceneGraph& graph() { return *probe.SceneGraph(); }
};

TEST_F(SceneGraphBridgeTest, OwnsItsRendererAndControllerFromTheStart)
{
    EXPECT_EQ(&graph().Database(), &probe);
    EXPECT_EQ(graph().Controller().getActiveToolIndex(), 1);
    // Renderer and controller are wired to this graph from the start: the renderer knows its scene
    // and the controller knows that same renderer.
    EXPECT_EQ(graph().Renderer().getScene(), &graph());
    EXPECT_EQ(graph().Controller().getRenderer(), &graph().Renderer());
    // A viewport of the scene is asked to repaint.
    struct Repainted : sg::GLViewport {
        void requestRedraw() override { ++repaints; }
        int repaints = 0;
    } view;
    view.initializeViewport(&graph(), &graph().Renderer(), &graph().Controller());
    // A forced redraw works on two sides: it asks the viewport to repaint and marks the renderer
    // as in need of a redraw.
    graph().ForceRedraw();
    EXPECT_EQ(view.repaints, 1);
    EXPECT_TRUE(graph().Renderer().needsRedraw());
}

TEST_F(SceneGraphBridgeTest, ClientRequestsReachTheFacadeUnchanged)
{
    // Each request is paired with the line the probe should write down; the first arguments differ
    // from case to case, so a request sent to the wrong handler would show.
    struct Case {
        const char* label;
        std::function<bool(XSceneGraph&)> request;
        std::wstring recorded;
    };
    float red = 0, green = 0, blue = 0, alpha = 0;
    bool flag = true;
    int mode = 0;
    const Case cases[] = {
        {"visibility", [&](XSceneGraph& g) { return g.requestClientVisibility(3, nullptr, flag); },
         L"visibility 3 scene -"},
        {"channel colour",
         [&](XSceneGraph& g) { return g.requestClientColour(4, nullptr, 2, red, green, blue, alpha, 9); },
         L"colour 4 scene - 2 9"},
        {"colour", [&](XSceneGraph& g) { return g.requestClientColour(5, nullptr, red, green, blue, alpha); },
         L"colour 5 scene -"},
        {"selectability", [&](XSceneGraph& g) { return g.requestClientSelectability(6, nullptr, flag); },
         L"selectability 6 scene -"},
        {"edit mode", [&](XSceneGraph& g) { return g.requestClientEditMode(mode); }, L"edit mode"},
    };
    // Both answers are tried, because a bridge that returned a constant would pass with one of
    // them.
    for (const bool answer : {true, false}) {
        probe.answer = answer;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            // The record is emptied before each request, so the comparison also rules out a
            // request that arrives twice.
            probe.requests.clear();
            EXPECT_EQ(c.request(graph()), answer);
            EXPECT_EQ(probe.requests, std::vector<std::wstring>{c.recorded});
        }
    }
    // The handlers' out-values come back through the same references.
    EXPECT_EQ(red, 0.5f);
    EXPECT_EQ(green, 0.25f);
    // The flag began as true and the mode as 0, so these values can only have been written by the
    // handlers.
    EXPECT_FALSE(flag);
    EXPECT_EQ(mode, 7);
}

TEST_F(SceneGraphBridgeTest, EveryCommitPassesTheFacadesPreCommitHook)
{
    sg::Node* node = makeNode(probe, L"mover", nullptr, L"Transform");
    // Making the node reaches the hook with a commit of its own, which must not be mixed up with
    // the one tested.
    probe.requests.clear();
    graph().BatchCommitBegin(false);
    node->findAttribute(L"TranslationX")->asFloat()->setValue(1.0f);
    graph().BatchCommitEnd(L"move");
    // The whole list is compared, so an ordinary batch passes the hook exactly once, marked as
    // final.
    EXPECT_EQ(probe.requests, std::vector<std::wstring>{L"pre-commit this final"});

    probe.requests.clear();
    // Passing true opens the batch in the transient state, where BatchCommitTransient can publish
    // intermediate values before the end.
    graph().BatchCommitBegin(true);
    EXPECT_TRUE(graph().hasState(db::Database::STATE_TRANSIENT));
    node->findAttribute(L"TranslationX")->asFloat()->setValue(2.0f);
    graph().BatchCommitTransient();
    graph().BatchCommitEnd(L"drag");
    // An assertion, since front() on an empty list is undefined. Only the first entry is compared;
    // how many follow is left open.
    ASSERT_FALSE(probe.requests.empty());
    EXPECT_EQ(probe.requests.front(), L"pre-commit this transient");
}

TEST_F(SceneGraphBridgeTest, CancelRollsTheOpenBlockBack)
{
    sg::Node* node = makeNode(probe, L"mover", nullptr, L"Transform");
    graph().BatchCommitBegin(false);
    EXPECT_TRUE(graph().hasState(db::Database::STATE_DEFAULT_MODE));
    node->findAttribute(L"TranslationX")->asFloat()->setValue(3.0f);
    graph().BatchCommitCancel();
    // The attribute is back at the 0 it had before the batch, so a cancel also undoes values that
    // were already set.
    EXPECT_EQ(node->findAttribute(L"TranslationX")->asFloat()->getValue(), 0.0f);
}

// DeleteNode leaves the node out of the scene: with nothing to remove (null,
// or removed already) it changes nothing and answers true.
TEST_F(SceneGraphBridgeTest, DeleteNodeIgnoresWhatIsAlreadyGone)
{
    sg::Node* node = makeNode(probe, L"leaf", nullptr, L"Transform");
    XChangeBlock block(probe, L"delete");
    // The total is taken inside the block, so the null call is compared with the very state it
    // started from.
    const int before = graph().getTotalNodeCount();
    EXPECT_TRUE(graph().DeleteNode(nullptr));
    EXPECT_EQ(graph().getTotalNodeCount(), before);
    EXPECT_TRUE(graph().DeleteNode(node));
    // Deleting marks the node as removed, and the pointer can still be asked while the block is
    // open, which is what lets a second call recognise it.
    EXPECT_TRUE(node->isRemoved());
    EXPECT_TRUE(graph().DeleteNode(node)) << "a removed node is not removed again";
    EXPECT_TRUE(node->isRemoved());
}

TEST_F(SceneGraphBridgeTest, LookUpsFindNodesAndAttributesSilently)
{
    sg::Node* left = makeNode(probe, L"left", nullptr, L"Transform");
    sg::Node* right = makeNode(probe, L"right", nullptr, L"Transform");
    // Both hands have the same name, so only the full path tells them apart. This one is made
    // first and is the one a look-up by ending returns.
    sg::Node* leftHand = makeNode(probe, L"hand", left, L"Transform");
    makeNode(probe, L"hand", right, L"Transform");
    // The number of log lines is kept from here, since the look-ups below include several that
    // fail.
    const std::size_t lines = logger.lines.size();

    EXPECT_EQ(graph().Node(L"|left|hand"), leftHand);
    EXPECT_EQ(graph().Node(L"|nowhere"), nullptr);
    EXPECT_EQ(graph().Node(left->getRuntimeID()), left);
    EXPECT_EQ(graph().Node(-5), nullptr);

    // Several nodes end with "hand": the first one listed answers.
    db::Attribute* translation = leftHand->findAttribute(L"TranslationX");
    EXPECT_EQ(graph().Attribute(L"hand", L"TranslationX"), translation);
    EXPECT_EQ(graph().Attribute(L"nowhere", L"TranslationX"), nullptr);
    EXPECT_EQ(graph().Attribute(leftHand->getRuntimeID(), L"TranslationX"), translation);
    // The cast selects the look-up by attribute index; the call above passes the same node ID with
    // a name, and the one below uses the attribute's own ID.
    EXPECT_EQ(graph().Attribute(leftHand->getRuntimeID(), static_cast<unsigned>(translation->getIndex())), translation);
    EXPECT_EQ(graph().Attribute(translation->getRuntimeID()), translation);
    EXPECT_EQ(graph().Attribute(nullptr, L"TranslationX"), nullptr);

    std::vector<sg::Node*> hands;
    graph().Nodes(L"hand", hands);
    EXPECT_EQ(hands.size(), 2u);
    std::vector<sg::Node*> all;
    graph().Nodes(all);
    // Two parents and two hands make 4: the list holds the nodes made here and nothing else.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(logger.lines.size(), lines) << "no look-up logs";
}

} // namespace scene_graph_bridge_test
} // namespace KQX::test
