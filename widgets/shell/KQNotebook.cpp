/*
 * Keeps the tabs and pages of a notebook in step. A map holds one record per window, one vector
 * holds the docked windows in tab order, and another holds the floating windows. Changes update
 * these containers, announce themselves with synchronous events and end in a pass that measures
 * the tabs and asks for a repaint. That pass writes each tab's position into its record, where hit
 * testing reads it back, so a click is judged by the latest pass. Every window in the tab order
 * needs a record, because the loops over that order dereference it unchecked.
 */
#include "widgets/shell/KQNotebook.h"

#include "widgets/icons/ShellIcons.h"
#include "widgets/shell/KQNotebookFloating.h"
#include "widgets/shell/KQNotebookStates.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/utils/WindowUtils.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace wxUtils {

// The "about to be" events for adding and removing are processed before the containers change,
// their counterparts afterwards. A handler therefore finds a different state in each of the pair.
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_ADDED, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_ADDED, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_REMOVED, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_REMOVED, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_CHOICE_CHANGE, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_HIDE_STATE_CHANGE, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_COLLAPSE_STATE_CHANGE, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_CLOSING_WINDOW, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_LBUTTONDOWN, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_LBUTTONUP, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_RBUTTONDOWN, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_RBUTTONUP, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_DRAGGING_FINISHED, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_FLOATED, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_FLOATED, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_UNFLOATED, KQNotebookEvent);
wxDEFINE_EVENT(wxUTILS_EVT_NBK_TAB_UNFLOATED, KQNotebookEvent);

// Registers run-time class information without a factory, so wxWidgets cannot create the class by
// name even though it has a default constructor.
wxIMPLEMENT_ABSTRACT_CLASS(KQNotebook, KQPanel);

// sendEvent stores the notebook as the event object. The cast gives null when an event carries
// some other object.
KQNotebook* KQNotebookEvent::getHost() const { return dynamic_cast<KQNotebook*>(GetEventObject()); }

namespace {
/// Left edge of the first tab, and the room a tab takes beside its title.
constexpr int kNotebookFirstTabX = 5;
constexpr int kNotebookTabPadding = 10;
// The close box starts this far left of the tab's right edge. With a box 8 wide, 6 pixels stay
// free to its right.
constexpr int kNotebookCloseBoxRoom = 14;
constexpr int kNotebookTabGap = 2;
constexpr int kNotebookNavArrowsWidth = 20;
constexpr int kNotebookCloseBoxSize = 8;
} // namespace

KQNotebook::KQNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

bool KQNotebook::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    constructCursorFromXPM(Cursors::folderMoveAllowed, m_dragAllowed);
    constructCursorFromXPM(Cursors::folderMoveDisallowed, m_dragDisallowed);
    // The controller exists only from here on, so getController must not be called on a
    // default-constructed notebook before Create has succeeded. The states are registered before
    // mouse events are connected, so no event reaches a controller without states.
    m_controller = std::make_unique<GuiController>("KQNotebook", this);
    KQNotebookStates::registerStates(*m_controller, *this);
    m_controller->connectToEvents(GuiController::ConnectMouse);
    // The window takes ownership of the drop target and deletes it.
    SetDropTarget(new KQNotebookDropHandler(*this));
    // With this style wxWidgets does not erase the background before painting, so the paint
    // handler has to cover the whole invalidated area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQNotebook::OnPaint, this);
    Bind(wxEVT_SIZE, &KQNotebook::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &KQNotebook::OnSetFocus, this);
    Bind(wxEVT_NAVIGATION_KEY, &KQNotebook::OnNavigationKey, this);
    Bind(wxEVT_MENU, &KQNotebook::OnFloatCommand, this, FloatCommandId);
    return true;
}

KQNotebook::~KQNotebook()
{
    // wxWidgets requires that a window no longer holds the mouse capture when it is destroyed.
    if (HasCapture()) // a press or a drag in progress
        ReleaseMouse();
    m_controller.reset();
    // The loop relies on each call taking the front entry out of m_floating.
    while (!m_floating.empty())
        unfloatWindow(m_floating.front()->getPage());
}

