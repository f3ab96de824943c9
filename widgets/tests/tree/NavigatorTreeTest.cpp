// wxUtils::NavigatorTree: items made by type (icons), groups shown and
// hidden in registration order, selection heard once by the types, renaming
// refused by a type (also from F2), drops decided by the types, a real drag
// over a tree whose types accept nothing, and real context menus whose
// commands reach the type or the group and whose closing ends the context
// item's highlight.
#include "widgets/tree/NavigatorTree.h"

#include "widgets/menus/KQPopupMenu.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tree/TreeControlStates.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/imaglist.h>

#include <string>
#include <vector>

namespace wxUtils {
namespace navigator_tree_test {

// Builds a NavigatorTree with recording item types and groups, then drives it by direct calls,
// hand-sent wx events and simulated mouse and keyboard input. JointType writes what it hears to a
// string log it holds by reference, so a test compares the order and number of callbacks as one
// vector. A test calls makeTree first, because the tree pointer is null until then, registers
// types or groups, and only then creates items. Tests that use real input also show the frame and
// let events settle before they read state. The parameterised tests compare screenshot pixels with
// the colours of the active scheme.
wxImage solidIcon(unsigned char red)
{
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), red, 100, 100);
    return image;
}

/// A type that records what it hears and accepts drops onto items labelled `dropTarget`.
struct JointType : NavigatorItemType {
    explicit JointType(std::vector<std::string>& record, bool withImages = true) : log(record), images(withImages) {}
    wxString getTypeName() const override { return "Joint"; }
    // A state of zero gives red 100 and a nonzero one red 200, so the two icons of one type differ
    // in their pixels.
    wxImage getTypeIcon(TreeControl::TreeItemState state) const override { return solidIcon(state ? 200 : 100); }
    void onItemSelected(NavigatorTreeItem* item) override { log.push_back("sel " + item->GetLabel().ToStdString()); }
    void onItemActivated(NavigatorTreeItem* item) override { log.push_back("act " + item->GetLabel().ToStdString()); }
    // A null target is refused before its label is read. Until a test sets dropTarget, items
    // labelled hip, knee or ankle are refused too.
    bool canItemDropOntoItem(NavigatorTreeItem*, TreeItem* target) override
    {
        return target && target->GetLabel() == dropTarget;
    }
    // Reads the target's label without a null check, so it must only run for a target that
    // canItemDropOntoItem accepted.
    void onItemDropOntoItem(NavigatorTreeItem* dragged, TreeItem* target) override
    {
        log.push_back("drop " + dragged->GetLabel().ToStdString() + " " + target->GetLabel().ToStdString());
    }
    bool canItemRename(NavigatorTreeItem*) override { return renamable; }
    // Adds its entry through the tree, which takes entries only while a context menu is being
    // built; outside of that addMenuItem returns null.
    void onContextMenuShown(TreeEvent&, NavigatorTree* tree, NavigatorTreeItem*) override
    {
        tree->addMenuItem(ContextCommand, "Key this joint");
    }
    void onContextMenuItemSelected(NavigatorTreeItem* item, int id) override
    {
        log.push_back("menu " + item->GetLabel().ToStdString() + " " + std::to_string(id));
    }
    // The number also appears as text in the expected log entry "menu knee 7301", so change both
    // together.
    static constexpr int ContextCommand = 7301;
    bool supportsImages() override { return images; }
    // A reference, not a copy: the vector must outlive the type, and several types may share one
    // log.
    std::vector<std::string>& log;
    bool images;
    // Tests flip this after registration; the answer is read at the moment of renaming, so no new
    // registration is needed.
    bool renamable = false;
    wxString dropTarget;
};

struct Group : NavigatorGroup {
    Group(const char* groupName, bool canHide) : name(groupName), hideable(canHide) {}
    wxString getGroupName() override { return name; }
    wxImage getGroupIcon() override { return solidIcon(30); }
    // With false, the tree shows the group even if it was registered as hidden, and its show/hide
    // command does nothing.
    bool canHideGroup() override { return hideable; }
    wxString name;
    bool hideable;
};

class NavigatorTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Plain pointers suffice here: wxWidgets windows belong to their parent, so destroying the
        // frame also destroys the host and the trees on it.
        frame = new wxFrame(nullptr, wxID_ANY, "navigator", wxPoint(20, 20), wxSize(340, 300));
        host = new wxWindow(frame, wxID_ANY);
    }
    void TearDown() override
    {
        // A failed ASSERT in the middle of a drag leaves the test with the button still down;
        // releasing it here keeps that press out of the next test.
        input.MouseUp();
        // wxWidgets defers the deletion of a top-level window, so the wait that follows gives it
        // time to happen while the log the types refer to still exists.
        frame->Destroy();
        test::settleFor(50);
    }
    NavigatorTree* makeTree(long style)
    {
        tree = new NavigatorTree(host, wxID_ANY, wxPoint(0, 0), wxSize(300, 260), style);
        tree->SetSize(0, 0, 300, 260);
        return tree;
    }
    // Lists the labels of the root's direct children with a space after each one, so expected
    // strings end in a space. Ordinary items under the root appear as well as groups.
    std::string groupOrder() const
    {
        std::string out;
        for (TreeItem* child : tree->GetRoot()->GetChildren())
            out += child->GetLabel().ToStdString() + " ";
        return out;
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    NavigatorTree* tree = nullptr;
    std::vector<std::string> log;
    wxUIActionSimulator input;
};

TEST_F(NavigatorTreeTest, ItemsByTypeNameGetTheTypesIcon)
{
    makeTree(0);
    auto* joint = new JointType(log);
    tree->registerNavigatorItemType(joint);
    EXPECT_EQ(tree->getNavigatorItemType("Joint"), joint);
    EXPECT_EQ(tree->getNavigatorItemType("joint"), nullptr);
    // An unregistered type name gives null, not an item without a type.
    EXPECT_EQ(tree->createNavigatorItem("Mesh", "m"), nullptr);
    NavigatorTreeItem* byName = tree->createNavigatorItem("Joint", "hip");
    NavigatorTreeItem* byType = tree->createNavigatorItem(joint, "knee");
    // Creation by name sets the icon, here index 0 as the first image added; creation by type
    // pointer leaves the index at -1.
    EXPECT_EQ(byName->GetImageIndex(), 0);
    EXPECT_EQ(byType->GetImageIndex(), -1);
    // One registered type with images adds one image to both lists, so index 0 is valid in either.
    EXPECT_EQ(tree->GetImageList(0)->GetImageCount(), 1);
    EXPECT_EQ(tree->GetImageList(1)->GetImageCount(), 1);
    tree->GetRoot()->AddChild(byName);
    tree->GetRoot()->AddChild(byType);

    NavigatorTree* plain = new NavigatorTree(host, wxID_ANY);
    auto* imageless = new JointType(log, false);
    plain->registerNavigatorItemType(imageless);
    NavigatorTreeItem* noIcon = plain->createNavigatorItem("Joint", "x");
    EXPECT_EQ(noIcon->GetImageIndex(), -1);
    // This item was never added to a tree's root, so the test has to delete it itself.
    delete noIcon;
    // Lives on the stack because it is never registered; a pointer to a type this tree does not
    // know is refused like an unknown name.
    JointType stranger(log);
    EXPECT_EQ(plain->createNavigatorItem(&stranger, "y"), nullptr);
}

TEST_F(NavigatorTreeTest, HiddenGroupsComeBackInRegistrationOrder)
{
    makeTree(NavigatorTree::KQNT_GROUP_VISIBILITY_MENU);
    auto* first = new Group("Characters", true);
    auto* second = new Group("Cameras", true);
    auto* third = new Group("Lights", true);
    auto* fixed = new Group("Scene", false);
    tree->registerNavigatorGroup(first, true);
    tree->registerNavigatorGroup(second, true);
    tree->registerNavigatorGroup(third, true);
    tree->registerNavigatorGroup(fixed, false); // cannot be hidden: shown anyway
    EXPECT_EQ(groupOrder(), "Characters Cameras Lights Scene ");
    EXPECT_EQ(first->getNavigatorTree(), tree);

    // Sends the group's own command straight to the tree, with no menu opened. The same event
    // toggles: the first one hides Cameras, the second puts it back between Characters and Lights
    // instead of at the end.
    wxCommandEvent toggle(wxEVT_MENU, second->getShowHideCommandId());
    tree->ProcessWindowEvent(toggle);
    EXPECT_EQ(groupOrder(), "Characters Lights Scene ");
    tree->ProcessWindowEvent(toggle);
    EXPECT_EQ(groupOrder(), "Characters Cameras Lights Scene ");
    wxCommandEvent fixedToggle(wxEVT_MENU, fixed->getShowHideCommandId());
    tree->ProcessWindowEvent(fixedToggle); // no command for a group that cannot hide
    EXPECT_EQ(groupOrder(), "Characters Cameras Lights Scene ");

    // The menu outside a context menu adds nothing.
    EXPECT_EQ(tree->addMenuItem(5, "x"), nullptr);
    EXPECT_EQ(tree->addSeparator(), nullptr);
    tree->ProcessWindowEvent(toggle); // hidden at destruction: still deleted
}

