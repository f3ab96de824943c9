#pragma once
/// \file
/// kalvora::LuaTables: the program's functions in the Lua tables `ui` and
/// `utils` of the user-interface library's Lua state: ui.getWindow(path)
/// answers the Lua object of the user-interface element the path names
/// ("MainFrame/File/Open"), or nil; utils.getRootFolder() the application's
/// root folder. A global `ui` or `utils` that exists but is not a table is
/// left alone and gets no function. The application makes the object once,
/// with the main window, and deletes it at exit.

namespace LuaPlus {
class LuaState;
}

namespace kalvora {

class LuaTables {
public:
    /// Registers the two functions on `state` (null: none).
    explicit LuaTables(LuaPlus::LuaState* state);
    LuaTables(const LuaTables&) = delete;
    LuaTables& operator=(const LuaTables&) = delete;

    int getWindow(LuaPlus::LuaState* state);
    int getRootFolder(LuaPlus::LuaState* state);

private:
    LuaPlus::LuaState* m_state;
};

} // namespace kalvora
