// The program's layout scripts (scripts/Layout) build the main window's
// menus, and each item calls the program function it names. The program's
// `app` functions are recorded here.

#include "luaui/LuaScripts.h"
#include "luaui/LuaUIPath.h"
#include "luaui/tests/LuaUIFixture.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <filesystem>

namespace kqlua::testing {
namespace layout_scripts_test {

namespace fs = std::filesystem;

/// uiNode(path): the Lua object of the element the path names, or nil.
int uiNode(lua_State* L)
{
    LuaUIPath(wxString::FromUTF8(luaL_checkstring(L, 1))).pushLuaObject(L);
    return 1;
}

class LayoutScriptsTest : public LuaUIFixture {
protected:
    LayoutScriptsTest()
    {
        lua_register(lua->GetCState(), "uiNode", &uiNode);
        // The program's functions, recording their calls.
        run(LR"(
            calls = {}
            local function record(name) return function() calls[#calls + 1] = name end end
            local scene = {}
            function scene:run(command) calls[#calls + 1] = "run " .. command end
            function scene:undo() calls[#calls + 1] = "undo" end
            function scene:redo() calls[#calls + 1] = "redo" end
            app = { newScene = record("newScene"), openScene = record("openScene"),
                    saveScene = record("saveScene"), saveSceneAs = record("saveSceneAs"),
                    exit = record("exit"), showWindow = record("showWindow"),
                    scene = function() return scene end })");
        std::vector<fs::path> scripts;
        for (const fs::directory_entry& entry : fs::directory_iterator(KALVORA_LAYOUT_SCRIPTS))
            if (entry.path().extension() == ".lua")
                scripts.push_back(entry.path());
        std::sort(scripts.begin(), scripts.end());
        for (const fs::path& script : scripts) {
            std::wstring error;
            EXPECT_EQ(runScriptFile(*lua.Get(), script.wstring(), &error), 0) << error;
        }
        makeFrame();
    }
};

TEST_F(LayoutScriptsTest, MenusCarryTheirLabelsAndItemsCallTheProgram)
{
    ASSERT_TRUE(frame->initStaticUI(L"staticUI"));
    ASSERT_TRUE(frame->initLayoutUI(L"layoutUI")); // no stock windows: no panes
    ASSERT_TRUE(frame->runUIFunction(L"updateUI"));
    // The Window and Layout menus are the program's stock menus, which this
    // window has no factory for; they stand before Help, the last menu.
    EXPECT_EQ(menuTitles(), (std::vector<wxString>{"&File", "&Edit", "&Create", "&Animate", "&Physics", "&Rig",
                                                   "&View", "&Simulation", "&Help"}));
    EXPECT_EQ(eval(L"MainMenus[#MainMenus - 2].stock .. ',' .. MainMenus[#MainMenus - 1].stock"), L"WindowMenu,LayoutMenu");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Ready");
    wxMenuBar& bar = *frame->GetMenuBar();
    EXPECT_EQ(itemLabels(bar.GetMenu(0)),
              (std::vector<wxString>{"&New\tCtrl+N", "&Open...\tCtrl+O", "-", "&Save\tCtrl+S",
                                     "Save &As...\tCtrl+Shift+S", "-", "&Import...", "&Export...", "-",
                                     "E&xit\tCtrl+Q"}));

    // The program functions of the items that are not commands ("Open
    // Recent" is the program's stock menu, which this window has not).
    const struct {
        const char* path;
        const wchar_t* call;
    } cases[] = {
        {"MainFrame/File/New", L"newScene"},        {"MainFrame/File/Open...", L"openScene"},
        {"MainFrame/File/Save", L"saveScene"},      {"MainFrame/File/Save As...", L"saveSceneAs"},
        {"MainFrame/File/Exit", L"exit"},           {"MainFrame/Edit/Undo", L"run Undo"},
        {"MainFrame/Create/Shape", L"run CreateShape"},
        {"MainFrame/Simulation/Simulate", L"run Simulate"},
        {"MainFrame/Simulation/Stop", L"run Stop"},
        {"MainFrame/Edit/Colours", L"showWindow"},
        {"MainFrame/Help/About...", L"showWindow"},
    };
    for (const auto& c : cases) {
        run(L"calls = {}");
        EXPECT_TRUE(choose(c.path)) << c.path;
        EXPECT_EQ(eval(L"table.concat(calls, ',')"), c.call) << c.path;
    }

    // Every item of the menu table is in its menu, with help, and running it
    // runs its command once (or makes exactly one program call);
    // no two items of a menu share a mnemonic (the keyboard would reach
    // neither).
    run(LR"lua(
        problems = {}
        for _, block in ipairs(MainMenus) do
            local menuName = block.title:gsub("&", "")
            local mnemonics = {}
            for _, item in ipairs(block.items or {}) do
                local letter = type(item) == "table" and item[1]:match("&(%w)")
                if letter then
                    if mnemonics[letter:lower()] then
                        problems[#problems + 1] = "mnemonic " .. letter .. " twice in " .. menuName
                    end
                    mnemonics[letter:lower()] = true
                end
                if type(item) == "table" and not item.stock then
                    local name = item[1]:gsub("&", ""):gsub("\t.*", "")
                    local path = "MainFrame/" .. menuName .. "/" .. name
                    local node = uiNode(path)
                    calls = {}
                    if not node then
                        problems[#problems + 1] = "missing " .. path
                    elseif node:getHelp() == "" then
                        problems[#problems + 1] = "no help " .. path
                    elseif not node:run() or #calls ~= 1 or
                           (item.command and calls[1] ~= "run " .. item.command) then
                        problems[#problems + 1] = path .. " ran " .. table.concat(calls, ",")
                    end
                end
            end
        end)lua");
    EXPECT_EQ(eval(L"table.concat(problems, '; ')"), L"");
    EXPECT_EQ(eval(L"#alerts"), L"0");

    // A picture of the window with its menu bar, for inspection.
    frame->display();
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    const wxSize size = wxScreenDC().GetSize();
    wxBitmap screen(size.x, size.y);
    {
        wxScreenDC display;
        wxMemoryDC copy(screen);
        copy.Blit(0, 0, size.x, size.y, &display, 0, 0);
    }
    fs::create_directories(KALVORA_SCREENSHOT_DIR);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(screen.SaveFile(KALVORA_SCREENSHOT_DIR "/LayoutScriptsMainFrame.png", wxBITMAP_TYPE_PNG));
}

} // namespace layout_scripts_test
} // namespace kqlua::testing
