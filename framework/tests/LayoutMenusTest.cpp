// The layout manager's menus, the manage-layouts dialog and the splitter
// synchroniser, on real windows: what the user sees checked, enabled and
// locked, and what choosing and clicking does.
#include "database/Library.h"
#include "framework/frames/NativeMenuMirror.h"
#include "framework/frames/VEKLayoutMenu.h"
#include "framework/frames/VEKWindowMenu.h"
#include "framework/layouts/KQSplitterLayoutSynchroniser.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/layouts/ManageLayoutsDialog.h"
#include "framework/layouts/WindowMenu.h"
#include "framework/tests/FrameworkFixture.h"
#include "platform/luaplus/LuaState.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/list/KQListControl.h"
#include "widgets/list/KQListItem.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace VEK::testing {
namespace layout_menus_test {

namespace fs = std::filesystem;

/// Answers every message box with `answer` and counts them.
class CountingSink : public wxUtils::MessageBoxSink {
public:
    // Returns at once instead of opening a dialog, so a handler that waits for the user's answer
    // runs to its end inside the test.
    int show(const wxUtils::MessageBoxRequest& request) override
    {
        ++shown;
        texts.push_back(request.text);
        return answer;
    }
    // Read at each request, so a test can change it between two clicks and keep the same sink
    // installed.
    int answer = wxYES;
    int shown = 0;
    // One entry for each request, in order, so back() is the wording of the latest question.
    std::vector<wxString> texts;
};

// Puts a layout manager on a shown frame with three visible windows and lets it store its files
// below the fixture's folder. The dialog fixture further down builds on the same state.
class LayoutMenusTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the logger and the folder used below belong to it.
        FrameworkTest::SetUp();
        db::initLibrary(&logger(), L"kalvora", L"3.0.0.1");
        frame = new wxFrame(nullptr, wxID_ANY, "layouts", wxPoint(0, 0), wxSize(900, 700));
        area = new wxWindow(frame, wxID_ANY);
        frame->Show();
        layouts = std::make_unique<LayoutManager>(wxString((folder / "layouts").string()) + "/");
        layouts->init(area);
        // Added in an order that is not alphabetical, so the tests can tell that the menus list
        // Log, Scene, Scripts by name and not by time of adding.
        for (const char* name : {"Scene", "Log", "Scripts"}) {
            // The windows are children of `area`, which is a child of the frame, so wxWidgets
            // deletes them with their parent and the test holds no pointer to free.
            auto* window = new wxWindow(area, wxID_ANY);
            layouts->addWindow(window, name);
            layouts->showWindow(name, true);
        }
        settle();
    }
    void TearDown() override
    {
        // The order counts here: recording stops, the windows are taken out, and the manager is
        // destroyed while the frame and `area` it was given still exist.
        layouts->stopRecordingLayoutChanges();
        for (const wxString& name : layouts->getWindows())
            layouts->removeWindow(layouts->getWindow(name));
        layouts.reset();
        // Destroy() on a top-level window only queues it for deletion. The idle pass on the next
        // line deletes it, so the frame does not linger into the next test.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        // The library was given this fixture's logger in SetUp. It is set back to null before the
        // base class tears down.
        db::initLibrary(nullptr, L"", L"");
        FrameworkTest::TearDown();
    }
    static void settle()
    {
        // Handling one event can post another, so a single pass may not be enough. The argument
        // true makes a nested call return quietly instead of raising an assertion.
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
    /// Three layouts, "Beta" current and changed, "Gamma" locked.
    void makeLayouts()
    {
        // The returned names are compared with the requested ones because later lookups go by
        // these exact names. A failing ASSERT leaves only this helper, and the calling test goes
        // on.
        ASSERT_EQ(layouts->saveNewLayout("Alpha", false), "Alpha");
        ASSERT_EQ(layouts->saveNewLayout("Beta", false), "Beta");
        ASSERT_EQ(layouts->saveNewLayout("Gamma", true), "Gamma");
        ASSERT_TRUE(layouts->switchToLayout("Beta", false));
    }
    /// Chooses an item as the menu does: the check mark toggles first.
    static void choose(wxUtils::KQMenu& menu, const wxString& text)
    {
        // The search goes into sub menus too: "Scripts" is found this way inside "Views".
        wxUtils::KQMenuItem* item = menu.findItemByText(text, true);
        ASSERT_NE(item, nullptr) << text;
        if (item->isCheckedItem())
            item->toggleChecked();
        // The choice goes to the menu that holds the item. For a nested item that is the sub menu
        // and not the `menu` passed in.
        item->getOwningMenu()->onItemSelected(item);
    }

    // Raw pointer: the frame is given up through Destroy() in TearDown, never with delete.
    wxFrame* frame = nullptr;
    wxWindow* area = nullptr;
    // Reset by hand in TearDown and not left to the destructor, because it must go before the
    // frame does.
    std::unique_ptr<LayoutManager> layouts;
};

