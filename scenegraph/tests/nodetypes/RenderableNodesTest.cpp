#include "scenegraph/nodetypes/RenderableNodes.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/MemberBinding.h"
#include "scenegraph/tests/support/SceneTestSupport.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sg {

/// The renderer's side of the delegate slot, as a renderer would define it.
class RenderDelegateAccess {
public:
    static void set(RenderableNode& node, RenderDelegate* delegate) { node.setRenderDelegate(delegate); }
    static RenderDelegate* get(const RenderableNode& node) { return node.getRenderDelegate(); }
};

namespace test {

class LocatorNode;

/// "Locator": a transform whose box is a cube of half-size "Radius" (none
/// for 0) stretched out to the point ("Length", 0, 0) (none for 0), the way
/// node types fill their box: by growing the emptied box. "Radius" and
/// "Length" affect "BoundingBox".
class LocatorNodeDef : public NodeTypeDef<LocatorNode, TransformBaseNodeDef> {
public:
    LocatorNodeDef()
    {
        addFloat(L"Radius", 20, 0, 0, 1.0f, 0.0f, 100.0f);
        addFloat(L"Length", 21, 0, 0, 0.0f, -100.0f, 100.0f);
    }
};

class LocatorNode : public TransformBaseNode {
    SG_NODE_TYPE_IDENTITY(LocatorNodeDef)

public:
    explicit LocatorNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : TransformBaseNode(name, def ? def : &Def, loading)
    {
        m_radius = boundMember<db::FloatAttribute>(*this, 20);
        m_length = boundMember<db::FloatAttribute>(*this, 21);
    }

    db::FloatAttribute& radius() const { return *m_radius; }
    db::FloatAttribute& length() const { return *m_length; }

    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override
    {
        TransformBaseNode::getAffectedAttributes(attribute, out);
        if (attribute == m_radius || attribute == m_length)
            out.push_back(m_boundingBox);
    }

protected:
    void computeBoundingBox() override
    {
        if ((*m_radius)() > 0.0f)
            m_boundingBox->expand((*m_radius)());
        if ((*m_length)() != 0.0f)
            m_boundingBox->expand(KQP::Vector3((*m_length)(), 0.0f, 0.0f));
    }

private:
    void destruct() override { this->~LocatorNode(); }

    db::FloatAttribute* m_radius = nullptr;
    db::FloatAttribute* m_length = nullptr;
};

int LocatorNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring LocatorNode::NamespaceID = L"sgtest";
const std::wstring LocatorNode::ClassID = L"Locator";
LocatorNodeDef LocatorNode::Def;
static const db::NodeDefRegistrar s_registerLocator(LocatorNode::Def, LocatorNode::NamespaceID,
                                                    LocatorNode::ClassID);
db::NodeDef* const LocatorNode::SuperDef = &TransformBaseNode::Def;
const bool LocatorNode::Abstract = false;

} // namespace test

namespace renderable_nodes_test {

using test::LocatorNode;

KQP::Matrix34 translation(float x, float y, float z)
{
    KQP::Matrix34 m(1);
    m.rows[3].set(x, y, z);
    return m;
}

KQP::Matrix34 axes(KQP::Vector3 x, KQP::Vector3 y, KQP::Vector3 z, KQP::Vector3 t = {0, 0, 0})
{
    return KQP::Matrix34(x, y, z, t);
}

void expectMatrix(const KQP::Matrix34& actual, const KQP::Matrix34& expected)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), 1e-5f) << "row " << r << " column " << c;
}

