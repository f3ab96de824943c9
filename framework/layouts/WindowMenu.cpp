// VEK::WindowMenu and VEK::LayoutMenu: the windows and the layouts of the
// layout manager as menus.
#include "framework/layouts/WindowMenu.h"

#include "framework/layouts/LayoutManager.h"
#include "widgets/icons/ShellIcons.h"

#include <wx/bitmap.h>

namespace VEK {

WindowMenu::WindowMenu(LayoutManager* layouts) : wxUtils::KQMenu(-1), m_layouts(layouts) {}

WindowMenu::~WindowMenu() = default;

void WindowMenu::onPoppedUp()
{
    // The old items go before the ids restart, because the new items receive the same ids and two
    // items must not share one.
    clear();
    m_ids.restart();
    rebuild();
}

void WindowMenu::rebuild()
{
    if (!m_layouts)
        return;
    for (const wxString& name : m_layouts->getWindows())
        addWindow(name);
}

void WindowMenu::addWindow(const wxString& name)
{
    addChecked(m_ids.next(), name, m_layouts && m_layouts->isWindowShown(name));
}

void WindowMenu::onItemSelected(wxUtils::KQMenuItem* item)
{
    // The item's text is the window's name, put there by addWindow, so it serves as the key for
    // the manager.
    if (item && m_layouts)
        m_layouts->showWindow(item->getText(), item->isChecked());
}

LayoutMenu::LayoutMenu(LayoutManager* layouts) : wxUtils::KQMenu(-1), m_layouts(layouts) {}

LayoutMenu::~LayoutMenu() = default;

void LayoutMenu::onPoppedUp()
{
    // Refilling at each opening picks up layouts added, renamed or locked since the last one; the
    // ids restart only once the old items are gone.
    clear();
    m_ids.restart();
    rebuild();
}

void LayoutMenu::rebuild()
{
    if (!m_layouts)
        return;
    for (const wxString& name : m_layouts->getLayouts())
        addLayout(name);
}

void LayoutMenu::addLayout(const wxString& name)
{
    const bool current = m_layouts && m_layouts->getCurrentLayout() == name;
    wxUtils::KQMenuItem* item = addChecked(m_ids.next(), name, current);
    // The lock picture is independent of the check mark: a layout that is both current and locked
    // shows both.
    if (item && m_layouts && m_layouts->isLayoutLocked(name)) {
        const wxBitmap lock(wxUtils::Icons::Lock_xpm);
        item->setRightAlignedBitmap(&lock);
    }
}

void LayoutMenu::onItemSelected(wxUtils::KQMenuItem* item)
{
    if (item && m_layouts)
        m_layouts->switchToLayout(item->getText(), true);
}

} // namespace VEK
