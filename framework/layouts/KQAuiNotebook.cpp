// VEK::KQAuiNotebook: pages of registered windows, their tab menu, and
// floating a tab dropped outside every notebook.

#include "framework/layouts/KQAuiNotebook.h"

#include "framework/layouts/LayoutManager.h"

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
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
    // The window found may be a child of the strip, so its parents are tried as well. A point over
    // no window of this program gives null and the loop does not run.
    for (wxWindow* window = wxFindWindowAtPoint(screenPoint); window; window = window->GetParent())
        if (wxDynamicCast(window, wxAuiTabCtrl))
            return true;
    return false;
}

} // namespace

// The manager must not be null: its managed window becomes the parent before any member is set.
// The command ids are drawn anew for each notebook, so a menu command can be matched to the
// notebook that built the menu.
KQAuiNotebook::KQAuiNotebook(LayoutManager* manager, const wxString& paneName)
    : wxAuiNotebook(manager->getManagedWindow(), wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle),
      m_paneName(paneName), m_manager(manager), m_floatId(wxNewId()), m_closeId(wxNewId()), m_dockId(wxNewId()),
      m_dockingId(wxNewId()), m_maximizeId(wxNewId()), m_undoId(wxNewId()), m_redoId(wxNewId())
{
    Bind(wxEVT_AUINOTEBOOK_ALLOW_DND, &KQAuiNotebook::onAllowDnd, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &KQAuiNotebook::onPageClose, this);
    Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, &KQAuiNotebook::onTabRightUp, this);
    Bind(wxEVT_AUINOTEBOOK_END_DRAG, &KQAuiNotebook::onTabEndDrag, this);
    // Bound without an id, so every menu command that reaches the notebook arrives here; onMenu
    // passes on those that are not its own.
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

// Building the menu has a side effect: it sets the context page that runCommand later reads. An
// invalid page returns before that and leaves the earlier context as it was.
wxMenu* KQAuiNotebook::buildTabMenu(int page)
{
    if (page < 0 || page >= static_cast<int>(GetPageCount()))
        return nullptr;
    m_contextPage = page;
    const wxString name = pageName(page);
    const bool single = GetPageCount() == 1;
    const bool floating = m_manager->isWindowFloating(name);
    auto menu = std::make_unique<wxMenu>();
    if (!floating)
        menu->Append(m_floatId, single ? wxString("Float") : "Float " + name);
    menu->Append(m_closeId, single ? wxString("Close") : "Close " + name);
    if (floating) {
        menu->AppendSeparator();
        menu->AppendCheckItem(m_dockingId, "Docking")->Check(m_manager->isWindowDockable(name));
    }
    if (!m_manager->isWindowCentered(name)) {
        menu->AppendSeparator();
        menu->Append(m_maximizeId, "Maximize");
    }
    const bool undo = m_manager->canUndoLayoutChange();
    const bool redo = m_manager->canRedoLayoutChange();
    if (undo || redo)
        menu->AppendSeparator();
    if (undo)
        menu->Append(m_undoId, "Undo Layout Change");
    if (redo)
        menu->Append(m_redoId, "Redo Layout Change");
    // The caller owns the menu from here; onTabRightUp puts it straight into a unique_ptr.
    return menu.release();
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
    // The event may carry no page, in which case the menu is for the selected one.
    const int page = event.GetSelection() >= 0 ? event.GetSelection() : GetSelection();
    std::unique_ptr<wxMenu> menu(buildTabMenu(page));
    if (!menu)
        return;
    PopupMenu(menu.get(), ScreenToClient(wxGetMousePosition()));
    // A dismissed menu runs no command, so the context page has to be cleared here too.
    m_contextPage = -1;
}

// Takes the place of the base class's handler: the event is not skipped, and OnTabEndDrag is
// called by hand so that work can be done before and after it.
void KQAuiNotebook::onTabEndDrag(wxAuiNotebookEvent& event)
{
    auto* tabs = wxDynamicCast(event.GetEventObject(), wxAuiTabCtrl);
    // The event's index counts within one tab strip, not within the notebook, so it is turned into
    // a window before the base handler can move the tab. The window's parent later tells whether
    // the page is still here, and GetPageIndex gives its notebook index.
    wxWindow* page = tabs ? tabs->GetWindowFromIdx(event.GetSelection()) : nullptr;
    const wxPoint drop = wxGetMousePosition();
    {
        // The inner block ends this suspension before the page is floated or empty panes are
        // removed.
        LayoutManager::UpdateSuspension suspension(*m_manager);
        OnTabEndDrag(event);
    }
    // A tab dropped outside this notebook and over no tab strip floats there.
    if (page && page->GetParent() == this && !GetScreenRect().Contains(drop) && !isOverTabStrip(drop))
        floatPage(GetPageIndex(page), drop);
    else
        m_manager->removeEmptyPanes();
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
