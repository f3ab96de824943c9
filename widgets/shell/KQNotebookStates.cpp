/*
 * Turns mouse input on the tabs into selecting, closing, dragging and context menus, and moves
 * pages between notebooks. A press leads from Hovering to LeftClicked, enough movement on to
 * Dragging, and release or a lost capture back to Hovering; the pressed tab travels along as the
 * entry data. A drag moves the page as soon as the pointer reaches another notebook, through
 * sendWindowToOtherNotebook, while reordering within the starting notebook waits for the release.
 * KQNotebookDropHandler is the separate path for system drag and drop, tied to the same group id.
 */
#include "widgets/shell/KQNotebookStates.h"

#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQNotebookFloating.h"

#include <wx/app.h>
#include <wx/log.h>

namespace wxUtils {
namespace KQNotebookStates {

namespace {
// ProcessEvent runs the handlers before this returns, so a handler can change the notebook between
// two steps of a state.
void sendMouseEvent(KQNotebook& notebook, wxEventType type, const wxPoint& point, wxWindow* tab,
                    wxObject* object = nullptr)
{
    KQNotebookEvent event(type, notebook.GetId());
    event.SetEventObject(object ? object : &notebook);
    event.setClickPosition(point);
    event.setTabWindow(tab);
    notebook.GetEventHandler()->ProcessEvent(event);
}
} // namespace

void registerStates(GuiController& controller, KQNotebook& notebook)
{
    controller.registerState(HoveringId, new Hovering(controller, notebook));
    controller.registerState(LeftClickedId, new LeftClicked(controller, notebook));
    controller.registerState(DraggingId, new Dragging(controller, notebook));
    controller.setCurrentState(HoveringId, nullptr);
    // A capture taken from us (another window grabbed the pointer) ends
    // whatever press or drag was going on.
    notebook.Bind(wxEVT_MOUSE_CAPTURE_LOST, [&controller](wxMouseCaptureLostEvent&) {
        if (controller.getCurrentState() != HoveringId)
            controller.setCurrentState(HoveringId, nullptr);
    });
}

// ---- hovering -----------------------------------------------------------------

bool Hovering::OnLeftButtonDown(wxMouseEvent& event)
{
    KQNotebook& nb = notebook();
    const wxPoint point = event.GetPosition();
    wxWindow* tab = nullptr;
    nb.hitTest(point, &tab);
    if (tab && nb.hitTabCloseButton(tab, point))
        nb.setWindowCloseButtonState(tab, true);
    sendMouseEvent(nb, wxUTILS_EVT_NBK_LBUTTONDOWN, point, tab);
    // Done for a press beside the tabs too, with a null tab: LeftClicked must see the release to
    // work the navigation arrows.
    goTo(LeftClickedId, tab);
    return true;
}

bool Hovering::sendRightButton(wxEventType type, const wxPoint& point)
{
    KQNotebook& nb = notebook();
    wxWindow* tab = nullptr;
    const KQNotebook::HitLocation hit = nb.hitTest(point, &tab);
    // Outside the strip no event is sent, and true counts as handled, so OnRightButtonUp opens no
    // menu there.
    if (hit != KQNotebook::HIT_TAB_BAR && hit != KQNotebook::HIT_TAB)
        return true;
    KQNotebookEvent rightEvent(type, nb.GetId());
    rightEvent.SetEventObject(&nb);
    rightEvent.setClickPosition(point);
    rightEvent.setTabWindow(tab);
    return nb.GetEventHandler()->ProcessEvent(rightEvent);
}

bool Hovering::OnRightButtonDown(wxMouseEvent& event)
{
    sendRightButton(wxUTILS_EVT_NBK_RBUTTONDOWN, event.GetPosition());
    return true;
}

bool Hovering::OnRightButtonUp(wxMouseEvent& event)
{
    if (!sendRightButton(wxUTILS_EVT_NBK_RBUTTONUP, event.GetPosition()))
        notebook().showContextMenu(event.GetPosition());
    return true;
}

// ---- left clicked -------------------------------------------------------------

void LeftClicked::OnEntry(void* data)
{
    m_tab = static_cast<wxWindow*>(data);
    // Captured so that moves and the release still arrive when the pointer leaves the window.
    if (!notebook().HasCapture())
        notebook().CaptureMouse();
}

void LeftClicked::OnExit()
{
    if (notebook().HasCapture())
        notebook().ReleaseMouse();
}

bool LeftClicked::OnMouseMove(wxMouseEvent& event)
{
    if (!m_tab)
        return true;
    const wxPoint offset = event.GetPosition() - getController().getInitialPoint();
    // Comparing squares needs no root: an offset of 3 and 4 gives 9 + 16 = 25. The limit must be
    // exceeded, not just met.
    if (offset.x * offset.x + offset.y * offset.y > DragDistanceSquared)
        goTo(DraggingId, m_tab);
    return true;
}

bool LeftClicked::OnLeftButtonUp(wxMouseEvent& event)
{
    KQNotebook& nb = notebook();
    const wxPoint point = event.GetPosition();
    // A handler of the press event may have removed the page in the meantime.
    if (m_tab && nb.containsWindow(m_tab))
        nb.setWindowCloseButtonState(m_tab, false);
    // The arrows are painted over the tabs, so they get the click before a tab beneath them.
    if (nb.updateNavArrowsOnMouseUp(point)) {
        goTo(HoveringId);
        return true;
    }
    wxWindow* tab = nullptr;
    nb.hitTest(point, &tab);
    if (tab && nb.hitTabCloseButton(tab, point)) {
        // Hovering comes first so that the capture is released before the closing handlers run, as
        // one may open a dialog. This path ends without wxUTILS_EVT_NBK_LBUTTONUP.
        goTo(HoveringId);
        KQNotebookEvent closing(wxUTILS_EVT_NBK_CLOSING_WINDOW, nb.GetId());
        closing.SetEventObject(&nb);
        closing.setClickPosition(point);
        closing.setTabWindow(tab);
        nb.GetEventHandler()->ProcessEvent(closing);
        if (closing.IsAllowed())
            nb.remove(tab);
        return true;
    }
    if (tab && nb.selectWindow(tab))
        tab->SetFocus();
    sendMouseEvent(nb, wxUTILS_EVT_NBK_LBUTTONUP, point, tab);
    goTo(HoveringId);
    return true;
}

// ---- dragging -----------------------------------------------------------------

void Dragging::OnEntry(void* data)
{
    KQNotebook& owner = notebook();
    m_dragged = static_cast<wxWindow*>(data);
    owner.setWindowCloseButtonState(m_dragged, false);
    // m_current follows the page from notebook to notebook; m_starting stays, so that a right
    // click can bring the page home.
    m_current = m_starting = &owner;
    if (!owner.HasCapture())
        owner.CaptureMouse();
}

void Dragging::OnExit()
{
    KQNotebook& owner = notebook();
    if (owner.HasCapture()) {
        owner.ReleaseMouse();
        owner.setWindowDropMarker(nullptr);
    }
    owner.SetCursor(wxNullCursor);
}

KQNotebook* Dragging::targetUnder(const wxMouseEvent& event) const
{
    KQNotebook& owner = notebook();
    // Mouse positions are relative to the starting notebook, which holds the capture, even when
    // the pointer is over another one.
    return KQNotebook::findSuitableDropTarget(m_dragged, owner.ClientToScreen(event.GetPosition()),
                                              owner.getNotebookGroupID());
}

bool Dragging::OnMouseMove(wxMouseEvent& event)
{
    KQNotebook& owner = notebook();
    KQNotebook* target = targetUnder(event);
    // The target is null where no notebook matches; the code below relies on canSendToNotebook
    // refusing that.
    if (!owner.canSendToNotebook(target)) {
        owner.SetCursor(owner.getDragCursor(false));
        if (target)
            target->setWindowDropMarker(nullptr);
        return true;
    }
    // The tab under the pointer, in the target's own coordinates.
    wxWindow* tab = nullptr;
    target->hitTest(target->ScreenToClient(owner.ClientToScreen(event.GetPosition())), &tab);
    if (tab == m_dragged) {
        owner.SetCursor(owner.getDragCursor(false));
        target->setWindowDropMarker(nullptr);
        return true;
    }
    owner.SetCursor(owner.getDragCursor(true));
    if (target != m_current) {
        // The page changes notebook during the drag itself, without an insertion point. A marker
        // appears only with a later move over the same target.
        m_current->sendWindowToOtherNotebook(target, m_dragged, nullptr);
        m_current = target;
        target->setWindowDropMarker(nullptr);
    } else {
        target->setWindowDropMarker(tab);
    }
    return true;
}

bool Dragging::OnLeftButtonUp(wxMouseEvent& event)
{
    KQNotebook& owner = notebook();
    KQNotebook* target = targetUnder(event);
    // Only a drop on the starting notebook is placed by position; in another one the page stays
    // where OnMouseMove put it.
    if (target == &owner) {
        wxWindow* anchor = nullptr;
        const KQNotebook::HitLocation hit = owner.hitTest(event.GetPosition(), &anchor);
        if (hit == KQNotebook::HIT_TAB_BAR || (hit == KQNotebook::HIT_TAB && anchor != m_dragged)) {
            // Dropped on a later tab: the page goes after it.
            if (anchor && owner.getWindowIndex(anchor) > owner.getWindowIndex(m_dragged))
                anchor = owner.getNextWindow(anchor, true, false);
            // With A, B, C, D, dropping A on C makes D the anchor and gives B, C, A, D; dropping D
            // on B keeps B as the anchor and gives A, D, B, C.
            m_current->reorderWindow(m_dragged, anchor);
            sendMouseEvent(owner, wxUTILS_EVT_NBK_DRAGGING_FINISHED, event.GetPosition(), m_dragged, m_current);
        }
    }
    if (target)
        target->setWindowDropMarker(nullptr);
    goTo(HoveringId);
    return true;
}

bool Dragging::OnRightButtonDown(wxMouseEvent&) { return true; }

bool Dragging::OnRightButtonUp(wxMouseEvent&)
{
    // The right button cancels the drag. A page that had left returns to its first notebook
    // without an insertion point, as its old place is not remembered.
    if (!m_starting->containsWindow(m_dragged))
        m_current->sendWindowToOtherNotebook(m_starting, m_dragged, nullptr);
    m_current->setWindowDropMarker(nullptr);
    goTo(HoveringId);
    return true;
}

} // namespace KQNotebookStates

// ---- moving pages between notebooks ---------------------------------------------

bool KQNotebook::sendWindowToOtherNotebook(KQNotebook* target, wxWindow* window, wxWindow* insertBefore)
{
    if (!window || !target || target == this || !containsWindow(window))
        return false;
    if (NotebookFloatingWindow* floating = getFloatingWindow(window)) {
        // A floating page stays in its window; only its record and the window's registration
        // change hands. The record is copied before m_records.erase destroys it, and
        // moveToNotebook forgets the previous tab, which belongs to the strip left behind.
        target->m_records[window] = std::make_unique<KQNotebookWindowData>(*getWindowData(window));
        floating->moveToNotebook(target);
        m_floating.erase(std::find(m_floating.begin(), m_floating.end(), floating));
        target->m_floating.push_back(floating);
        m_records.erase(window);
    } else {
        // Copied by value, since remove takes away the record that getWindowData points to.
        const KQNotebookWindowData copy = *getWindowData(window);
        window->Hide();
        remove(window);
        window->Reparent(target);
        target->addUsingData(window, copy, insertBefore);
    }
    contentChanged();
    target->contentChanged();
    return true;
}

bool KQNotebook::sendAllWindowsToOtherNotebook(KQNotebook* target)
{
    // A copy, as the moves shrink m_tabOrder and m_floating. Docked pages are sent in tab order,
    // floating ones after them. The target must not be null.
    std::vector<wxWindow*> windows(m_tabOrder);
    for (const NotebookFloatingWindow* floating : m_floating)
        windows.push_back(floating->getPage());
    for (wxWindow* window : windows)
        sendWindowToOtherNotebook(target, window, nullptr);
    contentChanged();
    target->contentChanged();
    return true;
}

namespace {
/// Shown notebooks under the screen point: children last to first, each
/// child's subtree before the window itself.
void collectNotebooksAt(wxWindow* window, const wxPoint& screenPoint, std::vector<KQNotebook*>& found)
{
    // A hidden window takes its whole subtree out, such as a notebook on a page that is not
    // showing.
    if (!window->IsShown())
        return;
    const wxWindowList& children = window->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        collectNotebooksAt(*it, screenPoint, found);
    if (auto* notebook = dynamic_cast<KQNotebook*>(window); notebook && notebook->GetScreenRect().Contains(screenPoint))
        found.push_back(notebook);
}
} // namespace

KQNotebook* KQNotebook::findSuitableDropTarget(wxWindow* dragged, const wxPoint& screenPoint, const wxString& groupId)
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!top)
        return nullptr;
    std::vector<KQNotebook*> found;
    collectNotebooksAt(top, screenPoint, found);
    // An inner notebook stands before the one around it, so the first match is the innermost. The
    // last two tests keep a page from being dropped on itself or into a notebook it contains.
    for (KQNotebook* notebook : found)
        if (notebook->getNotebookGroupID() == groupId && notebook != dragged && !isDescendedFrom(notebook, dragged))
            return notebook;
    return nullptr;
}

