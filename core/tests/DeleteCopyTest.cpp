// Deleting objects with what belongs to them, removing them while keeping
// their children, and copying them as one undo step.

#include "core/tests/SceneTreeFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTypedObjectImpl.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

// A transform class of the tests (on trajectory nodes) that counts the runs
// of its deletion hook.
class XCountedTransform;
// Both classes are declared ahead because the table names them, while they are themselves built
// from the table.
class XCountedTransformDef;

// Ties the handle class, its base, its definition and the node type together at compile time;
// XTypedObject and XTypedDef both take it as their argument.
struct XCountedTransformTable {
    using Handle = XCountedTransform;
    using Base = XTransform;
    using Definition = XCountedTransformDef;
    static constexpr const wchar_t* ObjectType = L"CountedTransform";
    using NodeTypes = XNodeTypeList<sg::TrajectoryNode>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XCountedTransform : public XTypedObject<XCountedTransformTable> {
public:
    using XTypedObject::XTypedObject;
    // One counter serves all objects of the class, so a test sets it to 0 before it counts.
    static inline int deletions = 0;

protected:
    void onDelete() override { ++deletions; }
};

class XCountedTransformDef : public XTypedDef<XCountedTransformTable> {};

// Explicit instantiation emits the members of both templates in this translation unit, and it
// comes after the two classes are complete.
template class XTypedObject<XCountedTransformTable>;
template class XTypedDef<XCountedTransformTable>;

namespace test {
namespace delete_copy_test {

using Names = std::vector<std::wstring>;

class DeleteCopyTest : public SceneTreeFixture {
protected:
    /// Connects the attribute `from` of `source` to `to` of `target`.
    void connect(const XObject& source, const wchar_t* from, const XObject& target, const wchar_t* to)
    {
        XChangeBlock block(scene(), L"connect");
        // A result of 0 means connected. A failing ASSERT_EQ leaves this helper alone, and the
        // calling test runs on.
        ASSERT_EQ(
            scene().SceneGraph()->connect(source.getNode()->findAttribute(from), target.getNode()->findAttribute(to)),
            0);
    }
    // The object must be valid and sit on a parentable node, as the casts are followed straight
    // through to the matrix.
    static KQP::Matrix34 worldOf(const XObject& object)
    {
        return object.getNode()->asRenderable()->asParentable()->getWorldMatrix();
    }
};

// Deleting a primitive takes its transform along when no other primitive is left there. With
// "ball" alone the holder goes; with "cube" beside it the holder stays.
TEST_F(DeleteCopyTest, TransformGoesWithItsOnlyPrimitive)
{
    struct Case {
        int primitives;
        bool transformStays;
    };
    for (const Case x : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(x.primitives);
        const XObject holder = make(L"holder");
        XObject first = make(L"ball", L"Primitive", holder);
        if (x.primitives == 2)
            make(L"cube", L"Primitive", holder);
        {
            XChangeBlock block(scene(), L"delete");
            first.Delete();
        }
        EXPECT_FALSE(first.IsValid());
        EXPECT_EQ(holder.IsValid(), x.transformStays);
        // The surviving holder is cleared away at the end of its case. Delete changes the handle
        // it is called on, so the const handle is copied first.
        if (holder.IsValid())
            XObject(holder).Delete();
    }
}

// The holder's deletion reaches the ball, whose own deletion would normally take the holder along
// as in the test above. One run of the hook and no refusal message show that it does not turn back
// on the holder.
TEST_F(DeleteCopyTest, TransformBeingDeletedIsNotDeletedAgainByItsPrimitive)
{
    // The definition has to be registered before the object is made, so that a trajectory node is
    // taken for a CountedTransform.
    scene().CoreModule().Register(new XCountedTransformDef);
    XCountedTransform::deletions = 0;
    XObject holder = make(L"holder", L"Trajectory");
    ASSERT_EQ(holder.ObjectType(), L"CountedTransform");
    const XObject ball = make(L"ball", L"Primitive", holder);
    {
        XChangeBlock block(scene(), L"delete");
        holder.Delete();
    }
    EXPECT_FALSE(ball.IsValid());
    EXPECT_FALSE(holder.IsValid());
    EXPECT_EQ(XCountedTransform::deletions, 1);
    EXPECT_EQ(logger.countContaining(L"does not support deletion"), 0);
}

// The curve ownCurve drives nothing but the deleted object and goes with it. The curve sharedCurve
// also drives "other", so it loses one connection and stays.
TEST_F(DeleteCopyTest, DriversOfOnlyTheDeletedObjectGoWithIt)
{
    const XObject doomed = make(L"doomed");
    const XObject other = make(L"other");
    const XObject ownCurve = make(L"ownCurve", L"Animation");
    const XObject sharedCurve = make(L"sharedCurve", L"Animation");
    connect(ownCurve, L"OutputValue", doomed, L"TranslationX");
    connect(sharedCurve, L"OutputValue", doomed, L"TranslationY");
    connect(sharedCurve, L"OutputValue", other, L"TranslationX");

    {
        XChangeBlock block(scene(), L"delete");
        XObject(doomed).Delete();
    }
    EXPECT_FALSE(doomed.IsValid());
    EXPECT_FALSE(ownCurve.IsValid());
    ASSERT_TRUE(sharedCurve.IsValid());
    EXPECT_TRUE(other.Attribute(L"TranslationX").IsConnected()) << "the other object stays driven";
    EXPECT_TRUE(sharedCurve.Attribute(L"OutputValue").IsConnected());
}

TEST_F(DeleteCopyTest, DeletingTakesTheChildrenAndRefusesWhatCannotGo)
{
    const XObject arm = make(L"arm");
    const XObject hand = make(L"hand", L"Transform", arm);
    const XObject finger = make(L"finger", L"Joint", hand);
    make(L"thumb", L"Joint", hand);
    {
        XChangeBlock block(scene(), L"delete");
        XObject(hand).DeleteChild(L"finger");
        // Once "finger" is gone, "thumb" has moved up to index 0, so these two calls empty the
        // hand.
        XObject(hand).DeleteChild(0);
    }
    EXPECT_FALSE(finger.IsValid());
    EXPECT_EQ(hand.ChildCount(), 0);
    {
        XChangeBlock block(scene(), L"delete");
        XObject(arm).Delete();
    }
    EXPECT_FALSE(hand.IsValid());

    // An invalid object is refused with the message and an empty path.
    XObject().Delete();
    EXPECT_EQ(logger.count(L"The object '' does not support deletion"), 1);
}

TEST_F(DeleteCopyTest, RemoveHandsTheChildrenOnWhereTheyStand)
{
    // elbow (turned and moved) holds hand and its finger; the hand keeps its
    // place in the world when the elbow goes.
    const XObject arm = make(L"arm");
    const XTransform elbow(make(L"elbow", L"Transform", arm));
    const XTransform hand(make(L"hand", L"Transform", elbow));
    const XObject finger = make(L"finger", L"Transform", hand);
    {
        XChangeBlock block(scene(), L"pose");
        // The elbow is moved and turned so that the hand's place depends on it. The arm stands
        // untouched at the origin, so a hand that merely changed parents and kept its own values
        // would land at (0, 2, 0).
        elbow.TranslationX().getAttribute()->asFloat()->setValue(5.0f);
        elbow.RotationZ().getAttribute()->asFloat()->setValue(0.5f);
        hand.TranslationY().getAttribute()->asFloat()->setValue(2.0f);
    }
    const KQP::Matrix34 before = worldOf(hand);
    {
        XChangeBlock block(scene(), L"remove");
        XObject(elbow).Remove();
    }
    EXPECT_FALSE(elbow.IsValid());
    EXPECT_TRUE(hand.Parent().Is(arm));
    EXPECT_TRUE(finger.Parent().Is(hand));
    // The whole matrix is compared, the turn as well as the position, with a tolerance for the
    // rounding that comes with new local values.
    const KQP::Matrix34 after = worldOf(hand);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(after.rows[row][column], before.rows[row][column], 1e-5f) << row << "," << column;
}

TEST_F(DeleteCopyTest, CopyIsOneUndoStepUnderTheSameParent)
{
    const XObject body = make(L"body");
    const XObject arm = make(L"Arm", L"Transform", body);
    make(L"hand", L"Transform", arm);
    XSceneGraph& graph = *scene().SceneGraph();
    // Counted after the setup, so that the difference of 1 belongs to the copy alone.
    const int steps = graph.getUndoStackSize();

    const XObject copied = arm.Copy();
    ASSERT_TRUE(copied.IsValid());
    EXPECT_EQ(copied.Name(), L"Arm_copy");
    EXPECT_TRUE(copied.Parent().Is(body));
    EXPECT_EQ(graph.getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph.getUndoDescription(-1), L"Copying a node");

    graph.Undo();
    EXPECT_FALSE(copied.IsValid());
    // The copy would show up here as a second child called "Arm_copy".
    EXPECT_EQ(names(body.ChildObjects()), (Names{L"Arm"}));

    // A given name is used, cleared of the characters paths reserve.
    EXPECT_EQ(arm.Copy(L"left.arm").Name(), L"left_arm");
    // Copying an invalid handle gives back an invalid handle.
    EXPECT_FALSE(XObject().Copy().IsValid());
}

TEST_F(DeleteCopyTest, DeleteIfUnconnectedKeepsObjectsThatStillDrive)
{
    const XObject curve = make(L"curve", L"Animation");
    const XObject target = make(L"target");
    connect(curve, L"OutputValue", target, L"TranslationX");
    // The block stays open to the end of the test, so the checks also show that a deletion takes
    // effect on handles before the commit.
    XChangeBlock block(scene(), L"delete");
    XObject(curve).DeleteIfUnconnected();
    EXPECT_TRUE(curve.IsValid());
    // This was the curve's one connection. With it gone, the same call that spared the curve now
    // deletes it.
    target.Attribute(L"TranslationX").DisconnectInput();
    XObject(curve).DeleteIfUnconnected();
    EXPECT_FALSE(curve.IsValid());
}

} // namespace delete_copy_test
} // namespace test
} // namespace KQX