TEST_F(LayoutMenusTest, TheLayoutMenuChecksOnlyTheCurrentLayoutAndLocksTheLockedOnes)
{
    makeLayouts();
    LayoutMenu menu(layouts.get());
    // The items are made when the menu opens, so a test has to call this before it looks at any of
    // them.
    menu.onPoppedUp();
    ASSERT_EQ(menu.getItemCount(), 3);
    const struct {
        const char* name;
        bool checked;
        bool lock;
    } rows[] = {{"Alpha", false, false}, {"Beta", true, false}, {"Gamma", false, true}};
    // The row number is also the menu position, as Alpha, Beta, Gamma is the name order.
    for (int i = 0; i < 3; ++i) {
        const wxUtils::KQMenuItem* item = menu.getItemByIndex(i);
        EXPECT_EQ(item->getText(), rows[i].name);
        EXPECT_EQ(item->isChecked(), rows[i].checked) << rows[i].name;
        // The lock is a picture at the right edge. The text stays the bare layout name, so finding
        // an item by text works for locked layouts too.
        EXPECT_EQ(item->getRightAlignedBitmap() != nullptr, rows[i].lock) << rows[i].name;
    }
    choose(menu, "Gamma");
    EXPECT_EQ(layouts->getCurrentLayout(), "Gamma");
    // Opening the menu again brings the check marks in line with the manager: the mark has moved
    // from "Beta" to "Gamma".
    menu.onPoppedUp();
    EXPECT_TRUE(menu.findItemByText("Gamma", false)->isChecked());
    EXPECT_FALSE(menu.findItemByText("Beta", false)->isChecked());
}

TEST_F(LayoutMenusTest, ACheckedWindowItemHidesTheWindowAndAgainFloatsIt)
{
    WindowMenu menu(layouts.get());
    menu.onPoppedUp();
    ASSERT_EQ(menu.getItemCount(), 3);
    EXPECT_TRUE(menu.findItemByText("Log", false)->isChecked());
    // The same item works both ways by the window's present state: "Log" is shown, so this choice
    // hides it, and the next one brings it back as a floating window.
    choose(menu, "Log");
    EXPECT_FALSE(layouts->isWindowShown("Log"));
    menu.onPoppedUp();
    EXPECT_FALSE(menu.findItemByText("Log", false)->isChecked());
    choose(menu, "Log");
    EXPECT_TRUE(layouts->isWindowShown("Log"));
    EXPECT_TRUE(layouts->isWindowFloating("Log"));
}

