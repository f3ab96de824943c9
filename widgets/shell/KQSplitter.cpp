#include "widgets/shell/KQSplitter.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cmath>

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
    return true;
}

// Windows.

bool KQSplitter::split(int mode, wxWindow* window1, wxWindow* window2, SashMode sashMode, float value)
{
    if (!window1 || !window2 || window1->GetParent() != this || window2->GetParent() != this)
        return false;
    m_sashMode = sashMode;
    m_splitMode = mode;
    m_sashValue = value;
    m_window1 = window1;
    m_window2 = window2;
    updateWindowSizes();
    return true;
}

bool KQSplitter::splitVertically(wxWindow* window1, wxWindow* window2, SashMode mode, float value)
{
    return split(wxVERTICAL, window1, window2, mode, value);
}

bool KQSplitter::splitHorizontally(wxWindow* window1, wxWindow* window2, SashMode mode, float value)
{
    return split(wxHORIZONTAL, window1, window2, mode, value);
}

bool KQSplitter::unsplit(wxWindow* window)
{
    if (!isSplit())
        return false;
    wxWindow* dropped = nullptr;
    if (!window || window == m_window2) {
        dropped = m_window2;
    } else if (window == m_window1) {
        dropped = m_window1;
        m_window1 = m_window2;
    } else {
        return false;
    }
    m_window2 = nullptr;
    dropped->Hide();
    updateWindowSizes();
    return true;
}

void KQSplitter::setSingleWindow(wxWindow* window)
{
    if (window && !window->IsShown())
        window->Show();
    m_window1 = window;
    m_window2 = nullptr;
}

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
    KQPanel::RemoveChild(child);
}

// The sash.

int KQSplitter::windowSize() const
{
    const wxSize client = GetClientSize();
    return m_splitMode == wxVERTICAL ? client.x : client.y;
}

int KQSplitter::getSashSize() const { return m_collapsible ? 8 : m_drawEdges ? 6 : 4; }

float KQSplitter::clampSashValue(float value, SashMode mode) const
{
    const int size = windowSize();
    const int sash = getSashSize();
    if (sash >= size)
        return value;
    if (mode == SASH_ABSOLUTE)
        return std::clamp(value, static_cast<float>(sash), static_cast<float>(size - sash));
    const float margin = static_cast<float>(sash) / static_cast<float>(size);
    return std::clamp(value, margin, 1.0f - margin);
}

int KQSplitter::sashPosition(bool ignoreCollapse) const
{
    const int size = windowSize();
    if (m_collapsed && !ignoreCollapse)
        return m_toCollapse == SPLITTER_WINDOW_1 ? 0 : size - getSashSize();
    const float value = clampSashValue(m_sashValue, m_sashMode);
    if (m_sashMode == SASH_RELATIVE)
        return static_cast<int>(value * static_cast<float>(size));
    const int distance = static_cast<int>(value);
    return m_dominant == SPLITTER_WINDOW_1 ? distance : size - distance;
}

float KQSplitter::sashValueFromPosition(int position, SashMode mode) const
{
    const int size = windowSize();
    if (mode == SASH_RELATIVE)
        return size > 0 ? static_cast<float>(position) / static_cast<float>(size) : m_sashValue;
    return static_cast<float>(m_dominant == SPLITTER_WINDOW_1 ? position : size - position);
}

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
    if (top && top->IsIconized()) {
        event.Skip();
        return;
    }
    updateWindowSizes();
}

void KQSplitter::OnMouse(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    const int along = m_splitMode == wxVERTICAL ? point.x : point.y;
    if (m_tracking) {
        if (event.GetEventType() != wxEVT_LEFT_UP)
            return;
        const int offset = along - m_trackStart;
        float value = m_sashValue;
        if (m_sashMode == SASH_ABSOLUTE)
            value += static_cast<float>(m_dominant == SPLITTER_WINDOW_1 ? offset : -offset);
        else if (windowSize() > 0)
            value += static_cast<float>(offset) / static_cast<float>(windowSize());
        m_sashValue = clampSashValue(value, m_sashMode);
        endTracking();
        updateWindowSizes();
        sendEvent(wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED);
        return;
    }
    const bool onSash = sashHitTest(point, kSplitterHitTolerance);
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        if (onSash && !gripHitTest(point) && !m_collapsed && m_draggingEnabled) {
            m_tracking = true;
            m_trackStart = along;
            CaptureMouse();
        }
    } else if (event.GetEventType() == wxEVT_LEFT_UP) {
        if (onSash && gripHitTest(point))
            toggleCollapsed();
    } else if (event.GetEventType() == wxEVT_MOTION || event.Entering() || event.Leaving()) {
        const bool resize = onSash && !event.Leaving() && !gripHitTest(point) && !m_collapsed && m_draggingEnabled;
        const bool grip = onSash && !event.Leaving() && gripHitTest(point);
        SetCursor(grip     ? wxCursor(wxCURSOR_HAND)
                  : resize ? wxCursor(m_splitMode == wxVERTICAL ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS)
                           : wxNullCursor);
    }
}

void KQSplitter::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_tracking = false; // the drag is abandoned; the sash stays
    SetCursor(wxNullCursor);
}

void KQSplitter::endTracking()
{
    m_tracking = false;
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
    dc.SetPen(m_drawEdges ? services.getControlEdgePen() : *wxTRANSPARENT_PEN);
    dc.SetBrush(services.getControlSplitterBrush());
    dc.DrawRectangle(sash);
    if (!m_collapsible)
        return;
    // The grip: sixteen ridges across the sash, centred along it.
    const wxSize client = GetClientSize();
    dc.SetPen(services.getControlEdgePen());
    for (int k = 0; k < 16; ++k) {
        if (m_splitMode == wxVERTICAL) {
            const int y = client.y / 2 - kSplitterGripLength / 2 + 5 * k;
            dc.DrawLine(sash.x + 1, y, sash.x + sash.width - 1, y);
        } else {
            const int x = client.x / 2 - kSplitterGripLength / 2 + 5 * k;
            dc.DrawLine(x, sash.y + 1, x, sash.y + sash.height - 1);
        }
    }
}

} // namespace wxUtils
