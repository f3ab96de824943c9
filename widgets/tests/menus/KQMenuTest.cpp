// wxUtils::KQMenu: adding and placing items, radio groups, keyboard
// navigation, shortcut search, copies and the accelerator walk.

#include "widgets/menus/KQMenu.h"

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/utils.h>

#include <set>
#include <vector>

namespace kq_menu_test {

using wxUtils::KQMenu;
using wxUtils::KQMenuItem;

// Flattens one level of a menu into texts, so that a whole order can be compared in one
// expectation. A separator becomes "--"; sub menus are not entered.
std::vector<wxString> labels(const KQMenu& menu)
{
    std::vector<wxString> texts;
    for (const KQMenuItem* item : menu.getMenuItems())
        texts.push_back(item->isSeparator() ? wxString("--") : item->getText());
    return texts;
}

TEST(KQMenuTest, FreshIdsAreDistinctAndASubMenuItemCarriesItsMenusId)
{
    KQMenu menu;
    KQMenu sub;
    // A set drops duplicates, so the size reaches 4 only if both menus and both items drew
    // different ids.
    std::set<int> ids{menu.getID(), sub.getID()};
    ids.insert(menu.add(-1, "a")->getID());
    ids.insert(menu.addTitle("t")->getID());
    EXPECT_EQ(ids.size(), 4u);
    // A separator runs no command and draws no fresh id.
    const int next = wxNewId();
    EXPECT_EQ(menu.addSeparator()->getID(), wxID_SEPARATOR);
    // wxNewId counts upwards for the whole program. Had addSeparator drawn an id in between, this
    // call would return next + 2.
    EXPECT_EQ(wxNewId(), next + 1);
    EXPECT_EQ(menu.addSubMenu(sub, "sub")->getID(), sub.getID());
    EXPECT_EQ(menu.add(42, "given")->getID(), 42);
}

TEST(KQMenuTest, ASecondSeparatorInARowAddsNothing)
{
    KQMenu menu;
    EXPECT_NE(menu.addSeparator(), nullptr); // an empty menu takes one
    // The refused call returns null instead of the existing separator, so a caller must check the
    // result before using it.
    EXPECT_EQ(menu.addSeparator(), nullptr);
    menu.add(1, "a");
    EXPECT_NE(menu.addSeparator(), nullptr);
    EXPECT_EQ(menu.addSeparator(), nullptr);
    EXPECT_EQ(labels(menu), (std::vector<wxString>{"--", "a", "--"}));
}

TEST(KQMenuTest, InsertionPointPlacesNewItemsBeforeItInCallOrder)
{
    KQMenu menu;
    for (int id : {1, 2, 3})
        menu.add(id, wxString::Format("i%d", id));
    // The insertion point is an item id, not an index. Taken as an index, 3 would be the end of
    // this menu and x would land after i3.
    menu.setInsertionPoint(3);
    menu.add(4, "x");
    // The point stays with item 3 after an insertion: i1 i2 x i3 becomes i1 i2 x y i3, so later
    // additions follow earlier ones.
    menu.add(5, "y");
    EXPECT_EQ(labels(menu), (std::vector<wxString>{"i1", "i2", "x", "y", "i3"}));
    menu.setInsertionPoint(99); // not in the menu: appended
    menu.add(6, "z");
    EXPECT_EQ(menu.getItemIndex(6), 5);
}

TEST(KQMenuTest, RadioItemsCheckOneOfTheirRunAndUncheckingLeavesNone)
{
    KQMenu menu;
    menu.add(1, "plain");
    menu.addChecked(2, "check", true);
    // Each item is added already checked and takes the check from the one before it, so after the
    // loop only 12 has it. The three adjacent radio items form one run.
    for (int id : {10, 11, 12})
        menu.addRadioItem(id, "r", true);
    EXPECT_FALSE(menu.isChecked(10));
    EXPECT_FALSE(menu.isChecked(11));
    EXPECT_TRUE(menu.isChecked(12));
    EXPECT_TRUE(menu.isChecked(2)); // outside the run
    EXPECT_EQ(menu.getRadioGroup(11).size(), 3u);

    menu.check(10, true);
    EXPECT_TRUE(menu.isChecked(10));
    EXPECT_FALSE(menu.isChecked(12));
    // Unchecking the current radio item promotes no other, so a run can be left with nothing
    // checked.
    menu.check(10, false);
    for (int id : {10, 11, 12})
        EXPECT_FALSE(menu.isChecked(id));
    menu.check(1, true); // a normal item has no check state to set
    EXPECT_FALSE(menu.isChecked(1));
    EXPECT_TRUE(menu.getRadioGroup(77).empty());
}

TEST(KQMenuTest, NavigationSkipsSeparatorsAndDisabledItemsAndWrapsOnRequest)
{
    KQMenu menu;
    KQMenuItem* title = menu.addTitle("T");
    KQMenuItem* a = menu.add(1, "a");
    menu.addSeparator();
    KQMenuItem* off = menu.add(2, "off");
    // A disabled item stays in the menu and can still be reached. The third argument of the
    // navigation calls decides whether it is skipped.
    off->enable(false);
    KQMenuItem* b = menu.add(3, "b");

    EXPECT_EQ(menu.getNextItem(a, false, true), b);
    // The second argument asks for wrapping. b is the last item, so the search continues at the
    // title, which counts as a stop; without wrapping the next line gets null.
    EXPECT_EQ(menu.getNextItem(b, true, true), title);
    EXPECT_EQ(menu.getNextItem(b, false, true), nullptr);
    EXPECT_EQ(menu.getPreviousItem(title, true, true), b);
    EXPECT_EQ(menu.getNextItem(off, true, true), nullptr); // not in the enabled list
    EXPECT_EQ(menu.getNextItem(a, false, false), off);
    // With no start item a wrapping search begins at the first item, while the next line shows
    // that without wrapping there is no result.
    EXPECT_EQ(menu.getNextItem(nullptr, true, true), title);
    EXPECT_EQ(menu.getPreviousItem(nullptr, false, true), nullptr);
    // Among enabled items without separators the title is 0, a is 1 and b is 2. Counting the
    // disabled item would make b 3.
    EXPECT_EQ(menu.getItemIndexWithoutSeparators(b, true), 2);
    EXPECT_EQ(menu.getLastItem(false), b);

    KQMenu empty;
    // Wrapping has nothing to return to in an empty menu, so the search must end with null.
    EXPECT_EQ(empty.getNextItem(nullptr, true, true), nullptr);
}

TEST(KQMenuTest, ShortcutSearchStartsAtTheGivenItemAndGoesRound)
{
    KQMenu menu;
    KQMenuItem* file = menu.add(1, "&File");
    KQMenuItem* edit = menu.add(2, "&Edit");
    KQMenuItem* full = menu.add(3, "&Full Screen");
    // No letter follows this ampersand, so the item has no shortcut. The '&' row below checks that
    // the marker itself is not taken for one.
    menu.add(4, "Trailing&");

    struct Case {
        wxUniChar character;
        const KQMenuItem* start;
        const KQMenuItem* expected;
    };
    // The start item is tried first: 'f' from full finds full itself, and from edit it moves on to
    // full. 'e' from full passes the end and comes round to edit. No start means the first item,
    // and case is ignored.
    const Case cases[] = {
        {'f', nullptr, file}, {'f', edit, full}, {'f', full, full},   {'F', file, file},
        {'e', full, edit},    {'x', nullptr, nullptr}, {'&', nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu.findShortcutItem(c.character, c.start), c.expected)
            << "character " << wxString(c.character) << " from " << (c.start ? c.start->getText() : "none");
}

TEST(KQMenuTest, FindingLooksAtThisLevelBeforeSubMenusAndComparesTextExactly)
{
    KQMenu sub;
    sub.add(7, "&Deep");
    // Id 1 exists on both levels. The sub menu is added before "&Top", so a plain depth-first
    // search would wrongly meet this one first.
    sub.add(1, "shadowed");
    KQMenu menu;
    menu.addSubMenuByRef(&sub, "&Sub");
    menu.add(1, "&Top");

    EXPECT_EQ(menu.findItem(1, true)->getText(), "&Top");
    EXPECT_EQ(menu.findItem(7, false), nullptr);
    EXPECT_EQ(menu.findItem(7, true)->getText(), "&Deep");
    // The text is compared with its ampersand, which is why "Deep" finds nothing on the next line.
    EXPECT_EQ(menu.findItemByText("&Deep", true)->getID(), 7);
    EXPECT_EQ(menu.findItemByText("Deep", true), nullptr);
    EXPECT_EQ(menu.getText(7), ""); // by-id access is this level only
    EXPECT_EQ(menu.findItem(1, false)->getTextWithoutAmpersands(), "Top");
}

TEST(KQMenuTest, CopiesOwnCopiedSubMenusAndShareReferencedOnes)
{
    KQMenu referenced;
    referenced.add(5, "shared");
    KQMenu owned;
    owned.add(6, "own");
    KQMenu menu;
    menu.setUserData(&menu);
    menu.addSubMenu(owned, "copied");
    menu.addSubMenuByRef(&referenced, "byRef");

    KQMenu copy(menu);
    EXPECT_EQ(copy.getID(), menu.getID());
    EXPECT_EQ(copy.getUserData(), &menu);
    ASSERT_EQ(copy.getItemCount(), 2);
    // addSubMenu stores a menu of its own, and copying the outer menu clones that again. A menu
    // added by reference keeps its address in the copy.
    EXPECT_NE(copy.getItemByIndex(0)->getSubMenu(), menu.getItemByIndex(0)->getSubMenu());
    EXPECT_EQ(copy.getItemByIndex(1)->getSubMenu(), &referenced);
    // The copied items must point back to their new menu, or they would refer to the source after
    // it is gone.
    EXPECT_EQ(copy.getItemByIndex(0)->getOwningMenu(), &copy);

    menu.getItemByIndex(0)->getSubMenu()->setText(6, "changed");
    EXPECT_EQ(copy.getItemByIndex(0)->getSubMenu()->getText(6), "own");

    KQMenu assigned;
    assigned.add(1, "old");
    // Assignment replaces the previous content: "old" must not remain in front of the copied
    // items.
    assigned = copy;
    EXPECT_EQ(labels(assigned), (std::vector<wxString>{"copied", "byRef"}));
}

TEST(KQMenuTest, MoveRemoveAndUnknownIds)
{
    KQMenu menu;
    for (int id : {1, 2, 3})
        menu.add(id, wxString::Format("i%d", id));
    // With three items the valid targets are 0 to 2, so -1 and 3 leave the order alone instead of
    // being clamped to an end.
    menu.move(1, -1);
    menu.move(1, 3);
    EXPECT_EQ(labels(menu), (std::vector<wxString>{"i1", "i2", "i3"}));
    // The target is the final index: i1 leaves index 0 and ends at index 2, behind both others.
    menu.move(1, 2);
    EXPECT_EQ(labels(menu), (std::vector<wxString>{"i2", "i3", "i1"}));
    // remove takes an id and deletes i3, while removeAt takes an index. Index 5 and a null item
    // are both ignored.
    menu.remove(3);
    menu.removeAt(5);
    menu.remove(static_cast<KQMenuItem*>(nullptr));
    EXPECT_EQ(labels(menu), (std::vector<wxString>{"i2", "i1"}));

    // Setters ignore an unknown id, and the getters below answer it with false or null.
    menu.setText(99, "x");
    menu.setHotKey(2, "Ctrl+2");
    EXPECT_TRUE(menu.hasHotKey(2));
    EXPECT_FALSE(menu.isEnabled(99));
    EXPECT_EQ(menu.getUserData(99), nullptr);
    menu.setBitmap(2, nullptr);
    EXPECT_EQ(menu.getBitmap(2), nullptr);

    KQMenu other;
    other.addSeparator();
    other.addTitle("t");
    menu.add(other); // every item arrives as a plain one
    EXPECT_TRUE(menu.getItemByIndex(2)->isNormalItem());
    EXPECT_TRUE(menu.getItemByIndex(3)->isNormalItem());
}

// Adds one accelerator whose command number identifies the menu, so the order of the collected
// commands shows the order of the walk.
class AcceleratorMenu : public KQMenu {
public:
    explicit AcceleratorMenu(int command) : m_command(command) {}
    void onInitAccelerators(std::vector<wxAcceleratorEntry>& entries) override
    {
        entries.emplace_back(wxACCEL_ALT | wxACCEL_SHIFT, WXK_RETURN, m_command);
    }

private:
    int m_command;
};

TEST(KQMenuTest, AcceleratorWalkAsksEnabledSubMenusDepthFirstButNotItself)
{
    AcceleratorMenu inner(2);
    AcceleratorMenu outer(1);
    outer.addSubMenuByRef(&inner, "inner");
    AcceleratorMenu disabled(3);
    AcceleratorMenu top(0);
    top.addSubMenuByRef(&outer, "outer");
    top.addSubMenuByRef(&disabled, "off")->enable(false);

    std::vector<wxAcceleratorEntry> entries;
    top.initAccelerators(entries);
    std::vector<int> commands;
    for (const wxAcceleratorEntry& entry : entries)
        commands.push_back(entry.GetCommand());
    // outer comes before its own sub menu inner. The 0 of top is absent because the walk starts at
    // its sub menus, and the 3 is absent because that menu's item is disabled.
    EXPECT_EQ(commands, (std::vector<int>{1, 2}));
}

} // namespace kq_menu_test
