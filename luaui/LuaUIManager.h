#pragma once
/// \file
/// kqlua::LuaUIManager: the state of the Lua-built user interface: the Lua
/// state the frames run their scripts on, the frames (their root nodes, for
/// LuaUIPath), and the stock window, menu and button factories, asked in
/// the order they were added.
///
/// init binds the manager to a Lua state and registers the Lua classes of
/// menus, menu items and panes ("LuaMenu", "LuaMenuItem", "LuaPane") with
/// the LuaClassManager, which must be initialised first. term drops every
/// Lua reference the interface holds (menu functions included) and must
/// come before the Lua state closes. One manager per process; GUI thread
/// only. The factories and frames are not owned.

#include "platform/luaplus/LuaObject.h"

#include <wx/string.h>

#include <vector>

class wxMenu;
class wxWindow;

namespace kqlua {

class LuaUINode;
class LuaUIStockButtonFactory;
class LuaUIStockMenuFactory;
class LuaUIStockWindowFactory;

class LuaUIManager {
public:
    static LuaUIManager& getInstance();

    LuaUIManager(const LuaUIManager&) = delete;
    LuaUIManager& operator=(const LuaUIManager&) = delete;

    /// Binds the manager to the framework's shared Lua state (VEK::gVEK's
    /// script manager); false, leaving it unbound, when there is none.
    bool init();
    /// Binds the manager to `state` (not owned); false for null.
    bool init(LuaPlus::LuaState* state);
    /// Drops the interface's Lua references and unbinds the state.
    void term();
    /// The Lua state of the interface; null when not initialised.
    LuaPlus::LuaState* getLuaState() const { return m_state; }

    void addStockWindowFactory(LuaUIStockWindowFactory* factory);
    void removeStockWindowFactory(LuaUIStockWindowFactory* factory);
    void addStockMenuFactory(LuaUIStockMenuFactory* factory);
    void removeStockMenuFactory(LuaUIStockMenuFactory* factory);
    void addStockButtonFactory(LuaUIStockButtonFactory* factory);
    void removeStockButtonFactory(LuaUIStockButtonFactory* factory);

    /// Asks each window factory in turn; true (with the window stored
    /// through `window`) when one made it; false for names none knows.
    bool createStockWindow(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent, wxWindow** window);
    /// Tells every window factory that `window`, made by one of them, is
    /// about to be destroyed.
    void releaseStockWindow(wxWindow* window);
    /// The same for menus (the caller takes the menu over).
    bool createStockMenu(const wxString& name, const LuaPlus::LuaObject& args, wxMenu** menu);
    /// Tells every menu factory that `menu`, made by one of them, is about
    /// to be destroyed.
    void releaseStockMenu(wxMenu* menu);
    /// Asks each menu factory to append the entries called `name` to `menu`.
    bool createStockMenuItems(const wxString& name, const LuaPlus::LuaObject& args, wxMenu* menu);
    /// The same for buttons.
    bool createStockButton(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent, wxWindow** button);

    /// The frames' root nodes, in the order the frames were created.
    const std::vector<LuaUINode*>& getFrameNodes() const { return m_frames; }
    /// Called by the frames as they are created and destroyed.
    void addFrameNode(LuaUINode* node);
    void removeFrameNode(LuaUINode* node);

private:
    LuaUIManager() = default;

    LuaPlus::LuaState* m_state = nullptr;
    std::vector<LuaUIStockWindowFactory*> m_windowFactories;
    std::vector<LuaUIStockMenuFactory*> m_menuFactories;
    std::vector<LuaUIStockButtonFactory*> m_buttonFactories;
    std::vector<LuaUINode*> m_frames;
};

} // namespace kqlua