void expectCorner(const KQP::Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

int definitionFlags(const db::Attribute& attribute)
{
    int flags = 0;
    for (int bit = 1; bit <= 0x8000; bit <<= 1)
        flags |= attribute.getDef().hasFlag(bit) ? bit : 0;
    return flags;
}

class BaseNodes : public test::SceneFixture {
protected:
    template <typename T = TransformBaseNode>
    T* makeTyped(const std::wstring& classID, const std::wstring& name, const std::wstring& space = L"sg")
    {
        auto* node = dynamic_cast<T*>(scene.makeNode(classID, name, space));
        EXPECT_NE(node, nullptr) << classID;
        return node;
    }
    TransformBaseNode* makeTransform(const std::wstring& name) { return makeTyped(L"TransformBase", name); }
    LocatorNode* makeLocator(const std::wstring& name) { return makeTyped<LocatorNode>(L"Locator", name, L"sgtest"); }

    static KQP::Matrix34 world(TransformBaseNode& node) { return node.getWorldMatrixAttribute()(); }
    static bool dirty(db::Attribute& attribute) { return attribute.hasFlag(AttributeDirty); }
};

TEST_F(BaseNodes, MembersFollowTheSceneNodesWithTheirFlagsAndDefaults)
{
    enum Default { Off, On, Other };
    struct Row {
        unsigned index;
        const wchar_t* name;
        int flags;
        Default value; // for the bools
    };
    const Row rows[] = {
        {8, L"Visible", 64, On},
        {9, L"Colour", 0, Other},
        {10, L"SortTriangles", 0, Off},
        {11, L"ShowHierarchy", 0, On},
        {12, L"ShowLocalBoundingBox", 0, Off},
        {13, L"ShowWorldBoundingBox", 0, Off},
        {14, L"BoundingBox", 0, Other},
        {15, L"Redraw", 1320, Off},
        {16, L"RedrawParent", 1320, Off},
        {17, L"ParentWorldMatrix", 264, Other},
        {18, L"LocalMatrix", 128, Other},
        {19, L"WorldMatrix", 128, Other},
    };
    TransformBaseNode* node = makeTransform(L"T");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->size(), 20u);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.index);
        const db::Attribute& member = *node->getAttribute(row.index);
        EXPECT_EQ(member.getName(), row.name);
        EXPECT_EQ(definitionFlags(member), row.flags);
        EXPECT_EQ(member.getDef().getUnits(), 0);
        if (row.value != Other) {
            EXPECT_EQ((*node->getAttribute(row.index)->asBool())(), row.value == On);
        }
    }
    float r = 0, g = 0, b = 0, a = 0;
    node->getColour().getColour(r, g, b, a);
    EXPECT_EQ(r + g + b + a, 4.0f);
    EXPECT_FALSE(node->getBoundingBox().isValid());
    const KQP::Matrix34 identity(1);
    expectMatrix(node->getParentWorldMatrixAttribute()(), identity);
    expectMatrix(node->getLocalMatrix()(), identity);
    expectMatrix(world(*node), identity);
    expectMatrix(node->getWorldMatrix(), identity);
    EXPECT_EQ(RenderDelegateAccess::get(*node), nullptr);

    // Each base declares only its own rows; the definitions answer as their kind.
    EXPECT_EQ(scene.makeNode(L"Renderable", L"R")->size(), 17u);
    EXPECT_EQ(scene.makeNode(L"Parentable", L"P")->size(), 18u);
    EXPECT_EQ(RenderableNode::Def.asRenderable(), &RenderableNode::Def);
    EXPECT_EQ(RenderableNode::Def.asParentable(), nullptr);
    EXPECT_EQ(ParentableNode::Def.asParentable(), &ParentableNode::Def);
    EXPECT_EQ(TransformBaseNode::Def.asTransform(), &TransformBaseNode::Def);
    EXPECT_EQ(TransformBaseNode::Def.getClassSize(), sizeof(TransformBaseNode));
}

// Local (1, 0, 0) applied first, then the parent's quarter turn: the world
// translation is (0, 1, 0), whether the parent world matrix is set on a
// top-level node or comes from a parent transform.
TEST_F(BaseNodes, WorldMatrixIsLocalThenParentWorld)
{
    const KQP::Matrix34 turn = axes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    const KQP::Matrix34 expected = axes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});

    TransformBaseNode* alone = makeTransform(L"Alone");
    alone->getLocalMatrix() = translation(1, 0, 0);
    alone->getParentWorldMatrixAttribute() = turn;
    expectMatrix(world(*alone), expected);

    TransformBaseNode* parent = makeTransform(L"Parent");
    TransformBaseNode* child = makeTransform(L"Child");
    ASSERT_TRUE(parent->addChild(child));
    parent->getLocalMatrix() = turn;
    child->getLocalMatrix() = translation(1, 0, 0);
    expectMatrix(child->getParentWorldMatrix(), turn);
    expectMatrix(world(*child), expected);
    expectMatrix(child->getWorldMatrix(), expected);

    // A parentable node that is no transform sits at its parent's world matrix.
    auto* shape = makeTyped<ParentableNode>(L"Parentable", L"Shape");
    ASSERT_TRUE(child->addChild(shape));
    expectMatrix(shape->getWorldMatrix(), expected);
    expectMatrix(shape->getParentWorldMatrix(), expected);
}

