/*
 * Exercises how scene nodes are linked, moved, instanced, named, walked and copied, using a
 * fixture that supplies the scene, a recording logger and make for creating nodes. A new node
 * starts at the top level, where getParentNode gives the scene but getParentCount gives 0. The
 * first addChild under a node sets the true parent, which sits at index 0; later ones add instance
 * parents behind it. removeChild and reparent then shift these links, and the tests read the
 * result back from both the parent and the child side. Log lines accumulate within a test, so
 * loops that expect one message clear them first.
 */
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/changes/Database.h"
#include "scenegraph/visitors/SceneVisitor.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sg {
namespace hierarchy_test {

using test::SceneFixture;

// Start of the reason text that follows "Unable to parent X under Y." in the refusal message; the
// comparison is exact, so spacing and punctuation count.
const std::wstring kAddChildFailure = L"The addChild method has failed for one of the following reasons";

// Returns the paths in the order the scene produces them, so comparisons also check that the true
// parent's path comes before those of the instance parents. A node can be passed directly because
// it is itself an attribute.
std::vector<std::wstring> pathNames(Scene& scene, db::Attribute* attribute)
{
    std::vector<std::wstring> out;
    scene.getPathNames(attribute, out);
    return out;
}

TEST_F(SceneFixture, FirstParentIsTrueLaterParentsAreInstanceParents)
{
    Node* a = make(L"A");
    Node* b = make(L"B");
    Node* c = make(L"C");
    Node* x = make(L"X");
    ASSERT_TRUE(a->addChild(x));
    EXPECT_EQ(x->getParentNode(), a);
    ASSERT_TRUE(b->addChild(x));
    ASSERT_TRUE(c->addChild(x));
    EXPECT_EQ(x->getParentNode(), a); // the true parent stays

    // The scene is left out of the count, so a top-level node has 0 parents although getParentNode
    // is not null.
    EXPECT_EQ(a->getParentCount(), 0);
    EXPECT_EQ(x->getParentCount(), 3);
    EXPECT_EQ(x->getParent(0), a);
    EXPECT_EQ(x->getParent(1), b);
    EXPECT_EQ(x->getParent(2), c);
    // Three parents fill indices 0 to 2; an index past the end gives null instead of failing.
    EXPECT_EQ(x->getParent(3), nullptr);
    EXPECT_EQ(a->getParent(0), nullptr); // the scene is no scene node
    EXPECT_EQ(b->getChildCount(), 1);
    EXPECT_EQ(b->getChild(0), x);
    EXPECT_EQ(b->getChildIndex(x), 0);
    EXPECT_EQ(b->getChild(1), nullptr);
    EXPECT_EQ(b->getChild(-1), nullptr);
    // C is only an instance parent, so ancestry follows instance links as well as the true one.
    EXPECT_TRUE(x->hasAncestor(c));
    EXPECT_EQ(b->findChild(L"X"), x);

    // One path per way down from the root, each ending with the node.
    EXPECT_EQ(pathNames(scene, x), (std::vector<std::wstring>{L"|A|X", L"|B|X", L"|C|X"}));
    // An attribute gets the path of its node once per parent, with its own name joined by a dot.
    EXPECT_EQ(pathNames(scene, x->getAttribute(Node::BaseAIndex)),
              (std::vector<std::wstring>{L"|A|X.BaseA", L"|B|X.BaseA", L"|C|X.BaseA"}));

    // Listing follows true children only; a suffix search finds the node once.
    std::vector<Node*> all;
    scene.listAllNodes(all);
    // The order is depth first: X comes straight after A, its true parent, and is not repeated
    // under B or C.
    EXPECT_EQ(all, (std::vector<Node*>{a, x, b, c}));
    std::vector<Node*> found;
    scene.findNodes(L"|X", found);
    EXPECT_EQ(found, (std::vector<Node*>{x}));
}

TEST_F(SceneFixture, AddChildRefusesCyclesAndRepeats)
{
    Node* a = make(L"A");
    Node* b = make(L"B");
    Node* c = make(L"C");
    ASSERT_TRUE(a->addChild(b));
    ASSERT_TRUE(b->addChild(c));
    struct Case {
        Node* parent;
        Node* child;
        const char* what;
    };
    // With A over B over C, these cover a node under itself, under its grandchild, under its
    // child, and a link that already exists.
    const Case cases[] = {
        {a, a, "itself"}, {c, a, "under a descendant"}, {b, a, "under a child"}, {a, b, "under a parent again"},
    };
    for (const Case& k : cases) {
        logger.lines.clear();
        const int children = k.parent->getChildCount();
        EXPECT_FALSE(k.parent->canBeParentOf(k.child)) << k.what;
        // The query must stay silent; only the addChild attempt below may log, which is why
        // exactly one line is expected after it.
        EXPECT_TRUE(logger.lines.empty()) << k.what;
        EXPECT_FALSE(k.parent->addChild(k.child)) << k.what;
        // Stops the test here on a wrong count, since the next lines index the first entry.
        ASSERT_EQ(logger.lines.size(), 1u) << k.what;
        EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
        EXPECT_EQ(logger.lines[0].text, L"SceneGraph : Unable to parent " + k.child->getName() + L" under " +
                                            k.parent->getName() + L"." + kAddChildFailure +
                                            L"...- You are trying to parent the child to its self.- You are "
                                            L"trying to reparent an ancestor to one of its descendants.- You are "
                                            L"trying to parent a child to a node which is already one of the "
                                            L"child's parents.To check ahead of time whether a node can be "
                                            L"parented to another, usethe canBeParentOf method.")
            << k.what;
        EXPECT_EQ(k.parent->getChildCount(), children) << k.what;
    }
    // The refused attempts must leave the original chain as it was.
    EXPECT_EQ(c->getParent(0), b);
    EXPECT_EQ(b->getParent(0), a);
}

// A child the database will not move (one removed in the open block) is
// not reported as added.
TEST_F(SceneFixture, AddChildFailsWhenTheMoveIsRefused)
{
    Node* a = make(L"A");
    Node* x = make(L"X");
    // Keeps the removal and the attempted add in one open change, so X is still in its removed
    // state when addChild is called.
    db::ChangeBlock block(&scene, L"Remove and add");
    ASSERT_TRUE(x->remove());
    EXPECT_FALSE(a->addChild(x));
    EXPECT_EQ(a->getChildCount(), 0);
    EXPECT_TRUE(x->isRemoved());
}

TEST_F(SceneFixture, NameClashesAmongAllParentsRaiseTheNumericSuffix)
{
    Node* a = make(L"A");
    Node* p = make(L"P");
    ASSERT_TRUE(a->addChild(make(L"C")));
    ASSERT_TRUE(a->addChild(make(L"C1")));
    struct Case {
        const wchar_t* name;
        const wchar_t* becomes;
    };
    // Instanced under A, a child named like A's children counts its suffix
    // up until the name is free among all its parents' children.
    const Case cases[] = {
        {L"C", L"C2"},
        {L"Plain", L"Plain"},
        {L"C009", L"C009"},
        {L"C1", L"C3"},
        {L"D2147483647", L"D2147483647"},
    };
    // The cases share A and P, so order matters. "C" finds C and C1 taken and becomes C2; later
    // "C1" finds C2 taken by that first case and becomes C3. "C009" clashes with nothing and keeps
    // its zeros.
    for (const Case& k : cases) {
        Node* child = make(k.name);
        // P becomes the true parent first, so the following addChild under A makes an instance
        // link and the name has to be checked against children that A does not truly own.
        ASSERT_TRUE(p->addChild(child));
        ASSERT_TRUE(a->addChild(child)) << k.name;
        EXPECT_EQ(child->getName(), k.becomes) << k.name;
    }
    // A suffix too large to count up gets a separator and counts on (the
    // container itself sees no clash among A's true children).
    Node* big = make(L"D2147483647");
    ASSERT_TRUE(a->addChild(big));
    // 2147483647 is the largest signed 32-bit value, so adding one would overflow; the name gets
    // "_1" appended instead.
    EXPECT_EQ(big->getName(), L"D2147483647_1");
}

// Unlike an instance link, this move puts the node among A's true children, where the clash is
// settled with the node identifier and not by counting up: an identifier of 57 would give "B57".
TEST_F(SceneFixture, MovingATopLevelNodeUnderAClashingSiblingKeepsTheDatabaseRule)
{
    Node* a = make(L"A");
    ASSERT_TRUE(a->addChild(make(L"B")));
    Node* second = make(L"B"); // "B" is free at the top level again
    ASSERT_EQ(second->getName(), L"B");
    ASSERT_TRUE(a->addChild(second));
    // The container renames a clashing newcomer by its node identifier.
    EXPECT_EQ(second->getName(), L"B" + std::to_wstring(second->getNodeID()));
}

TEST_F(SceneFixture, EscapedNamesInPathNames)
{
    Node* a = make(L"A");
    Node* odd = make(L"x");
    ASSERT_TRUE(a->addChild(odd));
    struct Case {
        const wchar_t* name;
        const wchar_t* path;
    };
    // A path uses "|" between nodes and "." before an attribute, so those characters inside a name
    // take a backslash, as do brackets, quotes and the backslash itself. In the literals "\\|" is
    // one backslash and a bar.
    const Case cases[] = {
        {L"bar|name", L"|A|bar\\|name"},   {L"dot.name", L"|A|dot\\.name"},
        {L"idx[2]", L"|A|idx\\[2\\]"},      {L"back\\slash", L"|A|back\\\\slash"},
        {L"it's", L"|A|it\\'s"},           {L"plain_name", L"|A|plain_name"},
    };
    for (const Case& k : cases) {
        odd->getNameAttribute()->setValue(k.name);
        // The stored name stays unescaped; escaping happens only when a path is built.
        ASSERT_EQ(odd->getName(), k.name);
        EXPECT_EQ(pathNames(scene, odd), (std::vector<std::wstring>{k.path})) << k.name;
    }
    // Array elements show their index, other members their escaped name.
    auto* samples = odd->addDynamicStringArray(L"Samples", L"");
    // The node still carries the name from the last case, so reordering the table would change
    // this expected path.
    EXPECT_EQ(pathNames(scene, samples), (std::vector<std::wstring>{L"|A|plain_name.Samples"}));
    // The container of top-level nodes lies on no node's path, so the result is empty.
    EXPECT_TRUE(pathNames(scene, &scene.getRootNodes()).empty());
}

TEST_F(SceneFixture, RemovingAChildLeavesItWithAParent)
{
    Node* a = make(L"A");
    Node* b = make(L"B");
    Node* x = make(L"X");
    Node* y = make(L"Y");
    ASSERT_TRUE(a->addChild(x));
    ASSERT_TRUE(b->addChild(x));
    ASSERT_TRUE(a->addChild(y));

    // From its true parent, an instanced child goes to its first instance parent.
    ASSERT_TRUE(a->removeChild(x));
    EXPECT_EQ(x->getParentNode(), b);
    EXPECT_EQ(x->getParentCount(), 1);
    // B held X as an instance before and holds it as a true child now; a count of 1 shows it is
    // not listed twice.
    EXPECT_EQ(b->getChildCount(), 1);
    EXPECT_EQ(b->getChildIndex(x), 0);

    // Without instance parents it becomes top-level.
    ASSERT_TRUE(a->removeChild(y));
    EXPECT_EQ(y->getParentNode(), &scene);
    EXPECT_EQ(y->getParentCount(), 0);
    EXPECT_NE(scene.getRootNodes().find(L"Y"), nullptr);

    // An instance link is simply undone.
    ASSERT_TRUE(a->addChild(x));
    // B is the true parent by now, so the new link from A is the instance one, and removing it
    // leaves B in place.
    ASSERT_EQ(x->getParentCount(), 2);
    ASSERT_TRUE(a->removeChild(x));
    EXPECT_EQ(x->getParentCount(), 1);
    EXPECT_EQ(a->getChildCount(), 0);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(SceneFixture, ReparentMovesBetweenParents)
{
    Node* a = make(L"A");
    Node* b = make(L"B");
    Node* x = make(L"X");
    ASSERT_TRUE(a->addChild(x));
    ASSERT_TRUE(x->reparent(a, b));
    EXPECT_EQ(x->getParentNode(), b);
    EXPECT_EQ(a->getChildCount(), 0);

    struct Case {
        Node* from;
        Node* to;
        const wchar_t* message;
    };
    // X is under B throughout. The first two cases pass a null parent; the third passes two valid
    // nodes but would put X under itself, and its message quotes the node and both parents.
    const Case cases[] = {
        {nullptr, a, L"SceneGraph : Critical Error: The given old parent is invalid"},
        {b, nullptr, L"SceneGraph : Critical Error: The given new parent is invalid"},
        {b, x, L"SceneGraph : It was not possible to reparent \"X\" from \"B\" to \"X\""},
    };
    for (const Case& k : cases) {
        logger.lines.clear();
        EXPECT_FALSE(x->reparent(k.from, k.to)) << k.message;
        ASSERT_EQ(logger.lines.size(), 1u) << k.message;
        EXPECT_EQ(logger.lines[0].text, k.message);
        // A failed reparent must not detach the node from its current parent.
        EXPECT_EQ(x->getParentNode(), b);
    }
}

// A node with instance parents moved away from its true parent: the new
// parent becomes the true parent, and the instance parents stay.
TEST_F(SceneFixture, ReparentOfAnInstancedNodeMakesTheNewParentTheTrueParent)
{
    Node* a = make(L"A");
    Node* b = make(L"B");
    Node* n = make(L"N");
    Node* x = make(L"X");
    ASSERT_TRUE(a->addChild(x));
    ASSERT_TRUE(b->addChild(x));
    ASSERT_TRUE(x->reparent(a, n));
    EXPECT_EQ(x->getParent(0), n);
    // The old true parent is replaced, not added to: A and B become N and B, so the count stays 2.
    EXPECT_EQ(x->getParentCount(), 2);
    EXPECT_EQ(x->getParent(1), b);
    EXPECT_EQ(a->getChildCount(), 0);
    EXPECT_EQ(b->getChildIndex(x), 0);

    // From an instance parent, the new parent takes the instance place.
    Node* m = make(L"M");
    ASSERT_TRUE(x->reparent(b, m));
    // Only the link to B is exchanged; the true parent N keeps index 0 and M takes index 1.
    EXPECT_EQ(x->getParent(0), n);
    EXPECT_EQ(x->getParent(1), m);
    EXPECT_EQ(b->getChildCount(), 0);
    EXPECT_TRUE(logger.lines.empty());
}

// The tree is Root over Plain and T, with Deep under Plain. Plain is not a transform node, which
// separates the filtered search from the unfiltered one.
TEST_F(SceneFixture, DescendantsAndVisitorWalks)
{
    Node* root = make(L"Root");
    auto* t = static_cast<TransformNode*>(scene.makeNode(L"Transform", L"T"));
    auto* deep = static_cast<TransformNode*>(scene.makeNode(L"Transform", L"Deep"));
    Node* plain = make(L"Plain");
    ASSERT_TRUE(root->addChild(plain));
    ASSERT_TRUE(plain->addChild(deep));
    ASSERT_TRUE(root->addChild(t));

    std::vector<Node*> out;
    root->getDescendents(out, TransformNode::Def); // the walk stops at "Plain"
    EXPECT_EQ(out, (std::vector<Node*>{t}));
    out.clear();
    root->getDescendents(out, Node::Def);
    // The order is by level: both children of Root come before Deep, unlike the depth-first
    // visitor walk below.
    EXPECT_EQ(out, (std::vector<Node*>{plain, t, deep}));
    EXPECT_EQ(root->findDescendant(L"Deep"), deep);
    EXPECT_EQ(root->findDescendant(L"None"), nullptr);

    struct Recorder : SceneVisitor {
        bool preVisitNode(Node* node) override
        {
            // Recorded before the answer is given, so a refused node still shows up in the pre
            // list.
            pre.push_back(node);
            return node != refuse;
        }
        bool postVisitNode(Node* node) override
        {
            post.push_back(node);
            return true;
        }
        // Transform nodes visit through their own entries; recorded alike.
        bool preVisitTransformNode(TransformNode* node) override { return preVisitNode(node); }
        bool postVisitTransformNode(TransformNode* node) override { return postVisitNode(node); }
        Node* refuse = nullptr;
        std::vector<Node*> pre, post;
    } visitor;
    EXPECT_TRUE(root->sgAcceptToChildren(visitor));
    EXPECT_EQ(visitor.pre, (std::vector<Node*>{root, plain, deep, t}));
    // A node's post visit follows those of its children, so Deep precedes Plain and Root comes
    // last.
    EXPECT_EQ(visitor.post, (std::vector<Node*>{deep, plain, t, root}));

    visitor.pre.clear();
    visitor.post.clear();
    visitor.refuse = root;
    // Refusing the starting node ends the walk: no child is entered, no post visit is made, and
    // the call returns false.
    EXPECT_FALSE(root->sgAcceptToChildren(visitor));
    EXPECT_EQ(visitor.pre, (std::vector<Node*>{root}));
    EXPECT_TRUE(visitor.post.empty());

    visitor.pre.clear();
    visitor.refuse = nullptr;
    EXPECT_TRUE(deep->sgAcceptToParents(visitor));
    // The upward walk starts with the node itself and ends at the top-level node; the scene is not
    // visited.
    EXPECT_EQ(visitor.pre, (std::vector<Node*>{deep, plain, root}));
}

TEST_F(SceneFixture, CopiesArePlacedTopLevel)
{
    Node* a = make(L"A");
    Node* x = make(L"X");
    ASSERT_TRUE(a->addChild(x));
    x->getAttribute(Node::BaseAIndex)->asBool()->setValue(true);
    // With no destination given, the copy goes to the top level of the source's scene, not beside
    // X under A.
    Node* copy = x->makeCopy(L"XCopy", nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParentNode(), &scene);
    EXPECT_TRUE((*copy->getAttribute(Node::BaseAIndex)->asBool())());

    // This node is built directly and belongs to no scene, so a copy without a destination fails
    // and logs, while naming the scene explicitly succeeds.
    Node loose(L"Loose");
    EXPECT_EQ(loose.makeCopy(L"Copy", nullptr), nullptr);
    EXPECT_EQ(logger.count(L"Critical Error: Unable to make a copy of the node \"Loose\"."), 1);
    Node* placed = loose.makeCopy(L"Placed", &scene);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getScene(), &scene);
}

// The stamp a renderer keeps its list of drawable nodes by: every edit of
// what the scene lists or of who holds whom raises it, undone and redone
// too; values, names and connections leave it.
TEST_F(SceneFixture, StructureEditsRaiseTheStructureStampAndValueEditsLeaveIt)
{
    Node* a = make(L"A");
    Node* b = make(L"B");
    Node* x = make(L"X");
    auto* t = static_cast<TransformNode*>(scene.makeNode(L"Transform", L"T"));
    Node* made = nullptr;
    struct Edit {
        const char* what;
        std::function<void()> edit;
        bool raises;
    };
    // The edits run in order on shared nodes: X goes under A, gains and loses B as an instance
    // parent, moves to B, then returns to the top level. Undo and redo act on the block move just
    // before them, and clearing comes last because the others need the nodes.
    const Edit edits[] = {
        {"a node made", [&] { made = make(L"Made"); }, true},
        {"a top-level node moved under another", [&] { ASSERT_TRUE(a->addChild(x)); }, true},
        {"an instance link made", [&] { ASSERT_TRUE(b->addChild(x)); }, true},
        {"an instance link broken", [&] { ASSERT_TRUE(b->removeChild(x)); }, true},
        {"a node reparented", [&] { ASSERT_TRUE(x->reparent(a, b)); }, true},
        {"a child taken back to the top level", [&] { ASSERT_TRUE(b->removeChild(x)); }, true},
        {"a node removed", [&] { ASSERT_TRUE(made->remove()); }, true},
        {"a value written", [&] { t->option<TransformNode::TranslationX>()->setValue(2.0f); }, false},
        {"a node renamed", [&] { t->getNameAttribute()->setValue(L"Renamed"); }, false},
        {"a move in a block", [&] {
             // The block ends with the lambda, which makes the move one finished step for the
             // following undo.
             db::ChangeBlock block(&scene, L"Move");
             ASSERT_TRUE(a->addChild(t));
         }, true},
        {"the move undone", [&] { ASSERT_TRUE(scene.undo()); }, true},
        {"the move redone", [&] { ASSERT_TRUE(scene.redo()); }, true},
        {"the scene cleared", [&] { scene.clear(); }, true},
    };
    for (const Edit& edit : edits) {
        const std::uint64_t before = scene.getStructureStamp();
        edit.edit();
        // Only the direction is checked, not the amount, so an edit may raise the stamp by more
        // than one.
        EXPECT_EQ(scene.getStructureStamp() > before, edit.raises) << edit.what;
    }
    EXPECT_TRUE(logger.lines.empty());
}

} // namespace hierarchy_test
} // namespace sg