TEST_F(NavigatorTreeTest, TypesHearEachSelectionOnceAndActivationOfTheOldest)
{
    // Multiple selection lets hip stay selected when knee is added, which the activation check at
    // the end relies on.
    makeTree(TreeControl::KQTR_MULTIPLE_SELECTION);
    tree->registerNavigatorItemType(new JointType(log));
    NavigatorTreeItem* hip = tree->createNavigatorItem("Joint", "hip");
    NavigatorTreeItem* knee = tree->createNavigatorItem("Joint", "knee");
    tree->GetRoot()->AddChild(hip);
    tree->GetRoot()->AddChild(knee);
    tree->enableSelectionUpdate(true); // already connected: stays once
    tree->Select(hip, true);
    EXPECT_EQ(log, (std::vector<std::string>{"sel hip"}));
    // Stops the types from hearing about selection: the log keeps its single entry although knee
    // is selected by the same call as hip.
    tree->enableSelectionUpdate(false);
    tree->Select(knee, true);
    EXPECT_EQ(log.size(), 1u);
    log.clear();
    EXPECT_TRUE(tree->FireActivateEvent(knee)); // processed, and for the oldest selected
    EXPECT_EQ(log, (std::vector<std::string>{"act hip"}));
}

TEST_F(NavigatorTreeTest, F2OpensNothingForATypeThatRefusesRenaming)
{
    makeTree(0);
    auto* joint = new JointType(log);
    tree->registerNavigatorItemType(joint);
    NavigatorTreeItem* hip = tree->createNavigatorItem("Joint", "hip");
    tree->GetRoot()->AddChild(hip);
    frame->Show();
    test::settleUntil([&] { return tree->IsShownOnScreen(); });
    test::settleFor(150);
    tree->SelectExclusively(hip);
    // Simulated keys go to the window that has the focus, so the inner panel is given it
    // explicitly before F2.
    tree->getScrollablePanel()->SetFocus();
    test::settleFor(50);
    input.Char(WXK_F2);
    test::settleFor(100);
    EXPECT_EQ(tree->getRenameControl(), nullptr);

    joint->renamable = true;
    input.Char(WXK_F2);
    test::settleFor(100);
    // ASSERT ends the test here if no editor opened, since the typed text would otherwise go to
    // another window.
    ASSERT_NE(tree->getRenameControl(), nullptr);
    // The typed text must replace the old label: the result is "pelvis", not "hippelvis".
    input.Text("pelvis");
    input.Char(WXK_RETURN);
    test::settleFor(100);
    EXPECT_EQ(hip->GetLabel(), "pelvis");
}

class NavigatorTreePaintTest : public NavigatorTreeTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(NavigatorTreePaintTest, ADragOverTypesThatAcceptNothingDisablesEveryItemUntilTheDrop)
{
    // A named local, so it lasts until the end of the test; an unnamed temporary would be
    // destroyed on this line.
    const test::SchemeUnderTest scheme(GetParam());
    makeTree(TreeControl::KQTR_DRAG_REPARENT | TreeControl::KQTR_MULTIPLE_SELECTION);
    auto* joint = new JointType(log);
    tree->registerNavigatorItemType(joint);
    std::vector<NavigatorTreeItem*> items;
    for (const char* name : {"hip", "knee", "ankle"}) {
        items.push_back(tree->createNavigatorItem("Joint", name));
        tree->GetRoot()->AddChild(items.back());
    }
    frame->Show();
    test::settleUntil([&] { return tree->IsShownOnScreen(); });
    test::settleFor(200);
    KQScrollPanel* panel = tree->getScrollablePanel();
    // Goes from the tree's logical coordinates through the scrolled client area to the screen. The
    // point is 4 pixels into the label at half the row's height: y 17 with height 17 gives 25.
    auto screenOf = [&](const TreeItem& item) {
        return panel->ClientToScreen(
            panel->logicalToClient(wxPoint(item.getTextX() + 4, item.getY() + item.getHeight() / 2)));
    };
    input.MouseMove(screenOf(*items[0]));
    test::settleFor(60);
    input.MouseDown();
    test::settleFor(60);
    input.MouseMove(screenOf(*items[2]));
    test::settleFor(60);
    // Three pixels further on, so the pointer really moves again and a second motion event arrives
    // over the same row.
    input.MouseMove(screenOf(*items[2]) + wxPoint(3, 0));
    test::settleFor(150);
    ASSERT_EQ(tree->getController()->getCurrentState(), TreeControlStates::DragStateId);
    for (TreeItem* item = tree->GetFirstVisibleItem(); item; item = tree->GetNextVisibleItem(item))
        EXPECT_FALSE(item->IsEnabled()) << item->GetLabel();
    // Must be taken before the button is released, because the drop enables the items again.
    const wxImage shot = test::saveScreenshot("navigator-drag-disabled-" + test::schemeName(GetParam()));
    // The hovered label is drawn in the disabled text colour, which still
    // reads on the background.
    const GUIServices& services = *GUIServices::getInstance();
    EXPECT_TRUE(
        test::reads(GetParam(), services.getControlDisabledTextColour(), services.getControlBackgroundColour(), 0.2f));
    const TreeItem& ankle = *items[2];
    // Looks for one pixel that equals the disabled colour exactly. Smoothed glyph edges blend with
    // the background, so a single full match is enough and both loops stop at it.
    bool disabledText = false;
    const wxPoint origin = panel->ClientToScreen(panel->logicalToClient(wxPoint(ankle.getTextX(), ankle.getTextY())));
    for (int x = 0; x < ankle.getTextWidth() && !disabledText; ++x)
        for (int y = 0; y < ankle.getTextHeight() && !disabledText; ++y)
            disabledText = test::pixelAt(shot, origin.x + x, origin.y + y) == services.getControlDisabledTextColour();
    EXPECT_TRUE(disabledText);
    input.MouseUp();
    test::settleFor(100);
    for (TreeItem* item = tree->GetFirstVisibleItem(); item; item = tree->GetNextVisibleItem(item))
        EXPECT_TRUE(item->IsEnabled()) << item->GetLabel();
    EXPECT_EQ(log, (std::vector<std::string>{"sel hip"})); // the press selected; no drop was accepted
    log.clear();

