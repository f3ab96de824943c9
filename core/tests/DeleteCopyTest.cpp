// Deleting objects with what belongs to them, removing them while keeping
// their children, and copying them as one undo step.

#include "core/tests/SceneTreeFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XTransform.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/scene/Node.h"

namespace KQX::test {
namespace {

using Names = std::vector<std::wstring>;

class DeleteCopyTest : public SceneTreeFixture {
protected:
    /// Connects the attribute `from` of `source` to `to` of `target`.
    void connect(const XObject& source, const wchar_t* from, const XObject& target, const wchar_t* to)
    {
        XChangeBlock block(scene(), L"connect");
        ASSERT_EQ(
            scene().SceneGraph()->connect(source.getNode()->findAttribute(from), target.getNode()->findAttribute(to)),
            0);
    }
    static KQP::Matrix34 worldOf(const XObject& object)
    {
        return object.getNode()->asRenderable()->asParentable()->getWorldMatrix();
    }
};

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
        if (holder.IsValid())
            XObject(holder).Delete();
    }
}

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

TEST_F(DeleteCopyTest, CopyIsOneUndoStepUnderTheSameParent)
{
    const XObject body = make(L"body");
    const XObject arm = make(L"Arm", L"Transform", body);
    make(L"hand", L"Transform", arm);
    XSceneGraph& graph = *scene().SceneGraph();
    const int steps = graph.getUndoStackSize();

    const XObject copied = arm.Copy();
    ASSERT_TRUE(copied.IsValid());
    EXPECT_EQ(copied.Name(), L"Arm_copy");
    EXPECT_TRUE(copied.Parent().Is(body));
    EXPECT_EQ(graph.getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph.getUndoDescription(-1), L"Copying a node");

    graph.Undo();
    EXPECT_FALSE(copied.IsValid());
    EXPECT_EQ(names(body.ChildObjects()), (Names{L"Arm"}));

    // A given name is used, cleared of the characters paths reserve.
    EXPECT_EQ(arm.Copy(L"left.arm").Name(), L"left_arm");
    EXPECT_FALSE(XObject().Copy().IsValid());
}

TEST_F(DeleteCopyTest, DeleteIfUnconnectedKeepsObjectsThatStillDrive)
{
    const XObject curve = make(L"curve", L"Animation");
    const XObject target = make(L"target");
    connect(curve, L"OutputValue", target, L"TranslationX");
    XChangeBlock block(scene(), L"delete");
    XObject(curve).DeleteIfUnconnected();
    EXPECT_TRUE(curve.IsValid());
    target.Attribute(L"TranslationX").DisconnectInput();
    XObject(curve).DeleteIfUnconnected();
    EXPECT_FALSE(curve.IsValid());
}

} // namespace
} // namespace KQX::test
