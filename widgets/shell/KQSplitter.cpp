/*
 * Divides a panel between two child windows with a sash that can be dragged, collapsed or locked.
 * The window slots, split direction, sash value with its mode, and collapsed flag are the shared
 * state; sashPosition turns them into a pixel position, from which layout, sash painting and the
 * sash hit test work. Changing the state moves no child until updateWindowSizes runs, so several
 * setters take an update flag or leave that call to the caller. A drag moves only a tracker line;
 * the release changes the value, lays out and then sends the position event.
 */
#include "widgets/shell/KQSplitter.h"

#include "widgets/shell/KQNotebookBase.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wxUtils {

wxDEFINE_EVENT(wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED, KQSplitterEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SPLITTER_COLLAPSE_STATE_CHANGED, KQSplitterEvent);

wxIMPLEMENT_ABSTRACT_CLASS(KQSplitter, KQPanel);

namespace {
/// Length of the collapse grip along the sash: the painted block of
/// sixteen ridges five pixels apart.
constexpr int kSplitterGripLength = 80;
constexpr int kSplitterHitTolerance = 4;
} // namespace

// With a null splitter the event has id 0 and no event object. The collapsed flag is read at
// construction, so create the event after the state has changed.
KQSplitterEvent::KQSplitterEvent(wxEventType type, KQSplitter* splitter)
    : wxNotifyEvent(type, splitter ? splitter->GetId() : 0)
{
    if (splitter) {
        SetEventObject(splitter);
        m_collapsed = splitter->isCollapsed();
    }
}

KQSplitter::KQSplitter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

KQSplitter::~KQSplitter()
{
    // A window must not be destroyed while it holds the capture, which it does during a drag and
    // while the sash is highlighted.
    if (HasCapture())
        ReleaseMouse();
}

bool KQSplitter::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT); // background erasing is swallowed
    Bind(wxEVT_PAINT, &KQSplitter::OnPaint, this);
    Bind(wxEVT_SIZE, &KQSplitter::OnSize, this);
    for (const auto* type : {&wxEVT_LEFT_DOWN, &wxEVT_LEFT_UP, &wxEVT_MOTION, &wxEVT_ENTER_WINDOW,
                             &wxEVT_LEAVE_WINDOW, &wxEVT_RIGHT_DOWN, &wxEVT_RIGHT_UP})
        Bind(*type, &KQSplitter::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQSplitter::OnCaptureLost, this);
    Bind(wxEVT_KILL_FOCUS, &KQSplitter::OnAbandon, this);
    Bind(wxEVT_ACTIVATE, &KQSplitter::OnAbandon, this);
    Bind(wxEVT_SET_CURSOR, &KQSplitter::OnSetCursor, this);
    Bind(wxEVT_MENU, &KQSplitter::OnMenu, this);
    for (const auto* type : {&wxUTILS_EVT_NBK_HIDE_STATE_CHANGE, &wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_ADDED,
                             &wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_REMOVED, &wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_UNFLOATED,
                             &wxUTILS_EVT_NBK_TAB_FLOATED})
        Bind(*type, &KQSplitter::OnNotebookEvent, this);
    Bind(wxUTILS_EVT_BEST_SIZE_CHANGING, &KQSplitter::OnBestSizeChanging, this);
    return true;
}

// Windows.

bool KQSplitter::split(int mode, wxWindow* window1, wxWindow* window2, SashMode sashMode, float value)
{
    // Both windows must already be children of the splitter, since they are placed in its client
    // coordinates. On failure the former split is left as it was.
    if (!window1 || !window2 || window1->GetParent() != this || window2->GetParent() != this)
        return false;
    m_sashMode = sashMode;
    m_splitMode = mode;
    // Stored as given; sashPosition clamps it on each reading, because the permitted range depends
    // on the current size.
    m_sashValue = value;
    m_window1 = window1;
    m_window2 = window2;
    updateWindowSizes();
    return true;
}