// The parent world matrix shows the head of its chain of inputs: the true
// parent's world matrix, or what feeds that matrix, or nothing without a
// transform parent. The node's answer is the general walk's in every case.
TEST_F(BaseNodes, ParentWorldMatrixReadsTheHeadOfItsChainOfInputs)
{
    TransformBaseNode* top = makeTransform(L"Top");
    TransformBaseNode* child = makeTransform(L"Child");
    ASSERT_TRUE(top->addChild(child));
    TransformBaseNode* fed = makeTransform(L"Fed");
    TransformBaseNode* feeder = makeTransform(L"Feeder");
    TransformBaseNode* fedChild = makeTransform(L"FedChild");
    ASSERT_TRUE(fed->addChild(fedChild));
    test::connectByHand(feeder->getWorldMatrixAttribute(), fed->getWorldMatrixAttribute());
    auto* shape = makeTyped<ParentableNode>(L"Parentable", L"Shape");
    TransformBaseNode* underShape = makeTransform(L"UnderShape");
    ASSERT_TRUE(shape->addChild(underShape));
    TransformBaseNode* instanced = makeTransform(L"Instanced");
    ASSERT_TRUE(fedChild->addChild(instanced));
    ASSERT_TRUE(top->addChild(instanced)) << "a second parent is an instance parent";

    const struct {
        const char* what;
        ParentableNode* node;
        db::Attribute* head;
    } cases[] = {
        {"top level", top, nullptr},
        {"under a transform", child, &top->getWorldMatrixAttribute()},
        {"under a transform whose world matrix is fed", fedChild, &feeder->getWorldMatrixAttribute()},
        {"under a parentable that is no transform", underShape, nullptr},
        {"instanced: the true parent counts", instanced, &fedChild->getWorldMatrixAttribute()},
    };
    for (const auto& c : cases) {
        db::Attribute* parentWorld = &c.node->getParentWorldMatrixAttribute();
        EXPECT_EQ(c.node->getReferenceAttribute(parentWorld), c.head) << c.what;
        EXPECT_EQ(ReferenceVisitor::referenceAttribute(parentWorld), c.head) << c.what;
    }
}

TEST_F(BaseNodes, AnAncestorsChangeDirtiesAndRecomputesTheDescendants)
{
    TransformBaseNode* top = makeTransform(L"Top");
    TransformBaseNode* middle = makeTransform(L"Middle");
    TransformBaseNode* leaf = makeTransform(L"Leaf");
    ASSERT_TRUE(top->addChild(middle));
    ASSERT_TRUE(middle->addChild(leaf));
    middle->getLocalMatrix() = translation(0, 2, 0);
    leaf->getLocalMatrix() = translation(0, 0, 3);
    expectMatrix(world(*leaf), translation(0, 2, 3));
    EXPECT_FALSE(dirty(leaf->getWorldMatrixAttribute()));

    top->getLocalMatrix() = translation(1, 0, 0);
    EXPECT_TRUE(dirty(middle->getWorldMatrixAttribute()));
    EXPECT_TRUE(dirty(leaf->getParentWorldMatrixAttribute()));
    EXPECT_TRUE(dirty(leaf->getWorldMatrixAttribute()));
    expectMatrix(world(*leaf), translation(1, 2, 3));
    EXPECT_FALSE(dirty(middle->getWorldMatrixAttribute())) << "brought up to date on the way";

    // Moved under another parent, the node follows the new parent.
    TransformBaseNode* other = makeTransform(L"Other");
    other->getLocalMatrix() = translation(-5, 0, 0);
    ASSERT_TRUE(leaf->reparent(middle, other));
    expectMatrix(world(*leaf), translation(-5, 0, 3));
    // Undone (out to the top level, then back under "Middle") and redone.
    ASSERT_TRUE(scene.undo() && scene.undo());
    ASSERT_EQ(leaf->getParent(0), middle);
    expectMatrix(world(*leaf), translation(1, 2, 3));
    ASSERT_TRUE(scene.redo() && scene.redo());
    ASSERT_EQ(leaf->getParent(0), other);
    expectMatrix(world(*leaf), translation(-5, 0, 3));
}

