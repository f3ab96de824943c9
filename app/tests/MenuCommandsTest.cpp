// The main window's menu items against the real core: every command a menu
// item runs, run on a scene with a selected joint chain and a shape, makes
// at most one undo step, and where it changed the scene that one step takes
// the whole change back. (Which item runs which command is checked with
// the window itself in luaui's layout test.)
#include "app/tests/AppTestSupport.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/commands/XFileChooser.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <set>
#include <string>
#include <vector>

namespace menu_commands_test {

using namespace kalvora::test;
using namespace KQX;

struct MenuCommand {
    std::string item; ///< "Menu/Label"
    std::wstring command;
};

/// The command items of the menu table of the layout script, in menu order.
std::vector<MenuCommand> menuCommands()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::vector<MenuCommand> commands;
    if (luaL_dostring(L, "MainFrame = {}") != 0 || luaL_dofile(L, KALVORA_MAIN_MENUS) != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_close(L);
        return commands;
    }
    luaL_dostring(L, R"(
        list = {}
        for _, block in ipairs(MainMenus) do
            for _, item in ipairs(block.items) do
                if type(item) == "table" and item.command then
                    list[#list + 1] = block.title:gsub("&", "") .. "/" .. item[1]:gsub("&", ""):gsub("\t.*", "")
                    list[#list + 1] = item.command
                end
            end
        end)");
    lua_getglobal(L, "list");
    for (int i = 1; i + 1 <= static_cast<int>(lua_objlen(L, -1)); i += 2) {
        lua_rawgeti(L, -1, i);
        lua_rawgeti(L, -2, i + 1);
        commands.push_back({lua_tostring(L, -2), KQutils::stringToWstring(lua_tostring(L, -1))});
        lua_pop(L, 2);
    }
    lua_close(L);
    return commands;
}

/// Answers every file question with Cancel, as a user closing the dialog.
class CancellingChooser : public XFileChooser {
public:
    bool Choose(const std::wstring&, const std::wstring&, bool, std::wstring&) override { return false; }
};

class MenuCommandsTest : public CoreFixture {
protected:
    XScene& scene() { return XApplication::Instance().ActiveScene(); }
    int undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }

    /// A new scene with a chain of three joints and a shape; the joints selected.
    void makeScene()
    {
        scene().New();
        XChangeBlock block(scene(), L"set up");
        XJoint hip(scene().CreateObject(XJoint::TypeID));
        XJoint knee(scene().CreateObject(XJoint::TypeID, hip));
        XJoint ankle(scene().CreateObject(XJoint::TypeID, knee));
        hip.SetName(L"hip");
        knee.SetName(L"knee");
        ankle.SetName(L"ankle");
        knee.SetTranslation(XVector3(0, -0.45f, 0));
        ankle.SetTranslation(XVector3(0, -0.42f, 0));
        scene().CreateObject(L"Primitive");
        scene().Selection().Clear();
        for (XSceneObject joint : {hip, knee, ankle})
            joint.SelectAppend();
    }

    /// What a user sees of the scene: each object's path with its world
    /// position and whether it is selected, in order.
    std::vector<std::wstring> picture()
    {
        std::vector<std::wstring> lines;
        walk(scene().Origin(), lines);
        lines.push_back(L"selected " + std::to_wstring(scene().Selection().Count()));
        return lines;
    }

private:
    void walk(const XObject& object, std::vector<std::wstring>& lines)
    {
        for (int i = 0; i < object.ChildCount(); ++i) {
            const XObject child = object.Child(i);
            std::wstring line = child.Path();
            if (const XTransform transform(child); transform.IsValid()) {
                const XVector3 at = transform.WorldMatrix().Matrix().Translation();
                line +=
                    L" @ " + std::to_wstring(at.X()) + L" " + std::to_wstring(at.Y()) + L" " + std::to_wstring(at.Z());
            }
            if (XSceneObject(child).IsSelected())
                line += L" selected";
            lines.push_back(line);
            walk(child, lines);
        }
    }
};

TEST_F(MenuCommandsTest, EveryMenuCommandIsOneUndoStepWhereItChangesTheScene)
{
    // The history and playback commands open no block of their own, and
    // "Simulate" starts the running simulation (its own tests drive it).
    const std::set<std::wstring> noStepOfTheirOwn = {L"Undo",       L"Redo", L"Play",    L"PlayReverse",
                                                     L"PlayToggle", L"Stop", L"Simulate"};
    CancellingChooser chooser;
    InstallFileChooser(&chooser);
    const std::vector<MenuCommand> commands = menuCommands();
    ASSERT_GT(commands.size(), 70u);
    int changing = 0;
    for (const MenuCommand& c : commands) {
        if (noStepOfTheirOwn.count(c.command))
            continue;
        SCOPED_TRACE(c.item);
        makeScene();
        const std::vector<std::wstring> before = picture();
        const int steps = undoSteps();
        scene().RunCommand(c.command);
        const int made = undoSteps() - steps;
        EXPECT_LE(made, 1);
        const std::vector<std::wstring> after = picture();
        if (after == before)
            continue;
        ++changing;
        EXPECT_EQ(made, 1) << "the change has its undo step";
        scene().Undo();
        EXPECT_EQ(picture(), before) << "one undo takes the whole change back";
        scene().Redo();
        EXPECT_EQ(picture(), after) << "redo makes it again";
    }
    InstallFileChooser(nullptr);
    // The fixture lets most editing, creating and rigging items change it.
    EXPECT_GE(changing, 20);
}

} // namespace menu_commands_test