TEST_F(LayoutMenusTest, WindowMenuDescriptionsBuildSubMenusDirectItemsAndAdditional)
{
    LuaPlus::LuaState& lua = *scripts().getLuaState();
    auto description = [&](const std::string& code) {
        // The code is Lua source for a value. Running it as an assignment and reading the global
        // back gives the menu the same kind of object a script would hand over.
        run("description = " + code);
        return lua.GetGlobals().GetByName(L"description");
    };
    /// The menu as text: items by text, sub menus as "Title[...]", separators "-".
    std::function<std::string(const wxUtils::KQMenu&)> shape = [&](const wxUtils::KQMenu& menu) {
        // The function calls itself for sub menus, which is why it is held in a std::function: a
        // lambda declared with auto could not name itself.
        std::string text;
        for (const wxUtils::KQMenuItem* item : menu.getMenuItems()) {
            // The comma goes before every entry but the first, separators included, so Log and
            // Scripts in "Views" followed by Additional read
            // "Views[Log*,Scripts],-,Additional[Scene*]".
            if (!text.empty())
                text += ",";
            if (item->isSeparator())
                text += "-";
            else if (item->isSubMenu())
                text += item->getText().utf8_string() + "[" + shape(*item->getSubMenu()) + "]";
            else
                text += item->getText().utf8_string() + (item->isChecked() ? "*" : "");
        }
        return text;
    };
    // One hidden window makes the difference visible: "Scripts" appears without the star in every
    // expected text below.
    layouts->showWindow("Scripts", false);
    // Windows the description leaves out are gathered in "Additional" behind a separator. With Log
    // and Scripts named, Scene is left over; with all three named, neither the separator nor
    // "Additional" appears. An empty table names none, so all three land there, while nil gives a
    // plain list.
    const struct {
        const char* lua;
        const char* menu;
    } cases[] = {
        {R"({"Views", {"Log", "Scripts"}})", "Views[Log*,Scripts],-,Additional[Scene*]"},
        {R"({"", {"Log", "Scripts"}})", "Log*,Scripts,-,Additional[Scene*]"},
        {R"({"Log", "Scripts"})", "Log*,Scripts,-,Additional[Scene*]"},
        {R"({{"Scene", "Log"}, {"More", {"Scripts"}}})", "Scene*,Log*,More[Scripts]"},
        {R"({"Scene", "Log", "Scripts", ""})", "Scene*,Log*,Scripts"},
        {"nil", "Log*,Scene*,Scripts"}, // no description: every window, registry order
        {"{}", "-,Additional[Log*,Scene*,Scripts]"},
    };
    for (const auto& c : cases) {
        VEKWindowMenu menu(layouts.get(), nullptr, description(c.lua));
        // Fills the menu without opening it.
        menu.refresh();
        EXPECT_EQ(shape(menu), c.menu) << c.lua;
    }
    // A sub menu's item shows and hides its window.
    VEKWindowMenu menu(layouts.get(), nullptr, description(R"({"Views", {"Log", "Scripts"}})"));
    // "Scripts" is still hidden from above, so choosing it must show it.
    menu.refresh();
    choose(menu, "Scripts");
    EXPECT_TRUE(layouts->isWindowShown("Scripts"));
}

// The Window and Layout menus are built anew at every opening. Fresh ids at
// each build climbed into the Lua menus' fixed ids (20000 up) after some
// 1,600 openings, and a Window item then ran a Lua item as well: every
// build takes the same ids again, which nothing else is given.
TEST_F(LayoutMenusTest, RebuiltMenusTakeTheSameIdsAgainWhichNoOtherItemIsGiven)
{
    // Gives the layout menu three entries in front of its commands, which the counts and the
    // iterator arithmetic below rely on.
    makeLayouts();
    LuaPlus::LuaState& lua = *scripts().getLuaState();
    run(R"(description = {"Views", {"Log"}})");
    VEKWindowMenu windows(layouts.get(), nullptr, lua.GetGlobals().GetByName(L"description"));
    VEKLayoutMenu layoutMenu(layouts.get(), nullptr);
    std::function<void(const wxUtils::KQMenu&, std::vector<int>&)> collect = [&](const wxUtils::KQMenu& menu,
                                                                                   std::vector<int>& ids) {
        // Depth first: a sub menu's own id comes before those of its items. Separators are passed
        // over, so the counts below cover only entries that can be told apart by id.
        for (const wxUtils::KQMenuItem* item : menu.getMenuItems())
            if (!item->isSeparator()) {
                ids.push_back(item->getID());
                if (item->isSubMenu())
                    collect(*item->getSubMenu(), ids);
            }
    };
    // Opens the menu before collecting, so the ids are those of a fresh build and not of an
    // earlier one.
    const auto idsOf = [&](wxUtils::KQMenu& menu) {
        menu.onPoppedUp();
        std::vector<int> ids;
        collect(menu, ids);
        return ids;
    };
    const std::vector<int> first = idsOf(windows);
    const std::vector<int> firstLayouts = idsOf(layoutMenu);
    ASSERT_EQ(first.size(), 5u); // Views, Log, Additional, Scene, Scripts
    // Three layouts and seven commands. The menu also has four separators, which collect() leaves
    // out.
    ASSERT_EQ(firstLayouts.size(), 3u + 7u);

    // wxNewId() counts up by one at each call. If any of the openings below drew from that
    // counter, the next value would be higher than counted + 1.
    const int counted = wxNewId();
    for (int opening = 0; opening < 2000; ++opening) {
        windows.onPoppedUp();
        layoutMenu.onPoppedUp();
    }
    EXPECT_EQ(wxNewId(), counted + 1) << "the openings drew no counted ids";
    // The order is compared along with the values: each entry must get back its own id, not merely
    // one from the same set.
    EXPECT_EQ(idsOf(windows), first);
    EXPECT_EQ(idsOf(layoutMenu), firstLayouts);

    // Five ids from the window menu and the first three of the layout menu, the layouts
    // themselves, should make eight different values. The seven commands stay out of this set and
    // so out of the checks below.
    std::set<int> distinct(first.begin(), first.end());
    distinct.insert(firstLayouts.begin(), firstLayouts.begin() + 3);
    EXPECT_EQ(distinct.size(), first.size() + 3) << "no id is given twice";
    // The ids the toolkit gives to other windows and items never meet them;
    // fixed and counted ids are positive.
    std::vector<wxWindowID> others;
    // All 200 ids are drawn and held before any is given back. Releasing each one at once could
    // let the toolkit hand out the same id again and again.
    for (int drawn = 0; drawn < 200; ++drawn)
        others.push_back(wxWindow::NewControlId());
    for (const wxWindowID other : others) {
        EXPECT_FALSE(distinct.contains(other)) << other;
        wxWindow::UnreserveControlId(other);
    }
    // The ids wxWidgets generates for controls are negative, and the rebuilt entries must lie on
    // that side of zero too.
    for (const int id : distinct)
        EXPECT_LT(id, 0) << id;
}