void KQNotebook::setWindowDropMarker(wxWindow* window)
{
    // Dragging calls this on mouse moves, so an unchanged marker must not repaint the strip.
    if (window == m_dropMarker)
        return;
    m_dropMarker = window;
    refreshTabBar();
}

void KQNotebook::setDnDHint(wxWindow* window, bool atEnd)
{
    if (window == m_hintWindow && atEnd == m_hintAtEnd)
        return;
    m_hintWindow = window;
    m_hintAtEnd = atEnd;
    refreshTabBar();
}

void KQNotebook::setWindowCloseButtonState(wxWindow* window, bool pressed)
{
    KQNotebookWindowData* data = window ? record(window) : nullptr;
    if (!data || !data->canBeClosed || data->closeButtonPressed == pressed)
        return;
    data->closeButtonPressed = pressed;
    refreshTabBar();
}

void KQNotebook::setNotebookGroupID(const wxString& id)
{
    m_groupId = id;
    // The drop format's name is made from the id, so it has to follow the change, or the drop
    // target would go on answering to the old group.
    if (auto* handler = dynamic_cast<KQNotebookDropHandler*>(GetDropTarget()))
        handler->updateFormat();
}

// ---- the drop target ------------------------------------------------------------

KQNotebookDropHandler::KQNotebookDropHandler(KQNotebook& notebook)
    : KQUserDataDropTarget(formatName(notebook.getNotebookGroupID())), m_notebook(notebook)
{
}