    // A type that accepts a target performs the drop onto it.
    joint->dropTarget = "ankle";
    // Sends the end of a drag directly instead of repeating the mouse moves. The event names only
    // the target, ankle; the dragged item is hip, still selected from the press above.
    TreeEvent end(wxUTILS_EVT_TREE_END_DRAG, tree->GetId());
    end.SetItem(items[2]);
    tree->ProcessWindowEvent(end);
    EXPECT_EQ(log, (std::vector<std::string>{"drop hip ankle"}));
}

/// The shown popup menus whose parent is `parent`.
std::vector<KQPopupMenu*> shownPopups(wxWindow* parent)
{
    // A closed popup can remain a child until it is destroyed, so being in the child list is not
    // enough and IsShown is checked too. The pointers are borrowed from the parent.
    std::vector<KQPopupMenu*> found;
    for (wxWindow* child : parent->GetChildren())
        if (auto* popup = dynamic_cast<KQPopupMenu*>(child); popup && popup->IsShown())
            found.push_back(popup);
    return found;
}

TEST_P(NavigatorTreePaintTest, ContextMenuCommandsReachTheTypeAndClosingEndsTheHighlight)
{
    const test::SchemeUnderTest scheme(GetParam());
    // Casting the first flag makes the whole combination a long, although the flags come from two
    // classes. Keeping the selection on a right click is what lets hip stay selected while knee's
    // menu is open.
    makeTree(static_cast<long>(NavigatorTree::KQNT_GROUP_VISIBILITY_MENU) | TreeControl::KQTR_HIGHLIGHT_CONTEXT_ITEM |
             TreeControl::KQTR_RIGHT_CLICK_KEEPS_SELECTION);
    tree->registerNavigatorItemType(new JointType(log));
    auto* cameras = new Group("Cameras", true);
    tree->registerNavigatorGroup(cameras, true);
    NavigatorTreeItem* hip = tree->createNavigatorItem("Joint", "hip");
    NavigatorTreeItem* knee = tree->createNavigatorItem("Joint", "knee");
    tree->GetRoot()->AddChild(hip);
    tree->GetRoot()->AddChild(knee);
    frame->Show();
    test::settleUntil([&] { return tree->IsShownOnScreen(); });
    // Without a window manager nobody makes the frame the active window.
    gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
    test::settleFor(150);
    tree->SelectExclusively(hip);
    KQScrollPanel* panel = tree->getScrollablePanel();
    const GUIServices& services = *GUIServices::getInstance();
    // If these two colours were equal, the pixel checks below could not tell an open menu's
    // highlight from the plain row.
    EXPECT_NE(services.getControlSelectedBackgroundColour(), services.getControlBackgroundColour())
        << "a highlight that shows";
    auto screenOf = [&](const TreeItem& item, int dx = 4) {
        return panel->ClientToScreen(
            panel->logicalToClient(wxPoint(item.getTextX() + dx, item.getY() + item.getHeight() / 2)));
    };
    auto rightClick = [&](const wxPoint& at) {
        input.MouseMove(at);
        test::settleFor(80);
        input.MouseClick(wxMOUSE_BTN_RIGHT);
        test::settleFor(200);
    };
    // The knee's row, right of its label: the context item's highlight or
    // the plain background.
    auto kneeRowColour = [&](const std::string& shot) {
        // Logical x 2 lies left of the row's label, so the sample meets the row's band or
        // background and no text.
        const wxPoint at = panel->ClientToScreen(panel->logicalToClient(wxPoint(2, knee->getY() + 2)));
        return test::pixelAt(test::saveScreenshot(shot + test::schemeName(GetParam())), at.x, at.y);
    };

    struct Case {
        const char* what;
        bool choose; // click the type's entry, or click outside the menu
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"the type's entry chosen", true, {"menu knee 7301"}},
        {"closed by a click outside", false, {}},
    };
    // Both cases run on the same tree, so the first has to leave no popup and no highlight behind
    // for the second to start from.
    for (const Case& c : cases) {
        log.clear();
        rightClick(screenOf(*knee));
        const auto popups = shownPopups(panel);
        // ASSERT, because front() on an empty vector would be undefined.
        ASSERT_EQ(popups.size(), 1u) << c.what;
        KQMenu& shown = *popups.front()->getMenu();
        ASSERT_EQ(shown.getItemCount(), 1) << "items get no group visibility entries";
        EXPECT_EQ(shown.getItemByIndex(0)->getText(), "Key this joint");
        // The context item and the selection are separate: knee is focused and highlighted while
        // hip alone remains selected.
        EXPECT_TRUE(tree->getHighlightFocusedItems());
        EXPECT_EQ(tree->GetFocusItem(), knee);
        EXPECT_EQ(kneeRowColour("navigator-context-menu-open-"), services.getControlSelectedBackgroundColour())
            << c.what;
        EXPECT_TRUE(hip->IsSelected() && !knee->IsSelected());

        // The box is relative to the popup, so the popup's screen position is added. Both are read
        // before the click, which closes the menu.
        const wxRect box = shown.getItemByIndex(0)->getBBox();
        const wxPoint entry = popups.front()->GetScreenPosition() + wxPoint(box.x + 30, box.y + box.height / 2);
        // The outside point is on hip's row, above the row where the menu was opened, and 120
        // pixels right of the label's start.
        input.MouseMove(c.choose ? entry : screenOf(*hip, 120));
        test::settleFor(80);
        input.MouseClick();
        test::settleFor(200);
        EXPECT_TRUE(shownPopups(panel).empty()) << c.what;
        EXPECT_EQ(log, c.heard) << c.what;
        EXPECT_FALSE(tree->getHighlightFocusedItems()) << c.what;
        EXPECT_EQ(kneeRowColour("navigator-context-menu-closed-"), services.getControlBackgroundColour()) << c.what;
        // Idle processing is when wxWidgets carries out deferred deletions, so the closed popup
        // can go before the next menu is opened.
        wxTheApp->ProcessIdle();
    }

    // Over the empty space: the group visibility entries; choosing one
    // hides the group.
    rightClick(panel->ClientToScreen(wxPoint(150, 200)));
    const auto popups = shownPopups(panel);
    ASSERT_EQ(popups.size(), 1u);
    // Cameras is the only registered group, so it has index 0; its check mark shows that it is
    // currently visible.
    const KQMenuItem* groupEntry = popups.front()->getMenu()->getItemByIndex(0);
    ASSERT_NE(groupEntry, nullptr);
    EXPECT_EQ(groupEntry->getText(), "Cameras");
    EXPECT_TRUE(groupEntry->isChecked());
    const wxRect box = groupEntry->getBBox();
    input.MouseMove(popups.front()->GetScreenPosition() + wxPoint(box.x + 30, box.y + box.height / 2));
    test::settleFor(80);
    input.MouseClick();
    test::settleFor(200);
    // Cameras came first under the root as it was registered before the items were added; once
    // hidden it leaves only the two joints.
    EXPECT_EQ(groupOrder(), "hip knee ");
    wxTheApp->ProcessIdle();
}

// Without this instantiation neither TEST_P body would run; with it, both run once for each entry
// of kSchemes.
INSTANTIATE_TEST_SUITE_P(Schemes, NavigatorTreePaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

} // namespace navigator_tree_test
} // namespace wxUtils