// Records and order.

KQNotebookWindowData* KQNotebook::record(wxWindow* window) const
{
    const auto found = m_records.find(window);
    return found == m_records.end() ? nullptr : found->second.get();
}

int KQNotebook::tabIndex(const wxWindow* window) const
{
    const auto found = std::find(m_tabOrder.begin(), m_tabOrder.end(), window);
    return found == m_tabOrder.end() ? -1 : static_cast<int>(found - m_tabOrder.begin());
}

void KQNotebook::sendEvent(wxEventType type, wxWindow* tab)
{
    // Handlers run before ProcessEvent returns, so they see the notebook exactly as it stands at
    // the call. The result is ignored, which means a handler cannot veto a change this way.
    KQNotebookEvent event(type, GetId());
    event.SetEventObject(this);
    event.setTabWindow(tab);
    GetEventHandler()->ProcessEvent(event);
}

void KQNotebook::contentChanged()
{
    rebuildTabGeometry();
    Refresh();
}

void KQNotebook::refreshTabBar()
{
    // Limits the repaint to the strip and its gap, 24 pixels high, and leaves the page area alone.
    RefreshRect(wxRect(0, 0, GetClientSize().x, TabBarHeight + TabBarGap), false);
}

// Adding and removing.

bool KQNotebook::add(wxWindow* window, const wxString& title, wxWindow* insertBefore, bool canBeClosed,
                     bool canBeHidden, bool hidden, bool canBeFloating, bool floating,
                     const wxPoint& floatingPosition, const wxSize& floatingSize, bool floatingMaximized)
{
    if (!window)
        return false;
    // At this point a new window has no record yet, so a handler that asks containsWindow gets
    // false.
    sendEvent(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_ADDED, window);
    if (window->GetParent() != this)
        window->Reparent(this);
    auto data = std::make_unique<KQNotebookWindowData>(title);
    data->canBeClosed = canBeClosed;
    data->canBeHidden = canBeHidden;
    // Floating wins over hidden: a page added with both flags is recorded as not hidden.
    data->hidden = hidden && !floating;
    data->canBeFloating = canBeFloating;
    data->floatingPosition = floatingPosition;
    data->floatingSize = floatingSize;
    data->floatingMaximized = floatingMaximized;
    // A floating page enters the tab order first, so that docking knows
    // where it stood; floating it below sets the flag and takes it out.
    m_records[window] = std::move(data);
    // A null or undocked insertBefore yields -1 and the window goes to the end. With the order A,
    // B, C and insertBefore B the index is 1, which gives A, new, B, C.
    const int before = tabIndex(insertBefore);
    m_tabOrder.insert(before < 0 ? m_tabOrder.end() : m_tabOrder.begin() + before, window);
    // A page stays invisible until selectWindow shows it; otherwise it would lie over the selected
    // page.
    window->Hide();
    window->SetSize(pageRect());
    // The new window is already in the tab order, so a count of 1 means it is the sole selectable
    // one. Adding a visible page beside hidden ones therefore selects it too.
    if (floating)
        floatWindow(window, floatingPosition, floatingSize, floatingMaximized);
    else if (numberOfSelectableWindows() == 1 && windowCanBeSelected(window))
        selectWindow(window);
    // Besides expanding the notebook, this lays out all docked pages again and so corrects the
    // size set above for a header bar. The collapse event is sent on each add.
    setCollapsed(false);
    sendEvent(wxUTILS_EVT_NBK_TAB_ADDED, window);
    contentChanged();
    return true;
}