TEST_F(LayoutMenusTest, TheLayoutMenuCommandsFollowTheCurrentLayout)
{
    makeLayouts();
    VEKLayoutMenu menu(layouts.get(), nullptr);
    // Looks the item up by id at each call, so it reads the items as they are after the latest
    // refresh() and keeps no pointer across a rebuild.
    const auto enabled = [&](int id) { return menu.findItem(id, false)->isEnabled(); };
    menu.refresh();
    EXPECT_EQ(menu.getItemCount(), 3 + 11); // the layouts, 4 separators, 7 commands
    EXPECT_EQ(menu.getText(menu.getFullScreenId()), "&Full Screen");
    EXPECT_EQ(menu.getHotKey(menu.getFullScreenId()), "Shift+Alt+Enter");
    // Update and Revert only for a locked current layout with changes.
    const struct {
        const char* layout;
        bool change;
        bool updatable;
    } cases[] = {
        {"Beta", true, false},   // unlocked, even changed
        {"Gamma", false, false}, // locked, without changes
        {"Gamma", true, true},   // locked, changed
    };
    // The rows build on each other: "Gamma" is still current when the third row adds the change
    // that the second row went without.
    for (const auto& c : cases) {
        layouts->switchToLayout(c.layout, false);
        if (c.change)
            layouts->setFloatProperty("SplitSash", 0.25f);
        // Checks the starting state first, so that a wrong button state below cannot come from a
        // change that was never registered.
        ASSERT_EQ(layouts->hasLayoutChanged(c.layout), c.change) << c.layout;
        menu.refresh();
        EXPECT_EQ(enabled(menu.getUpdateLayoutId()), c.updatable) << c.layout << " changed " << c.change;
        EXPECT_EQ(enabled(menu.getRevertLayoutId()), c.updatable) << c.layout << " changed " << c.change;
    }
    // Its own commands do not switch layouts.
    menu.onItemSelected(menu.findItem(menu.getUndoId(), false));
    EXPECT_EQ(layouts->getCurrentLayout(), "Gamma");
    std::vector<wxAcceleratorEntry> keys;
    menu.onInitAccelerators(keys);
    // The fifth and last entry is the key for full screen, the same combination that getHotKey()
    // names in words above.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[4].GetKeyCode(), WXK_RETURN);
    EXPECT_EQ(keys[4].GetFlags(), wxACCEL_ALT | wxACCEL_SHIFT);
}

