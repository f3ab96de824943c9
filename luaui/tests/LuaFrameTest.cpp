// kqlua::LuaFrame built from Lua: menus and items that run Lua functions,
// the status bar, panes from the stock window factories, UI paths, and the
// errors scripts can make.

#include "luaui/LuaUIStockFactories.h"
#include "luaui/tests/LuaUIFixture.h"

#include "database/Library.h"
#include "framework/app/VEKCommonApp.h"
#include "framework/layouts/KQAuiNotebook.h"
#include "framework/layouts/LayoutManager.h"

#include <wx/panel.h>
#include <wx/statusbr.h>

#include <filesystem>

#include <unistd.h>

namespace kqlua::testing {
namespace lua_frame_test {

/// Makes a panel for "Known" windows and a two-item menu for "Known" menus.
class KnownFactory : public LuaUIStockWindowFactory, public LuaUIStockMenuFactory {
public:
    // Answers false for a name other than "Known" and leaves `*window` alone. On a match the panel
    // is made as a child of `parent`, so the toolkit's parent owns it and the factory keeps no
    // pointer until it is told of the release.
    bool createStockWindow(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                           wxWindow** window) override
    {
        if (name != "Known")
            return false;
        // Without a table the flavour becomes empty. The stock test still expects "mint" after a
        // second pane "A" is asked for without `args`, so a refused duplicate must never get this
        // far.
        lastArgs = args.IsTable() ? args.GetByName(L"flavour").GetString() : L"";
        *window = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KnownPanel");
        return true;
    }
    // Hands a new menu to the caller and keeps no copy of the pointer. Its two entries exist so
    // that a test can recognise the menu by its labels.
    bool createStockMenu(const wxString& name, const LuaPlus::LuaObject&, wxMenu** menu) override
    {
        if (name != "Known")
            return false;
        *menu = new wxMenu;
        (*menu)->Append(5050, "first");
        (*menu)->Append(5051, "second");
        return true;
    }
    bool createStockMenuItems(const wxString&, const LuaPlus::LuaObject&, wxMenu*) override { return false; }
    // Only notes the address and deletes nothing. The tests compare these addresses later and do
    // not look behind them, since the menu may be gone by then.
    void releaseStockMenu(wxMenu* menu) override { released.push_back(menu); }
    void releaseStockWindow(wxWindow* window) override { releasedWindows.push_back(window); }