bool KQNotebook::addUsingData(wxWindow* window, const KQNotebookWindowData& data, wxWindow* insertBefore)
{
    if (!add(window, data.title, insertBefore, data.canBeClosed, data.canBeHidden, data.hidden, data.canBeFloating,
             data.floating, data.floatingPosition, data.floatingSize, data.floatingMaximized))
        return false;
    KQNotebookWindowData* added = record(window);
    // The add call has no parameters for these fields, so they are filled in afterwards. A handler
    // of the "added" event runs before that and finds them still unset.
    added->description = data.description;
    added->icon = data.icon;
    added->unselectedIcon = data.unselectedIcon;
    // An icon widens its tab, so the measuring done inside add is out of date.
    contentChanged();
    return true;
}

bool KQNotebook::remove(wxWindow* window)
{
    if (!window || !record(window))
        return false;
    sendEvent(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_REMOVED, window);
    // Docking first brings the page back into the tab order, where the search for a successor and
    // the erasing below expect it.
    if (NotebookFloatingWindow* floating = getFloatingWindow(window))
        dock(floating);
    wxWindow* next = nullptr;
    const bool wasSelected = window == m_selected;
    if (wasSelected) {
        record(window)->hidden = true; // unselectable while the successor is sought
        // The search starts from the selected window's place in the tab order, so it must run
        // before m_selected is cleared and before the window is erased.
        next = chooseNextSelection();
        m_selected = nullptr;
    }
    // Record and order entry go together, with no event or layout pass in between, because such a
    // pass would look up a missing record.
    m_records.erase(window);
    m_tabOrder.erase(std::remove(m_tabOrder.begin(), m_tabOrder.end(), window), m_tabOrder.end());
    window->Hide();
    // The caller may destroy the window after removal, so no pointer to it may stay behind in the
    // notebook.
    if (m_dropMarker == window)
        m_dropMarker = nullptr;
    if (m_hintWindow == window)
        m_hintWindow = nullptr;
    if (m_contextMenuWindow == window)
        m_contextMenuWindow = nullptr;
    // Selecting after the erasure means that the choice event finds the removed window already
    // gone. Without a successor no choice event is sent and the selection stays null.
    if (next)
        selectWindow(next);
    sendEvent(wxUTILS_EVT_NBK_TAB_REMOVED, window);
    contentChanged();
    return true;
}

bool KQNotebook::reorderWindow(wxWindow* window, wxWindow* insertBefore)
{
    // A window the notebook does not hold has no record: ordering it in
    // would leave a tab whose record every later look-up dereferences.
    if (!window || !record(window))
        return false;
    // The window is taken out before insertBefore is looked up, so that the index fits the
    // shortened order. Moving A before C in A, B, C leaves B, C, finds C at 1 and gives B, A, C.
    // If both arguments are the same window, the look-up fails and it goes to the end.
    m_tabOrder.erase(std::remove(m_tabOrder.begin(), m_tabOrder.end(), window), m_tabOrder.end());
    const int before = tabIndex(insertBefore);
    m_tabOrder.insert(before < 0 ? m_tabOrder.end() : m_tabOrder.begin() + before, window);
    contentChanged();
    return true;
}

// Titles, icons, flags.

wxString KQNotebook::getTitle(wxWindow* window) { return record(window)->title; }

void KQNotebook::setTitle(wxWindow* window, const wxString& title)
{
    record(window)->title = title;
    // A floating page has no tab to measure, so its title goes to the floating window instead.
    if (NotebookFloatingWindow* floating = getFloatingWindow(window)) {
        floating->SetTitle(title);
        return;
    }
    rebuildTabGeometry();
    refreshTabBar();
}

void KQNotebook::setWindowIcon(wxWindow* window, const wxBitmap* icon, const wxBitmap* unselectedIcon)
{
    KQNotebookWindowData* data = record(window);
    data->icon = icon ? *icon : wxNullBitmap;
    // A null unselected icon keeps the earlier one, whereas a null main icon clears it.
    // setWindowUnselectedIcon is the way to clear the unselected icon.
    if (unselectedIcon)
        data->unselectedIcon = *unselectedIcon;
    rebuildTabGeometry();
    refreshTabBar();
}