TEST_F(LayoutMenusTest, TheNativeMirrorShowsTheModelAndPassesChoicesOn)
{
    makeLayouts();
    // Both are held by pointer so that the end of the test can destroy the model while the mirror
    // is still alive.
    auto model = std::make_unique<VEKLayoutMenu>(layouts.get(), nullptr);
    auto native = std::make_unique<NativeMenuMirror>(model.get());
    // The current layout checked, the locked one said to be locked.
    const wxMenuItem* beta = native->FindItemByPosition(1);
    // Position 1, as the layouts stand in name order at the top of the menu. The label text is
    // compared without mnemonic and accelerator.
    EXPECT_EQ(beta->GetItemLabelText(), "Beta");
    EXPECT_TRUE(beta->IsChecked());
    EXPECT_EQ(native->FindItemByPosition(2)->GetItemLabelText(), "Gamma  (locked)");
    EXPECT_FALSE(native->FindItemByPosition(2)->IsChecked());
    // Mnemonics and the accelerators in the labels.
    EXPECT_EQ(native->FindItem(model->getUndoId())->GetItemLabel(), "&Undo\tCtrl+Shift+Z");
    EXPECT_EQ(native->FindItemByPosition(0)->GetItemLabel(), "&Alpha");
    // Returns true when the choice reached the model; the layout switch on the next line is its
    // effect.
    EXPECT_TRUE(native->choose(native->FindItemByPosition(2)->GetId()));
    EXPECT_EQ(layouts->getCurrentLayout(), "Gamma");
    // The mirror is brought up to date by refill(). Items are looked up by position again
    // afterwards instead of through pointers taken before it.
    native->refill();
    EXPECT_TRUE(native->FindItemByPosition(2)->IsChecked());
    // A window menu whose items change only their checks keeps its items.
    WindowMenu windows(layouts.get());
    NativeMenuMirror windowItems(&windows);
    // Taken before the choice, so that comparing it after refill() shows whether the item was kept
    // or replaced.
    const int logId = windowItems.FindItemByPosition(0)->GetId();
    ASSERT_EQ(windowItems.FindItemByPosition(0)->GetItemLabelText(), "Log");
    EXPECT_TRUE(windowItems.choose(logId)); // hides "Log"
    windowItems.refill();
    EXPECT_EQ(windowItems.FindItemByPosition(0)->GetId(), logId);
    EXPECT_FALSE(windowItems.FindItemByPosition(0)->IsChecked());
    EXPECT_TRUE(windowItems.choose(logId)); // shows it again
    EXPECT_TRUE(layouts->isWindowShown("Log"));
    windowItems.releaseModel();

    // The mirror has to let go of the model before the model is destroyed. Its native items
    // remain, but choosing one then returns false, as nothing is left to pass the choice to.
    native->releaseModel();
    model.reset();
    EXPECT_FALSE(native->choose(native->FindItemByPosition(0)->GetId()));
}

