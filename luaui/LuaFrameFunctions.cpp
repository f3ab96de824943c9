// The Lua methods of frames, menus, menu items and panes. Each checks its
// `self` (a stale or foreign object raises a Lua error) and its arguments
// (Lua's argument errors).

#include "luaui/LuaClassManager.h"
#include "luaui/LuaFrame.h"
#include "luaui/LuaUIManager.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

#include <lua5.1/lua.hpp>

#include <vector>

namespace kqlua {

namespace {

using Kind = LuaUINode::Kind;

// Lets Lua scripts drive frames, menus, menu items and panes: C functions unpack the Lua stack,
// call the C++ object and push the answer. A method first turns argument 1 into its object,
// through frameSelf, nodeSelf or, in nodeGetName, a cast of its own, and a mismatch raises a Lua
// error there. The helpers then read the other arguments by their Lua positions, and the returned
// number tells Lua how many results were pushed. The two register functions at the end put these
// functions into method tables; the node tables go to the LuaClassManager under the class names
// that LuaUINode answers.
LuaFrame& frameSelf(lua_State* L)
{
    auto* frame = dynamic_cast<LuaFrame*>(LuaClassManager::getInstance().fromLua(L, 1));
    // luaL_error does not return, so the dereference below is reached only with a frame.
    if (!frame)
        luaL_error(L, "a frame method needs its frame as self (called with '.' or on a closed frame?)");
    return *frame;
}

// Menus, items and panes share the C++ type LuaUINode, so the cast alone would let a pane into a
// menu method, where `menu` is null. The kind check stops that; `className` only words the error.
LuaUINode& nodeSelf(lua_State* L, Kind kind, const char* className)
{
    auto* node = dynamic_cast<LuaUINode*>(LuaClassManager::getInstance().fromLua(L, 1));
    if (!node || node->getKind() != kind)
        luaL_error(L, "a %s method needs its %s as self (called with '.' or on a removed one?)", className, className);
    return *node;
}

// Reads a required string by its length, so zero bytes inside it do not cut it short. Lua's check
// also takes a number and converts it; other types raise an argument error.
wxString checkText(lua_State* L, int index)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return wxString::FromUTF8(text, length);
}

// Only nil or an absent argument gives the empty text; a table, say, still raises the error of
// checkText.
wxString optionalText(lua_State* L, int index) { return lua_isnoneornil(L, index) ? wxString() : checkText(L, index); }

/// The string field `name` of the table at `index`; empty when absent.
wxString textField(lua_State* L, int index, const char* name)
{
    lua_getfield(L, index, name);
    wxString text;
    // lua_isstring is true for numbers as well, so caption = 5 gives "5". The conversion changes
    // the copy on the stack, not the field in the table.
    if (lua_isstring(L, -1))
        text = wxString::FromUTF8(lua_tostring(L, -1));
    else if (!lua_isnil(L, -1))
        luaL_error(L, "field '%s' must be a string", name);
    // Popped only after `text` holds its own copy, since Lua may free the characters once the
    // value has left the stack.
    lua_pop(L, 1);
    return text;
}

// Wraps the stack value for the frame and factory calls, which take LuaObjects. No type is checked
// here, so a caller that needs a certain type must check it first, as menuAddItem does.
LuaPlus::LuaObject objectAt(lua_State* L, int index)
{
    const LuaPlus::LuaState view(L);
    return LuaPlus::LuaObject(&view, index);
}

// Answers 1, the result count, so that a method can end with `return pushText(...)`. Lua copies
// the bytes, so the temporary UTF-8 buffer may go; the copy ends at the first zero byte.
int pushText(lua_State* L, const wxString& text)
{
    lua_pushstring(L, text.utf8_str());
    return 1;
}

// A null node becomes nil, which is how a script learns that nothing was made.
int pushNode(lua_State* L, LuaUINode* node)
{
    if (node)
        node->pushLuaObject(L);
    else
        lua_pushnil(L);
    return 1;
}

// ---- Frames -------------------------------------------------------------------------

int frameAddMenu(lua_State* L)
{
    LuaFrame& frame = frameSelf(L);
    return pushNode(L, frame.addMenu(checkText(L, 2)));
}

int frameAddStockMenu(lua_State* L)
{
    LuaFrame& frame = frameSelf(L);
    const wxString title = checkText(L, 2);
    const wxString name = checkText(L, 3);
    // The script gets true or false here, not the menu's object as from addMenu.
    lua_pushboolean(L, frame.addMenuBarStockMenu(title, name, objectAt(L, 4)) != nullptr);
    return 1;
}

// Creates the bar with one field on first use, so even reading the status text gives the frame a
// status bar.
wxStatusBar& statusBar(LuaFrame& frame)
{
    if (!frame.GetStatusBar())
        frame.CreateStatusBar(1);
    return *frame.GetStatusBar();
}

/// The 0-based status field of the 1-based argument at `index` (default 1).
int statusField(lua_State* L, LuaFrame& frame, int index)
{
    const int field = static_cast<int>(luaL_optinteger(L, index, 1));
    // The bar is created here if need be, so its field count can be asked. With three fields, 1 to
    // 3 pass and become wx's 0 to 2; 0 or 4 raises an argument error.
    luaL_argcheck(L, field >= 1 && field <= statusBar(frame).GetFieldsCount(), index, "no such status field");
    return field - 1;
}

int frameSetStatusFields(lua_State* L)
{
    LuaFrame& frame = frameSelf(L);
    const int count = static_cast<int>(luaL_checkinteger(L, 2));
    // Checked before statusBar is called, so a refused count does not leave a new bar behind.
    luaL_argcheck(L, count >= 1 && count <= 16, 2, "between 1 and 16 fields");
    statusBar(frame).SetFieldsCount(count);
    return 0;
}

int frameSetStatusText(lua_State* L)
{
    LuaFrame& frame = frameSelf(L);
    const wxString text = checkText(L, 2);
    statusBar(frame).SetStatusText(text, statusField(L, frame, 3));
    return 0;
}

int frameGetStatusText(lua_State* L)
{
    LuaFrame& frame = frameSelf(L);
    return pushText(L, statusBar(frame).GetStatusText(statusField(L, frame, 2)));
}

int frameAddPane(lua_State* L)
{
    LuaFrame& frame = frameSelf(L);
    luaL_checktype(L, 2, LUA_TTABLE);
    const wxString name = textField(L, 2, "name");
    luaL_argcheck(L, !name.empty(), 2, "a pane needs a name");
    lua_getfield(L, 2, "args");
    // The object is made while the value is still on top of the stack, since index -1 would mean
    // something else after the pop. Without an `args` field it is made from nil.
    const LuaPlus::LuaObject args = objectAt(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, 2, "shown");
    // An absent `shown` means true, so only an explicit false hides the pane; Lua counts 0 as
    // true.
    const bool shown = lua_isnil(L, -1) || lua_toboolean(L, -1);
    lua_pop(L, 1);
    // C++ does not fix the order in which these arguments are evaluated; any order works because
    // each textField call leaves the stack as it found it.
    LuaUINode* pane = frame.addPane(name, textField(L, 2, "caption"), textField(L, 2, "stock"),
                                    textField(L, 2, "side"), args, shown);
    lua_pushboolean(L, pane != nullptr);
    return 1;
}

int frameShowPane(lua_State* L)
{
    LuaFrame& frame = frameSelf(L);
    const wxString name = checkText(L, 2);
    // Without a third argument the pane is shown; showPane("Scene", false) hides it. The answer is
    // the frame's own.
    lua_pushboolean(L, frame.showPane(name, lua_isnoneornil(L, 3) || lua_toboolean(L, 3)));
    return 1;
}

int frameClearPanes(lua_State* L)
{
    frameSelf(L).clearLayoutUI();
    return 0;
}

int frameGetName(lua_State* L) { return pushText(L, frameSelf(L).getFrameName()); }

int frameGetTitle(lua_State* L) { return pushText(L, frameSelf(L).GetTitle()); }

int frameSetTitle(lua_State* L)
{
    LuaFrame& frame = frameSelf(L);
    frame.SetTitle(checkText(L, 2));
    return 0;
}

// ---- Menus --------------------------------------------------------------------------

LuaUINode& menuSelf(lua_State* L) { return nodeSelf(L, Kind::Menu, "menu"); }

int menuAddItem(lua_State* L)
{
    LuaUINode& menu = menuSelf(L);
    const wxString label = checkText(L, 2);
    // The function and the help text are checked before the frame is asked for the item, so a bad
    // argument raises an error with the menu unchanged.
    luaL_checktype(L, 3, LUA_TFUNCTION);
    const wxString help = optionalText(L, 4);
    return pushNode(L, menu.getFrame().addMenuItem(menu, label, objectAt(L, 3), help));
}

int menuAddSeparator(lua_State* L)
{
    // Goes straight to the wx menu and adds no node, so a separator has no object for scripts.
    menuSelf(L).menu->AppendSeparator();
    return 0;
}

int menuAddSubMenu(lua_State* L)
{
    LuaUINode& menu = menuSelf(L);
    return pushNode(L, menu.getFrame().addSubMenu(menu, checkText(L, 2)));
}

int menuAddStockMenu(lua_State* L)
{
    LuaUINode& menu = menuSelf(L);
    const wxString title = checkText(L, 2);
    const wxString name = checkText(L, 3);
    lua_pushboolean(L, menu.getFrame().addStockMenu(menu, title, name, objectAt(L, 4)) != nullptr);
    return 1;
}

int menuAddStockItems(lua_State* L)
{
    LuaUINode& menu = menuSelf(L);
    const wxString name = checkText(L, 2);
    // Asks the manager's factories directly, without the frame. They append to the wx menu itself,
    // and no nodes are added here for the entries; false means that no factory took the name.
    lua_pushboolean(L, LuaUIManager::getInstance().createStockMenuItems(name, objectAt(L, 3), menu.menu));
    return 1;
}

// Checks no kind, because the menu, item and pane tables all share this function.
int nodeGetName(lua_State* L)
{
    auto* node = dynamic_cast<LuaUINode*>(LuaClassManager::getInstance().fromLua(L, 1));
    if (!node)
        return luaL_error(L, "getName needs its object as self");
    return pushText(L, node->getName());
}

// ---- Menu items ---------------------------------------------------------------------

LuaUINode& itemSelf(lua_State* L) { return nodeSelf(L, Kind::MenuItem, "menu item"); }

int itemEnable(lua_State* L)
{
    LuaUINode& item = itemSelf(L);
    // An item node holds only its command id; the wx menu that knows the id belongs to the parent
    // node, so an item must hang under a menu node. Without an argument the item is enabled, and
    // enable(false) disables it.
    item.getParent()->menu->Enable(item.itemId, lua_isnoneornil(L, 2) || lua_toboolean(L, 2));
    return 0;
}

int itemIsEnabled(lua_State* L)
{
    LuaUINode& item = itemSelf(L);
    lua_pushboolean(L, item.getParent()->menu->IsEnabled(item.itemId));
    return 1;
}

int itemGetLabel(lua_State* L)
{
    LuaUINode& item = itemSelf(L);
    return pushText(L, item.getParent()->menu->GetLabel(item.itemId));
}

int itemGetHelp(lua_State* L)
{
    LuaUINode& item = itemSelf(L);
    return pushText(L, item.getParent()->menu->GetHelpString(item.itemId));
}

/// Chooses the item as the menu does (through the frame, so a program's
/// frame sees it); answers whether its function ran.
int itemRun(lua_State* L)
{
    LuaUINode& item = itemSelf(L);
    const int id = item.itemId;
    // The item's function may lead to the menus being rebuilt, which destroys this node, so `item`
    // must not be used after this call.
    lua_pushboolean(L, item.getFrame().runMenuItem(id));
    return 1;
}

// ---- Panes --------------------------------------------------------------------------

int paneShow(lua_State* L)
{
    LuaUINode& pane = nodeSelf(L, Kind::Pane, "pane");
    // Goes through the frame by the pane's name instead of showing the window directly, and drops
    // the frame's answer.
    pane.getFrame().showPane(pane.getName(), lua_isnoneornil(L, 2) || lua_toboolean(L, 2));
    return 0;
}

int paneIsShown(lua_State* L)
{
    LuaUINode& pane = nodeSelf(L, Kind::Pane, "pane");
    // A pane node without a window counts as not shown.
    lua_pushboolean(L, pane.window && pane.window->IsShown());
    return 1;
}

struct Method {
    const char* name;
    lua_CFunction function;
};

// Writes the functions into `table` under their script names, replacing fields of the same name,
// and leaves the stack as it was.
void setMethods(lua_State* L, const LuaPlus::LuaObject& table, const std::vector<Method>& methods)
{
    table.Push(L);
    for (const Method& m : methods) {
        lua_pushcfunction(L, m.function);
        // The table lies just below the function, at -2; lua_setfield pops the function, so the
        // table is on top again for the next round.
        lua_setfield(L, -2, m.name);
    }
    lua_pop(L, 1);
}

} // namespace