wxBitmap KQNotebook::getWindowIcon(wxWindow* window) { return record(window)->icon; }

void KQNotebook::setWindowUnselectedIcon(wxWindow* window, const wxBitmap* icon)
{
    record(window)->unselectedIcon = icon ? *icon : wxNullBitmap;
    rebuildTabGeometry();
    refreshTabBar();
}

wxBitmap KQNotebook::getWindowUnselectedIcon(wxWindow* window) { return record(window)->unselectedIcon; }
// These accessors dereference the record directly, so the window must be one that the notebook
// holds; containsWindow can tell beforehand.
wxString KQNotebook::getDescription(wxWindow* window) { return record(window)->description; }
void KQNotebook::setDescription(wxWindow* window, const wxString& text) { record(window)->description = text; }
bool KQNotebook::getCanBeClosed(wxWindow* window) { return record(window)->canBeClosed; }
void KQNotebook::setCanBeClosed(wxWindow* window, bool value) { record(window)->canBeClosed = value; }
bool KQNotebook::getCanBeFloating(wxWindow* window) { return record(window)->canBeFloating; }
void KQNotebook::setCanBeFloating(wxWindow* window, bool value) { record(window)->canBeFloating = value; }
bool KQNotebook::getCanBeHidden(wxWindow* window) { return window && record(window)->canBeHidden; }
void KQNotebook::setCanBeHidden(wxWindow* window, bool value) { record(window)->canBeHidden = value; }

void KQNotebook::setCustomDrawAttributes(wxWindow* window, bool enable, const wxColour& unselectedTextColour,
                                         const wxColour& selectedTextColour)
{
    if (KQNotebookWindowData* data = window ? record(window) : nullptr) {
        data->customDraw = enable;
        data->unselectedTextColour = unselectedTextColour;
        data->selectedTextColour = selectedTextColour;
    }
}

bool KQNotebook::containsWindow(wxWindow* window) { return record(window) != nullptr; }

// The pointer refers to the record owned by the map and is valid until the window is removed.
const KQNotebookWindowData* KQNotebook::getWindowData(wxWindow* window)
{
    KQNotebookWindowData* data = record(window);
    if (NotebookFloatingWindow* floating = data ? getFloatingWindow(window) : nullptr)
        floating->storeGeometry(*data);
    return data;
}

int KQNotebook::getTabWidth(wxWindow* window)
{
    // The result is also -1 for a held window without a laid-out tab: a hidden one, a floating
    // one, or one scrolled off to the left.
    const KQNotebookWindowData* data = record(window);
    return data ? data->tabWidth : -1;
}

wxWindow* KQNotebook::findWindowByName(const wxString& name)
{
    // The map is ordered by window pointer, not by tab. With duplicate titles the match found need
    // not be the leftmost tab.
    for (const auto& [window, data] : m_records)
        if (data->title == name)
            return window;
    return nullptr;
}

// Enumeration.

int KQNotebook::numberOfWindows() { return static_cast<int>(m_tabOrder.size() + m_floating.size()); }

int KQNotebook::numberOfSelectableWindows()
{
    return static_cast<int>(std::count_if(m_tabOrder.begin(), m_tabOrder.end(),
                                          [this](wxWindow* w) { return record(w)->isSelectable(); }));
}

void KQNotebook::getListOfSelectableWindows(std::list<wxWindow*>& windows)
{
    for (wxWindow* window : m_tabOrder)
        if (record(window)->isSelectable())
            windows.push_back(window);
}

wxWindow* KQNotebook::getNthWindow(int n)
{
    if (n < 0 || n >= numberOfWindows())
        return nullptr;
    // Docked windows take the low indices. With three docked and two floating windows, n = 3 is
    // the first floating one.
    const auto docked = static_cast<int>(m_tabOrder.size());
    return n < docked ? m_tabOrder[static_cast<std::size_t>(n)]
                      : m_floating[static_cast<std::size_t>(n - docked)]->getPage();
}