void KQNotebookDropHandler::updateFormat()
{
    // SetDataObject takes ownership and deletes the previous object.
    SetDataObject(new KQUserDataObject(formatName(m_notebook.getNotebookGroupID()), nullptr));
}

wxDragResult KQNotebookDropHandler::OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult)
{
    if (defaultResult != wxDragNone) {
        wxWindow* tab = nullptr;
        const KQNotebook::HitLocation hit = m_notebook.hitTest(wxPoint(x, y), &tab);
        // Over a tab that tab is highlighted; over another part that hitTest recognises, the mark
        // goes behind the last tab.
        m_notebook.setDnDHint(tab, !tab && hit != KQNotebook::HIT_NONE);
    }
    return defaultResult;
}

void KQNotebookDropHandler::OnLeave() { m_notebook.setDnDHint(nullptr, false); }

wxDragResult KQNotebookDropHandler::OnData(wxCoord x, wxCoord y, wxDragResult)
{
    m_notebook.setDnDHint(nullptr, false);
    // GetData fills the drop target's data object; before it succeeds there is nothing to read.
    if (!GetData()) {
        wxLogError("KQNotebookDropHandler: Failed to get drag and drop data");
        return wxDragNone;
    }
    // Data of another process, or an id not registered now, leaves no pointer.
    void* pointer = userDataObject()->getUserData(wxString());
    return pointer && onDropUserData(x, y, pointer) ? wxDragCopy : wxDragNone;
}

bool KQNotebookDropHandler::onDropUserData(wxCoord x, wxCoord y, void* pointer)
{
    // The pointer carries no type: the drag source must have registered a KQDnDData under this
    // format. A null client refuses the drop, otherwise the client's answer decides the result in
    // OnData.
    auto* data = static_cast<KQDnDData*>(pointer);
    KQDnDClient* client = data->getClient();
    return client && client->onDataDropped(&m_notebook, wxPoint(x, y), data);
}

} // namespace wxUtils
