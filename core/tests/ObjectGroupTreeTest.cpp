// Object group trees: creation and placement, linking, deletion, order,
// moving across folders, paths and focus.

#include "core/tests/GroupFixture.h"

#include "core/database/XSceneGraph.h"

namespace KQX::test {
namespace object_group_tree_test {
using ObjectGroupTreeTest = GroupFixture;

TEST_F(ObjectGroupTreeTest, CreatedGroupsSitAfterTheirSiblingOrFirstInTheFolder)
{
    XObjectGroup folder = root(L"Display");
    XObjectGroup a = child(folder, L"a");
    child(folder, L"b");
    child(folder, L"c");
    a.IsFocused().SetBoolean(true);
    XObjectGroup beside = a.CreateChildGroup(L"n");
    EXPECT_EQ(labels(folder), (std::vector<std::wstring>{L"a", L"n", L"b", L"c"}));
    EXPECT_EQ(beside.ParentGroup(), folder);
    const XObjectGroup first = folder.CreateChildGroup();
    EXPECT_EQ(folder.ChildGroup(0), first);
    // Labelled with its type's display name, focused and expanded, the only
    // focused group of the tree.
    EXPECT_EQ(first.Label().String(), first.ObjectDisplayType());
    EXPECT_TRUE(first.IsFocused().Boolean());
    EXPECT_TRUE(first.IsExpanded().Boolean());
    EXPECT_EQ(first.ObjectType(), L"DisplayGroup");
    EXPECT_FALSE(a.IsFocused().Boolean());
    EXPECT_FALSE(beside.IsFocused().Boolean());
    EXPECT_EQ(folder.FocusGroupCount(), 1);
}

TEST_F(ObjectGroupTreeTest, CreationWithoutAFolderMakesNothing)
{
    XObjectGroup folder = root(L"Display");
    // Fault: an ordinary group without a parent made a group listed
    // nowhere.
    XObjectGroup orphanParent(scene().CreateObject(L"DisplayGroup"));
    KQutils::Vector<XObject> before;
    scene().Objects(L"DisplayGroup", IsObjectType, before);
    const int undoSteps = scene().SceneGraph()->getUndoStackSize();
    EXPECT_FALSE(orphanParent.CreateChildGroup(L"g").IsValid());
    KQutils::Vector<XObject> after;
    scene().Objects(L"DisplayGroup", IsObjectType, after);
    EXPECT_EQ(after.size(), before.size());
    // The blocks closed: the next edit is a step of its own.
    { XChangeBlock block(scene(), L"rename"); folder.Label().SetString(L"D"); }
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), undoSteps + 1);
}

TEST_F(ObjectGroupTreeTest, ReorderChildGroupsGivesTheFinalIndex)
{
    const struct {
        int from, to;
        std::vector<std::wstring> after;
    } cases[] = {
        {0, 2, {L"b", L"c", L"a"}}, {2, 0, {L"c", L"a", L"b"}}, {1, 1, {L"a", L"b", L"c"}},
        {0, 3, {L"a", L"b", L"c"}},
    };
    for (const auto& c : cases) {
        XObjectGroup folder = root(L"Display");
        for (const wchar_t* label : {L"a", L"b", L"c"})
            child(folder, label);
        folder.ReorderChildGroups(c.from, c.to);
        EXPECT_EQ(labels(folder), c.after) << c.from << " to " << c.to;
    }
}

TEST_F(ObjectGroupTreeTest, MovingUpAndDownCrossesFolders)
{
    struct Tree {
        XObjectGroup g, x, p, a, b;
    };
    // G lists [X, P]; X is an empty folder; P is a folder listing [a, b].
    const auto build = [this] {
        Tree t;
        t.g = root(L"G");
        t.x = child(t.g, L"X", true);
        t.p = child(t.g, L"P", true);
        t.a = child(t.p, L"a");
        t.b = child(t.p, L"b");
        return t;
    };
    {
        Tree t = build();
        t.b.MoveUp();
        EXPECT_EQ(labels(t.p), (std::vector<std::wstring>{L"b", L"a"}));
        t.b.MoveDown();
        EXPECT_EQ(labels(t.p), (std::vector<std::wstring>{L"a", L"b"}));
    }
    {
        Tree t = build();
        t.a.MoveUp();
        EXPECT_EQ(labels(t.x), std::vector<std::wstring>{L"a"});
        EXPECT_EQ(labels(t.p), std::vector<std::wstring>{L"b"});
        EXPECT_EQ(t.a.ParentGroup(), t.x);
    }
    {
        // b in [F, b] with F a folder: b moves to the end of F's children.
        Tree t = build();
        XObjectGroup f = child(t.x, L"F", true);
        child(f, L"f1");
        XObjectGroup last = child(t.x, L"last");
        last.MoveUp();
        EXPECT_EQ(labels(f), (std::vector<std::wstring>{L"f1", L"last"}));
        EXPECT_EQ(labels(t.x), std::vector<std::wstring>{L"F"});
    }
    {
        // The last child of X moves down into the next folder P, first.
        Tree t = build();
        XObjectGroup y = child(t.x, L"y");
        y.MoveDown();
        EXPECT_EQ(labels(t.p), (std::vector<std::wstring>{L"y", L"a", L"b"}));
        // The next sibling a folder: into it, first.
        XObjectGroup z = child(t.g, L"z");
        t.g.ReorderChildGroups(2, 0);
        z.MoveDown();
        EXPECT_EQ(labels(t.x), std::vector<std::wstring>{L"z"});
    }
}