int KQNotebook::getWindowIndex(wxWindow* window)
{
    for (int i = 0; i < numberOfWindows(); ++i)
        if (getNthWindow(i) == window)
            return i;
    return -1;
}

wxWindow* KQNotebook::getFirstWindow(bool selectableOnly)
{
    for (wxWindow* window : m_tabOrder)
        if (!selectableOnly || record(window)->isSelectable())
            return window;
    // Floating windows do not count as selectable, so they come into play only when every window
    // is asked for.
    if (!selectableOnly && !m_floating.empty())
        return m_floating.front()->getPage();
    return nullptr;
}

wxWindow* KQNotebook::getLastWindow(bool selectableOnly)
{
    if (!selectableOnly)
        return !m_floating.empty() ? m_floating.back()->getPage() : m_tabOrder.empty() ? nullptr : m_tabOrder.back();
    for (auto it = m_tabOrder.rbegin(); it != m_tabOrder.rend(); ++it)
        if (record(*it)->isSelectable())
            return *it;
    return nullptr;
}

wxWindow* KQNotebook::getNextWindow(wxWindow* window, bool selectableOnly, bool wrap)
{
    // Floating windows are stepped through among themselves and do not wrap. From a docked window
    // the search stays in the tab order.
    for (std::size_t i = 0; i < m_floating.size(); ++i)
        if (m_floating[i]->getPage() == window)
            return i + 1 < m_floating.size() ? m_floating[i + 1]->getPage() : nullptr;
    const int index = tabIndex(window);
    if (index < 0)
        return nullptr;
    for (auto i = static_cast<std::size_t>(index) + 1; i < m_tabOrder.size(); ++i)
        if (!selectableOnly || record(m_tabOrder[i])->isSelectable())
            return m_tabOrder[i];
    // Wrapping can return the starting window itself when no other one qualifies; selectNextWindow
    // checks for that.
    return wrap ? getFirstWindow(selectableOnly) : nullptr;
}

wxWindow* KQNotebook::getPreviousWindow(wxWindow* window, bool selectableOnly, bool wrap)
{
    // Starts at 1 because the first floating window has no floating predecessor; it falls through
    // to the docked windows.
    for (std::size_t i = 1; i < m_floating.size(); ++i)
        if (m_floating[i]->getPage() == window)
            return m_floating[i - 1]->getPage();
    int index = tabIndex(window);
    if (index == 0 || m_tabOrder.empty())
        return wrap ? getLastWindow(selectableOnly) : nullptr;
    if (index < 0) // the first floating window, or a stranger: after the last docked window
        index = static_cast<int>(m_tabOrder.size());
    for (int i = index - 1; i >= 0; --i)
        if (!selectableOnly || record(m_tabOrder[static_cast<std::size_t>(i)])->isSelectable())
            return m_tabOrder[static_cast<std::size_t>(i)];
    return nullptr;
}

// Selection.

wxWindow* KQNotebook::chooseNextSelection()
{
    if (!m_selected)
        return getFirstWindow(true);
    const int index = tabIndex(m_selected);
    if (index < 0)
        return getFirstWindow(true);
    // Looks to the right first, then to the left from the nearest. With C leaving A, B, C, D the
    // candidates are D, B, A.
    for (auto i = static_cast<std::size_t>(index) + 1; i < m_tabOrder.size(); ++i)
        if (record(m_tabOrder[i])->isSelectable())
            return m_tabOrder[i];
    for (int i = index - 1; i >= 0; --i)
        if (record(m_tabOrder[static_cast<std::size_t>(i)])->isSelectable())
            return m_tabOrder[static_cast<std::size_t>(i)];
    return nullptr;
}

bool KQNotebook::windowCanBeSelected(wxWindow* window)
{
    const KQNotebookWindowData* data = window ? record(window) : nullptr;
    return data && data->isSelectable();
}