// Adds the open dialog to the base fixture, with Alpha, Beta and Gamma already saved when it is
// built.
class ManageLayoutsDialogTest : public LayoutMenusTest {
protected:
    void SetUp() override
    {
        LayoutMenusTest::SetUp();
        makeLayouts();
        dialog = new ManageLayoutsDialog(layouts.get(), frame, wxID_ANY, "Layouts");
        dialog->Show();
        settle();
    }
    void TearDown() override
    {
        // The dialog was given a bare pointer to the manager. It is destroyed, and the idle pass
        // run, before the base class resets that manager.
        dialog->Destroy();
        wxTheApp->ProcessIdle();
        LayoutMenusTest::TearDown();
    }
    wxUtils::KQListControl& list() { return *dialog->getList(); }
    // Column 1 tells whether the layout is active, column 2 holds the lock's check box and column
    // 3 tells of unsaved changes. Rows are found by name because their positions shift as layouts
    // come and go.
    wxString cell(const wxString& name, int column) { return list().getItemText(list().findItem(name), column); }
    void select(std::initializer_list<const char*> names)
    {
        wxUtils::KQListControl::Items items;
        for (const char* name : names)
            items.push_back(list().findItem(name));
        list().setSelection(items);
    }
    static void click(wxUtils::KQButton* button)
    {
        // The event goes straight to the button's handler and travels up to the dialog as a
        // command event. It does not look at whether the button is enabled, so the tests check
        // that separately.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    ManageLayoutsDialog* dialog = nullptr;
};

TEST_F(ManageLayoutsDialogTest, RowsShowActiveLockedAndUnsavedChangesInNameOrder)
{
    ASSERT_EQ(list().getItemCount(), 3);
    EXPECT_EQ(list().getItemTextByIndex(0), "Alpha");
    EXPECT_EQ(list().getItemTextByIndex(2), "Gamma");
    EXPECT_EQ(cell("Beta", 1), "Yes");
    EXPECT_EQ(cell("Alpha", 1), "-");
    // The lock is a check box and not a text, so it is read through the check state.
    EXPECT_TRUE(list().isItemChecked(list().findItem("Gamma"), 2));
    EXPECT_FALSE(list().isItemChecked(list().findItem("Beta"), 2));
    EXPECT_EQ(cell("Gamma", 3), "No");
    // A new layout appears in its place; a switch moves "Yes".
    layouts->saveNewLayout("Aardvark", false);
    // The test does not ask the dialog to refresh: the list follows the manager by itself, and
    // "Aardvark" sorts before "Alpha".
    EXPECT_EQ(list().getItemTextByIndex(0), "Aardvark");
    layouts->switchToLayout("Gamma", false);
    EXPECT_EQ(cell("Gamma", 1), "Yes");
    EXPECT_EQ(cell("Beta", 1), "-");
    // Ticking the lock locks the layout, unticking it unlocks it.
    using State = wxUtils::KQListControl::CheckState;
    // On, off and on again, so that locking is also tried on a layout that was unlocked through
    // the same box.
    for (const auto& [state, locked] : {std::pair{State::CheckStateChecked, true}, std::pair{State::CheckStateUnchecked, false},
                                        std::pair{State::CheckStateChecked, true}}) {
        list().setItemCheckState(list().findItem("Alpha"), 2, state);
        EXPECT_EQ(layouts->isLayoutLocked("Alpha"), locked);
    }
}

TEST_F(ManageLayoutsDialogTest, ButtonsFollowTheSelectionAndDeleteAsksOnceForAll)
{
    // Switch, Rename and Copy work on a single layout and go off with two rows selected. Delete
    // takes several.
    select({"Alpha", "Beta"});
    EXPECT_FALSE(dialog->getSwitchButton()->IsEnabled());
    EXPECT_FALSE(dialog->getRenameButton()->IsEnabled());
    EXPECT_FALSE(dialog->getCopyButton()->IsEnabled());
    EXPECT_TRUE(dialog->getDeleteButton()->IsEnabled());

    CountingSink sink;
    // Routes message boxes to the sink for as long as it lives. It is declared after the sink and
    // so is destroyed before it.
    const wxUtils::ScopedMessageBoxSink installed(sink);
    sink.answer = wxNO;
    click(dialog->getDeleteButton());
    // Answering No leaves all three layouts in place.
    EXPECT_EQ(layouts->getLayoutCount(), 3);
    // Selected again so that the second click starts from the same two rows whatever the first one
    // did to the selection.
    select({"Alpha", "Beta"});
    sink.answer = wxYES;
    click(dialog->getDeleteButton());
    // Two clicks, two questions: one question covers both selected layouts.
    EXPECT_EQ(sink.shown, 2);
    EXPECT_EQ(sink.texts.back(), "Are you sure you want to delete the selected layouts?");
    EXPECT_EQ(layouts->getLayouts(), (KQutils::Vector<wxString>{"Gamma"}));
    EXPECT_EQ(list().getItemCount(), 1);
    EXPECT_EQ(list().getSelectedItemText(), "Gamma"); // the first row alone

    // Update and Revert: only for a locked layout with changes.
    EXPECT_FALSE(dialog->getUpdateButton()->IsEnabled());
    // "Gamma" is locked but must also be current, because setFloatProperty() writes to the current
    // layout.
    layouts->switchToLayout("Gamma", false);
    layouts->setFloatProperty("SplitSash", 0.5f);
    // Brings the buttons in line with the property just set before their state is read.
    dialog->updateUI();
    EXPECT_TRUE(dialog->getUpdateButton()->IsEnabled());
    float sash = 0;
    click(dialog->getRevertButton());
    EXPECT_FALSE(layouts->hasLayoutChanged("Gamma"));
    EXPECT_FALSE(dialog->getRevertButton()->IsEnabled());
    // Holds both when the property is gone and when it has some other value; only the reverted 0.5
    // would fail.
    EXPECT_FALSE(layouts->getFloatProperty("SplitSash", sash) && sash == 0.5f) << "Revert takes the change back";
    // Update keeps the change as the layout's own.
    layouts->setFloatProperty("SplitSash", 0.5f);
    dialog->updateUI();
    click(dialog->getUpdateButton());
    EXPECT_FALSE(layouts->hasLayoutChanged("Gamma"));
    EXPECT_FALSE(dialog->getUpdateButton()->IsEnabled());
    ASSERT_TRUE(layouts->getFloatProperty("SplitSash", sash));
    // 0.5 has an exact binary form, so plain equality is enough here where other values would need
    // a tolerance.
    EXPECT_EQ(sash, 0.5f) << "Update keeps the change";
}

TEST_F(ManageLayoutsDialogTest, UpdateAndRevertStayOffForAnUnlockedLayoutWithChanges)
{
    // "Beta" is current since makeLayouts(), so the change lands in it.
    layouts->setFloatProperty("SplitSash", 0.5f);
    ASSERT_TRUE(layouts->hasLayoutChanged("Beta"));
    select({"Beta"});
    EXPECT_EQ(cell("Beta", 3), "Yes");
    EXPECT_FALSE(dialog->getUpdateButton()->IsEnabled());
    EXPECT_FALSE(dialog->getRevertButton()->IsEnabled());
    // Switch stays on although "Beta" is already the current layout: one selected row is enough.
    EXPECT_TRUE(dialog->getSwitchButton()->IsEnabled());
}

/// The in-place text field below `window`; null when none is open.
wxUtils::KQSimpleTextCtrl* findField(wxWindow* window)
{
    // The window itself is tested before its children, and the search stops at the first field it
    // meets, depth first.
    if (auto* field = dynamic_cast<wxUtils::KQSimpleTextCtrl*>(window))
        return field;
    for (wxWindow* child : window->GetChildren())
        if (wxUtils::KQSimpleTextCtrl* field = findField(child))
            return field;
    return nullptr;
}

TEST_F(ManageLayoutsDialogTest, RenamingInPlaceRefusesTakenAndEmptyNamesAndTakesItsOwn)
{
    CountingSink sink;
    sink.answer = wxOK;
    const wxUtils::ScopedMessageBoxSink installed(sink);
    const struct {
        const char* entered;
        bool accepted;
    } cases[] = {{"gamma", false}, {"Gamma", false}, {"", false}, {"Alpha", true}, {"First", true}};
    // The order matters. "gamma" is refused as taken although only "Gamma" exists, so case does
    // not count. "Alpha" is the layout's own name and changes nothing. "First" has to come last,
    // since no "Alpha" is left to select after it.
    for (const auto& c : cases) {
        select({"Alpha"});
        dialog->beginRename();
        wxUtils::KQSimpleTextCtrl* field = findField(&list());
        ASSERT_NE(field, nullptr) << c.entered;
        // Editing starts from the present name.
        EXPECT_EQ(field->getText(), "Alpha");
        field->setText(c.entered);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
        enter.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(enter);
        settle();
        // A refused name leaves the field open for another try, an accepted one closes it.
        EXPECT_EQ(list().isWidgetPoppedUp(), !c.accepted) << c.entered;
        if (!c.accepted) {
            // Closes the field a refusal left open, so that the next round starts with a new one
            // and the old name.
            list().dismissPopupWidget(false);
            settle();
        }
        EXPECT_EQ(layouts->getLayoutCount(), 3) << c.entered;
    }
    EXPECT_EQ(sink.shown, 3); // each refusal said why
    // The renamed layout moves to its new place in name order, between "Beta" and "Gamma".
    EXPECT_EQ(layouts->getLayouts(), (KQutils::Vector<wxString>{"Beta", "First", "Gamma"}));
    EXPECT_EQ(list().getItemTextByIndex(1), "First");
    // The layout's file goes along with the name: the new one exists and the old one is gone.
    EXPECT_TRUE(fs::exists(folder / "layouts/First.xml"));
    EXPECT_FALSE(fs::exists(folder / "layouts/Alpha.xml"));
}

TEST_F(LayoutMenusTest, TheSplitterTakesItsLayoutsValuesAndStoresTheSashItMoves)
{
    // Both layouts are saved before a synchroniser exists, so neither holds a value for the
    // splitter yet.
    ASSERT_EQ(layouts->saveNewLayout("Open", false), "Open");
    ASSERT_EQ(layouts->saveNewLayout("Fixed", true), "Fixed");
    layouts->switchToLayout("Open", false);
    auto* splitter = new wxUtils::KQSplitter(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    auto* left = new wxWindow(splitter, wxID_ANY);
    auto* right = new wxWindow(splitter, wxID_ANY);
    splitter->splitVertically(left, right, wxUtils::SASH_RELATIVE, 0.5f);
    splitter->setCollapsableSplitter(true);
    // Collapsed and at 0.5 on purpose, so that the default of 0.3 and the expanded state checked
    // below can only come from the synchroniser.
    splitter->setCollapsed(true, true);
    {
        // Lives in its own block so that it is gone before the splitter is destroyed.
        KQSplitterLayoutSynchroniser synchroniser(layouts.get(), "Split", splitter, 0.3f);
        // No stored values: the default sash, expanded.
        EXPECT_FLOAT_EQ(splitter->getSashValue(), 0.3f);
        EXPECT_FALSE(splitter->isCollapsed());
        EXPECT_EQ(synchroniser.getSashPropertyName(), "SplitSash");

        // The user moves the sash under the unlocked layout: written at once.
        const auto moveSash = [&](float value) {
            // Setting the value stands in for the drag, and the event after it is sent by hand as
            // the news that the sash has moved. ProcessEvent() returns after the handlers have
            // run, so the result can be checked at once.
            splitter->setSashValue(value, true);
            wxUtils::KQSplitterEvent moved(wxUtils::wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED, splitter);
            splitter->GetEventHandler()->ProcessEvent(moved);
        };
        moveSash(0.6f);
        float stored = 0;
        EXPECT_TRUE(layouts->getFloatProperty("SplitSash", stored));
        EXPECT_FLOAT_EQ(stored, 0.6f);
        // Already saved to the layout's file, so nothing counts as unsaved.
        EXPECT_FALSE(layouts->hasLayoutChanged("Open"));
        EXPECT_NE(readFile(folder / "layouts/Open.xml").find("SplitSash"), std::string::npos);

        // Under the locked layout: in memory only, shown as unsaved changes.
        layouts->switchToLayout("Fixed", false);
        // "Fixed" has no value of its own and falls back to the default, not to the 0.6 left by
        // "Open".
        EXPECT_FLOAT_EQ(splitter->getSashValue(), 0.3f);
        moveSash(0.8f);
        EXPECT_TRUE(layouts->hasLayoutChanged("Fixed"));
        EXPECT_EQ(readFile(folder / "layouts/Fixed.xml").find("SplitSash"), std::string::npos);
        // Collapsing is stored the same way; a switch applies each layout's values.
        splitter->setCollapsed(true, true);
        bool collapsed = false;
        EXPECT_TRUE(layouts->getBoolProperty("SplitCollapse", collapsed));
        EXPECT_TRUE(collapsed);
        layouts->switchToLayout("Open", false);
        // Back to the value stored for "Open"; the 0.8 and the collapse made under "Fixed" do not
        // carry over.
        EXPECT_FLOAT_EQ(splitter->getSashValue(), 0.6f);
        EXPECT_FALSE(splitter->isCollapsed());
    }
    // Gone: the splitter's events reach no synchroniser.
    splitter->setCollapsed(false, true);
    splitter->Destroy();
}

} // namespace layout_menus_test
} // namespace VEK::testing
