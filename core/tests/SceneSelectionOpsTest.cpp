// The scene's edits of the selection: each one undo step over the whole
// selection, reparenting under a path or under the last selected object,
// removal handing children on, deletion clearing the selection and hiding
// the manipulator.

#include "core/tests/SceneTreeFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XSelection.h"

#include <string>
#include <vector>

namespace KQX::test {
namespace scene_selection_ops_test {

// Runs the scene's selection commands on four objects made afresh for each test, then checks
// parents, names, the selection count and the undo stack. The order given to select() matters,
// since reparenting without a path makes the last object the parent. Tests note the stack size
// just before a command, so no other edit may come in between.
class SceneSelectionOpsTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        a = make(L"a");
        b = make(L"b");
        c = make(L"c");
        d = make(L"d");
    }
    XSceneGraph& graph() { return *scene().SceneGraph(); }
    void select(std::initializer_list<XObject> objects)
    {
        scene().Selection().Select(KQutils::Vector<XObject>(objects));
    }

    XObject a, b, c, d;
};

TEST_F(SceneSelectionOpsTest, ReparentingMakesTheLastSelectedObjectOrThePathTheParentInOneStep)
{
    select({a, b, c});
    const int steps = graph().getUndoStackSize();
    scene().ReparentSelection();
    EXPECT_TRUE(a.Parent().Is(c));
    EXPECT_TRUE(b.Parent().Is(c));
    // The new parent is itself part of the selection and must not be put under itself.
    EXPECT_FALSE(c.Parent().Is(c));
    EXPECT_EQ(graph().getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph().getUndoDescription(-1), L"Reparenting objects");
    scene().Undo();
    EXPECT_FALSE(a.Parent().Is(c));

    // No new select() is needed: a, b and c are still selected after the undo, and with a path
    // given all three move, including c.
    scene().ReparentSelection(d.Path());
    for (const XObject* object : {&a, &b, &c})
        EXPECT_TRUE(object->Parent().Is(d)) << std::string(object->Name().begin(), object->Name().end());

    // One selected object and no path: nothing moves.
    select({b});
    scene().ReparentSelection();
    EXPECT_TRUE(b.Parent().Is(d));
}

TEST_F(SceneSelectionOpsTest, EditsOfManyObjectsAreOneStep)
{
    select({a, b});
    const int steps = graph().getUndoStackSize();
    scene().RenameSelection(L"same");
    EXPECT_EQ(graph().getUndoStackSize(), steps + 1);
    // Only the first four characters are compared, which leaves room for endings that keep the two
    // names apart.
    EXPECT_EQ(a.Name().substr(0, 4), L"same");
    EXPECT_EQ(b.Name().substr(0, 4), L"same");
    scene().CopySelection();
    EXPECT_EQ(graph().getUndoStackSize(), steps + 2);
    EXPECT_EQ(scene().Selection().Count(), 2);
}

TEST_F(SceneSelectionOpsTest, RemovingHandsChildrenOnAndDeletingTakesThem)
{
    const XObject child = make(L"child", L"Transform", b);
    // Builds the chain a, b, child, so removing b must leave child directly under a.
    b.SetParent(a);
    select({b});
    scene().RemoveSelection();
    EXPECT_TRUE(child.Parent().Is(a));
    EXPECT_EQ(scene().Selection().Count(), 0);

    const XObject grandchild = make(L"grandchild", L"Transform", child);
    select({child});
    // Shown beforehand, so that finding it hidden afterwards is the work of the deletion.
    scene().Controller().setVisibility(true);
    scene().DeleteSelection();
    EXPECT_FALSE(child.IsValid());
    EXPECT_FALSE(grandchild.IsValid());
    EXPECT_EQ(scene().Selection().Count(), 0);
    EXPECT_FALSE(scene().Controller().isVisible());
}

} // namespace scene_selection_ops_test
} // namespace KQX::test