bool KQNotebook::selectWindow(wxWindow* window)
{
    if (!windowCanBeSelected(window))
        return false;
    if (window == m_selected)
        return true;
    // Sent before the switch: getSelectedWindow still returns the old page, while the event
    // carries the new one.
    sendEvent(wxUTILS_EVT_NBK_TAB_CHOICE_CHANGE, window);
    if (m_selected)
        m_selected->Hide();
    m_selected = window;
    window->Show();
    // Lowers the first visible index when the chosen tab lies before it, for example from 3 to 1.
    // A tab further right leaves the index alone.
    m_firstVisible = std::min(m_firstVisible, tabIndex(window));
    refreshTabBar();
    return true;
}

bool KQNotebook::selectNextWindow(bool forward, bool wrap)
{
    if (!m_selected)
        return false;
    wxWindow* next = forward ? getNextWindow(m_selected, true, wrap) : getPreviousWindow(m_selected, true, wrap);
    return next && next != m_selected && selectWindow(next);
}

bool KQNotebook::bringToFront(wxWindow* window)
{
    if (!containsWindow(window) || !windowCanBeSelected(window) || !selectWindow(window))
        return false;
    // Focus comes after selection, since selectWindow is what makes the page visible.
    window->SetFocus();
    return true;
}

// Hiding.

bool KQNotebook::hide(wxWindow* window, bool hideIt)
{
    KQNotebookWindowData* data = window ? record(window) : nullptr;
    if (!data)
        return false;
    // For a floating page only its own window changes; the hidden flag, the tab geometry and the
    // hide event are not touched.
    if (NotebookFloatingWindow* floating = getFloatingWindow(window)) {
        floating->Show(!hideIt);
        return true;
    }
    // The flag guards hiding only: a page that may not hide can always be
    // shown again.
    if (hideIt && !data->canBeHidden)
        return false;
    // Set before the successor is sought, so that the page being hidden cannot be chosen again.
    data->hidden = hideIt;
    if (hideIt)
        window->Hide();
    // Two cases need a new selection: a page is shown while none is selected, or the selected page
    // is hidden. A page shown beside a selected one gains a tab but stays invisible until chosen.
    if ((!hideIt && !m_selected) || (hideIt && window == m_selected)) {
        wxWindow* next = chooseNextSelection();
        // Cleared only after the search, which starts from m_selected. If nothing else is
        // selectable the selection stays null.
        if (hideIt)
            m_selected = nullptr;
        if (next)
            selectWindow(next);
    }
    sendEvent(wxUTILS_EVT_NBK_HIDE_STATE_CHANGE, window);
    contentChanged();
    return true;
}

bool KQNotebook::isHidden(wxWindow* window)
{
    const KQNotebookWindowData* data = window ? record(window) : nullptr;
    if (!data)
        return false;
    if (const NotebookFloatingWindow* floating = getFloatingWindow(window))
        return !floating->IsShown();
    return data->hidden;
}

// Group, collapsing, header.

bool KQNotebook::canSendToNotebook(KQNotebook* other)
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // Two notebooks without a group id do not match each other, so pages move only between
    // notebooks given the same id.
    return !m_groupId.empty() && m_groupId == other->getNotebookGroupID();
}

void KQNotebook::setCollapsed(bool collapsed)
{
    // Set before the layout, because the strip height and gap are derived from it: pages start at
    // 24 when expanded and at 0 when collapsed.
    m_collapsed = collapsed;
    resizeAllToFit();
    Refresh();
    sendEvent(wxUTILS_EVT_NBK_COLLAPSE_STATE_CHANGE, nullptr);
}

void KQNotebook::setHeaderBar(wxWindow* header)
{
    // The notebook keeps only the pointer, and each layout uses it. Pass null before the header
    // window is destroyed.
    m_headerBar = header;
    resizeAllToFit();
}

// Geometry.

