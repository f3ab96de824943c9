#pragma once
/// \file
/// Window utilities: two scope guards (freezing redraw, swallowing chosen
/// event types), recursive layout, input state, cursor and screen metrics,
/// private fonts and shell file information. GUI thread only.

#include "platform/kqutils/Vector.h"

#include <wx/event.h>
#include <wx/string.h>

#include <vector>

class wxIcon;
class wxSizer;
class wxWindow;

namespace wxUtils {

/// Freezes the window's redrawing for its lifetime (nothing for null).
class WindowFreezer {
public:
    explicit WindowFreezer(wxWindow* window);
    ~WindowFreezer();
    WindowFreezer(const WindowFreezer&) = delete;
    WindowFreezer& operator=(const WindowFreezer&) = delete;

private:
    wxWindow* m_window;
};

/// Pushed onto a window's handler stack, swallows the disabled event types
/// and hands every other event to the handler below. When its window is
/// destroyed it takes itself off the stack and from then on swallows every
/// event it is given.
class wxEventDisabler : public wxEvtHandler {
public:
    explicit wxEventDisabler(wxWindow* window);
    ~wxEventDisabler() override;
    wxEventDisabler(const wxEventDisabler&) = delete;
    wxEventDisabler& operator=(const wxEventDisabler&) = delete;

    /// Adds the type unless it is there already.
    void disableEvent(int eventType);
    bool isEventDisabled(int eventType) const;
    bool ProcessEvent(wxEvent& event) override;

private:
    std::vector<int> m_disabled;
    wxWindow* m_window;
    wxEvtHandler* m_previous;
};

/// Layout, then Refresh (erasing), of the window and then of each child,
/// depth first; nothing for null.
void layoutRecursively(wxWindow* window);
/// Refresh (erasing) then Layout of the window and each ancestor up to the top.
void layoutParentsRecursively(wxWindow* window);
/// Appends the windows of the sizer's items, nested sizers depth first;
/// spacers are skipped.
void getWindowsInSizerRecursively(wxSizer* sizer, KQutils::Vector<wxWindow*>& windows);

/// Dispatches every waiting toolkit event of the kind `messageId` (a
/// GdkEventType here) until none is left, events its dispatch queues
/// included; every other waiting event stays queued, in its order. (The
/// toolkit's queue holds no quit message: ending the main loop is no
/// event here.)
void yieldForSpecificMessage(int messageId);

/// True while the key (a wxKeyCode) is down.
bool AsyncIsKeyPressed(int key);
/// Moves the mouse pointer to the screen position (through a top-level
/// window; nothing when the program has none).
void SetCursorPos(int x, int y);
/// A show counter like the system's: below 0 the pointer is hidden over the
/// program's windows.
void ShowCursor(bool show);
/// The double-click time in milliseconds.
int getMouseDoubleClickTime();
/// pixels / the screen's vertical dots per inch x 72 + 0.5, truncated.
int PixelsToPointsMeasurement(int pixels);
/// The same at a given resolution.
int PixelsToPointsMeasurement(int pixels, double dotsPerInch);
/// Makes the fonts of the file available to this process; 1 on success, 0 on failure.
int LoadFontResource(const wxString& fontFile);
/// The file type's description and icon from the MIME types database;
/// false when the type is unknown.
bool getFileInfo(const wxString& path, wxIcon* icon, wxString* typeName);

} // namespace wxUtils