// wxVERTICAL means an upright sash: window 1 is on the left, window 2 on the right, and sash
// positions run along x.
bool KQSplitter::splitVertically(wxWindow* window1, wxWindow* window2, SashMode mode, float value)
{
    return split(wxVERTICAL, window1, window2, mode, value);
}

// wxHORIZONTAL stacks the windows, window 1 on top, and sash positions run along y.
bool KQSplitter::splitHorizontally(wxWindow* window1, wxWindow* window2, SashMode mode, float value)
{
    return split(wxHORIZONTAL, window1, window2, mode, value);
}

// Takes one window out of the split; null stands for window 2. The window is hidden but stays a
// child, so it can be split in again. A window in neither slot gives false.
bool KQSplitter::unsplit(wxWindow* window)
{
    if (!isSplit())
        return false;
    wxWindow* dropped = nullptr;
    if (!window || window == m_window2) {
        dropped = m_window2;
    } else if (window == m_window1) {
        dropped = m_window1;
        // The remaining window moves up to the first slot, so that the second is the empty one
        // after either choice.
        m_window1 = m_window2;
    } else {
        return false;
    }
    m_window2 = nullptr;
    dropped->Hide();
    updateWindowSizes();
    return true;
}

// Only fills the slots: the former windows are not hidden, and the new one gets its size at the
// next updateWindowSizes, for example from OnSize.
void KQSplitter::setSingleWindow(wxWindow* window)
{
    if (window && !window->IsShown())
        window->Show();
    m_window1 = window;
    m_window2 = nullptr;
}

// Swaps a slot's window and lays out again; the old window is neither hidden nor destroyed here. A
// null oldWindow is refused, so an empty slot cannot be filled this way.
bool KQSplitter::replaceWindow(wxWindow* oldWindow, wxWindow* newWindow)
{
    if (oldWindow && oldWindow == m_window1)
        m_window1 = newWindow;
    else if (oldWindow && oldWindow == m_window2)
        m_window2 = newWindow;
    else
        return false;
    updateWindowSizes();
    return true;
}

// With the automatic style the first free slot takes the new child; once both are filled, further
// children are left alone. No layout happens here.
void KQSplitter::AddChild(wxWindowBase* child)
{
    KQPanel::AddChild(child);
    if (!hasKQStyle(KQSPLITTER_AUTO_WINDOWS))
        return;
    auto* window = static_cast<wxWindow*>(child);
    if (!m_window1)
        m_window1 = window;
    else if (!m_window2)
        m_window2 = window;
}

void KQSplitter::RemoveChild(wxWindowBase* child)
{
    // Whatever the style: a slot never keeps a window that left.
    if (child == m_window1)
        m_window1 = nullptr;
    if (child == m_window2)
        m_window2 = nullptr;
    // The next drag then creates a new tracker instead of using a window that is gone.
    if (child == m_trackerWindow)
        m_trackerWindow = nullptr;
    KQPanel::RemoveChild(child);
}

// The sash.

int KQSplitter::windowSize() const
{
    const wxSize client = GetClientSize();
    return m_splitMode == wxVERTICAL ? client.x : client.y;
}

// A collapsible sash is 8 wide whether or not edges are drawn, which leaves room for the grip.
int KQSplitter::getSashSize() const { return m_collapsible ? 8 : m_drawEdges ? 6 : 4; }

// Keeps the sash at least its own width away from both ends. With size 200 and sash 8 the range is
// 8 to 192 in absolute mode and 0.04 to 0.96 in relative mode.
float KQSplitter::clampSashValue(float value, SashMode mode) const
{
    const int size = windowSize();
    const int sash = getSashSize();
    // Returning early here also avoids a division by zero for a window that has no size yet.
    if (sash >= size)
        return value;
    if (mode == SASH_ABSOLUTE)
        return std::clamp(value, static_cast<float>(sash), static_cast<float>(size - sash));
    const float margin = static_cast<float>(sash) / static_cast<float>(size);
    return std::clamp(value, margin, 1.0f - margin);
}