wxRect KQNotebook::pageRect() const
{
    wxRect rect(wxPoint(0, 0), GetClientSize());
    const int top = getTabBarHeight() + getTabBarVGap();
    rect.y += top;
    // A client area of 300 by 200 gives a page at y 24 with height 176. An area lower than the
    // strip gives height 0 instead of a negative one.
    rect.height = std::max(0, rect.height - top);
    return rect;
}

void KQNotebook::resizeAllToFit()
{
    wxRect page = pageRect();
    if (m_headerBar) {
        // The header keeps its own height and is stretched to the page width. A header 30 high
        // moves a page from y 24 to 54.
        const int height = m_headerBar->GetSize().y;
        m_headerBar->SetSize(page.x, page.y, page.width, height);
        page.y += height;
        page.height = std::max(0, page.height - height);
    }
    // Pages that are not visible are resized as well, so they fit at once when selected.
    for (wxWindow* window : m_tabOrder)
        window->SetSize(page);
    rebuildTabGeometry();
}

wxSize KQNotebook::DoGetBestSize() const
{
    wxSize best(0, 0);
    for (wxWindow* window : m_tabOrder)
        best.IncTo(window->GetBestSize());
    best.y += getTabBarHeight() + getTabBarVGap();
    return best;
}

namespace {
/// Width of a tab's extras beside its title.
int tabExtras(const KQNotebookWindowData& data)
{
    // A closable tab with an icon 16 wide needs 14 + 20 = 34 extra pixels.
    return (data.canBeClosed ? kNotebookCloseBoxRoom : 0) + (data.icon.IsOk() ? data.icon.GetWidth() + 4 : 0);
}
} // namespace

void KQNotebook::rebuildTabGeometry()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // While resizing, the index can only go down, so that a wider strip brings back tabs scrolled
    // off to the left. This comes before the loop because getFirstLayoutWindow also writes
    // tabWidth, which the loop then replaces.
    if (m_inSizeHandler) {
        const wxRect client(wxPoint(0, 0), GetClientSize());
        m_firstVisible = std::min(m_firstVisible, getFirstLayoutWindow(&client));
    }
    int left = kNotebookFirstTabX;
    int textHeight = 0;
    for (std::size_t i = 0; i < m_tabOrder.size(); ++i) {
        KQNotebookWindowData& data = *record(m_tabOrder[i]);
        if (data.isSelectable() && static_cast<int>(i) >= m_firstVisible) {
            const wxSize text = dc.GetTextExtent(data.title);
            data.tabWidth = text.x + kNotebookTabPadding + tabExtras(data);
            // A closable tab without icon and with a title 60 wide gets width 60 + 10 + 14 = 84.
            // As the first tab it starts at x 1, and the next one at 5 + 84 + 2 - 4 = 87.
            data.tabX = left - 4;
            left += data.tabWidth + kNotebookTabGap;
            textHeight = std::max(textHeight, text.y);
        } else {
            // The value -1 marks a window without a laid-out tab; both hit tests skip it.
            data.tabWidth = data.tabX = -1;
        }
    }
    // hitTest walks all records, floating ones included, so a position left from docked times
    // would still catch clicks.
    for (const NotebookFloatingWindow* floating : m_floating)
        if (KQNotebookWindowData* data = record(floating->getPage()))
            data->tabWidth = data->tabX = -1;
    m_textTop = TabBarHeight / 2 - textHeight / 2;
}

int KQNotebook::getFirstLayoutWindow(const wxRect* rect)
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int count = static_cast<int>(m_tabOrder.size());
    int total = 0;
    int fitted = 0;
    // Counts from the last tab backwards. If five tabs need 100 pixels each and the width is 250,
    // two fit and the result is 3. Hidden windows count too, and the result equals the window
    // count when not even the last tab fits.
    for (auto it = m_tabOrder.rbegin(); it != m_tabOrder.rend(); ++it) {
        KQNotebookWindowData& data = *record(*it);
        const int text = dc.GetTextExtent(data.title).x;
        data.tabWidth = text + kNotebookTabPadding;
        total += text + 15 + tabExtras(data);
        if (total > rect->width)
            break;
        ++fitted;
    }
    return count - fitted;
}

