#pragma once
/// \file
/// VEK::VEKWindowMenu: a main frame's Window menu. Without a description it
/// lists every registered window (WindowMenu). With a Lua description it
/// lays the windows out as the description says, walking a Lua value so:
/// - a table whose entries 1..n (at least one) are all strings is a window
///   list: one check item per non-empty name, checked when shown;
/// - a table of exactly two entries, a non-empty string and a table, is a
///   sub menu titled with the string and filled from the table;
/// - any other table: each entry 1..n in order, into the current menu.
/// Windows the description does not name follow, after a separator, in a
/// sub menu "Additional" in name order (neither when none is left).
///
///     { {"Scene", "Attributes"}, {"Scripts", {"Script Editor"}} }
///
/// VEK::VEKWindowSubMenu: such a sub menu; choosing an item shows or hides
/// the window of the item's text as its check mark says.

#include "framework/layouts/WindowMenu.h"
#include "platform/luaplus/LuaObject.h"

#include <wx/event.h>

#include <memory>
#include <set>
#include <vector>

namespace VEK {

class VEKBasicFrame;

class VEKWindowSubMenu : public wxEvtHandler, public wxUtils::KQMenu {
public:
    /// A sub menu of the Window menu, with the id `id` of the menu's ids.
    VEKWindowSubMenu(LayoutManager* layouts, int id);
    ~VEKWindowSubMenu() override;
    VEKWindowSubMenu(const VEKWindowSubMenu&) = delete;
    VEKWindowSubMenu& operator=(const VEKWindowSubMenu&) = delete;

    void onItemSelected(wxUtils::KQMenuItem* item) override;

private:
    LayoutManager* m_layouts;
};

class VEKWindowMenu : public wxEvtHandler, public WindowMenu {
public:
    /// `description` nil (or no table) lists every window.
    VEKWindowMenu(LayoutManager* layouts, VEKBasicFrame* frame,
                  const LuaPlus::LuaObject& description = LuaPlus::LuaObject());
    ~VEKWindowMenu() override;

    void onItemSelected(wxUtils::KQMenuItem* item) override;
    /// Adds none.
    void onInitAccelerators(std::vector<wxAcceleratorEntry>& entries) override;
    /// Builds the menu now (as opening it does).
    void refresh() { onPoppedUp(); }

protected:
    void rebuild() override;

private:
    /// Walks `value` into `menu` by the rules of the file comment.
    void walk(const LuaPlus::LuaObject& value, wxUtils::KQMenu& menu);
    void addWindowItem(wxUtils::KQMenu& menu, const wxString& name);

    VEKBasicFrame* m_frame;
    LuaPlus::LuaObject m_description;
    std::vector<std::unique_ptr<VEKWindowSubMenu>> m_subMenus;
    std::set<wxString> m_placed;
};

} // namespace VEK