    std::wstring lastArgs;
    // Kept in order of release, one entry per call, so a menu released twice or too late shows up
    // in a comparison of the whole vector.
    std::vector<wxMenu*> released;
    std::vector<wxWindow*> releasedWindows;
};

using LuaFrameTest = LuaUIFixture;

// Follows menu items from a Lua declaration to a menu event and back into the Lua function. The
// functions append to the global table `chosen`, which shows both that they ran and in which
// order.
TEST_F(LuaFrameTest, MenusBuiltInLuaRunTheirFunctionsWhenChosen)
{
    makeFrame();
    run(LR"(
        chosen = {}
        function MainFrame:staticUI()
            local file = self:addMenu("&File")
            file:addItem("&New\tCtrl+N", function(frame) chosen[#chosen + 1] = "new " .. frame:getName() end, "help")
            file:addSeparator()
            local more = file:addSubMenu("&More")
            more:addItem("Deep", function() chosen[#chosen + 1] = "deep" end)
            ui_item = self:addMenu("&Edit"):addItem("&Undo", function() chosen[#chosen + 1] = "undo" end)
        end)");
    ASSERT_TRUE(frame->initStaticUI(L"staticUI"));
    // Labels keep their ampersands and shortcut text, while the paths used below drop them:
    // "&New\tCtrl+N" is reached as "MainFrame/File/New".
    EXPECT_EQ(menuTitles(), (std::vector<wxString>{"&File", "&Edit"}));
    EXPECT_EQ(itemLabels(frame->GetMenuBar()->GetMenu(0)), (std::vector<wxString>{"&New\tCtrl+N", "-", "&More"}));

    for (const char* path : {"MainFrame/File/New", "MainFrame/File/More/Deep", "MainFrame/Edit/Undo"})
        EXPECT_TRUE(choose(path)) << path;
    // The first function gets the frame as its argument, which is how "new MainFrame" comes about;
    // the other two ignore it.
    EXPECT_EQ(eval(L"table.concat(chosen, ',')"), L"new MainFrame,deep,undo");
    // Goes through a second variable for the same item object, and the label and name are read
    // through it as well.
    run(LR"(item = ui_item item:enable(false))");
    EXPECT_EQ(eval(L"item:isEnabled()"), L"false");
    EXPECT_EQ(eval(L"item:getLabel() .. '|' .. item:getName()"), L"&Undo|Undo");
    // `enable()` without an argument enables. Both globals are cleared so that no script variable
    // holds the item when the menus are built again.
    run(L"item:enable() item = nil ui_item = nil");
    // Asks the menu bar itself by item id, so the check does not rest on what the Lua object says
    // about its own state.
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(LuaUIPath("MainFrame/Edit/Undo").getNode()->itemId));

    // Building the static UI again replaces the menus and their items.
    ASSERT_TRUE(frame->initStaticUI(L"staticUI"));
    // Two titles, not four: the old menus are gone instead of the new ones being added behind
    // them.
    EXPECT_EQ(menuTitles().size(), 2u);
    EXPECT_TRUE(choose("MainFrame/Edit/Undo"));
    // `chosen` belongs to the Lua state and outlives the menus: three entries from the first round
    // and one from the rebuilt "Undo".
    EXPECT_EQ(eval(L"#chosen"), L"4");
}

// Resolves the same kind of path for a frame, a menu, an item and a pane. A pane sits directly
// below the frame, with no part for the side it docks on, and names are matched with their case.
TEST_F(LuaFrameTest, PathsNameFramesMenusItemsAndPanes)
{
    makeFrame();
    run(LR"(function MainFrame:staticUI() self:addMenu("&File"):addItem("&Open", function() end) end
            function MainFrame:layoutUI() self:addPane{ name = "Notes", side = "bottom" } end)");
    ASSERT_TRUE(frame->initStaticUI(L"staticUI"));
    ASSERT_TRUE(frame->initLayoutUI(L"layoutUI"));
    const struct {
        const char* path;
        bool valid;
        const char* name;
    } cases[] = {
        {"MainFrame", true, "MainFrame"},
        {"MainFrame/File", true, "File"},
        {"MainFrame/File/Open", true, "Open"},
        {"MainFrame/Notes", true, "Notes"},
        {"MainFrame/file", false, ""},
        {"MainFrame/File/Open/x", false, ""},
        {"Other", false, ""},
        {"", false, ""},
    };
    lua_State* L = lua->GetCState();
    for (const auto& c : cases) {
        const LuaUIPath path(c.path);
        EXPECT_EQ(path.isValid(), c.valid) << c.path;
        // Must push exactly one value even for an invalid path, because `lua_setglobal` pops one.
        path.pushLuaObject(L);
        lua_setglobal(L, "found");
        // For an invalid path `found` has to be nil: the `and` then yields nil and the text "nil",
        // whereas false would give "false".
        EXPECT_EQ(eval(L"found and found:getName()"), c.valid ? wxString(c.name).ToStdWstring() : L"nil") << c.path;
    }
    // The way back: a node found by its path names that same path.
    EXPECT_EQ(LuaUIPath("MainFrame/Notes").getNode()->getPath(), "MainFrame/Notes");
    run(L"found = nil");
}

// Lua counts status fields from 1 and the toolkit from 0, so text set for field 2 is read back
// from field 1 here. Without a number the text goes to the first field.
TEST_F(LuaFrameTest, StatusBarFieldsAndTextFromLua)
{
    makeFrame();
    run(LR"(function MainFrame:staticUI() self:setStatusFields(2) end
            function MainFrame:updateUI() self:setStatusText("left") self:setStatusText("right", 2) end)");
    ASSERT_TRUE(frame->initStaticUI(L"staticUI"));
    static_cast<KQX::LuaFrame*>(frame)->updateUI(L"updateUI"); // as the core refreshes it
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 2);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "left");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "right");
    run(L"frame = nil");
    lua_State* L = lua->GetCState();
    // Leaves the frame's Lua object on the stack for `lua_setglobal` to take, which gives the
    // script a variable for a frame made in C++.
    LuaClassManager::getInstance().pushObject(L, *frame);
    lua_setglobal(L, "frame");
    EXPECT_EQ(eval(L"frame:getStatusText(2)"), L"right");
    // `pcall` answers false and the message; `select(2, ...)` keeps the message. Field 3 lies just
    // past the two that `staticUI` set up.
    EXPECT_NE(eval(L"select(2, pcall(frame.setStatusText, frame, 'x', 3))").find(L"no such status field"),
              std::wstring::npos);
    run(L"frame = nil");
}

// Takes a stock pane and a stock menu through their whole life: made by the factory, hidden and
// shown, released on a rebuild, and released again when the frame is deleted.
TEST_F(LuaFrameTest, StockFactoriesMakePanesAndMenusAndUnknownNamesAnswerFalse)
{
    makeFrame();
    KnownFactory factory;
    // The manager gets the address of a local object, so the factory has to be removed again
    // before this function ends, and only after the frame has released what it made.
    LuaUIManager::getInstance().addStockWindowFactory(&factory);
    LuaUIManager::getInstance().addStockMenuFactory(&factory);
    run(LR"(function MainFrame:staticUI()
                local file = self:addMenu("File")
                madeMenu = file:addStockMenu("Recent", "Known")
                unknownMenu = file:addStockMenu("Nothing", "Unknown")
            end
            function MainFrame:layoutUI()
                known = self:addPane{ name = "A", stock = "Known", args = { flavour = "mint" } }
                unknown = self:addPane{ name = "B", stock = "XSceneExplorer" }
                twice = self:addPane{ name = "A", stock = "Known" }
            end)");
    ASSERT_TRUE(frame->initStaticUI(L"staticUI"));
    ASSERT_TRUE(frame->initLayoutUI(L"layoutUI"));
    EXPECT_EQ(eval(L"madeMenu") + eval(L"unknownMenu"), L"truefalse");
    // "B" fails because the factory does not know its stock name, and the second "A" because that
    // pane name is already taken.
    EXPECT_EQ(eval(L"known") + eval(L"unknown") + eval(L"twice"), L"truefalsefalse");
    EXPECT_EQ(factory.lastArgs, L"mint");
    LuaUINode* pane = LuaUIPath("MainFrame/A").getNode();
    ASSERT_NE(pane, nullptr);
    // The node holds the factory's own panel, not a wrapper around it.
    EXPECT_EQ(pane->window->GetName(), "KnownPanel");
    // A pane is a registered window, a tab of a notebook docked in the layout area.
    VEK::LayoutManager& layouts = *frame->getLayoutManager();
    EXPECT_EQ(layouts.getWindow("A"), pane->window);
    EXPECT_TRUE(layouts.isWindowShown("A"));
    EXPECT_FALSE(layouts.isWindowFloating("A"));
    ASSERT_NE(dynamic_cast<VEK::KQAuiNotebook*>(pane->window->GetParent()), nullptr);
    // The chain is panel, notebook, layout area; a docked pane has no frame of its own in between.
    EXPECT_EQ(pane->window->GetParent()->GetParent(), frame->getLayoutArea());
    // A pane that could not be made leaves no node behind, so its path stays unknown.
    EXPECT_FALSE(LuaUIPath("MainFrame/B").isValid());
    // Fetched before the rebuild, since afterwards the same path leads to a different menu.
    wxMenu* recent = LuaUIPath("MainFrame/File/Recent").getNode()->menu;
    EXPECT_EQ(itemLabels(recent), (std::vector<wxString>{"first", "second"}));
    // Rebuilding the menus lets the factory release its menu before it goes.
    EXPECT_TRUE(factory.released.empty());
    ASSERT_TRUE(frame->initStaticUI(L"staticUI"));
    EXPECT_EQ(factory.released, std::vector<wxMenu*>{recent});

    EXPECT_TRUE(frame->showPane("A", false));
    // Hiding keeps the window and its node; only the shown state changes, so `pane` can still be
    // used here.
    EXPECT_FALSE(pane->window->IsShown());
    EXPECT_FALSE(layouts.isWindowShown("A"));
    EXPECT_TRUE(frame->showPane("A", true));
    EXPECT_TRUE(layouts.isWindowShown("A"));
    EXPECT_FALSE(layouts.isWindowFloating("A")); // shown again, it docks where it was
    EXPECT_TRUE(frame->showPane("A", false));
    // Copied because `clearLayoutUI` removes the pane, after which `pane` may no longer be read.
    wxWindow* const paneWindow = pane->window;
    frame->clearLayoutUI(); // the factory lets go of its window first
    // The pane is hidden at this moment and its window is released all the same.
    EXPECT_EQ(factory.releasedWindows, std::vector<wxWindow*>{paneWindow});
    EXPECT_TRUE(layouts.getWindows().empty());
    EXPECT_FALSE(LuaUIPath("MainFrame/A").isValid());

    // The menu from the second `initStaticUI`. It is looked up while the frame exists, because the
    // path no longer resolves once the frame is deleted.
    wxMenu* rebuilt = LuaUIPath("MainFrame/File/Recent").getNode()->menu;
    delete frame;
    // The fixture's destructor deletes `frame` too; null makes that a no-op.
    frame = nullptr;
    EXPECT_EQ(factory.released, (std::vector<wxMenu*>{recent, rebuilt}));

    LuaUIManager::getInstance().removeStockWindowFactory(&factory);
    LuaUIManager::getInstance().removeStockMenuFactory(&factory);
    wxWindow* made = nullptr;
    // With the factory gone even "Known" is an unknown name, and the output pointer keeps its
    // null.
    EXPECT_FALSE(LuaUIManager::getInstance().createStockWindow("Known", LuaPlus::LuaObject(), nullptr, &made));
    EXPECT_EQ(made, nullptr);
}

// Starts the same script twice over one layout folder to see which side decides whether a pane is
// shown: the script at the first start, the saved layout at the second.
TEST_F(LuaFrameTest, PanesStayAsTheCurrentLayoutHasThemAndStockMenusJoinTheMenuBar)
{
    KnownFactory factory;
    LuaUIManager::getInstance().addStockWindowFactory(&factory);
    LuaUIManager::getInstance().addStockMenuFactory(&factory);
    // `addStockMenu` is called on the frame here, so the menu lands in the menu bar and not inside
    // another menu.
    run(LR"(function MainFrame:staticUI()
                self:addMenu("&File")
                window = self:addStockMenu("&Window", "Known")
                nothing = self:addStockMenu("&Nothing", "Unknown")
            end
            function MainFrame:layoutUI()
                self:addPane{ name = "A", stock = "Known" }
                self:addPane{ name = "B", stock = "Known", shown = false }
                self:addPane{ name = "C", stock = "Known", side = "right" }
            end)");
    db::initLibrary(nullptr, L"kalvora", L"3.0.0.1"); // layout files are database files
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("luaframe-layouts-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    /// A frame over the layouts of `dir`, as the program makes it at a start.
    const auto start = [&] {
        frame = new LuaFrame(nullptr, "MainFrame", wxString(dir.string()) + "/");
        EXPECT_TRUE(frame->create(nullptr, wxID_ANY, "Test frame", wxDefaultPosition, wxSize(640, 480),
                                  wxDEFAULT_FRAME_STYLE, "MainFrame"));
        // Comes before `initLayoutUI`, so that the current layout is known when the panes are made
        // and can overrule their `shown` and `side`.
        frame->getLayoutManager()->loadLayouts();
        EXPECT_TRUE(frame->initStaticUI(L"staticUI"));
        EXPECT_TRUE(frame->initLayoutUI(L"layoutUI"));
        // Belongs to the frame and ends with it, which is why `layouts` is assigned anew after the
        // second start.
        return frame->getLayoutManager();
    };
    VEK::LayoutManager* layouts = start();
    EXPECT_EQ(eval(L"window") + eval(L"nothing"), L"truefalse");
    // The unknown stock name adds no empty "&Nothing" menu.
    EXPECT_EQ(menuTitles(), (std::vector<wxString>{"&File", "&Window"}));
    EXPECT_EQ(itemLabels(frame->GetMenuBar()->GetMenu(1)), (std::vector<wxString>{"first", "second"}));
    // Without a current layout the panes dock as asked, "B" stays hidden.
    EXPECT_TRUE(layouts->isWindowShown("A"));
    EXPECT_FALSE(layouts->isWindowShown("B"));
    EXPECT_TRUE(layouts->isWindowShown("C"));
    // The user hides "A" and shows "B" under a layout of their own; at the
    // next start the layout's state wins over what the script asks.
    ASSERT_EQ(layouts->saveNewLayout("Mine", false), "Mine");
    // The switch comes first so that the changes below are made under "Mine".
    ASSERT_TRUE(layouts->switchToLayout("Mine", false));
    EXPECT_TRUE(frame->showPane("A", false));
    EXPECT_TRUE(frame->showPane("B", true));
    // Has to happen before the frame is deleted: the next frame learns of the changes from the
    // folder.
    EXPECT_TRUE(layouts->saveCurrentLayout());
    delete frame;
    // The Lua functions are still defined, so the script asks for exactly the same panes as
    // before.
    layouts = start();
    EXPECT_EQ(layouts->getCurrentLayout(), "Mine");
    // "A" and "B" are now the reverse of what the script asks. "C" was not touched and is shown
    // either way.
    EXPECT_FALSE(layouts->isWindowShown("A"));
    EXPECT_TRUE(layouts->isWindowShown("B"));
    EXPECT_TRUE(layouts->isWindowShown("C"));
    delete frame;
    frame = nullptr;
    std::filesystem::remove_all(dir);
    db::initLibrary(nullptr, L"", L"");
    // Removed after the frame, whose deletion still calls the factory to release windows and
    // menus.
    LuaUIManager::getInstance().removeStockWindowFactory(&factory);
    LuaUIManager::getInstance().removeStockMenuFactory(&factory);
}

// Errors raised inside functions that the frame calls go to `_ALERT`, while wrong use of an
// object's method raises an error in the script that made the call.
TEST_F(LuaFrameTest, ScriptErrorsAreReportedAndStaleObjectsRefused)
{
    makeFrame();
    run(LR"(function MainFrame:staticUI()
                keptItem = self:addMenu("File"):addItem("Fail", function() error("menu broke") end)
            end
            function MainFrame:layoutUI() error("layout broke") end)");
    // Succeeds because `addItem` only stores the failing function; its error comes when the item
    // is chosen.
    EXPECT_TRUE(frame->initStaticUI(L"staticUI"));
    EXPECT_FALSE(frame->initLayoutUI(L"layoutUI"));
    EXPECT_TRUE(frame->runUIFunction(L"noSuchFunction")); // a frame without that part
    EXPECT_TRUE(choose("MainFrame/File/Fail"));           // handled: the error is reported
    // One alert from `layoutUI` and one from the item, in that order. The missing function adds
    // none.
    EXPECT_EQ(eval(L"#alerts"), L"2");
    EXPECT_NE(eval(L"alerts[1]").find(L"layout broke"), std::wstring::npos);
    EXPECT_NE(eval(L"alerts[2]").find(L"menu broke"), std::wstring::npos);

    // Argument errors reach the calling script.
    EXPECT_NE(eval(L"select(2, pcall(keptItem.enable))").find(L"menu item method"), std::wstring::npos);
    // Rebuilding the menus removes the item: its Lua object goes stale.
    ASSERT_TRUE(frame->initStaticUI(L"noSuchFunction"));
    // The missing `staticUI` counts as success and still clears the old menus. `keptItem` outlives
    // its item, and its methods raise an error instead of reaching a deleted menu entry.
    EXPECT_NE(eval(L"select(2, pcall(keptItem.getLabel, keptItem))").find(L"removed"), std::wstring::npos);
    run(L"keptItem = nil");
}

/// Counts the main-frame closings it is told of.
class ClosingApp : public VEK::VEKCommonApp {
public:
    void onMainFrameClosing() override { ++closings; }
    int closings = 0;
};

// `Close` tells the application at once but only queues the frame for deletion; the frame and its
// path last until idle processing.
TEST_F(LuaFrameTest, ClosingTellsTheApplicationThenDestroysTheFrame)
{
    // The toolkit keeps its own application object: a second one takes its
    // place while it is made and unmade.
    wxAppConsole* const toolkitApp = wxApp::GetInstance();
    {
        ClosingApp app;
        // Puts the toolkit's object back at once, so that `wxTheApp` below is the application that
        // the test program runs on.
        wxApp::SetInstance(toolkitApp);
        frame = new LuaFrame(&app, "MainFrame");
        ASSERT_TRUE(frame->create(nullptr, wxID_ANY, "Closing", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                                  "MainFrame"));
        EXPECT_TRUE(LuaUIPath("MainFrame").isValid());
        // Forced, so a close handler cannot veto it.
        frame->Close(true);
        EXPECT_EQ(app.closings, 1);
        // Still a valid pointer here: the frame waits in the toolkit's list of pending deletions.
        EXPECT_TRUE(wxPendingDelete.Member(frame));
        wxTheApp->ProcessIdle(); // deletes it
        frame = nullptr;
        EXPECT_FALSE(LuaUIPath("MainFrame").isValid());
    }
    // Needed a second time because destroying `app` changes the toolkit's current application
    // again.
    wxApp::SetInstance(toolkitApp);
}

} // namespace lua_frame_test
} // namespace kqlua::testing