TEST_F(ObjectGroupTreeTest, NavigationIndicesAndPath)
{
    XObjectGroup top = root(L"Display");
    XObjectGroup p = child(top, L"P", true);
    XObjectGroup a = child(p, L"a");
    child(p, L"b");
    XObjectGroup f = child(p, L"F", true);
    XObjectGroup g = child(f, L"g");
    EXPECT_EQ(g.GroupPath(), L"Display|P|F|g");
    EXPECT_EQ(g.RootGroup(), top);
    EXPECT_EQ(p.FirstFolderIndex(), 2);
    EXPECT_EQ(p.LastFolderIndex(), 2);
    EXPECT_EQ(f.FirstFolderIndex(), -1);
    EXPECT_EQ(a.NextSiblingFolder(), f);
    EXPECT_FALSE(a.PreviousSibling().IsValid());
    EXPECT_EQ(top.DescendantGroupCount(), 5);
    KQutils::Vector<XObject> below;
    top.DescendantGroups(below);
    EXPECT_EQ(below.size(), 5u);
    EXPECT_EQ(below[3], f);
    EXPECT_EQ(below[4], g);
    EXPECT_EQ(p.ChildGroup(L"F"), f);
    EXPECT_EQ(a.ChildGroupCount(), 0);
}

TEST_F(ObjectGroupTreeTest, DeletingAChildTakesItsSubtreeOutOfTheDatabase)
{
    XObjectGroup folder = root(L"Display");
    child(folder, L"a");
    XObjectGroup b = child(folder, L"b", true);
    XObjectGroup inner = child(b, L"inner");
    child(folder, L"c");
    const std::wstring bPath = b.Path(), innerPath = inner.Path();
    folder.DeleteChildGroup(b);
    EXPECT_EQ(labels(folder), (std::vector<std::wstring>{L"a", L"c"}));
    EXPECT_FALSE(b.IsValid());
    EXPECT_FALSE(inner.IsValid());
    folder.DeleteChildGroups();
    EXPECT_EQ(folder.ChildGroupCount(), 0);
}

TEST_F(ObjectGroupTreeTest, RemovingByLabelKeepsTheParentReference)
{
    XObjectGroup folder = root(L"Display");
    XObjectGroup legs = child(folder, L"Legs");
    child(folder, L"Legs");
    child(folder, L"Arms");
    folder.RemoveChildGroup(L"Legs");
    EXPECT_EQ(labels(folder), std::vector<std::wstring>{L"Arms"});
    EXPECT_EQ(legs.ParentGroup(), folder);
}

TEST_F(ObjectGroupTreeTest, FocusGroupsListsEachFocusedGroupOnce)
{
    XObjectGroup top = root(L"Display");
    XObjectGroup p = child(top, L"P", true);
    XObjectGroup a = child(p, L"a");
    XObjectGroup b = child(p, L"b");
    a.IsFocused().SetBoolean(true);
    b.IsFocused().SetBoolean(true);
    // Fault: called on a focused group below the root, that group was
    // listed twice.
    for (const XObjectGroup& from : {top, a, b}) {
        KQutils::Vector<XObject> focused{top};
        from.FocusGroups(focused);
        EXPECT_EQ(focused.size(), 2u) << from.Label().String();
        EXPECT_EQ(focused[0], from == b ? b : a);
    }
    b.ClearFocusGroups();
    EXPECT_EQ(top.FocusGroupCount(), 0);
}

} // namespace object_group_tree_test
} // namespace KQX::test
