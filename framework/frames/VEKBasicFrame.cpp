// VEK::VEKBasicFrame: the main window's placement and full screen.
#include "framework/frames/VEKBasicFrame.h"

#include "framework/app/VEKCommonApp.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"

#include <wx/display.h>

namespace VEK {

namespace {

// Carries a main window's place, size, maximised and full-screen state from one run to the next,
// as configuration values in the environment data. Create and restorePlacement read them through
// restoredRect; savePlacement writes them on close or, failing that, from the destructor. In
// between, onGeometryChanged keeps m_normalRect at the last normal rectangle, which is what gets
// saved for a maximised window. Without environment data the reads answer false and nothing is
// written.
constexpr const wchar_t* kPosXKey = L"MainFrame/pos/x";
constexpr const wchar_t* kPosYKey = L"MainFrame/pos/y";
constexpr const wchar_t* kSizeXKey = L"MainFrame/size/x";
constexpr const wchar_t* kSizeYKey = L"MainFrame/size/y";
constexpr const wchar_t* kMaximizedKey = L"MainFrame/maximized";
constexpr const wchar_t* kFullScreenKey = L"MainFrame/fullscreen";

bool readFlag(const wchar_t* key)
{
    bool value = false;
    return gVEK.envData && gVEK.envData->configRead(key, value) && value;
}

/// Both keys, or neither value.
bool readPair(const wchar_t* first, const wchar_t* second, long& a, long& b)
{
    const EnvData* env = gVEK.envData;
    // On false, a may already hold the first key's value, so callers go by the result and not by
    // the numbers.
    return env && env->configRead(first, a) && env->configRead(second, b);
}

} // namespace

VEKBasicFrame::VEKBasicFrame(VEKCommonApp* app) : m_app(app) {}

VEKBasicFrame::~VEKBasicFrame()
{
    // A frame whose Create failed or never ran has no placement of its own, and writing one would
    // replace the last run's.
    if (m_created && !m_placementSaved)
        savePlacement();
}

wxRect VEKBasicFrame::firstStartRect() const { return wxRect(wxDefaultPosition, wxSize(1024, 768)); }

wxRect VEKBasicFrame::restoredRect(bool& maximised) const
{
    const wxRect first = firstStartRect();
    wxRect rect = first;
    long x = 0, y = 0, width = 0, height = 0;
    const bool hasPosition = readPair(kPosXKey, kPosYKey, x, y);
    const bool hasSize = readPair(kSizeXKey, kSizeYKey, width, height) && width > 0 && height > 0;
    if (hasPosition)
        rect.SetPosition(wxPoint(int(x), int(y)));
    if (hasSize)
        rect.SetSize(wxSize(int(width), int(height)));
    // With only a position of 50, 60 stored, the rectangle is 50, 60 with the default 1024 x 768.
    // A subclass's adjustStoredRect sees this mix, but is not asked about a pure first start.
    if (hasPosition || hasSize)
        rect = adjustStoredRect(rect);
    // With only a size stored, adjustStoredRect may have moved the default position; it is put
    // back so that the toolkit still chooses the place.
    if (!hasPosition && first.GetPosition() == wxDefaultPosition)
        rect.SetPosition(wxDefaultPosition);
    maximised = readFlag(kMaximizedKey);
    return rect;
}

bool VEKBasicFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint&, const wxSize&,
                           long style, const wxString& name, const wxIconBundle& icons)
{
    bool maximised = false;
    const wxRect rect = restoredRect(maximised);
    if (!wxUtils::KQFrame::Create(parent, id, title, rect.GetPosition(), rect.GetSize(), style, name))
        return false;
    m_created = true;
    // Taken before maximising, so that savePlacement has a normal rectangle even if the window
    // stays maximised until it closes.
    m_normalRect = GetRect();
    if (icons.IsOk())
        SetIcons(icons);
    if (maximised)
        Maximize(true);
    Bind(wxEVT_CLOSE_WINDOW, &VEKBasicFrame::onClose, this);
    Bind(wxEVT_SIZE, &VEKBasicFrame::onGeometryChanged, this);
    Bind(wxEVT_MOVE, &VEKBasicFrame::onGeometryChanged, this);
    return true;
}

void VEKBasicFrame::restorePlacement()
{
    bool maximised = false;
    const wxRect rect = restoredRect(maximised);
    SetSize(rect);
    m_normalRect = GetRect();
    if (maximised)
        Maximize(true);
}

void VEKBasicFrame::display()
{
    Show(true);
    if (isFullScreen())
        showFullScreen(true);
}

bool VEKBasicFrame::isFullScreen() const { return readFlag(kFullScreenKey); }

void VEKBasicFrame::showFullScreen(bool show)
{
    if (EnvData* env = gVEK.envData) {
        if (show && !IsFullScreen()) {
            // The size from before the switch is the one the next run restores.
            const wxRect normal = IsMaximized() || m_normalRect.IsEmpty() ? m_normalRect : GetRect();
            // savePlacement leaves the rectangle alone while full screen, so a frame closed in
            // that state comes back with this size.
            env->configWrite(kSizeXKey, long(normal.width));
            env->configWrite(kSizeYKey, long(normal.height));
        }
        env->configWrite(kFullScreenKey, show);
    }
    ShowFullScreen(show, wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION);
    if (show) {
        // Without a window manager the toolkit places the window as if a
        // frame surrounded it, pushing the menu bar off the screen: a
        // full-screen window covers exactly its screen.
        const int index = wxDisplay::GetFromWindow(this);
        const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
        if (GetRect() != screen)
            SetSize(screen);
    }
}

void VEKBasicFrame::savePlacement()
{
    EnvData* env = gVEK.envData;
    if (!env)
        return;
    // Set only once there is somewhere to write: a call without environment data leaves the
    // destructor to try again.
    m_placementSaved = true;
    if (!IsFullScreen() && !IsIconized() && !m_normalRect.IsEmpty()) {
        // Maximised: the rectangle from before, as followed.
        const wxRect normal = IsMaximized() ? m_normalRect : GetRect();
        env->configWrite(kSizeXKey, long(normal.width));
        env->configWrite(kSizeYKey, long(normal.height));
        env->configWrite(kPosXKey, long(normal.x));
        env->configWrite(kPosYKey, long(normal.y));
    }
    env->configWrite(kMaximizedKey, IsMaximized());
    env->configWrite(kFullScreenKey, IsFullScreen());
}

void VEKBasicFrame::onClose(wxCloseEvent&)
{
    savePlacement();
    if (m_app)
        m_app->onMainFrameClosing();
    // Destroy puts off the deletion of a top-level window until pending events are handled, so the
    // frame still exists when this returns.
    Destroy();
}

void VEKBasicFrame::onGeometryChanged(wxEvent& event)
{
    event.Skip();
    // When an 800 x 600 window is maximised, events that arrive while IsMaximized is true are
    // passed over, so m_normalRect stays 800 x 600.
    if (IsShown() && !IsMaximized() && !IsIconized() && !IsFullScreen())
        m_normalRect = GetRect();
}

} // namespace VEK