// A move changes no attribute of the moved node, yet its world matrix must
// follow the new parent: also at the top level and under a plain node, where
// no transform parent is there to tell it, and through undo and redo.
TEST_F(BaseNodes, MovedNodesFollowTheirNewPlaceThroughUndoAndRedo)
{
    TransformBaseNode* parent = makeTransform(L"Parent");
    TransformBaseNode* moved = makeTransform(L"Moved");
    Node* plain = make(L"Plain");
    parent->getLocalMatrix() = translation(4, 0, 0);
    moved->getLocalMatrix() = translation(0, 1, 0);
    const KQP::Matrix34 underParent = translation(4, 1, 0);
    const KQP::Matrix34 ownPlace = translation(0, 1, 0);

    struct Move {
        const char* what;
        Node* from;
        Node* to; // null: to the top level
        const KQP::Matrix34* before;
        const KQP::Matrix34* after;
    };
    const Move moves[] = {
        {"top level to a transform", nullptr, parent, &ownPlace, &underParent},
        {"transform to the top level", parent, nullptr, &underParent, &ownPlace},
        {"top level to a plain node", nullptr, plain, &ownPlace, &ownPlace},
        {"plain node to a transform", plain, parent, &ownPlace, &underParent},
        {"transform to a plain node", parent, plain, &underParent, &ownPlace},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        expectMatrix(world(*moved), *move.before);
        if (!move.from)
            ASSERT_TRUE(move.to->addChild(moved));
        else if (!move.to)
            ASSERT_TRUE(move.from->removeChild(moved));
        else
            ASSERT_TRUE(moved->reparent(move.from, move.to));
        expectMatrix(world(*moved), *move.after);
        // A reparent is two steps: out to the top level, then in.
        const int steps = move.from && move.to ? 2 : 1;
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(scene.undo());
        expectMatrix(world(*moved), *move.before);
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(scene.redo());
        expectMatrix(world(*moved), *move.after);
    }
}

TEST_F(BaseNodes, InstanceChildrenAreDirtiedByEveryParentAndPlacedByTheFirst)
{
    TransformBaseNode* first = makeTransform(L"First");
    TransformBaseNode* second = makeTransform(L"Second");
    TransformBaseNode* shared = makeTransform(L"Shared");
    ASSERT_TRUE(first->addChild(shared));
    ASSERT_TRUE(second->addChild(shared)); // an instance child of Second
    ASSERT_EQ(shared->getParent(1), second);
    first->getLocalMatrix() = translation(1, 0, 0);
    second->getLocalMatrix() = translation(0, 7, 0);
    expectMatrix(world(*shared), translation(1, 0, 0));
    expectMatrix(world(*second), translation(0, 7, 0)); // up to date, so its change walks on

    second->getLocalMatrix() = translation(0, 8, 0);
    EXPECT_TRUE(dirty(shared->getParentWorldMatrixAttribute()));
    EXPECT_TRUE(dirty(shared->getWorldMatrixAttribute()));
    expectMatrix(world(*shared), translation(1, 0, 0));

    first->getLocalMatrix() = translation(2, 0, 0);
    EXPECT_TRUE(dirty(shared->getWorldMatrixAttribute()));
    expectMatrix(world(*shared), translation(2, 0, 0));

    // A child's redraw request reaches every parent.
    shared->getRedrawParent().setValue(true);
    EXPECT_TRUE(dirty(first->getRedraw()));
    EXPECT_TRUE(dirty(second->getRedraw()));

    // Taken from its true parent, the instance parent places it.
    ASSERT_TRUE(first->removeChild(shared));
    ASSERT_EQ(shared->getParent(0), second);
    expectMatrix(world(*shared), translation(0, 8, 0));
}

