// The splitter's context menu and its lock to a notebook page's best size.
#include "widgets/icons/ShellIcons.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQSplitter.h"

#include <wx/menu.h>

namespace wxUtils {

namespace {
// A vertical sash puts the windows side by side, so only wxVERTICAL gives Left and Right; any
// other mode reads Upper and Lower.
wxString sideName(int splitMode, SplitterWindow which)
{
    if (splitMode == wxVERTICAL)
        return which == SPLITTER_WINDOW_1 ? "Left" : "Right";
    return which == SPLITTER_WINDOW_1 ? "Upper" : "Lower";
}

// The label doubles as the item's help string. The bitmap is set before Append because some ports
// read it at that moment; afterwards the menu owns the item.
void appendItem(wxMenu& menu, int id, const wxString& label, const char* const* xpm)
{
    auto* item = new wxMenuItem(&menu, id, label, label);
    item->SetBitmap(wxBitmap(xpm));
    menu.Append(item);
}
} // namespace

// The cast gives null both for an empty side and for a window of another class, so callers need
// just one test.
KQNotebook* KQSplitter::notebook(SplitterWindow which) const
{
    return dynamic_cast<KQNotebook*>(which == SPLITTER_WINDOW_1 ? m_window1 : m_window2);
}

// Works along the split axis and does not clamp. With a size of 400, a sash of 6 and a best width
// of 150, a dominant window 2 gives 400 - 6 - 150 = 244, while a dominant window 1 gives 150. An
// empty dominant side counts as 0.
int KQSplitter::bestSizePosition() const
{
    const wxWindow* dominant = m_dominant == SPLITTER_WINDOW_1 ? m_window1 : m_window2;
    const wxSize best = dominant ? dominant->GetBestSize() : wxSize(0, 0);
    const int along = m_splitMode == wxVERTICAL ? best.x : best.y;
    return m_dominant == SPLITTER_WINDOW_2 ? windowSize() - getSashSize() - along : along;
}

// ---- locking ----------------------------------------------------------------------

KQWindow* KQSplitter::testNotebookForValidBestSizeLock(KQNotebook* notebook)
{
    if (!notebook || notebook->numberOfSelectableWindows() != 1)
        return nullptr;
    // A null selection also passes through the cast as null, so it fails the test like a page of
    // the wrong type.
    auto* page = dynamic_cast<KQWindow*>(notebook->getSelectedWindow());
    return page && page->supportsLockToBestSize() ? page : nullptr;
}

// `force` skips the notebook test but not the range check on `which`. A forced lock on a side that
// does not qualify lasts until the next event from either notebook, when
// checkLockToBestSizeStillValid drops it.
void KQSplitter::tryToLockToBestSize(bool lock, SplitterWindow which, bool force)
{
    if (!lock) {
        lockSplitterToWindowBestSize(false);
        return;
    }
    if (which != SPLITTER_WINDOW_1 && which != SPLITTER_WINDOW_2)
        return;
    if (!force && !testNotebookForValidBestSizeLock(notebook(which)))
        return;
    // Set before locking, because bestSizePosition measures the dominant side.
    m_dominant = which;
    lockSplitterToWindowBestSize(true);
}

void KQSplitter::lockSplitterToWindowBestSize(bool lock)
{
    // Only a real change from locked to unlocked rewrites the sash value; unlocking twice leaves
    // the stored value alone.
    if (!lock && m_lockToBestSize) {
        // The sash stays where the lock held it.
        m_sashValue = sashValueFromPosition(bestSizePosition(), m_sashMode);
    }
    m_lockToBestSize = lock;
    updateWindowSizes();
    Refresh();
}

void KQSplitter::checkLockToBestSizeStillValid()
{
    if (m_lockToBestSize && !testNotebookForValidBestSizeLock(notebook(m_dominant)))
        lockSplitterToWindowBestSize(false);
}

void KQSplitter::OnNotebookEvent(wxCommandEvent& event)
{
    wxObject* source = event.GetEventObject();
    // The null check matters: notebook() returns null for a side without a notebook, and an event
    // without an object would otherwise match it.
    if (source && (source == notebook(SPLITTER_WINDOW_1) || source == notebook(SPLITTER_WINDOW_2))) {
        checkLockToBestSizeStillValid();
        Refresh();
    }
    event.Skip();
}

void KQSplitter::OnBestSizeChanging(wxCommandEvent& event)
{
    if (m_lockToBestSize)
        updateWindowSizes();
    event.Skip();
}

// ---- the context menu ---------------------------------------------------------------

wxMenu* KQSplitter::createContextMenu()
{
    auto* menu = new wxMenu;
    const bool vertical = m_splitMode == wxVERTICAL;
    appendItem(*menu, MENU_SWAP_WINDOWS, "Swap Windows", vertical ? Icons::SwapVertical_xpm : Icons::SwapHorizontal_xpm);
    if (m_collapsible)
        appendItem(*menu, MENU_SWAP_COLLAPSE_DIRECTION, "Swap Collapse Direction",
                   vertical ? Icons::SwapDirectionVertical_xpm : Icons::SwapDirectionHorizontal_xpm);
    appendItem(*menu, MENU_TOGGLE_COLLAPSIBLE,
               wxString::Format("%s Splitter Collapse", m_collapsible ? "Disable" : "Enable"),
               vertical ? Icons::CollapseSplitterVertical_xpm : Icons::CollapseSplitterHorizontal_xpm);
    // While locked, the page's best size decides the sash position, so the dragging switch is left
    // out.
    if (!m_lockToBestSize)
        appendItem(*menu, MENU_TOGGLE_DRAGGING, m_draggingEnabled ? "Disable Drag Resizing" : "Enable Drag Resizing",
                   Icons::Lock_xpm);
    // Indexed by SplitterWindow, whose values are 0 and 1.
    KQNotebook* notebooks[] = {notebook(SPLITTER_WINDOW_1), notebook(SPLITTER_WINDOW_2)};
    if (notebooks[0] || notebooks[1])
        menu->AppendSeparator();
    for (const SplitterWindow side : {SPLITTER_WINDOW_1, SPLITTER_WINDOW_2}) {
        // The id is the base plus the side, 4 or 5, and OnMenu subtracts the base again, so the
        // enum must keep each pair adjacent and in side order.
        if (KQNotebook* book = notebooks[side])
            appendItem(*menu, MENU_TOGGLE_NOTEBOOK_1 + static_cast<int>(side),
                       wxString::Format("%s %s Notebook", book->isCollapsed() ? "Expand" : "Collapse",
                                        sideName(m_splitMode, side)),
                       book->isCollapsed() ? Icons::ExpandNotebook_xpm : Icons::CollapseNotebook_xpm);
    }
    for (const SplitterWindow side : {SPLITTER_WINDOW_1, SPLITTER_WINDOW_2}) {
        // The lock flag belongs to the splitter, not to a side: while it is on, each side that
        // qualifies reads "Disable", and choosing either item releases the lock.
        if (testNotebookForValidBestSizeLock(notebooks[side]))
            appendItem(*menu, MENU_LOCK_NOTEBOOK_1 + static_cast<int>(side),
                       wxString::Format("%s %s Notebook Automatic Resize", m_lockToBestSize ? "Disable" : "Enable",
                                        sideName(m_splitMode, side)),
                       Icons::LockBestSize_xpm);
    }
    return menu;
}

void KQSplitter::OnMenu(wxCommandEvent& event)
{
    const auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject());
    // The ids are small numbers that other menus may share, so only a menu opened on this splitter
    // counts. A KQToolBar command carries its button as object, fails the cast and travels on.
    if (!menu || menu->GetInvokingWindow() != this) {
        event.Skip();
        return;
    }
    const auto swapSide = [](SplitterWindow which) {
        return which == SPLITTER_WINDOW_1 ? SPLITTER_WINDOW_2 : SPLITTER_WINDOW_1;
    };
    switch (event.GetId()) {
    case MENU_SWAP_WINDOWS:
        std::swap(m_window1, m_window2);
        // Dominance and collapse side follow their windows to the other side. A relative value is
        // mirrored, 0.3 becoming 0.7; an absolute one is measured from the dominant window's edge,
        // which has moved along with it, so it stays.
        m_dominant = swapSide(m_dominant);
        m_toCollapse = swapSide(m_toCollapse);
        if (m_sashMode == SASH_RELATIVE)
            m_sashValue = 1.0f - m_sashValue;
        updateWindowSizes();
        Refresh();
        break;
    case MENU_SWAP_COLLAPSE_DIRECTION:
        m_toCollapse = swapSide(m_toCollapse);
        updateWindowSizes();
        break;
    case MENU_TOGGLE_COLLAPSIBLE:
        // The setter does no relayout itself, so it follows here.
        setCollapsableSplitter(!m_collapsible);
        updateWindowSizes();
        Refresh();
        break;
    case MENU_TOGGLE_DRAGGING:
        toggleDraggingEnabled();
        break;
    case MENU_TOGGLE_NOTEBOOK_1:
    case MENU_TOGGLE_NOTEBOOK_2:
        if (KQNotebook* book = notebook(static_cast<SplitterWindow>(event.GetId() - MENU_TOGGLE_NOTEBOOK_1)))
            book->setCollapsed(!book->isCollapsed());
        break;
    case MENU_LOCK_NOTEBOOK_1:
    case MENU_LOCK_NOTEBOOK_2:
        // The page is tested again at the click, since `force` is false; when the lock is on, this
        // call releases it.
        tryToLockToBestSize(!m_lockToBestSize, static_cast<SplitterWindow>(event.GetId() - MENU_LOCK_NOTEBOOK_1), false);
        break;
    default:
        break;
    }
}

} // namespace wxUtils
