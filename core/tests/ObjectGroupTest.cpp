// Object groups: kind, colour, members under their policies, sub-object
// data and the flags over the path to the root.

#include "core/tests/GroupFixture.h"

#include "widgets/GUIServices.h"

#include <wx/colour.h>

namespace KQX::test {
namespace object_group_test {
using ObjectGroupTest = GroupFixture;

// The group comes from the scene's CreateObject and not from a folder's CreateChildGroup, so it
// shows the bare defaults of the type: opaque red instead of a hue of the cycle, and no focus.
TEST_F(ObjectGroupTest, ANewGroupHasTheDefaults)
{
    const XObjectGroup group(scene().CreateObject(L"DisplayGroup"));
    ASSERT_TRUE(group.IsValid());
    // Comparing with Name() instead of a literal keeps the check true whatever name the scene
    // gives the object.
    EXPECT_EQ(group.Label().String(), group.Name());
    EXPECT_FALSE(group.IsFolder());
    EXPECT_FALSE(group.IsSeparator());
    EXPECT_FALSE(group.IsFocused().Boolean());
    EXPECT_TRUE(group.IsExpanded().Boolean());
    EXPECT_TRUE(group.IsVisible().Boolean() && group.IsSelectable().Boolean() && group.IsEditable().Boolean());
    const XColour colour = group.GroupColour();
    EXPECT_EQ(std::vector<float>({colour.Red, colour.Green, colour.Blue, colour.Alpha}),
              std::vector<float>({1, 0, 0, 1}));
    // A handle bound to no object must still answer, and the answer is false.
    EXPECT_FALSE(XObjectGroup().IsFolder());
}

TEST_F(ObjectGroupTest, MembershipFollowsThePolicy)
{
    XObject t = make(L"t");
    XObject x = make(L"x");
    // s sits under t, so a policy with withParent set treats t as the associated object of s.
    XObject s = make(L"s", L"Primitive", t);
    struct Case {
        const char* what;
        bool multiple;
        bool withParent;
        std::vector<XObject> before;      // members of "g" first
        std::vector<XObject> inSibling;   // members of "h" first
        XObject added;
        std::vector<std::wstring> after;  // of "g"
        std::vector<std::wstring> siblingAfter;
    };
    const Case cases[] = {
        {"an exclusive policy moves the object from its sibling group", false, false, {}, {x}, x, {L"x"}, {}},
        {"a policy of multiple membership leaves it there too", true, false, {}, {x}, x, {L"x"}, {L"x"}},
        {"adding a member changes nothing", false, true, {x, s}, {}, s, {L"x", L"s"}, {}},
        {"a refused shape brings only its transform", false, true, {}, {}, s, {L"t"}, {}},
        // Fault: an associated object that is a member was added again
        // (listed twice, or moved to the end under an exclusive policy).
        {"an associated member is not added again (exclusive)", false, true, {t, x}, {}, s, {L"t", L"x"}, {}},
        {"an associated member is not added again (multiple)", true, true, {t, x}, {}, s, {L"t", L"x"}, {}},
    };
    for (const Case& c : cases) {
        // Each case works on its own folder with two sibling groups, because an exclusive policy
        // acts across siblings and the cases must not see each other's members.
        XObjectGroup folder = root(L"Display");
        XObjectGroup g = child(folder, L"g");
        XObjectGroup h = child(folder, L"h");
        // The starting members go straight into the reference arrays, past the policy. Otherwise
        // the third case could not start with s in g, since s is refused in every case.
        for (const XObject& member : c.before)
            g.ObjectReferenceArray().AddObjectRef(member);
        for (const XObject& member : c.inSibling)
            h.ObjectReferenceArray().AddObjectRef(member);
        TestGroupPolicy policy;
        policy.multiple = c.multiple;
        policy.withParent = c.withParent;
        policy.refused = {L"s"};
        // In the fourth case s is refused but its parent t still comes in, which gives {t}. In the
        // fifth g starts as {t, x}: s is refused again, t is found to be a member and keeps its
        // place, so the order stays {t, x}. In the third s is already a member, and then not even
        // t is brought in.
        g.AddObject(c.added, policy);
        EXPECT_EQ(members(g), c.after) << c.what;
        EXPECT_EQ(members(h), c.siblingAfter) << c.what;
    }
}

TEST_F(ObjectGroupTest, RemovingTakesTheAssociatedObjectsAlong)
{
    XObject t = make(L"t");
    XObject s = make(L"s", L"Primitive", t);
    XObject x = make(L"x");
    XObjectGroup folder = root(L"Display");
    XObjectGroup g = child(folder, L"g");
    for (const XObject& member : {x, t, s})
        g.ObjectReferenceArray().AddObjectRef(member);
    TestGroupPolicy policy;
    policy.withParent = true;
    // Only s is named, yet t goes too because withParent associates it with s. From {x, t, s} that
    // leaves {x}.
    g.RemoveObject(s, policy);
    EXPECT_EQ(members(g), std::vector<std::wstring>{L"x"});
    // Folders hold no members.
    folder.AddObject(x, policy);
    // The count and the raw array are both checked, so a folder that reported zero while still
    // storing the reference would fail.
    EXPECT_EQ(folder.ObjectCount(), 0);
    EXPECT_EQ(folder.ObjectReferenceArray().ArraySize(), 0);
}

TEST_F(ObjectGroupTest, ReorderObjectsLandsBeforeTheMemberThatStoodAtTheTarget)
{
    // The target index is read before the object is taken out. Moving 0 to 2 puts a before c,
    // giving b, a, c, and moving 0 to 1 puts a before b, where it already is. Index 3, one past
    // the end, is ignored and does not append; -1 is ignored as well. ReorderChildGroups differs:
    // its target is the final index, so there 0 to 2 gives b, c, a.
    const struct {
        int from, to;
        std::vector<std::wstring> after;
    } cases[] = {
        {0, 2, {L"b", L"a", L"c"}}, {2, 0, {L"c", L"a", L"b"}}, {0, 1, {L"a", L"b", L"c"}},
        {1, 1, {L"a", L"b", L"c"}}, {0, 3, {L"a", L"b", L"c"}}, {-1, 0, {L"a", L"b", L"c"}},
    };
    XObjectGroup folder = root(L"Display");
    const XObject objects[] = {make(L"a"), make(L"b"), make(L"c")};
    for (const auto& c : cases) {
        // Every case needs a new group, as a reorder changes the order the next case would start
        // from.
        XObjectGroup g = child(folder, L"g");
        for (const XObject& object : objects)
            g.ObjectReferenceArray().AddObjectRef(object);
        g.ReorderObjects(c.from, c.to);
        EXPECT_EQ(members(g), c.after) << c.from << " to " << c.to;
    }
}

TEST_F(ObjectGroupTest, NewGroupsTakeTheNextHueOfTheCycle)
{
    XObjectGroup folder = root(L"Display");
    const auto expectedColour = [](float hue) {
        wxColour colour;
        wxUtils::GUIServices::setHSL(colour, hue, 0.55f, 0.5f);
        // The expected colour passes through the 8-bit channels of wxColour. The exact comparison
        // of floats below holds only while the group colour is rounded the same way.
        return std::vector<float>{colour.Red() / 255.0f, colour.Green() / 255.0f, colour.Blue() / 255.0f, 1.0f};
    };
    // Folders and separators do not count.
    folder.CreateChildFolder(L"F");
    folder.CreateChildSeparator();
    for (int i = 1; i <= 16; ++i) {
        const XObjectGroup group = folder.CreateChildGroup();
        // Group i has hue (i - 1) / 14: group 1 gets 0, group 8 gets 0.5 and group 15 gets 1.
        // Group 16 wraps to 1/14 and not to 0, because hues 0 and 1 are the same point of the
        // colour circle.
        const float hue = i == 15 ? 1.0f : i == 16 ? 1.0f / 14.0f : static_cast<float>(i - 1) / 14.0f;
        const XColour colour = group.GroupColour();
        EXPECT_EQ(std::vector<float>({colour.Red, colour.Green, colour.Blue, colour.Alpha}), expectedColour(hue))
            << "group " << i;
    }
}

TEST_F(ObjectGroupTest, AverageColourOfGroups)
{
    XObjectGroup folder = root(L"Display");
    XObjectGroup a = child(folder, L"a");
    XObjectGroup b = child(folder, L"b");
    a.SetGroupColour(1.0f, 0.5f, 0.0f, 0.2f);
    b.SetGroupColour(0.0f, 0.5f, 1.0f);
    // Each channel is a plain mean, for example red (1 + 0) / 2 = 0.5. Alpha is left out of it:
    // the 0.2 of group a has no effect and the result is opaque.
    const XColour mean = XObjectGroup::AverageColour(KQutils::Vector<XObject>{a, b});
    EXPECT_EQ(std::vector<float>({mean.Red, mean.Green, mean.Blue, mean.Alpha}),
              std::vector<float>({0.5f, 0.5f, 0.5f, 1.0f}));
    // An empty list has no mean to take, so the answer is opaque white.
    const XColour white = XObjectGroup::AverageColour(KQutils::Vector<XObject>());
    EXPECT_EQ(std::vector<float>({white.Red, white.Green, white.Blue, white.Alpha}),
              std::vector<float>({1, 1, 1, 1}));
}

TEST_F(ObjectGroupTest, RecursiveFlagsLookAtEveryAncestor)
{
    XObjectGroup top = root(L"Display");
    XObjectGroup middle = child(top, L"P", true);
    XObjectGroup leaf = child(middle, L"g");
    XObjectGroup separator = child(middle, L"-");
    separator.SetIsSeparator(true);
    EXPECT_TRUE(leaf.IsVisibleRecursive());
    EXPECT_FALSE(leaf.IsFocusedRecursive());
    // The flags combine in opposite ways. One hidden ancestor is enough to hide the leaf, while
    // one focused ancestor is enough to make it count as focused. Hiding top does not touch
    // selectability.
    top.IsVisible().SetBoolean(false);
    middle.IsFocused().SetBoolean(true);
    EXPECT_FALSE(leaf.IsVisibleRecursive());
    EXPECT_TRUE(leaf.IsSelectableRecursive());
    EXPECT_TRUE(leaf.IsFocusedRecursive());
    // A separator answers false for itself, although its ancestors are selectable and middle is
    // focused.
    EXPECT_FALSE(separator.IsSelectableRecursive());
    EXPECT_FALSE(separator.IsFocusedRecursive());
}

TEST_F(ObjectGroupTest, SubObjectDataKeepsEachValueOnce)
{
    XObjectGroup folder = root(L"Display");
    XObjectGroup g = child(folder, L"g");
    g.AddSubObjectData(5).AddSubObjectData(9);
    EXPECT_EQ(g.SubObjectData(1), 9);
    // An index past the end gives -1, so a stored -1 could not be told from a missing value.
    EXPECT_EQ(g.SubObjectData(2), -1);
    g.AddSubObjectData(9);
    // The 42 shows that the getter replaces what the vector held and does not append to it.
    KQutils::Vector<int> data{42};
    g.SubObjectData(data);
    EXPECT_EQ(data, (KQutils::Vector<int>{5, 9}));
    g.RemoveSubObjectDataByValue(5);
    EXPECT_EQ(g.SubObjectCount(), 1);
    EXPECT_EQ(g.SubObjectData(0), 9);
    // Index 3 is out of range and is skipped, and the chained call still removes the 9 at index 0.
    g.RemoveSubObjectDataByIndex(3).RemoveSubObjectDataByIndex(0);
    EXPECT_EQ(g.SubObjectCount(), 0);
    folder.AddSubObjectData(1);
    EXPECT_EQ(folder.SubObjectCount(), 0);
    EXPECT_EQ(folder.SubObjectData(0), -1);
}

TEST_F(ObjectGroupTest, SelectionFeedsAndTakesMembers)
{
    XObject a = make(L"a");
    XObject b = make(L"b");
    XObjectGroup folder = root(L"Display");
    XObjectGroup g = child(folder, L"g");
    scene().Selection().Append(a);
    scene().Selection().Append(b);
    TestGroupPolicy policy;
    g.AddObjectsFromSelection(policy);
    EXPECT_EQ(members(g), (std::vector<std::wstring>{L"a", L"b"}));
    // The search from the folder collects the groups that list b; the folder itself is not among
    // them.
    KQutils::Vector<XObject> holders;
    folder.FindDescendantObject(b, holders);
    EXPECT_EQ(holders, KQutils::Vector<XObject>{g});
    // Without this the selection would still hold a and b, and the count of 2 would prove nothing
    // about SelectObjects.
    scene().ClearSelection();
    folder.SelectObjects();
    EXPECT_EQ(scene().Selection().Count(), 2);
    // This uses the selection that SelectObjects has just made, so it has to come before anything
    // that changes it.
    g.RemoveObjectsFromSelection(policy);
    EXPECT_TRUE(members(g).empty());
}

} // namespace object_group_test
} // namespace KQX::test
