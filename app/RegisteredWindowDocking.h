#pragma once
/// \file
/// kalvora::RegisteredWindowDocking: docks the windows registered with the
/// window manager (VEK::WindowManager::registerWindow, as plug-ins do for
/// their panels) as panes of a frame's layout manager, and takes them out
/// again when they are unregistered.
///
/// It hears the script events "REGISTER_WINDOW" and "UNREGISTER_WINDOW"
/// through the Lua table "KalvoraFrame", whose methods "onWindowRegistered"
/// and "onWindowUnregistered" take the window id (a number; anything else
/// raises a Lua argument error). A registered window is added to the layout
/// manager under its registered name; when the current layout does not show
/// it, it is docked at the bottom of the frame (a bare child of the frame
/// would lie over the panes). An unregistered window leaves the layout
/// manager before its owner destroys it. GUI thread only.

#include <string>

namespace LuaPlus {
class LuaState;
}
namespace VEK {
class LayoutManager;
}

namespace kalvora {

class RegisteredWindowDocking {
public:
    /// The Lua table of the handlers.
    static constexpr const wchar_t* TableName = L"KalvoraFrame";

    /// Subscribes to the two events (nothing without gVEK's script manager)
    /// and docks the windows registered already; `layouts` must outlive
    /// this object.
    explicit RegisteredWindowDocking(VEK::LayoutManager& layouts);
    /// Unsubscribes and removes the Lua table.
    ~RegisteredWindowDocking();
    RegisteredWindowDocking(const RegisteredWindowDocking&) = delete;
    RegisteredWindowDocking& operator=(const RegisteredWindowDocking&) = delete;

    /// Adds the window registered under `id` to the layout manager; false
    /// when no window is registered under it.
    bool dockWindow(unsigned id);
    /// Removes the window registered under `id` from the layout manager;
    /// false when it is not registered or not docked.
    bool undockWindow(unsigned id);

private:
    int luaOnWindowRegistered(LuaPlus::LuaState* state);
    int luaOnWindowUnregistered(LuaPlus::LuaState* state);

    VEK::LayoutManager& m_layouts;
    int m_registerHandler = -1;
    int m_unregisterHandler = -1;
};

} // namespace kalvora