// The Part's three-node case, with a rotated child: each node's own box goes
// through its local matrices and the caller's matrix, every corner counted.
TEST_F(BaseNodes, HierarchicalBoxGathersEveryTransformBelow)
{
    LocatorNode* parent = makeLocator(L"Parent");
    LocatorNode* moved = makeLocator(L"Moved");
    LocatorNode* turned = makeLocator(L"Turned");
    ASSERT_TRUE(parent && moved && turned);
    ASSERT_TRUE(parent->addChild(moved));
    ASSERT_TRUE(parent->addChild(turned));
    parent->getLocalMatrix() = translation(10, 0, 0);
    moved->getLocalMatrix() = translation(0, 1, 0);
    KQP::Matrix34 eighth(1);
    eighth.rotationZ(float(M_PI) / 4);
    turned->getLocalMatrix() = eighth;

    // Below a parentable that is no transform the walk stops: the far
    // locator under it adds nothing.
    auto* shape = makeTyped<ParentableNode>(L"Parentable", L"Shape");
    LocatorNode* hidden = makeLocator(L"Hidden");
    ASSERT_TRUE(moved->addChild(shape));
    ASSERT_TRUE(shape->addChild(hidden));
    hidden->getLocalMatrix() = translation(0, 100, 0);

    const float h = std::sqrt(2.0f);
    for (int run = 0; run < 2; ++run) { // a second walk finds the same box
        SCOPED_TRACE(run);
        BoundingBox box;
        parent->getHierarchicalBoundingBox(box, translation(0, 0, 5));
        EXPECT_TRUE(box.isValid());
        expectCorner(box.getMinimum(), 10 - h, -h, 4);
        expectCorner(box.getMaximum(), 10 + h, 2, 6);
    }

    // A renderable's box is added, valid or not: an empty box adds its origin.
    BoundingBox box;
    box.set(KQP::Vector3(1, 1, 1));
    shape->getHierarchicalBoundingBox(box, translation(-1, 0, 0));
    expectCorner(box.getMinimum(), -1, 0, 0);
    expectCorner(box.getMaximum(), 1, 1, 1);
}

TEST_F(BaseNodes, BoxCornersAreComputedFromTheEmptiedBox)
{
    LocatorNode* locator = makeLocator(L"Locator");
    ASSERT_NE(locator, nullptr);
    BoundingBoxAttribute& box = locator->getBoundingBox();
    expectCorner(box.getMaximum(), 1, 1, 1);
    locator->radius() = 2.0f;
    EXPECT_TRUE(dirty(*box.m_minimum));
    expectCorner(box.getMinimum(), -2, -2, -2);
    expectCorner(box.getMaximum(), 2, 2, 2);
    locator->length() = 5.0f;
    locator->radius() = 0.5f;
    expectCorner(box.getMinimum(), -0.5f, -0.5f, -0.5f);
    expectCorner(box.getMaximum(), 5, 0.5f, 0.5f);
    EXPECT_TRUE(box.isValid());

    // Read first, the validity flag is brought up to date too.
    locator->length() = 0.0f;
    locator->radius() = 0.0f;
    EXPECT_FALSE(box.isValid());
    expectCorner(box.getMaximum(), 0, 0, 0);
}

TEST_F(BaseNodes, VisitorsSeeEachBaseByItsOwnVisit)
{
    struct Recorder : SceneVisitor {
        bool preVisitNode(Node*) override { return add("node"); }
        bool preVisitParentableNode(ParentableNode*) override { return add("parentable"); }
        bool preVisitTransformBaseNode(TransformBaseNode*) override { return add("transform"); }
        bool postVisitParentableNode(ParentableNode*) override { return add("/parentable"); }
        bool postVisitTransformBaseNode(TransformBaseNode*) override { return add("/transform"); }
        bool add(const char* what)
        {
            seen.push_back(what);
            return true;
        }
        std::vector<std::string> seen;
    } visitor;
    Node* renderable = scene.makeNode(L"Renderable", L"R");
    TransformBaseNode* transform = makeTransform(L"T");
    auto* shape = makeTyped<ParentableNode>(L"Parentable", L"P");
    ASSERT_TRUE(renderable->addChild(transform));
    ASSERT_TRUE(transform->addChild(shape));
    EXPECT_TRUE(renderable->sgAcceptToChildren(visitor));
    EXPECT_EQ(visitor.seen,
              (std::vector<std::string>{"node", "transform", "parentable", "/parentable", "/transform"}));
}

TEST_F(BaseNodes, TheRenderDelegateIsStoredNotOwned)
{
    auto* node = dynamic_cast<RenderableNode*>(scene.makeNode(L"Renderable", L"R"));
    ASSERT_NE(node, nullptr);
    int drawingState = 0; // stands for the renderer's object, which outlives the node
    auto* delegate = reinterpret_cast<RenderDelegate*>(&drawingState);
    RenderDelegateAccess::set(*node, delegate);
    EXPECT_EQ(RenderDelegateAccess::get(*node), delegate);
    scene.clear(); // destroys the node; the delegate is not touched
    EXPECT_EQ(drawingState, 0);
}

} // namespace renderable_nodes_test
} // namespace sg
