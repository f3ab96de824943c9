#pragma once
/// \file
/// VEK::WindowMenu and VEK::LayoutMenu: menus over the layout manager,
/// refilled every time they open. The window menu lists the registered
/// windows, checked when shown; choosing one hides a shown window and floats
/// a hidden one in a new pane. The layout menu lists the layouts, the
/// current one checked and every locked one with the lock picture; choosing
/// one switches to it. The main frames' Window and Layout menus build on
/// them (frames/VEKWindowMenu.h).

#include "framework/layouts/RebuiltMenuIds.h"
#include "widgets/menus/KQMenu.h"

namespace VEK {

class LayoutManager;

class WindowMenu : public wxUtils::KQMenu {
public:
    explicit WindowMenu(LayoutManager* layouts);
    ~WindowMenu() override;
    WindowMenu(const WindowMenu&) = delete;
    WindowMenu& operator=(const WindowMenu&) = delete;

    LayoutManager* getLayoutManager() const { return m_layouts; }

    /// Empties the menu and rebuilds it.
    void onPoppedUp() override;
    /// The item's window is shown or hidden as the item's (already toggled)
    /// check mark says.
    void onItemSelected(wxUtils::KQMenuItem* item) override;

protected:
    /// One item per registered window, in registry order.
    virtual void rebuild();
    virtual void addWindow(const wxString& name);

    LayoutManager* m_layouts;
    /// The ids of the items (and sub menus) of every build.
    RebuiltMenuIds m_ids;
};

class LayoutMenu : public wxUtils::KQMenu {
public:
    explicit LayoutMenu(LayoutManager* layouts);
    ~LayoutMenu() override;
    LayoutMenu(const LayoutMenu&) = delete;
    LayoutMenu& operator=(const LayoutMenu&) = delete;

    LayoutManager* getLayoutManager() const { return m_layouts; }

    void onPoppedUp() override;
    /// Switches to the item's layout, removing empty panes.
    void onItemSelected(wxUtils::KQMenuItem* item) override;

protected:
    /// One item per layout, in list order.
    virtual void rebuild();
    virtual void addLayout(const wxString& name);

    LayoutManager* m_layouts;
    /// The ids of the layouts' items of every build.
    RebuiltMenuIds m_ids;
};

} // namespace VEK
