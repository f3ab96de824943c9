#pragma once
/// \file
/// The stock factories: a program registers them with the LuaUIManager to
/// build, by name, the windows, menus and buttons that Lua layout scripts
/// ask for but cannot build themselves (editors, the recent-files menu).
/// A factory answers false for names it does not know.

#include "platform/luaplus/LuaObject.h"

#include <wx/string.h>

class wxMenu;
class wxWindow;

namespace kqlua {

class LuaUIStockWindowFactory {
public:
    LuaUIStockWindowFactory() = default;
    LuaUIStockWindowFactory(const LuaUIStockWindowFactory&) = default;
    LuaUIStockWindowFactory& operator=(const LuaUIStockWindowFactory&) = default;
    virtual ~LuaUIStockWindowFactory() = default;

    /// Creates the window called `name` as a child of `parent` with the
    /// script's argument table `args` and stores it through `window`; true
    /// when this factory made it.
    virtual bool createStockWindow(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                                   wxWindow** window) = 0;
    /// Told of every pane window a stock window factory made, just before
    /// the frame destroys it (its panes are cleared, or the frame goes):
    /// whatever still refers to the window lets go of it here. Nothing by
    /// default.
    virtual void releaseStockWindow(wxWindow* window) { (void)window; }
};

class LuaUIStockMenuFactory {
public:
    LuaUIStockMenuFactory() = default;
    LuaUIStockMenuFactory(const LuaUIStockMenuFactory&) = default;
    LuaUIStockMenuFactory& operator=(const LuaUIStockMenuFactory&) = default;
    virtual ~LuaUIStockMenuFactory() = default;

    /// Creates the menu called `name` and stores it through `menu` (the
    /// caller takes it over); true when this factory made it.
    virtual bool createStockMenu(const wxString& name, const LuaPlus::LuaObject& args, wxMenu** menu) = 0;
    /// Appends the entries called `name` to the existing `menu`; true when
    /// this factory added them.
    virtual bool createStockMenuItems(const wxString& name, const LuaPlus::LuaObject& args, wxMenu* menu) = 0;
    /// Told of every menu a stock menu factory made, just before the frame
    /// destroys it (its menus are rebuilt, or the frame goes): whatever
    /// still refers to the menu lets go of it here. Nothing by default.
    virtual void releaseStockMenu(wxMenu* menu) { (void)menu; }
};

class LuaUIStockButtonFactory {
public:
    LuaUIStockButtonFactory() = default;
    LuaUIStockButtonFactory(const LuaUIStockButtonFactory&) = default;
    LuaUIStockButtonFactory& operator=(const LuaUIStockButtonFactory&) = default;
    virtual ~LuaUIStockButtonFactory() = default;

    /// Creates the button called `name` as a child of `parent` and stores it
    /// through `button`; true when this factory made it.
    virtual bool createStockButton(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                                   wxWindow** button) = 0;
};

} // namespace kqlua