void LuaFrame::registerLuaFunctions(const LuaPlus::LuaObject& table)
{
    // Anything but a table is ignored without an error, before its Lua state is asked for.
    if (!table.IsTable())
        return;
    setMethods(table.GetCState(), table,
               {{"addMenu", frameAddMenu},
                {"addStockMenu", frameAddStockMenu},
                {"setStatusFields", frameSetStatusFields},
                {"setStatusText", frameSetStatusText},
                {"getStatusText", frameGetStatusText},
                {"addPane", frameAddPane},
                {"showPane", frameShowPane},
                {"clearPanes", frameClearPanes},
                {"getName", frameGetName},
                {"getTitle", frameGetTitle},
                {"setTitle", frameSetTitle}});
}

void LuaFrame::registerUINodeClasses(LuaPlus::LuaState& state)
{
    // The class names must match those of LuaUINode::getLuaClassName, which link a node to its
    // method table. A new method needs its entry here to be visible to scripts.
    const struct {
        const wchar_t* className;
        std::vector<Method> methods;
    } classes[] = {
        {L"LuaMenu",
         {{"addItem", menuAddItem},
          {"addSeparator", menuAddSeparator},
          {"addSubMenu", menuAddSubMenu},
          {"addStockMenu", menuAddStockMenu},
          {"addStockItems", menuAddStockItems},
          {"getName", nodeGetName}}},
        {L"LuaMenuItem",
         {{"enable", itemEnable}, {"isEnabled", itemIsEnabled}, {"getLabel", itemGetLabel}, {"getHelp", itemGetHelp},
          {"run", itemRun}, {"getName", nodeGetName}}},
        {L"LuaPane", {{"show", paneShow}, {"isShown", paneIsShown}, {"getName", nodeGetName}}},
    };
    for (const auto& c : classes) {
        // Each class gets a fresh table, made anew whenever LuaUIManager::init binds a state.
        const LuaPlus::LuaObject table = LuaPlus::LuaObject::NewTable(&state);
        setMethods(state.GetCState(), table, c.methods);
        LuaClassManager::getInstance().registerMetatable(c.className, table, true);
    }
}

} // namespace kqlua
