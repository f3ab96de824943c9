// VEK::VEKWindowMenu and VEK::VEKWindowSubMenu: the Window menu laid out
// by a Lua description.
#include "framework/frames/VEKWindowMenu.h"

#include "framework/layouts/LayoutManager.h"

#include <algorithm>

namespace VEK {

VEKWindowSubMenu::VEKWindowSubMenu(LayoutManager* layouts, int id) : wxUtils::KQMenu(id), m_layouts(layouts) {}

VEKWindowSubMenu::~VEKWindowSubMenu() = default;

// The check mark is read as the wanted state, so it must already be toggled when this is called.
// The item's text is the lookup key and has to stay the exact window name.
void VEKWindowSubMenu::onItemSelected(wxUtils::KQMenuItem* item)
{
    if (item && item->isCheckedItem() && m_layouts)
        m_layouts->showWindow(item->getText(), item->isChecked());
}

VEKWindowMenu::VEKWindowMenu(LayoutManager* layouts, VEKBasicFrame* frame, const LuaPlus::LuaObject& description)
    : WindowMenu(layouts), m_frame(frame), m_description(description)
{
}

// Members are destroyed before the base class, so without this call the sub menus would go while
// the base still held items pointing to them.
VEKWindowMenu::~VEKWindowMenu()
{
    clear(); // the items refer to the sub menus
}

void VEKWindowMenu::onItemSelected(wxUtils::KQMenuItem* item) { WindowMenu::onItemSelected(item); }

void VEKWindowMenu::onInitAccelerators(std::vector<wxAcceleratorEntry>&) {}

void VEKWindowMenu::rebuild()
{
    // Items go before the sub menus they point to, and the placed names are forgotten so that this
    // pass collects them afresh.
    clear();
    m_subMenus.clear();
    m_placed.clear();
    if (!m_description.IsBound() || !m_description.IsTable()) {
        WindowMenu::rebuild();
        return;
    }
    walk(m_description, *this);
    if (!m_layouts)
        return;
    std::vector<wxString> unassigned;
    // With windows Scene, Log and Scripts and a description naming Scene and Scripts, only Log is
    // left over.
    for (const wxString& name : m_layouts->getWindows())
        if (!m_placed.contains(name))
            unassigned.push_back(name);
    if (unassigned.empty())
        return;
    std::sort(unassigned.begin(), unassigned.end());
    addSeparator();
    auto additional = std::make_unique<VEKWindowSubMenu>(m_layouts, m_ids.next());
    for (const wxString& name : unassigned)
        additional->addChecked(m_ids.next(), name, m_layouts->isWindowShown(name));
    // The menu gets a plain pointer while m_subMenus keeps ownership; moving the unique_ptr does
    // not move the sub menu, so the pointer stays valid.
    addSubMenuByRef(additional.get(), "Additional");
    m_subMenus.push_back(std::move(additional));
}

void VEKWindowMenu::addWindowItem(wxUtils::KQMenu& menu, const wxString& name)
{
    menu.addChecked(m_ids.next(), name, m_layouts && m_layouts->isWindowShown(name));
    m_placed.insert(name);
}

void VEKWindowMenu::walk(const LuaPlus::LuaObject& value, wxUtils::KQMenu& menu)
{
    if (!value.IsTable())
        return;
    const int count = value.GetCount();
    // An empty table is no window list; it falls through to the last loop and adds nothing.
    bool allStrings = count > 0;
    for (int i = 1; i <= count && allStrings; ++i)
        allStrings = value.GetByIndex(i).IsString();
    if (allStrings) {
        for (int i = 1; i <= count; ++i)
            if (const wxString name = value.GetByIndex(i).GetString(); !name.empty())
                addWindowItem(menu, name);
        return;
    }
    // Both counts must be 2, which rules out a table with further named keys. In { {"Scene",
    // "Attributes"}, {"Scripts", {"Script Editor"}} } the outer table passes the counts but its
    // first entry is no string, so it reaches the loop; its second entry becomes the sub menu
    // Scripts.
    if (value.GetTableCount() == 2 && count == 2) {
        const LuaPlus::LuaObject title = value.GetByIndex(1);
        const LuaPlus::LuaObject content = value.GetByIndex(2);
        if (title.IsString() && !wxString(title.GetString()).empty() && content.IsTable()) {
            auto sub = std::make_unique<VEKWindowSubMenu>(m_layouts, m_ids.next());
            walk(content, *sub);
            menu.addSubMenuByRef(sub.get(), title.GetString());
            m_subMenus.push_back(std::move(sub));
            return;
        }
    }
    // A loose string in a mixed table is skipped by the recursive call, so such a window, if
    // registered, ends up under Additional.
    for (int i = 1; i <= count; ++i)
        walk(value.GetByIndex(i), menu);
}

} // namespace VEK
