// VEK::KQAuiNotebook: pages of registered windows, their tab menu, and
// floating a tab dropped outside every notebook.

#include "framework/layouts/KQAuiNotebook.h"

#include "framework/layouts/DockArt.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/layouts/TabArt.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/menus/KQPopupMenu.h"

#include <wx/aui/framemanager.h>
#include <wx/utils.h>

#include <memory>

namespace VEK {

namespace {

/// Top tabs, tab move, external tab move, scroll buttons, close button, no
/// border.
constexpr long kNotebookStyle = wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_TAB_EXTERNAL_MOVE |
                                wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_CLOSE_BUTTON | wxBORDER_NONE;

/// True when the screen point lies over the tab strip of any notebook.
bool isOverTabStrip(const wxPoint& screenPoint)
{
    for (wxWindow* window = wxFindWindowAtPoint(screenPoint); window; window = window->GetParent())
        if (dynamic_cast<wxAuiTabCtrl*>(window))
            return true;
    return false;
}

} // namespace

KQAuiNotebook::KQAuiNotebook(LayoutManager* manager, const wxString& paneName)
    : KeptDefaultLook(manager->getManagedWindow(), wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle),
      m_paneName(paneName), m_manager(manager), m_floatId(wxNewId()), m_closeId(wxNewId()), m_dockId(wxNewId()),
      m_dockingId(wxNewId()), m_maximizeId(wxNewId()), m_undoId(wxNewId()), m_redoId(wxNewId())
{
    // The manager's looks: its dock art for the notebook's own docking of
    // tab strips, a copy of its tab art for the tabs.
    m_mgr.SetArtProvider(new KQAuiDockArt);
    SetArtProvider(manager->getTabArt().Clone());
    Bind(wxEVT_AUINOTEBOOK_ALLOW_DND, &KQAuiNotebook::onAllowDnd, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &KQAuiNotebook::onPageClose, this);
    Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, &KQAuiNotebook::onTabRightUp, this);
    Bind(wxEVT_AUINOTEBOOK_END_DRAG, &KQAuiNotebook::onTabEndDrag, this);
    Bind(wxEVT_MENU, &KQAuiNotebook::onMenu, this);
}

KQAuiNotebook::~KQAuiNotebook() = default;

// The range check also covers the -1 that GetSelection gives for an empty notebook; the result is
// then an empty name.
wxString KQAuiNotebook::pageName(int page) const
{
    if (page < 0 || page >= static_cast<int>(GetPageCount()))
        return wxString();
    return m_manager->getWindowName(GetPage(page));
}

// Page 0 is a valid context page, so only a negative value falls back to the selection.
int KQAuiNotebook::commandPage() const { return m_contextPage >= 0 ? m_contextPage : GetSelection(); }

std::unique_ptr<wxUtils::KQMenu> KQAuiNotebook::buildTabMenu(int page)
{
    if (page < 0 || page >= static_cast<int>(GetPageCount()))
        return nullptr;
    m_contextPage = page;
    const wxString name = pageName(page);
    const bool single = GetPageCount() == 1;
    const bool floating = m_manager->isWindowFloating(name);
    auto menu = std::make_unique<wxUtils::KQMenu>();
    if (!floating)
        menu->add(m_floatId, single ? wxString("Float") : "Float " + name);
    menu->add(m_closeId, single ? wxString("Close") : "Close " + name);
    if (floating) {
        menu->addSeparator();
        menu->addChecked(m_dockingId, "Docking", m_manager->isWindowDockable(name));
    }
    if (!m_manager->isWindowCentered(name)) {
        menu->addSeparator();
        menu->add(m_maximizeId, "Maximize");
    }
    const bool undo = m_manager->canUndoLayoutChange();
    const bool redo = m_manager->canRedoLayoutChange();
    if (undo || redo)
        menu->addSeparator();
    if (undo)
        menu->add(m_undoId, "Undo Layout Change");
    if (redo)
        menu->add(m_redoId, "Redo Layout Change");
    return menu;
}