// Hit testing.

KQNotebook::HitLocation KQNotebook::hitTest(const wxPoint& point, wxWindow** tab)
{
    if (tab)
        *tab = nullptr;
    if (!wxRect(wxPoint(0, 0), GetClientSize()).Contains(point))
        return HIT_NONE;
    if (point.y > getTabBarHeight())
        return HIT_PAGE;
    // Without a tab pointer no tab is looked for, so a point on a tab also reports the bare strip.
    if (!tab || m_collapsed)
        return HIT_TAB_BAR;
    for (const auto& [window, data] : m_records) {
        // Map order does not matter here, since the gap keeps neighbouring tabs from overlapping
        // even with both edges included.
        if (data->tabX != -1 && point.x >= data->tabX && point.x <= data->tabX + data->tabWidth) {
            *tab = window;
            return HIT_TAB;
        }
    }
    return HIT_TAB_BAR;
}

bool KQNotebook::hitTabCloseButton(wxWindow* window, const wxPoint& point)
{
    const KQNotebookWindowData* data = window ? record(window) : nullptr;
    if (m_collapsed || !data || !data->canBeClosed || data->tabX == -1)
        return false;
    // For a tab at x 1 with width 84 the box covers x 71 to 78 and y 7 to 14.
    const wxRect box(data->tabX + data->tabWidth - kNotebookCloseBoxRoom, TabBarHeight / 2 - 4, kNotebookCloseBoxSize,
                     kNotebookCloseBoxSize);
    return box.Contains(point);
}

KQNotebook::NavArrow KQNotebook::hitTestNavArrow(const wxPoint& point) const
{
    if (m_collapsed)
        return NAV_ARROW_NONE;
    // With a client width of 300 the arrows cover x 279 to 298; points below 289 belong to the
    // left arrow.
    const int left = GetClientSize().x - kNotebookNavArrowsWidth - 1;
    if (!wxRect(left, 1, kNotebookNavArrowsWidth, TabBarHeight - 1).Contains(point))
        return NAV_ARROW_NONE;
    return point.x < left + kNotebookNavArrowsWidth / 2 ? NAV_ARROW_LEFT : NAV_ARROW_RIGHT;
}

bool KQNotebook::updateNavArrowsOnMouseUp(const wxPoint& point)
{
    const NavArrow arrow = hitTestNavArrow(point);
    if (arrow == NAV_ARROW_NONE)
        return false;
    if (arrow == NAV_ARROW_LEFT && m_firstVisible > 0)
        --m_firstVisible;
    else if (arrow == NAV_ARROW_RIGHT && m_firstVisible < m_largestFirstVisible)
        ++m_firstVisible;
    // Reached even when the index is already at its limit, so a click on an arrow counts as
    // handled either way.
    rebuildTabGeometry();
    refreshTabBar();
    return true;
}

// Events.

void KQNotebook::OnSize(wxSizeEvent& event)
{
    // Tells rebuildTabGeometry that the width may have changed, so that it reconsiders the first
    // visible tab.
    m_inSizeHandler = true;
    resizeAllToFit();
    m_inSizeHandler = false;
    Refresh();
    // Lets other size handlers see the event as well.
    event.Skip();
}

void KQNotebook::OnSetFocus(wxFocusEvent&)
{
    // The notebook passes the focus on, so that keys go to the visible page.
    if (m_selected)
        m_selected->SetFocus();
}

void KQNotebook::OnNavigationKey(wxNavigationKeyEvent& event)
{
    // Ctrl+Tab moves between pages and wraps at the ends. Plain Tab is skipped and keeps its usual
    // role of moving between controls.
    if (event.IsWindowChange() && m_selected && numberOfSelectableWindows() > 0)
        selectNextWindow(event.GetDirection(), true);
    else
        event.Skip();
}

} // namespace wxUtils