// Gives the leading edge of the sash. Collapsing outranks the lock to best size, which outranks
// the stored value; ignoreCollapse asks where the sash would be if opened. An absolute value is
// the distance from the dominant window's end and includes the sash for window 2: size 400, value
// 100 and window 2 dominant give 300, and with a sash of 8 window 2 is 92 wide.
int KQSplitter::sashPosition(bool ignoreCollapse) const
{
    const int size = windowSize();
    if (m_collapsed && !ignoreCollapse)
        return m_toCollapse == SPLITTER_WINDOW_1 ? 0 : size - getSashSize();
    if (m_lockToBestSize)
        return bestSizePosition();
    const float value = clampSashValue(m_sashValue, m_sashMode);
    if (m_sashMode == SASH_RELATIVE)
        return static_cast<int>(value * static_cast<float>(size));
    const int distance = static_cast<int>(value);
    return m_dominant == SPLITTER_WINDOW_1 ? distance : size - distance;
}

// Turns a position back into a value: 300 of 400 is 0.75 in relative mode, and 300 or 100 in
// absolute mode, depending on whether window 1 or 2 is dominant. Without a size no ratio exists,
// so the stored value is returned.
float KQSplitter::sashValueFromPosition(int position, SashMode mode) const
{
    const int size = windowSize();
    if (mode == SASH_RELATIVE)
        return size > 0 ? static_cast<float>(position) / static_cast<float>(size) : m_sashValue;
    return static_cast<float>(m_dominant == SPLITTER_WINDOW_1 ? position : size - position);
}

// Sends no event. Without update the children keep their places until the next layout.
void KQSplitter::setSashValue(float value, bool update)
{
    m_sashValue = value;
    if (update) {
        updateWindowSizes();
        Refresh();
    }
}

void KQSplitter::setSashMode(SashMode mode)
{
    if (mode == m_sashMode)
        return;
    // The position must be worked out while m_sashMode still holds the old mode, as sashPosition
    // reads it. At size 400 with window 1 dominant, absolute 100 becomes relative 0.25.
    m_sashValue = clampSashValue(sashValueFromPosition(sashPosition(false), mode), mode);
    m_sashMode = mode;
}

float KQSplitter::getRelativeSashValue(SplitterWindow which, bool ignoreCollapse) const
{
    const int size = windowSize();
    if (size <= 0)
        return 0.0f;
    const float position = static_cast<float>(sashPosition(ignoreCollapse));
    const float whole = static_cast<float>(size);
    return which == SPLITTER_WINDOW_1 ? position / whole : (whole - position) / whole;
}

// Collapsing.

void KQSplitter::setCollapsableSplitter(bool collapsible)
{
    m_collapsible = collapsible;
    // A splitter that can no longer collapse must not stay collapsed, because setCollapsed would
    // then refuse to open it. Neither layout nor event follows here.
    if (!collapsible)
        m_collapsed = false;
}

void KQSplitter::setCollapsed(bool collapse, bool update)
{
    if (!m_collapsible)
        return;
    m_collapsed = collapse;
    if (update)
        updateWindowSizes();
    // Sent after the layout, and also when the state is the same as before or update is false.
    sendEvent(wxUTILS_EVT_SPLITTER_COLLAPSE_STATE_CHANGED);
}

bool KQSplitter::isWindowCollapsed(const wxWindow* window) const
{
    if (!m_collapsed || !window)
        return false;
    return window == (m_toCollapse == SPLITTER_WINDOW_1 ? m_window1 : m_window2);
}

void KQSplitter::sendEvent(wxEventType type)
{
    KQSplitterEvent event(type, this);
    event.setSashValue(m_sashValue);
    GetEventHandler()->ProcessEvent(event);
}

// Layout.