void KQAuiNotebook::runCommand(int id)
{
    const int page = commandPage();
    // Cleared once the page has been read, so that a later command without a menu acts on the
    // selection and not on a stale index.
    m_contextPage = -1;
    // Docking, maximize and dock act on the pane, which every page shares.
    const wxString selected = pageName(GetSelection());
    if (id == m_floatId)
        floatPage(page, wxGetMousePosition());
    else if (id == m_closeId)
        m_manager->showWindow(pageName(page), false);
    else if (id == m_dockingId)
        m_manager->setWindowDockable(selected, !m_manager->isWindowDockable(selected));
    else if (id == m_maximizeId)
        m_manager->setWindowCentered(selected);
    else if (id == m_dockId)
        m_manager->setWindowDocked(selected);
    else if (id == m_undoId)
        m_manager->undoLayoutChange();
    else if (id == m_redoId)
        m_manager->redoLayoutChange();
}

// Does nothing for a page without a registered window or one that floats already. Otherwise the
// page is detached first, so that a pane it leaves empty can be removed before the window gets its
// new pane.
void KQAuiNotebook::floatPage(int page, const wxPoint& screenPosition)
{
    const wxString name = pageName(page);
    wxWindow* window = m_manager->getWindow(name);
    if (!window || m_manager->isWindowFloating(name))
        return;
    // Lasts to the end of the method, so it spans all the steps from detaching to
    // updateFrameManager.
    LayoutManager::UpdateSuspension suspension(*m_manager);
    m_manager->detachPage(window);
    m_manager->doRemoveEmptyPanes();
    m_manager->floatWindowInNewPane(window, screenPosition);
    m_manager->updateFrameManager();
}

// wxAuiNotebook refuses tabs dragged in from another notebook unless this event is allowed.
void KQAuiNotebook::onAllowDnd(wxAuiNotebookEvent& event) { event.Allow(); }

void KQAuiNotebook::onPageClose(wxAuiNotebookEvent& event)
{
    // Without the veto wxAuiNotebook would go on to delete the page's window, which is only to be
    // hidden.
    event.Veto();
    // The name is taken now because the page index may mean another page by the time the queued
    // call runs.
    const wxString name = pageName(event.GetSelection());
    // The notebook is still handling the click: hide the page once it is done.
    CallAfter([manager = m_manager, name] { manager->showWindow(name, false); });
}

void KQAuiNotebook::onTabRightUp(wxAuiNotebookEvent& event)
{
    const int page = event.GetSelection() >= 0 ? event.GetSelection() : GetSelection();
    const std::unique_ptr<wxUtils::KQMenu> menu = buildTabMenu(page);
    if (!menu)
        return;
    // The popup shows a copy and returns at once; the chosen command comes
    // later to `onMenu`, which still finds the context page.
    wxUtils::showPopupMenu(this, *menu, ScreenToClient(wxGetMousePosition()), nullptr);
}

void KQAuiNotebook::onTabEndDrag(wxAuiNotebookEvent& event)
{
    // Pressing the tab selected it: the selection is the dragged page.
    const int selection = GetSelection();
    const wxPoint drop = wxGetMousePosition();
    if (isOverTabStrip(drop)) {
        // Moved along a tab strip, this one's or another notebook's.
        {
            LayoutManager::UpdateSuspension suspension(*m_manager);
            OnTabEndDrag(event);
        }
        m_manager->removeEmptyPanes();
        return;
    }
    // Anywhere else the notebook's own handling would take the control under
    // the pointer for a tab strip (the tab strip has no class information of
    // its own): it is not run. What it would undo of the drag is undone here.
    m_mgr.HideHint();
    if (auto* tabs = dynamic_cast<wxAuiTabCtrl*>(event.GetEventObject()))
        tabs->SetCursor(wxNullCursor);
    if (selection >= 0 && !GetScreenRect().Contains(drop))
        floatPage(selection, drop);
}

void KQAuiNotebook::onMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == m_floatId || id == m_closeId || id == m_dockId || id == m_dockingId || id == m_maximizeId ||
        id == m_undoId || id == m_redoId)
        runCommand(id);
    else
        event.Skip();
}

} // namespace VEK
