/*
 * Helpers over wxWidgets and GTK for redraw, events, layout, the pointer, fonts and file types.
 * The two guard classes act on a window in their constructor and undo it in their destructor, so
 * their scope sets how long the effect lasts. The rest are free functions that keep nothing
 * between calls, except the pointer's show counter, which the whole process shares.
 */
#include "widgets/utils/WindowUtils.h"

#include <wx/app.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/icon.h>
#include <wx/iconloc.h>
#include <wx/mimetype.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace wxUtils {

// wxWidgets counts Freeze calls, so guards on the same window may nest: redrawing resumes when the
// last one has called Thaw.
WindowFreezer::WindowFreezer(wxWindow* window) : m_window(window)
{
    if (m_window)
        m_window->Freeze();
}

WindowFreezer::~WindowFreezer()
{
    if (m_window)
        m_window->Thaw();
}

wxEventDisabler::wxEventDisabler(wxWindow* window) : m_window(window), m_previous(nullptr)
{
    if (!m_window)
        return;
    // Read before the push: afterwards GetEventHandler would return this object, and ProcessEvent
    // would hand events to itself without end.
    m_previous = m_window->GetEventHandler();
    m_window->PushEventHandler(this);
}

wxEventDisabler::~wxEventDisabler()
{
    // Takes out this handler wherever it sits in the stack. PopEventHandler would take the top
    // one, which may have been pushed later.
    if (m_window)
        m_window->RemoveEventHandler(this);
}

void wxEventDisabler::disableEvent(int eventType)
{
    if (!isEventDisabled(eventType))
        m_disabled.push_back(eventType);
}

bool wxEventDisabler::isEventDisabled(int eventType) const
{
    return std::find(m_disabled.begin(), m_disabled.end(), eventType) != m_disabled.end();
}

bool wxEventDisabler::ProcessEvent(wxEvent& event)
{
    if (!m_window || !m_previous)
        return true;
    // Destroy events of child windows travel up to this handler too, so the event's object is
    // compared with the window. Clearing m_window afterwards keeps the destructor from touching a
    // dead window.
    if (event.GetEventType() == wxEVT_DESTROY && event.GetEventObject() == m_window) {
        m_window->RemoveEventHandler(this);
        m_window = nullptr;
        return true;
    }
    if (isEventDisabled(event.GetEventType()))
        return true;
    return m_previous->ProcessEvent(event);
}

void layoutRecursively(wxWindow* window)
{
    if (!window)
        return;
    // The parent goes first because its layout sets the sizes within which the children then lay
    // out their own contents.
    window->Layout();
    window->Refresh(true);
    for (wxWindow* child : window->GetChildren())
        layoutRecursively(child);
}

void layoutParentsRecursively(wxWindow* window)
{
    for (; window; window = window->GetParent()) {
        window->Refresh(true);
        window->Layout();
    }
}

void getWindowsInSizerRecursively(wxSizer* sizer, KQutils::Vector<wxWindow*>& windows)
{
    if (!sizer)
        return;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->IsWindow())
            windows.push_back(item->GetWindow());
        else if (item->IsSizer())
            getWindowsInSizerRecursively(item->GetSizer(), windows);
    }
}

bool AsyncIsKeyPressed(int key) { return wxGetKeyState(static_cast<wxKeyCode>(key)); }

void SetCursorPos(int x, int y)
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!top)
        return;
    // WarpPointer takes client coordinates, so the screen position is converted for the same
    // window that does the warp.
    const wxPoint client = top->ScreenToClient(wxPoint(x, y));
    top->WarpPointer(client.x, client.y);
}

namespace {

int g_cursorShowCount = 0;

} // namespace

void ShowCursor(bool show)
{
    // The cursor is set only when the counter crosses between -1 and 0. From 0, two hides give -1
    // (blank cursor) and -2 (no change); two shows then give -1 (still hidden) and 0 (normal
    // cursor again). Each hide therefore needs its own show.
    const bool wasShown = g_cursorShowCount >= 0;
    g_cursorShowCount += show ? 1 : -1;
    const bool isShown = g_cursorShowCount >= 0;
    if (wasShown != isShown)
        wxSetCursor(isShown ? wxNullCursor : wxCursor(wxCURSOR_BLANK));
}

int getMouseDoubleClickTime()
{
    // GetMetric returns -1 where the platform has no such value; 400 ms then stands in.
    const int time = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    return time > 0 ? time : 400;
}

int PixelsToPointsMeasurement(int pixels, double dotsPerInch)
{
    // Adding 0.5 before truncation rounds to the nearest point: 13 pixels at 96 dpi give 9.75,
    // then 10.25, so 10.
    return static_cast<int>(pixels / dotsPerInch * 72.0 + 0.5);
}

int PixelsToPointsMeasurement(int pixels)
{
    const int dpi = wxGetDisplayPPI().y;
    return PixelsToPointsMeasurement(pixels, dpi > 0 ? dpi : 96);
}

int LoadFontResource(const wxString& fontFile) { return wxFont::AddPrivateFont(fontFile) ? 1 : 0; }

bool getFileInfo(const wxString& path, wxIcon* icon, wxString* typeName)
{
    const wxString extension = path.AfterLast('.');
    // AfterLast returns the whole string when there is no dot, so equality means that the path has
    // no extension.
    if (extension == path)
        return false;
    // The caller owns the returned wxFileType, hence the unique_ptr.
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(extension));
    if (!type)
        return false;
    wxString description;
    if (typeName && type->GetDescription(&description))
        *typeName = description;
    wxIconLocation location;
    if (icon && type->GetIcon(&location) && location.IsOk())
        icon->LoadFile(location.GetFileName(), wxBITMAP_TYPE_ANY);
    return true;
}

void yieldForSpecificMessage(int messageId)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return;
    // The queue can only be read from its head: take every event off it,
    // dispatch those of the kind, and queue the others again in the order
    // they were taken.
    std::vector<GdkEvent*> others;
    // The queue is emptied before anything is put back. An event put back inside this loop would
    // be fetched again, and the loop would not end.
    while (GdkEvent* event = gdk_display_get_event(display)) {
        if (static_cast<int>(event->type) == messageId) {
            gtk_main_do_event(event);
            gdk_event_free(event);
        } else {
            others.push_back(event);
        }
    }
    for (GdkEvent* event : others) {
        gdk_display_put_event(display, event); // queues a copy
        gdk_event_free(event);
    }
}

} // namespace wxUtils