void KQSplitter::updateWindowSizes()
{
    if (!m_window1 && !m_window2)
        return;
    // Holds back repainting until the function returns, so both windows appear in their new places
    // together.
    const wxWindowUpdateLocker freeze(this);
    const wxSize client = GetClientSize();
    if (!m_window2) {
        m_window1->SetSize(0, 0, client.x, client.y);
        return;
    }
    if (!m_window1) { // window 1 left the splitter: window 2 fills it
        m_window2->SetSize(0, 0, client.x, client.y);
        return;
    }
    const int size = windowSize();
    const int sash = getSashSize();
    // At width 400 with a sash of 8 at 200, window 1 is 200 wide and window 2 starts at 208 with
    // 192. Collapsing window 1 gives 0 and 392 from x 8; collapsing window 2 gives 392 and 0.
    int end1 = sashPosition(false);
    int start2 = end1 + sash;
    if (m_collapsible && m_collapsed) {
        end1 = m_toCollapse == SPLITTER_WINDOW_1 ? 0 : size - sash;
        start2 = m_toCollapse == SPLITTER_WINDOW_1 ? sash : size;
    }
    if (m_splitMode == wxVERTICAL) {
        m_window1->SetSize(0, 0, end1, client.y);
        m_window2->SetSize(start2, 0, std::max(0, client.x - sash - end1), client.y);
    } else {
        m_window1->SetSize(0, 0, client.x, end1);
        m_window2->SetSize(0, start2, client.x, std::max(0, client.y - sash - end1));
    }
    RefreshRect(sashRect(), false);
    m_window1->Refresh(true);
    m_window2->Refresh(true);
}

// An empty slot counts as 0 by 0, and the sash size is added in both directions: 100 by 50 beside
// 80 by 70 with a sash of 4 gives 184 by 74.
wxSize KQSplitter::DoGetBestSize() const
{
    const wxSize best1 = m_window1 ? m_window1->GetBestSize() : wxSize(0, 0);
    const wxSize best2 = m_window2 ? m_window2->GetBestSize() : wxSize(0, 0);
    const int sash = getSashSize();
    if (m_splitMode == wxVERTICAL)
        return {sash + best1.x + best2.x, sash + std::max(best1.y, best2.y)};
    return {sash + std::max(best1.x, best2.x), sash + best1.y + best2.y};
}

wxRect KQSplitter::sashRect() const
{
    const wxSize client = GetClientSize();
    const int position = sashPosition(false);
    if (m_splitMode == wxVERTICAL)
        return {position, 0, getSashSize(), client.y};
    return {0, position, client.x, getSashSize()};
}

// The tolerance widens the sash only in the direction it moves. A sash of 6 at position 100 with
// tolerance 4 is hit from 96 to 109.
bool KQSplitter::sashHitTest(const wxPoint& point, int tolerance) const
{
    if (!isSplit())
        return false;
    const wxSize client = GetClientSize();
    const int along = m_splitMode == wxVERTICAL ? point.x : point.y;
    const int across = m_splitMode == wxVERTICAL ? point.y : point.x;
    const int extent = m_splitMode == wxVERTICAL ? client.y : client.x;
    const int position = sashPosition(false);
    return across >= 0 && across < extent && along >= position - tolerance &&
           along < position + getSashSize() + tolerance;
}

// Looks only along the sash, so it has to be combined with sashHitTest. In a length of 400 the
// grip reaches from 160 to 240, both included.
bool KQSplitter::gripHitTest(const wxPoint& point) const
{
    if (!m_collapsible)
        return false;
    const wxSize client = GetClientSize();
    const int along = m_splitMode == wxVERTICAL ? point.y : point.x;
    const int first = (m_splitMode == wxVERTICAL ? client.y : client.x) / 2 - kSplitterGripLength / 2;
    return along >= first && along <= first + kSplitterGripLength;
}

// Events.

void KQSplitter::OnSize(wxSizeEvent& event)
{
    const wxTopLevelWindow* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(this));
    // A minimised window may report a tiny size; laying out for it would squeeze the children for
    // nothing.
    if (top && top->IsIconized()) {
        event.Skip();
        return;
    }
    updateWindowSizes();
}

// A running drag takes all mouse events before hover, grip and menu are looked at. Outside a drag,
// a press on the sash starts one, a release on the grip toggles the collapse, and movement sets
// cursor and highlight.
void KQSplitter::OnMouse(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    const int along = m_splitMode == wxVERTICAL ? point.x : point.y;
    const wxEventType type = event.GetEventType();
    if (m_tracking) {
        moveTracker(std::max(0, along));
        if (type != wxEVT_LEFT_UP)
            return;
        // The travel since the press is added to the value, so the sash does not jump to the
        // pointer when caught off its edge. With window 2 dominant the sign turns: 20 pixels to
        // the right make 100 into 80, which moves the sash from 300 to 320. In relative mode 20 of
        // 400 add 0.05.
        const int offset = along - m_trackStart;
        float value = m_sashValue;
        if (m_sashMode == SASH_ABSOLUTE)
            value += static_cast<float>(m_dominant == SPLITTER_WINDOW_1 ? offset : -offset);
        else if (windowSize() > 0)
            value += static_cast<float>(offset) / static_cast<float>(windowSize());
        m_sashValue = clampSashValue(value, m_sashMode);
        // Has to come before the highlight is dropped, since setCollapseHighlight keeps the
        // capture while m_tracking is set.
        endTracking();
        setCollapseHighlight(false);
        updateWindowSizes();
        sendEvent(wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED);
        return;
    }
    const bool onSash = sashHitTest(point, kSplitterHitTolerance);
    const bool onGrip = onSash && gripHitTest(point);
    // Blocks dragging only. The grip still answers, which is how a collapsed splitter is opened
    // again.
    const bool fixed = m_collapsed || m_lockToBestSize || !m_draggingEnabled;
    if (type == wxEVT_LEFT_DOWN) {
        if (onSash && !onGrip && !fixed) {
            m_tracking = true;
            m_trackStart = along;
            if (!HasCapture())
                CaptureMouse();
            SetCursor(wxCursor(m_splitMode == wxVERTICAL ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
            moveTracker(along);
        }
    } else if (type == wxEVT_LEFT_UP) {
        if (onGrip)
            toggleCollapsed();
    } else if (type == wxEVT_MOTION || event.Entering() || event.Leaving()) {
        // While the sash is highlighted the capture brings in motion over the children too, and
        // that movement ends the highlight here.
        if (event.Leaving() || !onSash) {
            SetCursor(wxNullCursor);
            setCollapseHighlight(false);
        } else if (onGrip) {
            SetCursor(wxCursor(wxCURSOR_HAND));
            setCollapseHighlight(true);
        } else if (fixed) {
            SetCursor(wxNullCursor);
            setCollapseHighlight(false);
        } else {
            SetCursor(wxCursor(m_splitMode == wxVERTICAL ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
            setCollapseHighlight(true);
        }
    } else if (type == wxEVT_RIGHT_UP && isSplit() && m_contextMenuEnabled) {
        // Gives the capture back before the menu opens, as the menu needs the mouse itself.
        setCollapseHighlight(false);
        // PopupMenu returns once the menu is closed and does not take ownership, so the menu is
        // freed at the end of this block.
        std::unique_ptr<wxMenu> menu(createContextMenu());
        PopupMenu(menu.get(), point);
    }
}

void KQSplitter::setCollapseHighlight(bool highlight)
{
    // OnMouse calls this on every movement; the early return saves repaints and repeated captures.
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    // Held while highlighted, so that leaving the sash over a child is seen.
    if (highlight && !HasCapture())
        CaptureMouse();
    else if (!highlight && HasCapture() && !m_tracking)
        ReleaseMouse();
    RefreshRect(sashRect(), false);
}

void KQSplitter::moveTracker(int position)
{
    // GTK's screen contexts have no XOR, and the windows cover the
    // splitter's own paint: the line is a thin black window of its own,
    // raised above both sides while the drag lasts.
    m_trackerPosition = position;
    if (position < 0) {
        if (m_trackerWindow)
            m_trackerWindow->Hide();
        return;
    }
    // Made on the first drag and then reused; as a child window it is destroyed along with the
    // splitter.
    if (!m_trackerWindow) {
        m_trackerWindow = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxBORDER_NONE);
        m_trackerWindow->SetBackgroundColour(*wxBLACK);
    }
    const wxSize client = GetClientSize();
    constexpr int width = 4; // the tracker pen's
    if (m_splitMode == wxVERTICAL) {
        // Clamped to the client area, so the line stays at the border when the pointer leaves.
        // Position 100 gives a line from x 98 to 101, two pixels short of the top and bottom.
        const int x = std::clamp(position, 0, client.x);
        m_trackerWindow->SetSize(x - width / 2, 2, width, std::max(0, client.y - 4));
    } else {
        const int y = std::clamp(position, 0, client.y);
        m_trackerWindow->SetSize(2, y - width / 2, std::max(0, client.x - 4), width);
    }
    m_trackerWindow->Show();
    m_trackerWindow->Raise();
}

void KQSplitter::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Set directly and not through setCollapseHighlight, whose release of the capture has no place
    // once the capture is lost.
    m_highlight = false;
    endTracking(); // an abandoned drag leaves the sash where it was
    Refresh();
}

// Losing the focus or a change of activation cancels a drag; the sash value changes only on
// release, so nothing has to be restored.
void KQSplitter::OnAbandon(wxEvent& event)
{
    if (m_tracking)
        endTracking();
    event.Skip();
}

// On the sash the event goes on to the default handling, with the cursor OnMouse has set;
// elsewhere it ends here.
void KQSplitter::OnSetCursor(wxSetCursorEvent& event)
{
    if (sashHitTest(wxPoint(event.GetX(), event.GetY()), 0))
        event.Skip();
}

// Shared by the finished, the abandoned and the lost drag, so the capture is tested before it is
// released. The sash value is left to the caller.
void KQSplitter::endTracking()
{
    m_tracking = false;
    moveTracker(-1);
    if (HasCapture())
        ReleaseMouse();
    SetCursor(wxNullCursor);
}

void KQSplitter::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    dc.SetBackground(services.getDialogBackgroundBrush());
    dc.Clear();
    if (!isSplit())
        return;
    const wxRect sash = sashRect();
    dc.SetPen(m_highlight ? services.getControlSplitterHighlightPen() : services.getControlSplitterPen());
    dc.SetBrush(m_highlight ? services.getControlSplitterHighlightBrush() : services.getControlSplitterBrush());
    dc.DrawRectangle(sash);
    if (m_drawEdges) {
        dc.SetPen(services.getDialogDarkerTintPen());
        if (m_splitMode == wxVERTICAL) {
            // DrawLine leaves out its end point, while GetBottom and GetRight name the last pixel
            // inside; the added 1 makes the line reach the edge.
            dc.DrawLine(sash.x, sash.y, sash.x, sash.GetBottom() + 1);
            dc.DrawLine(sash.GetRight(), sash.y, sash.GetRight(), sash.GetBottom() + 1);
        } else {
            dc.DrawLine(sash.x, sash.y, sash.GetRight() + 1, sash.y);
            dc.DrawLine(sash.x, sash.GetBottom(), sash.GetRight() + 1, sash.GetBottom());
        }
    }
    if (m_collapsible)
        paintGrip(dc, sash);
    if (m_lockToBestSize)
        paintLockedWarning(dc, sash);
}

void KQSplitter::paintGrip(wxDC& dc, const wxRect& sash)
{
    const GUIServices& services = *GUIServices::getInstance();
    const wxSize client = GetClientSize();
    // The arrows point the way the sash will go on a click.
    const bool towardsEnd = m_collapsed ? m_toCollapse == SPLITTER_WINDOW_1 : m_toCollapse == SPLITTER_WINDOW_2;
    if (m_splitMode == wxVERTICAL) {
        // At height 400 the grip starts at 160: the light lines run from y 159 to 234, each with a
        // dark one a pixel below, and the arrows start at 140 and 243, above and below the ridges.
        const int y0 = client.y / 2 - kSplitterGripLength / 2;
        for (int k = 0; k < 16; ++k) {
            dc.SetPen(services.getControlLighterTintPen());
            dc.DrawLine(sash.x + 1, y0 - 1 + 5 * k, sash.GetRight(), y0 - 1 + 5 * k);
            dc.SetPen(services.getControlDarkerTintPen());
            dc.DrawLine(sash.x + 1, y0 + 5 * k, sash.GetRight(), y0 + 5 * k);
        }
        dc.SetBrush(services.getControlLightestTintBrush());
        dc.SetPen(services.getControlLightestTintPen());
        const wxPoint right[] = {{0, 0}, {5, 5}, {0, 10}};
        const wxPoint left[] = {{5, 0}, {0, 5}, {5, 10}};
        for (const int offsetY : {y0 - 20, y0 + 83})
            dc.DrawPolygon(3, towardsEnd ? right : left, sash.x + 1, offsetY);
        return;
    }
    const wxBitmap& dots = services.getDotsBlockHorizontal();
    const wxBitmap& arrow = towardsEnd ? services.getTinyArrowDown() : services.getTinyArrowUp();
    const int dotsX = client.x / 2 - dots.GetWidth() / 2;
    const int gripX = client.x / 2 - kSplitterGripLength / 2;
    dc.SetPen(services.getDialogDarkerTintPen());
    // The two lines mark the ends of the stretch that gripHitTest accepts.
    dc.DrawLine(gripX, sash.y, gripX, sash.y + sash.height);
    dc.DrawLine(gripX + kSplitterGripLength, sash.y, gripX + kSplitterGripLength, sash.y + sash.height);
    const int y = sash.y + sash.height / 2 - 1;
    dc.DrawBitmap(dots, dotsX, y, true);
    // One arrow width is left free on each side of the dots: dots of 40 at x 180 and arrows of 6
    // put the arrows at 168 and 226.
    dc.DrawBitmap(arrow, dotsX - 2 * arrow.GetWidth(), y, true);
    dc.DrawBitmap(arrow, dotsX + dots.GetWidth() + arrow.GetWidth(), y, true);
}

void KQSplitter::paintLockedWarning(wxDC& dc, const wxRect& sash)
{
    // Dotted lines along the sash, broken around its middle: the sash is
    // held by the lock.
    const GUIServices& services = *GUIServices::getInstance();
    const wxSize client = GetClientSize();
    constexpr int margin = 4;
    const bool vertical = m_splitMode == wxVERTICAL;
    const wxBitmap& dots = vertical ? services.getDotsBlockVertical() : services.getDotsBlockHorizontal();
    const int arrow = vertical ? services.getTinyArrowRight().GetHeight() : services.getTinyArrowUp().GetWidth();
    const int extent = vertical ? client.y : client.x;
    if ((vertical ? client.x : client.y) < 4 * arrow + 32)
        return;
    const int middle = vertical ? sash.x + sash.width / 2 : sash.y + sash.height / 2;
    const int block = vertical ? dots.GetHeight() : dots.GetWidth();
    // With a length of 400, a block of 40 and an arrow of 6, the block starts at 180 and the gap
    // is 28, so the lines run from 4 to 152 and from 248 to 396.
    const int blockStart = extent / 2 - block / 2;
    const int gap = 2 * arrow + 16;
    const auto line = [&](int at, int from, int to) {
        if (vertical)
            dc.DrawLine(at, from, at, to);
        else
            dc.DrawLine(from, at, to, at);
    };
    // Two passes, a light line in the middle and a dark one a pixel before it, keep the pattern
    // visible on light and dark sashes.
    for (const int shift : {0, -1}) {
        dc.SetPen(shift == 0 ? services.getDialogLighterTintDottedPen() : services.getDialogDarkerTintDottedPen());
        line(middle + shift, margin, blockStart - gap);
        line(middle + shift, blockStart + block + gap, extent - margin);
    }
}

} // namespace wxUtils
